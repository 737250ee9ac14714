#pragma once
// Where this build keeps the source tree, the game binary and its run-time files, for every test
// (the build includes this header first in each test source). The paths live in one source the
// build generates (TestPaths.cpp), not on every test's command line: so the test files compile to
// the same objects in every checkout and a compiler cache serves a fresh clone.
namespace PlushkoTest {
const char* SourceDir();
const char* Binary();
const char* AssetsDir();
} // namespace PlushkoTest

#define PLUSHKO_SOURCE_DIR (::PlushkoTest::SourceDir())
#define PLUSHKO_BINARY (::PlushkoTest::Binary())
#define PLUSHKO_ASSETS_DIR (::PlushkoTest::AssetsDir())

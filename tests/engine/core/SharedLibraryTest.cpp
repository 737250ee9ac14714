// Opening a library on first use: the first place that opens with every entry point wins, and a
// missing or incomplete library is an answer with a reason, never a crash.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/SharedLibrary.h"

namespace {
using Engine::SharedLibrary::Bind;
using Engine::SharedLibrary::OnFirstUse;

// A table of function pointers that BindAll fills from an opened library. It returns false if an
// entry point isn't found, which makes the whole library count as unusable.
struct MathLibrary {
    double (*cosine)(double) = nullptr;
    bool BindAll(void* handle) { return Bind(handle, cosine, "cos"); }
};

// The first name exists in the maths library and the second doesn't, so binding fails halfway
// through.
struct WantsTooMuch {
    double (*cosine)(double) = nullptr;
    void (*missing)() = nullptr;
    bool BindAll(void* handle) {
        return Bind(handle, cosine, "cos") && Bind(handle, missing, "plushko_no_such_entry");
    }
};

// Counts over the whole process and is never reset, so the check for 1 holds only while a single
// test uses MissingThenMath.
int gPlacesAsked = 0;
std::vector<std::string> MissingThenMath() {
    ++gPlacesAsked;
    return {"/nonexistent/libnothing.so", "libm.so.6"};
}
std::vector<std::string> Nowhere() {
    return {};
}

TEST(SharedLibraryTest, BindsEveryEntryPointOfTheFirstPlaceThatOpens) {
    // The first path can't be opened and is passed over; the second provides cos.
    OnFirstUse<MathLibrary> library(&MissingThenMath, "maths");
    const MathLibrary* math = library.Get();
    ASSERT_NE(math, nullptr) << library.Error();
    EXPECT_DOUBLE_EQ(math->cosine(0.0), 1.0);
    EXPECT_EQ(library.Error(), "");
    EXPECT_EQ(library.Get(), math);
    EXPECT_EQ(gPlacesAsked, 1); // looked for once
}

TEST(SharedLibraryTest, AMissingOrIncompleteLibraryGivesItsReason) {
    OnFirstUse<MathLibrary> missing("libplushko-not-installed.so.9", "test");
    EXPECT_EQ(missing.Get(), nullptr);
    // rfind from position 0 tests for a prefix only, because the text after it isn't fixed by this
    // test.
    EXPECT_EQ(missing.Error().rfind("the test library cannot be loaded: ", 0), 0u) << missing.Error();
    EXPECT_NE(missing.Error().find("libplushko-not-installed.so.9"), std::string::npos);

    OnFirstUse<WantsTooMuch> incomplete("libm.so.6", "maths");
    EXPECT_EQ(incomplete.Get(), nullptr);
    EXPECT_EQ(incomplete.Error(),
              "the maths library cannot be loaded: libm.so.6 lacks an entry point it needs");

    // With an empty list nothing is tried, so the reason must say so instead of naming a file.
    OnFirstUse<MathLibrary> nowhere(&Nowhere, "media");
    EXPECT_EQ(nowhere.Get(), nullptr);
    EXPECT_EQ(nowhere.Error(), "the media library cannot be loaded: there is no place to look for it");
}

} // namespace

// The bounded reader against the library's own parser on a save-shaped document of about 200 kB:
// the depth check and the error path must not slow down what a good run reads.
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "engine/save/JsonReader.h"

namespace {
const std::string& Document() {
    static const std::string text = [] {
        nlohmann::json root = nlohmann::json::object();
        for (int i = 0; i < 2000; ++i) {
            // Names built with append: GCC 12 misreads a chained `"p" + to_string` (-Wrestrict).
            const std::string n = std::to_string(i);
            std::string player = "p", name = "Player number ";
            player.append(n);
            name.append(n);
            root[std::string("toy_status").append(n)] = {{"type", "long"},
                                                         {"value", 638'000'000'000'000'000 + i}};
            root[std::string("board").append(n)] = {{"type", "record_map"},
                                                    {"value", {{player, {{"name", name}, {"score", i}}}}}};
        }
        return root.dump(2);
    }();
    return text;
}

void BM_LibraryParse(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(Document()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Document().size()));
}
BENCHMARK(BM_LibraryParse);

void BM_BoundedParse(benchmark::State& state) {
    for (auto _ : state) {
        nlohmann::json out;
        std::string error;
        benchmark::DoNotOptimize(Engine::JsonReader::Parse(Document(), out, error));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Document().size()));
}
BENCHMARK(BM_BoundedParse);
} // namespace

// FormatJson over about 1 MB of compact JSON: the throughput is reported as bytes per second.
#include <benchmark/benchmark.h>

#include <string>

#include "qor/common/json_tool.h"

namespace {

// Builds one compact JSON document outside the timed loop and formats that same text afresh in
// each iteration. Titles carry commas, colons and brackets inside strings, and another field
// carries escaped quotes and backslashes, so the formatter has to tell string content from
// structure.
std::string CompactJson(std::size_t targetBytes) {
    std::string text = "{\"ads\":[";
    for (int i = 0; text.size() < targetBytes; ++i) {
        if (i) text += ',';
        text += "{\"id\":" + std::to_string(i) + ",\"title\":\"Game, number: " + std::to_string(i) +
                " [free]\",\"tags\":[\"kids\",\"puzzle\"],\"url\":\"https://example.invalid/" +
                std::to_string(i) + "\",\"escaped\":\"a \\\"quoted\\\" word\\\\\"}";
    }
    // The size is checked before an entry is added, so the text can pass targetBytes by up to one
    // entry plus these closers.
    return text + "]}";
}

void BM_FormatJson1MB(benchmark::State& state) {
    const std::string input = CompactJson(1 << 20);
    for (auto _ : state) {
        std::string out = QOR::Common::JsonTool::FormatJson(input);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(input.size()));
}
BENCHMARK(BM_FormatJson1MB)->Unit(benchmark::kMillisecond);

}  // namespace

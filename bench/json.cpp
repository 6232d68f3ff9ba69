// Reading and writing a level-sized JSON text (about 5 MB, laid out like a
// level file: settings, then one line per event). The goal is well under a
// second for the read.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/json/json.h"

namespace json = zt::platform::json;

namespace {

std::string makeLevelText(size_t targetBytes) {
    std::string s = "\xEF\xBB\xBF{\n\t\"pathData\": \"";
    for (int i = 0; i < 2000; ++i) s += "RRLUDRQEZC"[i % 10];
    s += "\", \n\t\"settings\":\n\t{\n\t\t\"version\": 2, \n";
    for (int i = 0; i < 120; ++i)
        s += "\t\t\"setting" + std::to_string(i) + "\": " + (i % 3 ? "\"text value " + std::to_string(i) + "\"" : "1.25") +
             ", \n";
    s += "\t\t\"last\": 0\n\t},\n\t\"actions\":\n\t[\n";
    for (int floor = 1; s.size() < targetBytes; ++floor) {
        s += "\t\t{ \"floor\": " + std::to_string(floor) +
             ", \"eventType\": \"MoveDecorations\", \"duration\": 0.5, \"tag\": \"deco " + std::to_string(floor % 97) +
             "\", \"positionOffset\": [1.5, -2.25], \"rotationOffset\": 45, \"scale\": [100, 100], \"color\": "
             "\"ffffffff\", \"opacity\": 100, \"angleOffset\": 0.0001, \"ease\": \"OutQuad\", \"eventTag\": \"\\tquoted "
             "\\\"name\\\" \\u00e9\" },\n";
    }
    s += "\t\t{ \"floor\": 1, \"eventType\": \"Twirl\" }\n\t]\n}\n";
    return s;
}

const std::string& levelText() {
    static const std::string text = makeLevelText(5 << 20);
    return text;
}

void BM_ReadLevel5MB(benchmark::State& state) {
    const std::string& text = levelText();
    for (auto _ : state) {
        json::ReadResult r = json::read(text);
        if (!r.ok()) state.SkipWithError(r.problem->describe().c_str());
        benchmark::DoNotOptimize(r.value);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ReadLevel5MB)->Unit(benchmark::kMillisecond);

void BM_WriteLevel5MB(benchmark::State& state) {
    json::Value doc = json::read(levelText()).value;
    json::WriteOptions pretty;
    pretty.pretty = true;
    size_t bytes = 0;
    for (auto _ : state) {
        std::string out = json::write(doc, pretty);
        bytes = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_WriteLevel5MB)->Unit(benchmark::kMillisecond);

}  // namespace

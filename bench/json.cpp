// Our JSON reader beside simdjson and nlohmann-json on the same generated
// 10 MB level text (settings, then one line per event, as the level writer
// lays a file out), and our writer on the same document.
//
// BM_ReadLevel10MB times all three readers in one run, interleaved, and
// reports our speed as a share of each: "of_simdjson" (goal >= 0.25) counts
// reading the text and dropping the document, since a loader pays for both
// (simdjson reuses its buffers and has nothing to drop); "of_nlohmann"
// (goal >= 3) counts reading. "goal_simdjson" and "goal_nlohmann" are those
// shares over their goals, so 1 or more meets a goal. The other share of
// each ("of_simdjson_read", "of_nlohmann_with_free") is shown for reference.
// The figures are printed in two lines at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <simdjson.h>
#include <string>
#include <string_view>

#include "platform/json/json.h"

namespace json = zt::platform::json;

namespace {

constexpr size_t kLevelBytes = 10u << 20;
constexpr double kGoalOfSimdjson = 0.25;
constexpr double kGoalOfNlohmann = 3.0;

// A level-shaped text: a long path, a settings block, then events of a few
// kinds with floats, integers, pairs, colours, enum names and some texts
// that need escapes.
std::string makeLevelText(size_t targetBytes) {
    std::string s = "\xEF\xBB\xBF{\n\t\"pathData\": \"";
    for (int i = 0; i < 2000; ++i) s += "RRLUDRQEZC"[i % 10];
    s += "\", \n\t\"settings\":\n\t{\n\t\t\"version\": 2, \n";
    for (int i = 0; i < 120; ++i)
        s += "\t\t\"setting" + std::to_string(i) + "\": " + (i % 3 ? "\"text value " + std::to_string(i) + "\"" : "1.25") +
             ", \n";
    s += "\t\t\"last\": 0\n\t},\n\t\"actions\":\n\t[\n";
    for (int floor = 1; s.size() < targetBytes; ++floor) {
        const std::string f = std::to_string(floor);
        switch (floor % 4) {
        case 0:
            s += "\t\t{ \"floor\": " + f +
                 ", \"eventType\": \"MoveDecorations\", \"duration\": 0.5, \"tag\": \"deco " + std::to_string(floor % 97) +
                 "\", \"positionOffset\": [1.5, -2.25], \"rotationOffset\": 45, \"scale\": [100, 100], \"color\": "
                 "\"ffffffff\", \"opacity\": 100, \"angleOffset\": 0.0001, \"ease\": \"OutQuad\", \"eventTag\": "
                 "\"\\tquoted \\\"name\\\" \\u00e9\" },\n";
            break;
        case 1:
            s += "\t\t{ \"floor\": " + f + ", \"eventType\": \"Twirl\" },\n";
            break;
        case 2:
            s += "\t\t{ \"floor\": " + f +
                 ", \"eventType\": \"Flash\", \"duration\": 1, \"plane\": \"Background\", \"startColor\": \"ffffff\", "
                 "\"startOpacity\": 100, \"endColor\": \"ffffff\", \"endOpacity\": 0, \"angleOffset\": 45, "
                 "\"ease\": \"Linear\", \"eventTag\": \"\" },\n";
            break;
        default:
            s += "\t\t{ \"floor\": " + f +
                 ", \"eventType\": \"MoveCamera\", \"duration\": 2.75, \"relativeTo\": \"Player\", \"position\": "
                 "[1.125, -3], \"rotation\": 12.5, \"zoom\": 120, \"angleOffset\": 0, \"ease\": \"InOutSine\", "
                 "\"dontDisable\": false, \"minVsUltraStatic\": true, \"eventTag\": \"cam " + f + "\" },\n";
            break;
        }
    }
    s += "\t\t{ \"floor\": 1, \"eventType\": \"Twirl\" }\n\t]\n}\n";
    return s;
}

const std::string& levelText() {
    static const std::string text = makeLevelText(kLevelBytes);
    return text;
}

// simdjson wants padding after the text and takes no byte-order mark.
const simdjson::padded_string& paddedLevel() {
    static const simdjson::padded_string text(std::string_view(levelText()).substr(3));
    return text;
}

template <class F> double bestSeconds(F&& f, int runs) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

// Each reader is timed twice: building its document ("read"), and building
// and dropping it ("read and free"). simdjson's parser keeps its buffers from
// one text to the next, so it has nothing to drop.
struct Times {
    double read = 1e30, readAndFree = 1e30;
};

// The C library's allocator leaves part of the work of freeing many small
// blocks for its next large request. Making that request here charges the
// work to the reader whose document was freed, not to the next one timed.
void settleFreedMemory() {
    void* p = std::malloc(4096);
    benchmark::DoNotOptimize(p);
    std::free(p);
}

template <class Read> void timeTree(Times& t, Read&& read) {
    auto t0 = std::chrono::steady_clock::now();
    {
        auto doc = read();
        benchmark::DoNotOptimize(doc);
        t.read = std::min(t.read, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    settleFreedMemory();
    t.readAndFree = std::min(t.readAndFree, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
}

json::Value readOurs(const std::string& text) {
    json::ReadResult r = json::read(text);
    if (!r.ok()) std::abort();
    return std::move(r.value);
}

void readSimdjson(simdjson::dom::parser& parser) {
    simdjson::dom::element doc;
    if (parser.parse(paddedLevel()).get(doc)) std::abort();
    benchmark::DoNotOptimize(doc);
}

nlohmann::json readNlohmann(const std::string& text) { return nlohmann::json::parse(text); }

void report(double mb, double simd, const Times& ours, const Times& nl) {
    const double ofSimd = simd / ours.readAndFree, ofNl = nl.read / ours.read;
    std::printf("read and free on a %.1f MB level: ours %.0f MB/s, simdjson %.0f MB/s, nlohmann %.0f MB/s; %.2fx "
                "simdjson (goal %.2fx: %s), %.1fx nlohmann\n",
                mb, mb / ours.readAndFree, mb / simd, mb / nl.readAndFree, ofSimd, kGoalOfSimdjson,
                ofSimd >= kGoalOfSimdjson ? "met" : "NOT met", nl.readAndFree / ours.readAndFree);
    std::printf("read on a %.1f MB level: ours %.0f MB/s, simdjson %.0f MB/s, nlohmann %.0f MB/s; %.2fx simdjson, "
                "%.1fx nlohmann (goal %.0fx: %s)\n",
                mb, mb / ours.read, mb / simd, mb / nl.read, simd / ours.read, ofNl, kGoalOfNlohmann,
                ofNl >= kGoalOfNlohmann ? "met" : "NOT met");
}

// The best times, reported once when the program ends.
struct Best {
    double mb = 0, simd = 1e30;
    Times ours, nl;
    ~Best() {
        if (mb == 0) return;
        report(mb, simd, ours, nl);
    }
};

// Times the three readers in turn within each iteration, so that they see
// the same machine; each keeps its best time.
void BM_ReadLevel10MB(benchmark::State& state) {
    static Best best;
    const std::string& text = levelText();
    simdjson::dom::parser parser;
    for (auto _ : state) {
        timeTree(best.ours, [&] { return readOurs(text); });
        state.PauseTiming();
        best.simd = std::min(best.simd, bestSeconds([&] { readSimdjson(parser); }, 3));
        timeTree(best.nl, [&] { return readNlohmann(text); });
        state.ResumeTiming();
    }
    const double mb = best.mb = double(text.size()) / 1e6;
    state.counters["MB_per_s"] = mb / best.ours.read;
    state.counters["simdjson_MB_per_s"] = mb / best.simd;
    state.counters["nlohmann_MB_per_s"] = mb / best.nl.read;
    state.counters["of_simdjson"] = best.simd / best.ours.readAndFree;
    state.counters["of_nlohmann"] = best.nl.read / best.ours.read;
    state.counters["goal_simdjson"] = best.simd / best.ours.readAndFree / kGoalOfSimdjson;
    state.counters["goal_nlohmann"] = best.nl.read / best.ours.read / kGoalOfNlohmann;
    state.counters["of_simdjson_read"] = best.simd / best.ours.read;
    state.counters["of_nlohmann_with_free"] = best.nl.readAndFree / best.ours.readAndFree;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ReadLevel10MB)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ReadLevel10MB_Simdjson(benchmark::State& state) {
    simdjson::dom::parser parser;
    for (auto _ : state) readSimdjson(parser);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(paddedLevel().size()));
}
BENCHMARK(BM_ReadLevel10MB_Simdjson)->Unit(benchmark::kMillisecond);

void BM_ReadLevel10MB_Nlohmann(benchmark::State& state) {
    const std::string& text = levelText();
    for (auto _ : state) benchmark::DoNotOptimize(readNlohmann(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ReadLevel10MB_Nlohmann)->Unit(benchmark::kMillisecond);

void BM_WriteLevel10MB(benchmark::State& state) {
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
BENCHMARK(BM_WriteLevel10MB)->Unit(benchmark::kMillisecond);

}  // namespace

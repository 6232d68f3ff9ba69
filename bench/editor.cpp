// The level editor on long levels (a winding path with timed events spread
// over it): opening a file, selecting every floor, undoing and redoing a
// one-floor change, and a frame with every floor selected. Each figure is the
// median of several runs; the play load it is held against is measured in the
// same run on the same file.
//
// Goals, printed as "x_goal" (at most 1 meets every goal of the row; the
// parts are printed beside it):
// - EditorOpen: within twice the player's load of the same level
//   ("x_play_load"), and the 50,000-floor figure within 6 times the
//   10,000-floor one ("x_linear").
// - EditorSelectAll, EditorUndo: each step (select all, deselect; undo, redo)
//   under one play load of the level, and linear as above.
// - EditorCopyPaste (a tenth of the path copied from its middle and pasted
//   in front of itself), EditorSave (the level written to a file): linear
//   as above.
// - EditorFrameAllSelected: at 1,000 floors within 1.5 times a frame with one
//   floor selected; at 50,000 floors within 1.5 times the 1,000-floor figure.
//
// The 50,000-floor rows compare with the 10,000- (or 1,000-) floor rows of the
// same run; run alone, they leave "x_linear" out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

#include "bench_levels.h"
#include "core/scr_floor.h"

using namespace zt;
using namespace zt::bench;

namespace {

constexpr double kLinearGoal = 6.0;
constexpr double kFlatGoal = 1.5;

std::map<std::string, double>& figures() {
    static std::map<std::string, double> m;
    return m;
}

std::string levelFile(int floors) {
    static std::map<int, std::string> files;
    auto& f = files[floors];
    if (f.empty())
        f = writeLevel("editor-" + std::to_string(floors) + ".qorvan",
                       levelText(floors, std::min(5000, floors / 2), EffectMix::Mixed));
    return f;
}

template <class F> double seconds(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// One editor frame: the frame loop as the shipped binary runs it.
void frame() { HeadlessGame::step(); }

scnEditor* openOrFail(benchmark::State& state) {
    scnEditor* e = HeadlessEditor::open();
    if (!e || e->floors().size() < 2) state.SkipWithError("the editor did not open the level");
    return e;
}

// Records `value` under `row` and sets "x_linear" against `smallerRow` when
// that ran before in this run.
double linear(benchmark::State& state, const std::string& row, const std::string& smallerRow, double value,
              double goal) {
    figures()[row] = value;
    auto it = figures().find(smallerRow);
    if (smallerRow.empty() || it == figures().end() || it->second <= 0) return 0;
    const double x = value / it->second / goal;
    state.counters["x_linear"] = x;
    return x;
}

void BM_Open(benchmark::State& state) {
    const int floors = int(state.range(0));
    const std::string path = levelFile(floors);
    const double load = playLoadSeconds(path, 3);
    std::vector<double> open;
    for (auto _ : state) {
        for (int run = 0; run < 3; ++run) {
            HeadlessEditor ed(path);
            scnEditor* e = nullptr;
            open.push_back(seconds([&] { e = openOrFail(state); }));
            if (!e) return;
        }
    }
    const double t = median(open);
    const double xLoad = t / (2 * load);
    const double xLin = linear(state, "open/" + std::to_string(floors), floors == 50000 ? "open/10000" : "", t,
                               kLinearGoal);
    state.counters["open_ms"] = t * 1e3;
    state.counters["play_load_ms"] = load * 1e3;
    state.counters["x_play_load"] = xLoad;
    state.counters["x_goal"] = std::max(xLoad, xLin);
}

void BM_SelectAll(benchmark::State& state) {
    const int floors = int(state.range(0));
    const std::string path = levelFile(floors);
    const double load = playLoadSeconds(path, 3);
    std::vector<double> select, deselect;
    for (auto _ : state) {
        HeadlessEditor ed(path);
        scnEditor* e = openOrFail(state);
        if (!e) return;
        for (int run = 0; run < 5; ++run) {
            select.push_back(seconds([&] {
                e->MultiSelectFloors(e->FloorAt(0), e->FloorAt(int(e->floors().size()) - 1), true);
                frame();
            }));
            deselect.push_back(seconds([&] {
                e->DeselectFloors();
                frame();
            }));
        }
    }
    const double s = median(select), d = median(deselect);
    const double xLoad = std::max(s, d) / load;
    const double xLin = linear(state, "select/" + std::to_string(floors), floors == 50000 ? "select/10000" : "",
                               std::max(s, d), kLinearGoal);
    state.counters["select_ms"] = s * 1e3;
    state.counters["deselect_ms"] = d * 1e3;
    state.counters["play_load_ms"] = load * 1e3;
    state.counters["x_play_load"] = xLoad;
    state.counters["x_goal"] = std::max(xLoad, xLin);
}

// A floor inserted in the middle of the path, then undone and redone.
void BM_Undo(benchmark::State& state) {
    const int floors = int(state.range(0));
    const std::string path = levelFile(floors);
    const double load = playLoadSeconds(path, 3);
    std::vector<double> undo, redo;
    for (auto _ : state) {
        HeadlessEditor ed(path);
        scnEditor* e = openOrFail(state);
        if (!e) return;
        for (int run = 0; run < 5; ++run) {
            e->SelectFloor(e->FloorAt(floors / 2 + run), false);
            e->CreateFloor('R');
            frame();
            const size_t changed = e->floors().size();
            undo.push_back(seconds([&] {
                e->Undo();
                frame();
            }));
            redo.push_back(seconds([&] {
                e->Redo();
                frame();
            }));
            if (e->floors().size() != changed) {
                state.SkipWithError("undo and redo did not bring the inserted floor back");
                return;
            }
        }
    }
    const double u = median(undo), r = median(redo);
    const double xLoad = std::max(u, r) / load;
    const double xLin = linear(state, "undo/" + std::to_string(floors), floors == 50000 ? "undo/10000" : "",
                               std::max(u, r), kLinearGoal);
    state.counters["undo_ms"] = u * 1e3;
    state.counters["redo_ms"] = r * 1e3;
    state.counters["play_load_ms"] = load * 1e3;
    state.counters["x_play_load"] = xLoad;
    state.counters["x_goal"] = std::max(xLoad, xLin);
}

// A tenth of the path, copied from the middle and pasted in front of itself
// (every later floor and event moves), then undone.
void BM_CopyPaste(benchmark::State& state) {
    const int floors = int(state.range(0));
    const std::string path = levelFile(floors);
    std::vector<double> copy, paste;
    for (auto _ : state) {
        HeadlessEditor ed(path);
        scnEditor* e = openOrFail(state);
        if (!e) return;
        const int from = floors / 2 - floors / 20, to = from + floors / 10 - 1;
        for (int run = 0; run < 3; ++run) {
            e->MultiSelectFloors(e->FloorAt(from), e->FloorAt(to), true);
            frame();
            copy.push_back(seconds([&] {
                e->MultiCopyFloors(false);
                frame();
            }));
            e->SelectFloor(e->FloorAt(from - 1), false);
            frame();
            const size_t before = e->floors().size();
            paste.push_back(seconds([&] {
                e->PasteFloors();
                frame();
            }));
            if (e->floors().size() != before + size_t(to - from + 1)) {
                state.SkipWithError("the pasted range did not come in whole");
                return;
            }
            // The paste's reselection records the state after it: the state
            // before is one more step back.
            for (int step = 0; step < 3 && e->floors().size() != before; ++step) {
                e->Undo();
                frame();
            }
            if (e->floors().size() != before) {
                state.SkipWithError("undo did not take the pasted range out");
                return;
            }
        }
    }
    const double c = median(copy), p = median(paste);
    const double xLin = linear(state, "copypaste/" + std::to_string(floors),
                               floors == 50000 ? "copypaste/10000" : "", c + p, kLinearGoal);
    state.counters["copy_ms"] = c * 1e3;
    state.counters["paste_ms"] = p * 1e3;
    state.counters["x_goal"] = xLin;
}

void BM_Save(benchmark::State& state) {
    const int floors = int(state.range(0));
    const std::string path = levelFile(floors);
    const std::string copyPath = path + ".saved.qorvan";
    std::vector<double> save;
    for (auto _ : state) {
        HeadlessEditor ed(path);
        scnEditor* e = openOrFail(state);
        if (!e) return;
        for (int run = 0; run < 5; ++run) {
            save.push_back(seconds([&] {
                e->SaveLevelAt(copyPath);
                frame();
            }));
        }
    }
    std::error_code ec;
    if (std::filesystem::file_size(copyPath, ec) < 1000) {
        state.SkipWithError("the level was not saved");
        return;
    }
    const double t = median(save);
    const double xLin = linear(state, "save/" + std::to_string(floors), floors == 50000 ? "save/10000" : "", t,
                               kLinearGoal);
    state.counters["save_ms"] = t * 1e3;
    state.counters["x_goal"] = xLin;
}

double medianFrame(int frames) {
    for (int i = 0; i < 10; ++i) frame();
    std::vector<double> t;
    for (int i = 0; i < frames; ++i) t.push_back(seconds(frame));
    return median(t);
}

void BM_FrameAllSelected(benchmark::State& state) {
    const int floors = int(state.range(0));
    std::vector<double> one, all;
    for (auto _ : state) {
        HeadlessEditor ed(levelFile(floors));
        scnEditor* e = openOrFail(state);
        if (!e) return;
        one.push_back(medianFrame(120));  // floor 0 is selected on opening
        e->MultiSelectFloors(e->FloorAt(0), e->FloorAt(int(e->floors().size()) - 1), true);
        all.push_back(medianFrame(120));
    }
    const double o = median(one), a = median(all);
    state.counters["one_selected_ms"] = o * 1e3;
    state.counters["all_selected_ms"] = a * 1e3;
    figures()["frame/" + std::to_string(floors)] = a;
    if (floors == 1000) {
        state.counters["x_goal"] = a / o / kFlatGoal;
    } else {
        state.counters["x_goal"] = linear(state, "frame/" + std::to_string(floors), "frame/1000", a, kFlatGoal);
    }
}

}  // namespace

BENCHMARK(BM_Open)->Name("EditorOpen")->Arg(10000)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAll)->Name("EditorSelectAll")->Arg(10000)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Undo)->Name("EditorUndo")->Arg(10000)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyPaste)->Name("EditorCopyPaste")->Arg(10000)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Name("EditorSave")->Arg(10000)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameAllSelected)
    ->Name("EditorFrameAllSelected")
    ->Arg(1000)
    ->Arg(50000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

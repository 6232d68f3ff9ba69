// Drawing speed of the vector rasterizer: the floor code may draw a tile for
// any pair of angles at run time, so one 128x128 tile must cost well under 1 ms.
#include <benchmark/benchmark.h>

#include "platform/vector/canvas.h"
#include "platform/vector/tile.h"

using namespace zt::platform;
using namespace zt::platform::vec;

static void BM_TileGeometryAndRaster(benchmark::State& st) {
    auto style = TrackStyle(st.range(0));
    double turn = 0.3;
    for (auto _ : st) {
        turn += 0.01;  // new angles every time: no caching helps the run-time path
        TileShape t = makeTile(4.712389, 4.712389 + turn, style);
        Image img = renderTile(t, 128, 100);
        benchmark::DoNotOptimize(img.data());
    }
}
BENCHMARK(BM_TileGeometryAndRaster)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

static void BM_RasterOnly(benchmark::State& st) {
    TileShape t = makeTile(4.712389, 1.0, TrackStyle::Standard);
    Canvas c(128, 128);
    Affine toCanvas = Affine::translation(64, 64) * Affine::scaling(100, -100);
    for (auto _ : st) {
        c.clear();
        drawTile(c, t, toCanvas);
        benchmark::DoNotOptimize(c.pixel(64, 64));
    }
}
BENCHMARK(BM_RasterOnly)->Unit(benchmark::kMicrosecond);

static void BM_CircleFill256(benchmark::State& st) {
    Canvas c(256, 256);
    Path p;
    p.addCircle({128, 128}, 120);
    for (auto _ : st) {
        c.fill(p, Color::white());
        benchmark::DoNotOptimize(c.pixel(128, 128));
    }
}
BENCHMARK(BM_CircleFill256)->Unit(benchmark::kMicrosecond);

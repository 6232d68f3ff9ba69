#include "platform/render/render_index.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "platform/core/gameobject.h"
#include "platform/render/renderer.h"

namespace zt::platform {

namespace {

// Bigger than this many cells a side and a renderer is tested on its own.
constexpr int kMaxSpan = 32;

struct Index {
    std::unordered_map<uint64_t, std::vector<Renderer*>> cells;
    std::vector<Renderer*> stale;  // holes (null) where a stale renderer went away
    std::vector<Renderer*> loose;
    size_t filed = 0;
    uint32_t stamp = 0;
};
// Never destroyed: renderers may outlive the statics at exit.
Index& ix() {
    static Index* i = new Index;
    return *i;
}

uint64_t cellKey(int x, int y) { return (uint64_t(uint32_t(x)) << 32) | uint32_t(y); }
// Bounded, so that far or huge bounds (a level may scale a decoration by two
// billion) neither overflow the conversion nor the span arithmetic: anything
// beyond lands in the edge cells, and the bounds test after the lookup still
// decides what is seen. NaN files at the origin.
int cellOf(float v) {
    constexpr double kLimit = double(1 << 28);
    const double c = std::floor(double(v) / RenderIndex::kCellSize);
    if (!(c > -kLimit)) return c != c ? 0 : -int(kLimit);
    return c < kLimit ? int(c) : int(kLimit);
}

}  // namespace

void RenderIndex::markStale(Renderer* r) {
    auto& e = r->index_;
    if (e.staleSlot >= 0) return;
    e.staleSlot = int(ix().stale.size());
    ix().stale.push_back(r);
}

void RenderIndex::unfile(Renderer* r) {
    Index& x = ix();
    auto& e = r->index_;
    if (e.looseSlot >= 0) {
        Renderer* last = x.loose.back();
        x.loose[size_t(e.looseSlot)] = last;
        last->index_.looseSlot = e.looseSlot;
        x.loose.pop_back();
        e.looseSlot = -1;
    }
    if (e.filed) {
        for (int cx = e.x0; cx <= e.x1; ++cx)
            for (int cy = e.y0; cy <= e.y1; ++cy) {
                auto it = x.cells.find(cellKey(cx, cy));
                if (it == x.cells.end()) continue;
                auto& v = it->second;
                auto at = std::find(v.begin(), v.end(), r);
                if (at != v.end()) {
                    *at = v.back();
                    v.pop_back();
                }
                if (v.empty()) x.cells.erase(it);
            }
        e.filed = false;
        --x.filed;
    }
}

void RenderIndex::makeLoose(Renderer* r) {
    r->index_.looseSlot = int(ix().loose.size());
    ix().loose.push_back(r);
}

void RenderIndex::file(Renderer* r) {
    unfile(r);
    auto& e = r->index_;
    if (!r->boundsFollowTransform()) {
        makeLoose(r);
        return;
    }
    if (!r->gameObject()) return;
    if (!e.watching) {
        r->transform().addWatcher(r);
        e.watching = true;
    }
    Bounds b = r->bounds();  // reads the pose, so the next move is heard
    if (!b.valid) return;    // nothing to draw until a setter says otherwise
    e.bounds = b;
    e.x0 = cellOf(b.min.x), e.x1 = cellOf(b.max.x);
    e.y0 = cellOf(b.min.y), e.y1 = cellOf(b.max.y);
    if (e.x1 - e.x0 >= kMaxSpan || e.y1 - e.y0 >= kMaxSpan) {
        makeLoose(r);
        return;
    }
    Index& x = ix();
    for (int cx = e.x0; cx <= e.x1; ++cx)
        for (int cy = e.y0; cy <= e.y1; ++cy) x.cells[cellKey(cx, cy)].push_back(r);
    e.filed = true;
    ++x.filed;
}

void RenderIndex::forget(Renderer* r) {
    auto& e = r->index_;
    if (e.staleSlot >= 0) ix().stale[size_t(e.staleSlot)] = nullptr;
    e.staleSlot = -1;
    unfile(r);
    if (e.watching && r->gameObject()) r->transform().removeWatcher(r);
    e.watching = false;
}

void RenderIndex::refresh() {
    Index& x = ix();
    // Filing reads bounds, which never queue more; still, take the list first.
    auto list = std::move(x.stale);
    x.stale.clear();
    for (Renderer* r : list)
        if (r) r->index_.staleSlot = -1;
    for (Renderer* r : list)
        if (r) file(r);
}

bool RenderIndex::isLoose(const Renderer* r) { return r->index_.looseSlot >= 0; }
size_t RenderIndex::filedCount() { return ix().filed; }
size_t RenderIndex::looseCount() { return ix().loose.size(); }

void RenderIndex::query(const Bounds& view, std::vector<Renderer*>& out) {
    refresh();
    Index& x = ix();
    out.clear();
    const uint32_t stamp = ++x.stamp;
    auto take = [&](Renderer* r) {
        if (r->index_.stamp == stamp) return;
        r->index_.stamp = stamp;
        if (view.valid && !r->index_.bounds.intersects2D(view)) return;
        out.push_back(r);
    };
    if (!view.valid) {
        for (auto& [k, v] : x.cells)
            for (Renderer* r : v) take(r);
    } else {
        int x0 = cellOf(view.min.x), x1 = cellOf(view.max.x);
        int y0 = cellOf(view.min.y), y1 = cellOf(view.max.y);
        double area = (double(x1) - x0 + 1) * (double(y1) - y0 + 1);
        if (area > double(x.cells.size())) {
            // Zoomed far out: fewer cells are filled than the view spans.
            for (auto& [k, v] : x.cells) {
                int cx = int(int32_t(uint32_t(k >> 32))), cy = int(int32_t(uint32_t(k)));
                if (cx < x0 || cx > x1 || cy < y0 || cy > y1) continue;
                for (Renderer* r : v) take(r);
            }
        } else {
            for (int cx = x0; cx <= x1; ++cx)
                for (int cy = y0; cy <= y1; ++cy) {
                    auto it = x.cells.find(cellKey(cx, cy));
                    if (it == x.cells.end()) continue;
                    for (Renderer* r : it->second) take(r);
                }
        }
    }
    out.insert(out.end(), x.loose.begin(), x.loose.end());
    std::sort(out.begin(), out.end(), [](Renderer* a, Renderer* b) { return a->sequence() < b->sequence(); });
}

}  // namespace zt::platform

// Where the renderers are, for culling. Renderers whose bounds follow their
// transform (and their own setters) sit in a uniform grid of world cells and
// are re-filed only when they move or change; the others are tested one by
// one each frame; a renderer with no bounds to file (nothing to draw) is in
// neither. A query costs what the view holds, not how many renderers exist.
#pragma once
#include <cstddef>
#include <vector>

namespace zt::platform {

class Renderer;
struct Bounds;

class RenderIndex {
public:
    static constexpr float kCellSize = 4;  // world units; a floor is about one
    // Re-file before the next query (new, moved or changed).
    static void markStale(Renderer* r);
    // The renderer is going away.
    static void forget(Renderer* r);
    // Every renderer that may meet `view` in x/y, each once, in creation
    // order. Filed renderers are already known to meet it; the caller tests
    // the others' bounds itself (isLoose()).
    static void query(const Bounds& view, std::vector<Renderer*>& out);
    static bool isLoose(const Renderer* r);
    // Files what is stale now (queries do it themselves).
    static void refresh();
    static size_t filedCount();
    static size_t looseCount();

private:
    static void file(Renderer* r);
    static void unfile(Renderer* r);
    static void makeLoose(Renderer* r);
};

}  // namespace zt::platform

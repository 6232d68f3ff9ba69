// A software canvas: anti-aliased fills and strokes of paths with solid or
// gradient paint, composited source-over into premultiplied float pixels.
// Exported as straight-alpha RGBA8. Free of GL so it runs in tools and at run time.
#pragma once
#include <array>
#include <vector>

#include "platform/core/math.h"
#include "platform/vector/image.h"
#include "platform/vector/path.h"

namespace zt::platform::vec {

enum class FillRule { NonZero, EvenOdd };
enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };
// SourceOver paints; DestinationOut erases by the paint's alpha (cut-outs).
enum class BlendMode { SourceOver, DestinationOut };

struct GradientStop {
    float offset = 0;
    Color color;
};

// Solid colour or a linear / radial gradient in user space (the space the
// path is given in; the canvas transform applies to both).
struct Paint {
    enum class Kind { Solid, Linear, Radial };
    Kind kind = Kind::Solid;
    Color color = Color::white();
    Vec2 p0{}, p1{};     // linear: from p0 to p1; radial: p0 is the centre
    float radius = 0;    // radial
    std::vector<GradientStop> stops;

    Paint() = default;
    Paint(Color c) : color(c) {}  // NOLINT: a colour is a paint
    static Paint solid(Color c) { return Paint(c); }
    static Paint linear(Vec2 from, Vec2 to, std::vector<GradientStop> stops);
    static Paint radial(Vec2 centre, float radius, std::vector<GradientStop> stops);
};

struct StrokeStyle {
    float width = 1;
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
    float miterLimit = 4;  // miter length / width beyond which a join is bevelled
};

// Turns the outline of a stroke into closed polygons (all wound the same way,
// so they fill as a union with the non-zero rule). Points in any space; the
// tolerance is for round joins and caps, in the same units.
std::vector<std::vector<Vec2>> strokePolygons(const std::vector<Path::Contour>& contours,
                                              const StrokeStyle& style, float tolerance);
// The same as a path, for callers that keep strokes as geometry (tile outlines).
Path strokeToPath(const Path& path, const StrokeStyle& style, float tolerance);

class Canvas {
public:
    static constexpr int kMaxSide = 16384;

    Canvas(int width, int height);
    int width() const { return w_; }
    int height() const { return h_; }

    // Current transform from user space to pixels (y down, pixel centres at +0.5).
    const Affine& transform() const { return ctm_; }
    void setTransform(const Affine& t) { ctm_ = t; }
    void concat(const Affine& t) { ctm_ = ctm_ * t; }
    void translate(float x, float y) { concat(Affine::translation(x, y)); }
    void scale(float sx, float sy) { concat(Affine::scaling(sx, sy)); }
    void rotate(float radians) { concat(Affine::rotation(radians)); }
    void save();
    void restore();

    void setGlobalAlpha(float a) { alpha_ = clamp01(a); }
    float globalAlpha() const { return alpha_; }
    void setBlendMode(BlendMode m) { blend_ = m; }
    BlendMode blendMode() const { return blend_; }
    // Flattening tolerance in pixels.
    void setTolerance(float px) { tol_ = std::max(0.01f, px); }

    void clear(Color c = Color::clear());
    void fill(const Path& path, const Paint& paint, FillRule rule = FillRule::NonZero);
    void stroke(const Path& path, const Paint& paint, const StrokeStyle& style);
    // Draws another canvas's pixels with its top-left at (x, y) pixels, source-over.
    void drawCanvas(const Canvas& src, int x, int y, float alpha = 1);
    // Separable box blur repeated three times (close to a Gaussian of this radius).
    void blur(float radius);

    // Coverage of the last fill or stroke (0..1), for tests and hit masks.
    float coverageAt(int x, int y) const;
    // Premultiplied pixel as floats (r, g, b, a).
    std::array<float, 4> pixel(int x, int y) const;
    Image toImage() const;

private:
    void fillContours(const std::vector<Path::Contour>& cs, const Paint& paint, FillRule rule);
    void addLine(Vec2 p0, Vec2 p1);
    void cellSpan(int row, float xa, float xb, float d);

    int w_, h_;
    std::vector<float> px_;    // premultiplied RGBA
    std::vector<float> acc_;   // signed area per cell, (w + 2) per row
    std::vector<float> cov_;   // last coverage, w per row
    int bx0_ = 0, by0_ = 0, bx1_ = 0, by1_ = 0;  // touched cell box of the current fill
    Affine ctm_;
    float alpha_ = 1, tol_ = 0.01f;
    BlendMode blend_ = BlendMode::SourceOver;
    struct State { Affine ctm; float alpha; BlendMode blend; };
    std::vector<State> stack_;
};

}  // namespace zt::platform::vec

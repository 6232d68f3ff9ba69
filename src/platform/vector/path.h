// Vector paths: move/line/cubic/close, with arcs and curves reduced to cubics
// so an affine transform maps a path exactly. Flattening turns a path into
// polylines within a tolerance, in whatever space the points are in.
#pragma once
#include <vector>

#include "platform/core/math.h"

namespace zt::platform::vec {

// 2x3 affine transform: (x, y) -> (a x + c y + e, b x + d y + f).
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    static Affine translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Affine scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Affine scaling(float s) { return scaling(s, s); }
    // Turns +x toward +y by `radians` (clockwise on a y-down canvas).
    static Affine rotation(float radians);
    // this * o: o is applied first.
    Affine operator*(const Affine& o) const;
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    float determinant() const { return a * d - b * c; }
    // Mean linear scale, used for stroke widths and flattening tolerance.
    float scaleFactor() const;
    Affine inverse() const;  // identity when singular
    bool operator==(const Affine&) const = default;
};

class Path {
public:
    enum class Verb : uint8_t { Move, Line, Cubic, Close };

    Path& moveTo(Vec2 p);
    Path& lineTo(Vec2 p);
    Path& quadTo(Vec2 c, Vec2 p);
    Path& cubicTo(Vec2 c1, Vec2 c2, Vec2 p);
    // Arc of the circle (center, radius) from angle a0 to a1 (radians, +x toward +y);
    // a1 < a0 sweeps the other way. Joins the current point with a line, or starts
    // a contour when there is none.
    Path& arcTo(Vec2 center, float radius, float a0, float a1);
    Path& close();

    // Closed shapes, each its own contour.
    Path& addCircle(Vec2 center, float radius);
    Path& addEllipse(Vec2 center, float rx, float ry);
    Path& addRect(float x, float y, float w, float h);
    Path& addRoundedRect(float x, float y, float w, float h, float radius);
    Path& addPolygon(const std::vector<Vec2>& pts, bool closed = true);
    Path& addPath(const Path& o);
    // Regular star with `points` tips: used by icons and tests.
    Path& addStar(Vec2 center, int points, float outer, float inner, float rotation = 0);

    Path transformed(const Affine& t) const;
    bool empty() const { return verbs_.empty(); }
    const std::vector<Verb>& verbs() const { return verbs_; }
    const std::vector<Vec2>& points() const { return pts_; }
    // Bounding box of the points (control points included).
    Rect bounds() const;

    struct Contour {
        std::vector<Vec2> pts;
        bool closed = false;
    };
    // Polylines within `tolerance` of the curves. Non-finite points are dropped.
    std::vector<Contour> flatten(float tolerance) const;

private:
    std::vector<Verb> verbs_;
    std::vector<Vec2> pts_;
    Vec2 start_{}, cur_{};
    bool open_ = false;
};

}  // namespace zt::platform::vec

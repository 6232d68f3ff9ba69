// Small value types for 2D/3D maths: vectors, colours, rotations, matrices.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zt::platform {

constexpr float kPi = 3.14159265358979f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Exact comparison of each component, with no tolerance, so computed values that differ by
    // rounding are unequal.
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    float dot(Vec2 o) const { return x * o.x + y * o.y; }
    // A vector of almost no length gives zero, not a unit vector, so callers needing a direction
    // must handle that result.
    Vec2 normalized() const { float l = length(); return l > 1e-12f ? *this / l : Vec2{}; }
};
inline constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    // z may be left out, so {x, y} makes a point on the z = 0 plane.
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Not explicit: a Vec2 passes wherever a Vec3 is expected, with z 0. The way back drops z and
    // has to be asked for with xy().
    constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
    constexpr Vec2 xy() const { return {x, y}; }
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vec3&) const = default;
    // Multiplies component by component; a named method keeps it distinct from dot and cross.
    constexpr Vec3 scaled(Vec3 o) const { return {x * o.x, y * o.y, z * o.z}; }
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    float dot(Vec3 o) const { return x * o.x + y * o.y + z * o.z; }
    // Order matters: x cross y gives +z, y cross x gives -z.
    Vec3 cross(Vec3 o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    Vec3 normalized() const { float l = length(); return l > 1e-12f ? *this / l : Vec3{}; }
};
inline constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr bool operator==(const Vec4&) const = default;
};

// Linear RGBA in 0..1 (values above 1 are allowed for HDR effects).
struct Color {
    // The default is opaque white, which leaves another colour unchanged when multiplied by it.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    // Alpha is scaled along with the colour, as it is also summed by + and -. To dim a colour and
    // keep its opacity, follow with withAlpha.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;
    constexpr Color withAlpha(float na) const { return {r, g, b, na}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    // Maps 0..255 onto 0..1, so 255 is exactly 1 and 128 about 0.502.
    static Color fromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
    // HSV with all components in 0..1.
    static Color fromHSV(float h, float s, float v, float a = 1);
    // Writes its three results through the references and leaves alpha out; pass a to fromHSV
    // again to keep it on a round trip.
    void toHSV(float& h, float& s, float& v) const;
};

// t is not clamped here or in the overloads below: lerp(2, 4, 1.5) gives 5. Wrap t in clamp01
// where overshoot is unwanted.
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
// Alpha is interpolated too, through Color's own operators.
inline Color lerp(Color a, Color b, float t) { return a + (b - a) * t; }

// Unit quaternion. Euler angles are degrees, applied Z, then X, then Y.
struct Quat {
    // The default is the identity rotation, which normalized() also relies on for its fallback.
    float x = 0, y = 0, z = 0, w = 1;
    static Quat identity() { return {}; }
    static Quat euler(Vec3 deg);
    static Quat euler(float xd, float yd, float zd) { return euler(Vec3{xd, yd, zd}); }
    static Quat angleAxis(float deg, Vec3 axis);
    Vec3 eulerAngles() const;  // each in [0, 360)
    // a * b turns by b first, then by a; swapping them generally gives another rotation.
    Quat operator*(const Quat& o) const;
    Vec3 operator*(Vec3 v) const;
    // The conjugate, which is the inverse only for unit length; normalise first if products have
    // let the length drift.
    Quat inverse() const { return {-x, -y, -z, w}; }
    Quat normalized() const;
    // Compares components, so q and its negation are unequal although both describe the same
    // rotation.
    bool operator==(const Quat&) const = default;
};

// Column-major 4x4 matrix, as OpenGL expects it.
struct Mat4 {
    // Starts as identity; trs and ortho depend on this, since they fill in only the entries that
    // differ.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Takes row first although storage runs down the columns: at(0, 3), the x translation, is
    // m[12]. No bounds check, so both indexes must be 0..3.
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
    static Mat4 identity() { return {}; }
    static Mat4 trs(Vec3 t, Quat r, Vec3 s);
    static Mat4 ortho(float left, float right, float bottom, float top, float nearZ, float farZ);
    // (a * b) applied to a point acts as b first, then a, so a parent's matrix goes on the left of
    // its child's.
    Mat4 operator*(const Mat4& o) const;
    Vec3 transformPoint(Vec3 p) const;
    Vec3 transformVector(Vec3 v) const;
    Mat4 inverse() const;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    // The low edges are inside and the high edges outside: a rect at 0, 0 of size 10 by 10 holds
    // (0, 0) but not (10, 5). A point on the edge between two adjoining rects thus belongs to one
    // of them, and a rect of zero or negative size contains nothing.
    constexpr bool contains(Vec2 p) const {
        return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
    }
    constexpr Vec2 center() const { return {x + width / 2, y + height / 2}; }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace zt::platform

// Property tweens: a value read through a getter at start and written through a
// setter on every update.
#include <cmath>

#include "platform/tween/tween_core.h"

namespace zt::platform::tween::detail {

template <> struct Traits<float> {
    static float lerp(float a, float b, float t) { return a + (b - a) * t; }
    static float add(float a, float b) { return a + b; }
    static float sub(float a, float b) { return a - b; }
    static float mul(float a, float k) { return a * k; }
    static float snap(float a) { return std::round(a); }
    static float distance(float a, float b) { return std::fabs(b - a); }
};
template <> struct Traits<double> {
    static double lerp(double a, double b, float t) { return a + (b - a) * double(t); }
    static double add(double a, double b) { return a + b; }
    static double sub(double a, double b) { return a - b; }
    static double mul(double a, float k) { return a * double(k); }
    static double snap(double a) { return std::round(a); }
    static float distance(double a, double b) { return float(std::fabs(b - a)); }
};
template <> struct Traits<int> {
    static int lerp(int a, int b, float t) { return int(std::lround(double(a) + double(b - a) * t)); }
    static int add(int a, int b) { return a + b; }
    static int sub(int a, int b) { return a - b; }
    static int mul(int a, float k) { return int(std::lround(double(a) * k)); }
    static int snap(int a) { return a; }
    static float distance(int a, int b) { return float(std::abs(b - a)); }
};
template <> struct Traits<Vec2> {
    static Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
    static Vec2 add(Vec2 a, Vec2 b) { return a + b; }
    static Vec2 sub(Vec2 a, Vec2 b) { return a - b; }
    static Vec2 mul(Vec2 a, float k) { return a * k; }
    static Vec2 snap(Vec2 a) { return {std::round(a.x), std::round(a.y)}; }
    static float distance(Vec2 a, Vec2 b) { return (b - a).length(); }
};
template <> struct Traits<Vec3> {
    static Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static Vec3 add(Vec3 a, Vec3 b) { return a + b; }
    static Vec3 sub(Vec3 a, Vec3 b) { return a - b; }
    static Vec3 mul(Vec3 a, float k) { return a * k; }
    static Vec3 snap(Vec3 a) { return {std::round(a.x), std::round(a.y), std::round(a.z)}; }
    static float distance(Vec3 a, Vec3 b) { return (b - a).length(); }
};
template <> struct Traits<Color> {
    static Color lerp(Color a, Color b, float t) { return a + (b - a) * t; }
    static Color add(Color a, Color b) { return a + b; }
    static Color sub(Color a, Color b) { return a - b; }
    static Color mul(Color a, float k) { return a * k; }
    static Color snap(Color a) { return a; }
    static float distance(Color a, Color b) {
        Color d = b - a;
        return std::sqrt(d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a);
    }
};

template <class T>
PropertyCore<T>::PropertyCore(Getter g, Setter s, T end, float dur)
    : get_(std::move(g)), set_(std::move(s)), end_(end) {
    duration = dur > 0 ? dur : 0;
}

template <class T>
void PropertyCore<T>::makeFrom(bool rel) {
    if (started || killed || linkDead() || !get_ || !set_) return;
    T cur = get_();
    T from = (rel || relative) ? Traits<T>::add(cur, end_) : end_;
    start_ = from;
    end_ = cur;
    hasStart_ = true;
    relative = false;
    set_(from);
}

template <class T>
void PropertyCore<T>::startup() {
    if (!hasStart_ && get_) start_ = get_();
    hasStart_ = true;
    if (relative) {
        end_ = Traits<T>::add(start_, end_);
        relative = false;
    }
    if (speedBased && !parent) {
        float speed = duration;
        duration = speed > 0 ? Traits<T>::distance(start_, end_) / speed : 0;
        speedBased = false;
    }
    last_ = start_;
}

template <class T>
void PropertyCore<T>::render(int64_t loop, double pos, Fire) {
    float t = duration > 0 ? float(pos / double(duration)) : 1.0f;
    if (loopType == LoopType::Yoyo && (loop & 1)) t = 1 - t;
    T v = Traits<T>::lerp(start_, end_, easeValue(t));
    if (loopType == LoopType::Incremental && loop > 0)
        v = Traits<T>::add(v, Traits<T>::mul(Traits<T>::sub(end_, start_), float(loop)));
    if (snapping) v = Traits<T>::snap(v);
    if (!set_) return;
    if (blendable && get_) {
        set_(Traits<T>::add(get_(), Traits<T>::sub(v, last_)));
        last_ = v;
    } else {
        set_(v);
    }
}

template class PropertyCore<float>;
template class PropertyCore<double>;
template class PropertyCore<int>;
template class PropertyCore<Vec2>;
template class PropertyCore<Vec3>;
template class PropertyCore<Color>;

}  // namespace zt::platform::tween::detail

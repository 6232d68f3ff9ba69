// Shakes, punches, paths and rotations: tweens whose value is not a plain
// interpolation between two ends.
#include <algorithm>
#include <cmath>

#include "platform/tween/tween.h"

namespace zt::platform::tween {
namespace detail {
namespace {

// Small deterministic generator (splitmix64); shakes replay exactly for a seed.
struct Rng {
    uint64_t s;
    uint64_t next() {
        uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    float unit() { return float(next() >> 40) / float(1ull << 24); }  // [0, 1)
    float range(float a, float b) { return a + (b - a) * unit(); }
};

Vec3 rotateAbout(Vec3 v, Vec3 axis, float deg) {
    // Rodrigues' rotation.
    float r = deg * kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return v * c + axis.cross(v) * s + axis * (axis.dot(v) * (1 - c));
}

class WaveCore : public Core {
public:
    using Getter = std::function<Vec3()>;
    using Setter = std::function<void(Vec3)>;
    WaveCore(Getter g, Setter s, float dur, WaveShape shape)
        : get_(std::move(g)), set_(std::move(s)), shape_(shape) {
        duration = dur > 0 ? dur : 0;
        ease = Ease::Linear;
    }

protected:
    void startup() override {
        base_ = get_ ? get_() : Vec3{};
        if (!shape_.punch) buildShake();
    }

    void render(int64_t loop, double pos, Fire) override {
        float t = duration > 0 ? float(pos / double(duration)) : 1.0f;
        if (loopType == LoopType::Yoyo && (loop & 1)) t = 1 - t;
        float e = std::clamp(easeValue(t), 0.0f, 1.0f);
        Vec3 v = base_ + (shape_.punch ? punchAt(e) : shakeAt(e));
        if (shape_.snapping) v = {std::round(v.x), std::round(v.y), std::round(v.z)};
        if (set_) set_(v);
    }

private:
    void buildShake() {
        Rng rng{shape_.seed};
        const Vec3 st = shape_.strength;
        int n = std::max(2, int(std::lround(float(std::max(0, shape_.vibrato)) * duration)));
        n = std::min(n, 10000);
        float rnd = std::clamp(shape_.randomness, 0.0f, 180.0f);
        bool ax[3] = {st.x != 0, st.y != 0, st.z != 0};
        int dims = int(ax[0]) + int(ax[1]) + int(ax[2]);
        points_.assign(size_t(n) + 1, Vec3{});
        Vec3 dir;
        float angle = 0;
        for (int k = 1; k < n; ++k) {
            float mag = shape_.fadeOut ? 1.0f - float(k) / float(n) : 1.0f;
            if (dims <= 1) {
                // One axis: alternate sides, randomness trims the swings.
                float side = (k % 2) ? 1.0f : -1.0f;
                if (k == 1 && rng.unit() < 0.5f) flip_ = true;
                if (flip_) side = -side;
                float m = 1.0f - rng.unit() * rnd / 360.0f;
                dir = Vec3{1, 1, 1} * (side * m);
            } else if (dims == 2) {
                angle = k == 1 ? rng.range(0, 360) : angle + 180 + rng.range(-rnd, rnd);
                float a = angle * kDeg2Rad, c = std::cos(a), s = std::sin(a);
                dir = !ax[0] ? Vec3{0, c, s} : !ax[1] ? Vec3{c, 0, s} : Vec3{c, s, 0};
            } else if (k == 1) {
                float z = rng.range(-1, 1), a = rng.range(0, 2 * kPi), r = std::sqrt(1 - z * z);
                dir = {r * std::cos(a), r * std::sin(a), z};
            } else {
                // Roughly back where it came from, turned by up to `randomness`.
                Vec3 back = -dir;
                Vec3 helper = std::fabs(back.z) < 0.9f ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
                Vec3 perp = rotateAbout(back.cross(helper).normalized(), back, rng.range(0, 360));
                dir = rotateAbout(back, perp, rng.range(-rnd, rnd)).normalized();
            }
            points_[size_t(k)] = dir.scaled(st) * mag;
        }
    }

    Vec3 shakeAt(float e) const {
        if (points_.size() < 2) return {};
        int n = int(points_.size()) - 1;
        float x = e * float(n);
        int i = std::min(int(x), n - 1);
        float f = x - float(i);
        return lerp(points_[size_t(i)], points_[size_t(i) + 1], f);
    }

    Vec3 punchAt(float e) const {
        if (e <= 0 || e >= 1) return {};
        float h = float(std::max(0, shape_.vibrato) + 1);
        float w = std::sin(kPi * h * e);
        if (w < 0) w *= std::clamp(shape_.elasticity, 0.0f, 1.0f);
        float firstPeak = 1 / (2 * h);
        float env = e < firstPeak ? 1.0f : (1 - e) / (1 - firstPeak);
        return shape_.strength * (w * env);
    }

    Getter get_;
    Setter set_;
    WaveShape shape_;
    Vec3 base_;
    std::vector<Vec3> points_;
    bool flip_ = false;
};

class PathCore : public Core {
public:
    PathCore(std::function<Vec3()> g, std::function<void(Vec3)> s, std::vector<Vec3> pts, float dur,
             PathType type, bool closed)
        : get_(std::move(g)), set_(std::move(s)), waypoints_(std::move(pts)), type_(type), closed_(closed) {
        duration = dur > 0 ? dur : 0;
    }

protected:
    void startup() override {
        std::vector<Vec3> p;
        p.push_back(get_ ? get_() : Vec3{});
        p.insert(p.end(), waypoints_.begin(), waypoints_.end());
        if (closed_ && p.size() > 1) p.push_back(p.front());
        const int steps = type_ == PathType::CatmullRom ? 16 : 1;
        samples_.clear();
        lengths_.clear();
        samples_.push_back(p.front());
        lengths_.push_back(0);
        for (size_t i = 0; i + 1 < p.size(); ++i)
            for (int k = 1; k <= steps; ++k) {
                Vec3 q = pointOn(p, i, float(k) / float(steps));
                lengths_.push_back(lengths_.back() + (q - samples_.back()).length());
                samples_.push_back(q);
            }
    }

    void render(int64_t loop, double pos, Fire) override {
        float t = duration > 0 ? float(pos / double(duration)) : 1.0f;
        if (loopType == LoopType::Yoyo && (loop & 1)) t = 1 - t;
        if (set_) set_(at(easeValue(t)));
    }

private:
    Vec3 pointOn(const std::vector<Vec3>& p, size_t i, float u) const {
        if (type_ == PathType::Linear) return lerp(p[i], p[i + 1], u);
        size_t n = p.size();
        auto idx = [&](long j) -> const Vec3& {
            if (closed_) {
                long m = long(n) - 1;  // the last point repeats the first
                return p[size_t(((j % m) + m) % m)];
            }
            return p[size_t(std::clamp<long>(j, 0, long(n) - 1))];
        };
        const Vec3 &p0 = idx(long(i) - 1), &p1 = p[i], &p2 = p[i + 1], &p3 = idx(long(i) + 2);
        float u2 = u * u, u3 = u2 * u;
        return (p1 * 2 + (p2 - p0) * u + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * u2 +
                (p1 * 3 - p0 - p2 * 3 + p3) * u3) * 0.5f;
    }

    Vec3 at(float e) const {
        if (samples_.size() < 2 || lengths_.back() <= 0) return samples_.empty() ? Vec3{} : samples_.back();
        // An overshooting ease runs past the ends along the end segments' direction.
        float s = e * lengths_.back();
        auto it = std::upper_bound(lengths_.begin(), lengths_.end(), s);
        size_t j = size_t(std::clamp<long>(long(it - lengths_.begin()), 1, long(lengths_.size()) - 1));
        float seg = lengths_[j] - lengths_[j - 1];
        float f = seg > 0 ? (s - lengths_[j - 1]) / seg : 1.0f;
        return lerp(samples_[j - 1], samples_[j], f);
    }

    std::function<Vec3()> get_;
    std::function<void(Vec3)> set_;
    std::vector<Vec3> waypoints_;
    PathType type_;
    bool closed_;
    std::vector<Vec3> samples_;
    std::vector<float> lengths_;
};

Quat slerp(Quat a, Quat b, float t) {
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
    float wa, wb;
    if (d > 0.9995f) { wa = 1 - t; wb = t; }
    else {
        float th = std::acos(std::clamp(d, -1.0f, 1.0f)), s = std::sin(th);
        wa = std::sin((1 - t) * th) / s;
        wb = std::sin(t * th) / s;
    }
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

class RotateCore : public Core {
public:
    RotateCore(std::function<Quat()> g, std::function<void(Quat)> s, Vec3 end, float dur, RotateMode m)
        : get_(std::move(g)), set_(std::move(s)), end_(end), mode_(m) {
        duration = dur > 0 ? dur : 0;
    }

protected:
    void startup() override {
        start_ = get_ ? get_() : Quat{};
        startEuler_ = start_.eulerAngles();
        if (mode_ == RotateMode::FastBeyond360) {
            // Count from the nearest equivalent of the start so 0 -> 360 is one full turn.
            for (float* a : {&startEuler_.x, &startEuler_.y, &startEuler_.z})
                if (*a > 180) *a -= 360;
        }
    }

    void render(int64_t loop, double pos, Fire) override {
        float t = duration > 0 ? float(pos / double(duration)) : 1.0f;
        if (loopType == LoopType::Yoyo && (loop & 1)) t = 1 - t;
        float e = easeValue(t);
        float k = loopType == LoopType::Incremental ? e + float(loop) : e;
        Quat q;
        switch (mode_) {
        case RotateMode::Fast: q = slerp(start_, Quat::euler(end_), e); break;
        case RotateMode::FastBeyond360: q = Quat::euler(startEuler_ + (end_ - startEuler_) * e); break;
        case RotateMode::WorldAxisAdd: q = Quat::euler(end_ * k) * start_; break;
        case RotateMode::LocalAxisAdd: q = start_ * Quat::euler(end_ * k); break;
        }
        if (set_) set_(q);
    }

private:
    std::function<Quat()> get_;
    std::function<void(Quat)> set_;
    Vec3 end_;
    RotateMode mode_;
    Quat start_;
    Vec3 startEuler_;
};

}  // namespace
}  // namespace detail

Tween shake(std::function<Vec3()> g, std::function<void(Vec3)> s, float duration, Vec3 strength,
            int vibrato, float randomness, bool fadeOut) {
    detail::WaveShape shape;
    shape.strength = strength;
    shape.vibrato = vibrato;
    shape.randomness = randomness;
    shape.fadeOut = fadeOut;
    shape.seed = detail::nextSeed();
    auto c = std::make_shared<detail::WaveCore>(std::move(g), std::move(s), duration, shape);
    detail::registerCore(c);
    return Tween(c);
}

Tween shake(std::function<Vec3()> g, std::function<void(Vec3)> s, float duration, float strength,
            int vibrato, float randomness, bool fadeOut) {
    return shake(std::move(g), std::move(s), duration, Vec3{strength, strength, strength}, vibrato,
                 randomness, fadeOut);
}

Tween punch(std::function<Vec3()> g, std::function<void(Vec3)> s, Vec3 p, float duration, int vibrato,
            float elasticity) {
    detail::WaveShape shape;
    shape.punch = true;
    shape.strength = p;
    shape.vibrato = vibrato;
    shape.elasticity = elasticity;
    auto c = std::make_shared<detail::WaveCore>(std::move(g), std::move(s), duration, shape);
    detail::registerCore(c);
    return Tween(c);
}

Tween path(std::function<Vec3()> g, std::function<void(Vec3)> s, std::vector<Vec3> waypoints,
           float duration, PathType type, bool closed) {
    auto c = std::make_shared<detail::PathCore>(std::move(g), std::move(s), std::move(waypoints), duration,
                                                type, closed);
    detail::registerCore(c);
    return Tween(c);
}

Tween rotate(std::function<Quat()> g, std::function<void(Quat)> s, Vec3 endEuler, float duration,
             RotateMode mode) {
    auto c = std::make_shared<detail::RotateCore>(std::move(g), std::move(s), endEuler, duration, mode);
    detail::registerCore(c);
    return Tween(c);
}

}  // namespace zt::platform::tween

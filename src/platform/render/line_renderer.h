// Lines and trails: a strip of quads along points, its width going from a start
// to an end value and its colour from a start to an end colour along the length.
#pragma once
#include <deque>
#include <vector>

#include "platform/render/renderer.h"

namespace zt::platform {

enum class LineTextureMode { Stretch, Tile };

struct LineStyle {
    float startWidth = 1, endWidth = 1;
    Color startColor = Color::white(), endColor = Color::white();
    LineTextureMode textureMode = LineTextureMode::Stretch;
    bool loop = false;
};

// Builds the strip (two vertices per point, mitred joins) into verts/indices.
// Tile mode repeats the texture once per world unit of length.
void buildLineStrip(const std::vector<Vec3>& points, const LineStyle& style, std::vector<Vertex>& verts,
                    std::vector<uint32_t>& indices);

class LineRenderer : public Renderer {
public:
    const std::vector<Vec3>& positions() const { return points_; }
    void setPositions(std::vector<Vec3> p) { points_ = std::move(p); }
    int positionCount() const { return int(points_.size()); }
    void setPositionCount(int n) { points_.resize(size_t(n < 0 ? 0 : n)); }
    Vec3 position(int i) const { return points_.at(size_t(i)); }
    void setPosition(int i, Vec3 p) { points_.at(size_t(i)) = p; }
    LineStyle& style() { return style_; }
    const LineStyle& style() const { return style_; }
    void setWidth(float start, float end) { style_.startWidth = start; style_.endWidth = end; }
    void setColors(Color start, Color end) { style_.startColor = start; style_.endColor = end; }
    bool loop() const { return style_.loop; }
    void setLoop(bool on) { style_.loop = on; }
    // Points are world positions when set, else local to the transform.
    bool useWorldSpace() const { return world_; }
    void setUseWorldSpace(bool on) { world_ = on; }

    Bounds bounds() const override;
    void emit(DrawList& out, const RenderView& view) override;

private:
    std::vector<Vec3> points_;
    LineStyle style_;
    bool world_ = true;
    std::vector<Vertex> verts_;
    std::vector<uint32_t> indices_;
};

// Leaves a fading strip behind its moving transform: a point is added when the
// object has moved minVertexDistance and each lives `time` seconds.
class TrailRenderer : public Renderer {
public:
    float time() const { return time_; }
    void setTime(float t) { time_ = t; }
    float minVertexDistance() const { return minDist_; }
    void setMinVertexDistance(float d) { minDist_ = d; }
    bool emitting() const { return emitting_; }
    void setEmitting(bool on) { emitting_ = on; }
    LineStyle& style() { return style_; }
    void setWidth(float start, float end) { style_.startWidth = start; style_.endWidth = end; }
    void setColors(Color start, Color end) { style_.startColor = start; style_.endColor = end; }
    void clear() { points_.clear(); }
    int positionCount() const { return int(points_.size()); }

    void start() override;
    void lateUpdate() override;
    Bounds bounds() const override;
    void emit(DrawList& out, const RenderView& view) override;

private:
    struct Point { Vec3 pos; double born; };
    std::deque<Point> points_;
    float time_ = 1, minDist_ = 0.1f;
    bool emitting_ = true;
    LineStyle style_;
    double clock_ = 0;
    std::vector<Vec3> scratch_;
    std::vector<Vertex> verts_;
    std::vector<uint32_t> indices_;
};

}  // namespace zt::platform

// Meshes (vertices, uvs, colours, triangles) and the renderer that draws one
// with its material.
#pragma once
#include <memory>
#include <vector>

#include "platform/render/renderer.h"

namespace zt::platform {

class Mesh {
public:
    std::vector<Vec3> vertices;
    std::vector<Vec2> uvs;       // empty or one per vertex
    std::vector<Color> colors;   // empty (white) or one per vertex
    std::vector<int> triangles;  // index triples
    void clear() { vertices.clear(); uvs.clear(); colors.clear(); triangles.clear(); }
    // False when the arrays disagree or an index is out of range.
    bool valid() const;
    // Local box of the vertices.
    bool localBounds(Vec3& mn, Vec3& mx) const;
};

class MeshRenderer : public Renderer {
public:
    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    void setMesh(std::shared_ptr<Mesh> m) { mesh_ = std::move(m); }
    // Multiplies every vertex colour.
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }

    Bounds bounds() const override;
    bool drawsNothing() const override { return !mesh_ || mesh_->triangles.empty(); }
    void emit(DrawList& out, const RenderView& view) override;

private:
    std::shared_ptr<Mesh> mesh_;
    Color color_ = Color::white();
    std::vector<Vertex> verts_;
    std::vector<uint32_t> indices_;
};

}  // namespace zt::platform

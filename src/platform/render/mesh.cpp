/*
 * Checks a mesh's arrays, measures the box of its vertices and turns it into vertices and indices
 * for a draw list. The renderer's emit() depends on valid(), which makes sure that uvs and colours
 * match the vertices in number before they are read by vertex index.
 */
#include "platform/render/mesh.h"

#include "platform/core/gameobject.h"

namespace zt::platform {

bool Mesh::valid() const {
    if (!uvs.empty() && uvs.size() != vertices.size()) return false;
    if (!colors.empty() && colors.size() != vertices.size()) return false;
    if (triangles.size() % 3 != 0) return false;
    for (int i : triangles)
        if (i < 0 || size_t(i) >= vertices.size()) return false;
    return true;
}

bool Mesh::localBounds(Vec3& mn, Vec3& mx) const {
    if (vertices.empty()) return false;
    mn = mx = vertices[0];
    for (const Vec3& v : vertices) {
        mn = {std::min(mn.x, v.x), std::min(mn.y, v.y), std::min(mn.z, v.z)};
        mx = {std::max(mx.x, v.x), std::max(mx.y, v.y), std::max(mx.z, v.z)};
    }
    return true;
}

Bounds MeshRenderer::bounds() const {
    Vec3 mn, mx;
    if (!mesh_ || !gameObject() || !mesh_->localBounds(mn, mx)) return {};
    return Bounds::transformed(transform().localToWorld(), mn, mx);
}

void MeshRenderer::emit(DrawList& out, const RenderView&) {
    if (!mesh_ || mesh_->triangles.empty() || !mesh_->valid()) return;
    const Mesh& m = *mesh_;
    // The buffers are members, so their capacity carries over from one emit to the next.
    verts_.resize(m.vertices.size());
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        verts_[i].position = m.vertices[i];
        verts_[i].uv = m.uvs.empty() ? Vec2{} : m.uvs[i];
        verts_[i].color = (m.colors.empty() ? Color::white() : m.colors[i]) * color_;
    }
    // valid() has ruled out negative indices, so going from int to uint32_t keeps each value.
    indices_.assign(m.triangles.begin(), m.triangles.end());
    out.add(verts_, indices_, nullptr, drawMaterial(), transform().localToWorld(), propertyBlock());
}

}  // namespace zt::platform

/*
 * Builds a path of flat mesh tiles and keeps their shape up to date. Generate destroys the old
 * chain, walks a list of directions and makes one tile per direction through FloorMesh::Create,
 * then copies its own sizes and material into the tile and applies them. From then on the tile's
 * update calls UpdateShape, which picks up changed fields. The disc and arm meshes are unit-sized
 * and shared between tiles, so the sizes live in the transforms of the parts and not in the
 * vertices.
 */
#include "core/floor_mesh.h"

#include <cmath>

#include "core/scr_level_maker.h"
#include "platform/core/gameobject.h"

namespace zt {

using namespace platform;

namespace {

// Edges a little darker than the middle, so the flat tiles read as raised.
constexpr Color kEdge{0.72f, 0.72f, 0.72f, 1};

// A disc of diameter 1 in the x-z plane (the joint object stands turned up
// to face the camera).
std::shared_ptr<Mesh> discMesh() {
    static std::shared_ptr<Mesh> m = [] {
        auto d = std::make_shared<Mesh>();
        constexpr int n = 40;
        d->vertices.push_back({0, 0, 0});
        d->uvs.push_back({0.5f, 0.5f});
        d->colors.push_back(Color::white());
        for (int i = 0; i < n; ++i) {
            const float a = float(i) / n * 2.0f * float(M_PI);
            d->vertices.push_back({0.5f * std::cos(a), 0, 0.5f * std::sin(a)});
            d->uvs.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
            d->colors.push_back(kEdge);
        }
        // A fan round vertex 0, with the rim at 1 to 40. The modulo closes the circle: for i = 39
        // the triangle is {0, 40, 1}.
        for (int i = 0; i < n; ++i) d->triangles.insert(d->triangles.end(), {0, 1 + i, 1 + (i + 1) % n});
        return d;
    }();
    return m;
}

// An arm one unit long from the joint's centre, one unit wide, lighter along
// its middle line.
std::shared_ptr<Mesh> armMesh() {
    static std::shared_ptr<Mesh> m = [] {
        auto a = std::make_shared<Mesh>();
        for (float y : {-0.5f, 0.0f, 0.5f})
            for (float x : {0.0f, 1.0f}) {
                a->vertices.push_back({x, y, 0});
                a->uvs.push_back({x, y + 0.5f});
                a->colors.push_back(y == 0 ? Color::white() : kEdge);
            }
        // The vertices come in pairs from y = -0.5 upwards, so these are two strips that share the
        // bright middle pair, 2 and 3.
        a->triangles = {0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5};
        return a;
    }();
    return m;
}

}  // namespace

// The new tile has no material yet: the caller sets it and then calls UpdateMaterial, which update
// does not repeat.
FloorMesh* FloorMesh::Create(Transform* parent, int index) {
    GameObject* go = GameObject::create("FloorMesh" + std::to_string(index), parent);
    auto* fm = go->addComponent<FloorMesh>();
    fm->index = index;
    GameObject* joint = GameObject::create("Circle", &go->transform());
    joint->transform().setLocalEulerAngles({90, 0, 0});
    auto* jr = joint->addComponent<MeshRenderer>();
    jr->setMesh(discMesh());
    GameObject* s = GameObject::create("Start", &go->transform());
    GameObject* e = GameObject::create("End", &go->transform());
    auto* sr = s->addComponent<MeshRenderer>();
    auto* er = e->addComponent<MeshRenderer>();
    sr->setMesh(armMesh());
    er->setMesh(armMesh());
    fm->circle = joint;
    fm->start = s;
    fm->end = e;
    fm->renderers = {jr, sr, er};
    return fm;
}

void FloorMesh::UpdateMaterial() {
    for (auto& h : renderers)
        if (MeshRenderer* r = h.get()) {
            r->setSharedMaterial(material);
            // Falls by two per tile, so earlier tiles draw over later ones: index 0 gets 1001,
            // index 1 gets 999.
            r->setSortingOrder(1001 - 2 * index);
        }
}

void FloorMesh::UpdateShape() {
    // Depth and width across: the lighting pulse scales the tile's y and z,
    // and x and z come back here.
    const Vec3 s = transform().localScale();
    // Done before the early return below, because height is not part of Shape.
    if (s.x != 1 || s.z != height) transform().setLocalScale({1, s.y, height});
    const Shape now{startAngle, endAngle, border, width, length};
    // laid_ begins with a start angle of -1e9, so the first call lays the parts out.
    if (now == laid_) return;
    laid_ = now;
    // Half the border comes off each arm, so facing arms of neighbours leave one border between
    // them: with length 1.5 and border 0.1 an arm is 0.7 long, and two of them leave 0.1 of the
    // 1.5 free.
    const float armX = length * 0.5f - border * 0.5f;
    if (GameObject* a = start.get()) {
        a->transform().setLocalEulerAngles({0, 0, startAngle});
        a->transform().setLocalScale({armX, width, 1});
    }
    if (GameObject* a = end.get()) {
        a->transform().setLocalEulerAngles({0, 0, endAngle});
        a->transform().setLocalScale({armX, width, 1});
    }
    if (GameObject* c = circle.get()) c->transform().setLocalScale({width, 1, width});
}

void PathGenerator::Generate() {
    for (auto& h : floors)
        if (FloorMesh* f = h.get()) GameObject::destroyImmediate(f->gameObject());
    floors.clear();
    // Works on a copy, so building from the string leaves angles as it was.
    std::vector<float> dirs = angles;
    if (useString) {
        dirs.clear();
        bool exists = false;
        for (char c : levelString) {
            const float a = scrLevelMaker::GetAngleFromFloorCharDirectionWithCheck(c, exists);
            if (exists) dirs.push_back(a);
        }
        // The last tile carries straight on.
        if (!dirs.empty()) dirs.push_back(dirs.back());
    }
    Vec3 at{0, 0, 0};
    for (size_t k = 0; k < dirs.size(); ++k) {
        FloorMesh* f = FloorMesh::Create(&transform(), int(k));
        // The first tile has no predecessor and takes its own direction as the way in, which makes
        // it straight. With directions 0, 45 and length 1.5, tile 0 sits at the origin with arms
        // at -180 and 0, and tile 1 at (1.5, 0) with arms at -180 and 45.
        const float in = k == 0 ? dirs[0] : dirs[k - 1];
        if (k > 0) {
            const float r = in * float(M_PI) / 180.0f;
            at = at + Vec3{std::cos(r) * length, std::sin(r) * length, 0};
        }
        f->transform().setLocalPosition(at);
        f->startAngle = in - 180;
        f->endAngle = dirs[k];
        f->width = width;
        f->length = length;
        f->height = height;
        f->border = border;
        f->material = material;
        f->UpdateMaterial();
        f->UpdateShape();
        floors.emplace_back(f);
    }
}

FloorMesh* PathGenerator::floorAt(int i) const {
    // Gives null for an index outside the chain.
    return i >= 0 && i < int(floors.size()) ? floors[size_t(i)].get() : nullptr;
}

}  // namespace zt

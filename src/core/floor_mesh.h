// FloorMesh: one tile of the presentation mode's solid path: a round joint
// and two arms, drawn as meshes with one material. PathGenerator lays a chain
// of them out from directions, the way the path maker lays out floors.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace zt {

class FloorMesh : public platform::Component {
public:
    platform::Handle<platform::GameObject> circle, start, end;
    std::array<platform::Handle<platform::MeshRenderer>, 3> renderers;  // circle, start arm, end arm
    float startAngle = 0, endAngle = 0;  // degrees counter-clockwise from screen-right
    float border = 0.1f, width = 0.6f, length = 1.5f, height = 1;
    int index = 0;
    std::shared_ptr<platform::Material> material;

    // Gives every renderer the current material and its drawing order.
    void UpdateMaterial();
    // Lays the arms, joint and depth out from the fields.
    void UpdateShape();
    void update() override { UpdateShape(); }

    // A mesh tile with its three parts, under `parent`.
    static FloorMesh* Create(platform::Transform* parent, int index);

private:
    struct Shape {
        float startAngle, endAngle, border, width, length;
        bool operator==(const Shape&) const = default;
    };
    Shape laid_{-1e9f, 0, 0, 0, 0};
};

// Lays out a chain of FloorMesh tiles under its object from `angles` (degrees
// counter-clockwise from screen-right, one per tile: the direction out of it)
// or, with useString, from the absolute path letters of levelString.
class PathGenerator : public platform::Component {
public:
    std::vector<float> angles{0, 45, 90, 180, 90, 180, 90, 0, 10, 0, 120, 240, 0, 0, 0};
    bool useString = false;
    std::string levelString;
    float width = 0.6f, length = 1.5f, height = 1, border = 0.1f;
    std::shared_ptr<platform::Material> material;
    std::vector<platform::Handle<FloorMesh>> floors;

    // Replaces the tiles with a new chain; tile k stands `length` further
    // along tile k-1's direction, its start arm pointing back along it.
    void Generate();
    FloorMesh* floorAt(int i) const;
};

}  // namespace zt

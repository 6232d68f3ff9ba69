// Camera conversions between screen, viewport and world (no GL needed).
#include <cmath>

#include "platform/render/camera.h"
#include "render_test_util.h"

using namespace zt::platform;
using namespace zt::platform::test;

namespace {

// Checks an orthographic camera's conversions in two ways: against points worked out by hand, and
// by converting points out and back under several positions, turns and viewport rectangles. It
// also checks where the aspect comes from and which camera counts as the main one. The expected
// numbers rest on a target of 160 by 90 pixels.
struct CameraCase {
    const char* name;
    Vec3 position;
    float rotationZ;
    float size;
    Rect viewport;
};

void expectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

using CameraMath = NullFixture;

TEST_F(CameraMath, KnownPointsOfAnUnturnedCamera) {
    auto* go = GameObject::create("cam");
    go->transform().setPosition({1, 2, -10});
    auto* cam = go->addComponent<Camera>();
    cam->setOrthographicSize(4.5f);  // 160x90: half-width 8
    // A size of 4.5 shows 9 units in 90 pixels, so one unit is 10 pixels. The z result is the
    // distance from the camera: 0 - (-10) = 10.
    expectNear(cam->worldToScreenPoint({1, 2, 0}), {80, 45, 10});
    expectNear(cam->worldToScreenPoint({9, 6.5f, 0}), {160, 90, 10});
    // The lower left corner is the centre minus the half extents: 1 - 8 = -7 and 2 - 4.5 = -2.5.
    // Depth 10 leads back to z = 0.
    expectNear(cam->screenToWorldPoint({0, 0, 10}), {-7, -2.5f, 0});
    // Viewport x and y run from 0 to 1 but z stays in world units: 3 + 10 = 13.
    expectNear(cam->worldToViewportPoint({-7, 2, 3}), {0, 0.5f, 13});
}

TEST_F(CameraMath, RotationTurnsTheViewNotTheWorld) {
    auto* go = GameObject::create("cam");
    go->transform().setPosition({0, 0, -10});
    go->transform().setEulerAngles({0, 0, 90});
    auto* cam = go->addComponent<Camera>();
    cam->setOrthographicSize(4.5f);
    // The camera's right now points along world +y: a point above the centre
    // shows right of the centre.
    expectNear(cam->worldToScreenPoint({0, 4, 0}), {80 + 4 * 10, 45, 10});
    // With the camera's up along world -x, a point at +x falls below the centre.
    expectNear(cam->worldToScreenPoint({2, 0, 0}), {80, 45 - 2 * 10, 10});
}

TEST_F(CameraMath, ScreenWorldRoundTrip) {
    const CameraCase cases[] = {
        {"plain", {0, 0, -10}, 0, 5, {0, 0, 1, 1}},
        {"offset and turned", {3.5f, -2, -10}, 37, 2.5f, {0, 0, 1, 1}},
        {"viewport rect", {-1, 1, -10}, -120, 7, {0.25f, 0.1f, 0.5f, 0.6f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* go = GameObject::create(c.name);
        go->transform().setPosition(c.position);
        go->transform().setEulerAngles({0, 0, c.rotationZ});
        auto* cam = go->addComponent<Camera>();
        cam->setOrthographicSize(c.size);
        cam->setRect(c.viewport);
        // The depths differ so that z is checked too. In the viewport case the rectangle covers x
        // from 40 to 120 pixels, so points such as x = 0 lie outside it and must convert without
        // clamping.
        for (Vec3 s : {Vec3{0, 0, 10}, Vec3{17.5f, 80, 10}, Vec3{159, 3, 4}, Vec3{100, 60, 25}}) {
            Vec3 world = cam->screenToWorldPoint(s);
            expectNear(cam->worldToScreenPoint(world), s);
            expectNear(cam->viewportToScreenPoint(cam->screenToViewportPoint(s)), s);
        }
        // The view's corners are where the box says.
        Bounds b = cam->viewBounds();
        Vec3 corner = cam->viewportToWorldPoint({1, 1, 10});
        // A range, not an equality: in a turned view this corner need not be the box's furthest x.
        EXPECT_LE(corner.x, b.max.x + 1e-3f);
        EXPECT_GE(corner.x, b.min.x - 1e-3f);
    }
}

TEST_F(CameraMath, AspectFollowsViewportUnlessSetAndMainNeedsTheTag) {
    auto* go = GameObject::create("cam");
    auto* cam = go->addComponent<Camera>();
    EXPECT_NEAR(cam->aspect(), 160.0f / 90.0f, 1e-5f);
    cam->setRect({0, 0, 0.5f, 1});
    // Half the width gives 80 by 90 pixels.
    EXPECT_NEAR(cam->aspect(), 80.0f / 90.0f, 1e-5f);
    cam->setAspect(2);
    // An explicit aspect wins over the rectangle, which is still half wide here.
    EXPECT_FLOAT_EQ(cam->aspect(), 2);
    EXPECT_EQ(Camera::main(), nullptr);
    go->setTag("MainCamera");
    EXPECT_EQ(Camera::main(), cam);
    // The tag alone isn't enough: an inactive object's camera is no longer found.
    go->setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

// Shared set-up for the interface tests: a null display of a fixed size, the
// frame loop with input, one overlay canvas and an event system; helpers that
// drive the mouse and keys through Input and step frames.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/gameobject.h"
#include "platform/input/input.h"
#include "platform/render/device.h"
#include "platform/ui/controls.h"

namespace zt::platform::ui::testing {

struct UiFixture : ::testing::Test {
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;

    void SetUp() override {
        Engine::reset();
        Input::reset();
        Input::install();
        Screen::setResolution(800, 600, false);
        canvas = controls::canvas();
        events = controls::eventSystem();
        frame();
    }
    void TearDown() override {
        Engine::reset();
        Input::reset();
    }

    Transform* root() { return &canvas->transform(); }
    static void frame(int n = 1) {
        for (int i = 0; i < n; ++i) Engine::step(1.0f / 60);
    }
    static void moveTo(Vec2 p) {
        Input::mouseMoved(p);
        frame();
    }
    static void press(Vec2 p, int button = 0) {
        Input::mouseMoved(p);
        Input::keyEvent(Key(int(Key::Mouse0) + button), true);
        frame();
    }
    static void release(Vec2 p, int button = 0) {
        Input::mouseMoved(p);
        Input::keyEvent(Key(int(Key::Mouse0) + button), false);
        frame();
    }
    static void click(Vec2 p, int button = 0) {
        moveTo(p);
        press(p, button);
        release(p, button);
    }
    static void tapKey(Key k) {
        Input::keyEvent(k, true);
        frame();
        Input::keyEvent(k, false);
        frame();
    }
    static void type(const std::string& s) {
        Input::textEvent(s);
        frame();
    }
    // Centre of an element in screen pixels.
    static Vec2 centreOf(Component* c) {
        Vec3 k[4];
        RectTransform::of(c->gameObject())->getWorldCorners(k);
        return {(k[0].x + k[2].x) / 2, (k[0].y + k[2].y) / 2};
    }
};

}  // namespace zt::platform::ui::testing

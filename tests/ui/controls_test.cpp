// Pointer and keyboard interaction with the controls, driven through Input
// and the frame loop.
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace zt::platform::ui::testing {

namespace {

struct ButtonTest : UiFixture {
    Button* button = nullptr;
    int clicks = 0;
    void SetUp() override {
        // gtest calls just this override, so the base set-up has to be called here, before root()
        // is used to hold the button.
        UiFixture::SetUp();
        button = controls::button(root(), "OK", "OK", {200, 60});
        button->onClick.addListener([this] { ++clicks; });
        frame();
    }
};

TEST_F(ButtonTest, ClickFiresOnce) {
    Vec2 c = centreOf(button);
    EXPECT_EQ(c, (Vec2{400, 300})) << "a centred element of an 800x600 overlay canvas";
    click(c);
    // Extra frames after the click show that one press and release is not delivered again later.
    frame(3);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(events->currentSelectedGameObject(), button->gameObject());
    EXPECT_TRUE(Input::pointerOverUI());
}

// A second event system (one kept across scene loads, say) takes over from
// the first instead of delivering every click again.
TEST_F(ButtonTest, WithTwoEventSystemsAClickStillFiresOnce) {
    EventSystem* second = controls::eventSystem();
    frame();
    EXPECT_EQ(EventSystem::current(), second);
    // Had both systems read the pointer, this click would count 2 instead of 1.
    click(centreOf(button));
    frame(3);
    EXPECT_EQ(clicks, 1);
    GameObject::destroyImmediate(second->gameObject());
    click(centreOf(button));
    frame(3);
    EXPECT_EQ(clicks, 2) << "the first one reads the pointer again";
}

TEST_F(ButtonTest, ReleaseOutsideDoesNotClick) {
    Vec2 c = centreOf(button);
    moveTo(c);
    press(c);
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Pressed);
    // The button spans x 300..500 and y 270..330, so (10, 10) is well outside it: a press on the
    // button does not become a click when the release lands elsewhere.
    release({10, 10});
    frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(Input::pointerOverUI());
}

TEST_F(ButtonTest, RightButtonDoesNotClick) {
    // The second argument is the mouse button; 1 is the right one, which a Button ignores.
    click(centreOf(button), 1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, NotInteractableDoesNotClick) {
    button->setInteractable(false);
    click(centreOf(button));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Disabled);
}

TEST_F(ButtonTest, CanvasGroupGatesInteractionAndRaycasts) {
    // A covering panel whose group lets the pointer through, and one that blocks it.
    Image* cover = controls::panel(root(), "Cover", {400, 400});
    // The 400x400 panel, added after the button, lies over all of its 200x60, so the group's
    // blocking flag alone decides who is hit.
    auto* group = cover->gameObject()->addComponent<CanvasGroup>();
    group->setBlocksRaycasts(false);
    frame();
    click(centreOf(button));
    EXPECT_EQ(clicks, 1) << "a group that does not block lets the click through";
    group->setBlocksRaycasts(true);
    click(centreOf(button));
    EXPECT_EQ(clicks, 1) << "a blocking cover on top takes the click";

    GameObject::destroyImmediate(cover->gameObject());
    // The cover is gone, so from here the outcome depends on the button's own group.
    auto* own = button->gameObject()->addComponent<CanvasGroup>();
    own->setInteractable(false);
    click(centreOf(button));
    EXPECT_EQ(clicks, 1) << "a non-interactable group disables the button below it";
    own->setInteractable(true);
    click(centreOf(button));
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, HigherSortingCanvasIsOnTop) {
    Canvas* top = controls::canvas("Top");
    // The fixture's canvas ranks between 5 and -5, so the cover goes from in front of the button
    // to behind it without any object moving.
    top->setSortingOrder(5);
    Image* cover = controls::panel(&top->transform(), "Cover", {400, 400});
    frame();
    click(centreOf(button));
    EXPECT_EQ(clicks, 0);
    top->setSortingOrder(-5);
    click(centreOf(button));
    EXPECT_EQ(clicks, 1);
    (void)cover;
}

TEST_F(ButtonTest, MaskHidesElementsOutsideIt) {
    Image* area = controls::panel(root(), "Area", {100, 100});
    // With its raycast target off the panel cannot take the click itself, so a miss comes from the
    // mask. The mask spans x 50..150, while the button sits round 400, wholly outside.
    area->setRaycastTarget(false);
    area->rectTransform()->setAnchoredPosition({-300, 0});
    area->gameObject()->addComponent<RectMask>();
    button->transform().setParent(&area->transform());
    button->rectTransform()->setAnchoredPosition({300, 0});  // back to the screen centre, outside the mask
    frame();
    click({400, 300});
    EXPECT_EQ(clicks, 0);
}

// Counts pointer events on its own object, so copies on a child and a parent show how far an event
// travels.
struct EnterExitRecorder : Component, PointerEnterHandler, PointerExitHandler {
    int enters = 0, exits = 0;
    void onPointerEnter(PointerEventData&) override { ++enters; }
    void onPointerExit(PointerEventData&) override { ++exits; }
};

TEST_F(ButtonTest, EnterAndExitReachParentsOnce) {
    auto* rec = button->gameObject()->addComponent<EnterExitRecorder>();
    auto* parentRec = canvas->gameObject()->addComponent<EnterExitRecorder>();
    moveTo(centreOf(button));
    moveTo(centreOf(button) + Vec2{5, 0});
    EXPECT_EQ(rec->enters, 1);
    EXPECT_EQ(parentRec->enters, 1);
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Highlighted);
    moveTo({5, 5});
    EXPECT_EQ(rec->exits, 1);
    EXPECT_EQ(parentRec->exits, 1);
}

TEST_F(UiFixture, CameraSpaceCanvasTakesClicksThroughItsCamera) {
    GameObject* camGo = GameObject::create("Camera");
    camGo->transform().setPosition({3, 2, -10});
    auto* cam = camGo->addComponent<Camera>();
    // Half the view height is 3 and the camera is at y 2, so the view's top edge is at 2 + 3 = 5,
    // where the button's top corner must lie.
    cam->setOrthographicSize(3);
    Canvas* world = controls::canvas("CameraCanvas", RenderMode::ScreenSpaceCamera);
    world->setWorldCamera(cam);
    world->setPlaneDistance(5);
    world->setSortingOrder(-1);  // under the overlay canvas, which is empty
    Button* b = controls::button(&world->transform(), "Far", "Far", {100, 100});
    // Anchors and pivot at the top right put the 100-pixel button over x 700..800 and y 500..600
    // of the 800x600 screen: (750, 550) hits and (650, 550) misses.
    b->rectTransform()->setAnchors({1, 1}, {1, 1});
    b->rectTransform()->setPivot({1, 1});
    int clicks = 0;
    b->onClick.addListener([&] { ++clicks; });
    frame();
    Vec3 k[4];
    b->rectTransform()->getWorldCorners(k);
    EXPECT_NEAR(k[2].y, 2 + 3, 1e-3) << "the canvas spans the camera's view";
    click({750, 550});
    EXPECT_EQ(clicks, 1);
    click({650, 550});
    EXPECT_EQ(clicks, 1) << "outside the 100-pixel button";
}

TEST_F(UiFixture, ToggleGroupKeepsOneOn) {
    auto* group = canvas->gameObject()->addComponent<ToggleGroup>();
    Toggle* a = controls::toggle(root(), "A", "A");
    Toggle* b = controls::toggle(root(), "B", "B");
    a->rectTransform()->setAnchoredPosition({0, 50});
    b->rectTransform()->setAnchoredPosition({0, -50});
    a->setGroup(group);
    b->setGroup(group);
    a->setIsOn(true);
    int bChanges = 0;
    b->onValueChanged.addListener([&](bool) { ++bChanges; });
    frame();
    click(centreOf(b));
    EXPECT_TRUE(b->isOn());
    EXPECT_FALSE(a->isOn());
    EXPECT_EQ(bChanges, 1);
    click(centreOf(b));
    EXPECT_TRUE(b->isOn()) << "the last toggle on cannot switch off";
    group->setAllowSwitchOff(true);
    click(centreOf(b));
    EXPECT_FALSE(b->isOn());
}

TEST_F(UiFixture, SliderFollowsPressAndDrag) {
    Slider* s = controls::slider(root(), "Volume", {200, 20});
    s->setMinValue(0);
    s->setMaxValue(10);
    s->setWholeNumbers(true);
    std::vector<float> seen;
    s->onValueChanged.addListener([&](float v) { seen.push_back(v); });
    frame();
    // The handle area spans x 310..490 (half a handle inset at each end).
    press({310 + 180 * 0.7f, 300});
    // The press at x 436 is 126 of 180 pixels along, 0.7 of the range 0..10. Beyond 490 the drag
    // clamps to 10, and the release at the same place adds no further change.
    EXPECT_FLOAT_EQ(s->value(), 7);
    Input::mouseMoved({600, 300});
    frame();
    EXPECT_FLOAT_EQ(s->value(), 10);
    release({600, 300});
    EXPECT_EQ(seen, (std::vector<float>{7, 10}));
    EXPECT_FLOAT_EQ(s->fillRect()->anchorMax().x, 1);
}

TEST_F(UiFixture, ScrollViewWheelAndClamp) {
    ScrollRect* view = controls::scrollView(root(), "View", {200, 200});
    view->setMovementType(ScrollRect::MovementType::Clamped);
    // Content of 1000 in a view of 200 leaves 800 to scroll.
    view->content()->setSizeDelta({0, 1000});
    frame();
    EXPECT_NEAR(view->verticalNormalizedPosition(), 1, 1e-4) << "starts at the top";
    moveTo({400, 300});
    Input::mouseWheel({0, -5});  // down
    frame();
    // Five wheel units move 100 pixels, 20 each, which leaves 1 - 100 / 800 = 0.875. The next 500
    // units would move 10000 and stop at 800, position 0.
    EXPECT_NEAR(view->content()->anchoredPosition().y, 100, 1e-3);
    EXPECT_NEAR(view->verticalNormalizedPosition(), 1 - 100.0f / 800, 1e-4);
    Input::mouseWheel({0, -500});
    frame();
    EXPECT_NEAR(view->verticalNormalizedPosition(), 0, 1e-4) << "clamped at the bottom";
    view->setVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(view->content()->anchoredPosition().y, 400, 1e-3);
}

TEST_F(UiFixture, DragInScrollViewCancelsClickOfButtonInside) {
    ScrollRect* view = controls::scrollView(root(), "View", {200, 200});
    view->setMovementType(ScrollRect::MovementType::Unrestricted);
    // Without inertia the content stays where the release leaves it, so the final offset can be
    // checked.
    view->setInertia(false);
    view->content()->setSizeDelta({0, 1000});
    Button* b = controls::button(&view->content()->transform(), "Row", "Row", {180, 40});
    b->rectTransform()->setAnchors({0.5f, 1}, {0.5f, 1});
    b->rectTransform()->setAnchoredPosition({0, -100});
    int clicks = 0;
    b->onClick.addListener([&] { ++clicks; });
    frame();
    Vec2 c = centreOf(b);
    moveTo(c);
    press(c);
    for (int i = 1; i <= 4; ++i) {
        Input::mouseMoved(c + Vec2{0, 10.0f * i});
        frame();
    }
    // The pointer moved 40 and the button 30 with the content, so the release is 10 from its
    // centre and still within its half height of 20. The click is lost because of the drag, not
    // because the pointer left.
    release(c + Vec2{0, 40});
    EXPECT_EQ(clicks, 0);
    // The content follows the pointer from where the drag began (past the threshold).
    EXPECT_NEAR(view->content()->anchoredPosition().y, 30, 1e-3);
}

}  // namespace
}  // namespace zt::platform::ui::testing

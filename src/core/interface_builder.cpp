#include "core/interface_builder.h"

#include "core/countdown_hud.h"
#include "core/scr_ui_controller.h"
#include "platform/core/gameobject.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace zt {

using namespace platform;
using namespace platform::ui;

namespace {

// HUD canvases sit above the game's other interface; the transition panel's
// canvas above everything, so a wipe hides menus too.
constexpr int kHudOrder = 100;
constexpr int kTransitionOrder = 30000;

Canvas* rootCanvas(const char* name, int order) {
    Canvas* c = controls::canvas(name);
    c->setSortingOrder(order);
    auto* s = c->gameObject()->getComponent<CanvasScaler>();
    s->setUiScaleMode(ScaleMode::ScaleWithScreenSize);
    s->setReferenceResolution({1280, 720});
    s->setMatchWidthOrHeight(0.5f);
    return c;
}

// A text anchored at a point of the screen (anchor 0..1), centred on it.
Text* hudText(Transform* parent, const char* name, Vec2 anchor, Vec2 offset, Vec2 size, int fontSize,
              TextAnchor align = TextAnchor::MiddleCenter) {
    Text* t = controls::label(parent, name, "", fontSize, size);
    RectTransform* r = t->rectTransform();
    r->setAnchors(anchor, anchor);
    r->setAnchoredPosition(offset);
    t->setAlignment(align);
    t->setColor(Color::white());
    t->setRaycastTarget(false);
    t->setHorizontalOverflow(HorizontalWrapMode::Overflow);
    // Localised fonts grow a text by up to a quarter: let it spill rather than vanish.
    t->setVerticalOverflow(VerticalWrapMode::Overflow);
    return t;
}

}  // namespace

scrUIController* BuildInLevelInterface(const InterfaceOptions& o) {
    Canvas* hud = rootCanvas("Interface", kHudOrder);
    Transform* root = &hud->transform();
    auto* ui = hud->gameObject()->addComponent<scrUIController>();
    ui->canvas = hud;
    ui->wipeInOnStart = o.wipeInOnStart;

    if (o.hud) {
        auto titled = [](Text* t, bool title) {
            t->gameObject()->addComponent<scrHUDText>()->isTitle = title;
            return t;
        };
        // The caption is the level maker's artist and song, of any length: it
        // shrinks (onto a second line when that reads larger) to stay inside
        // the screen, clear of the pause button.
        Text* caption = hudText(root, "LevelName", {0.5f, 1}, {0, -48}, {1000, 50}, 30);
        caption->setHorizontalOverflow(HorizontalWrapMode::Wrap);
        caption->setResizeTextForBestFit(true);
        caption->setResizeTextMinSize(12);
        caption->setResizeTextMaxSize(30);
        ui->txtLevelName = titled(caption, true);
        Text* offset = hudText(root, "Offset", {1, 1}, {-170, -30}, {300, 30}, 18, TextAnchor::MiddleRight);
        offset->gameObject()->addComponent<scrOffsetText>();
        ui->txtOffset = titled(offset, false);
        // Clear of the swinging planet's orbit above the pivot.
        Text* countdown = hudText(root, "Countdown", {0.5f, 0.5f}, {0, 230}, {900, 90}, 64);
        countdown->gameObject()->addComponent<scrCountdown>()->text = countdown;
        ui->txtCountdown = titled(countdown, false);
        ui->txtCongrats = titled(hudText(root, "Congrats", {0.5f, 0.5f}, {0, 200}, {1100, 60}, 40), false);
        ui->txtAllStrictClear = titled(hudText(root, "AllStrictClear", {0.5f, 0.5f}, {0, 150}, {1100, 40}, 26), false);
        // Below the orbit of the planets even at the closest zoom.
        Text* percent = hudText(root, "Percent", {0.5f, 0.5f}, {0, -200}, {900, 50}, 34);
        percent->gameObject()->addComponent<scrPercentageComplete>()->text = percent;
        ui->txtPercent = titled(percent, false);
        Text* press = hudText(root, "PressToStart", {0.5f, 0}, {0, 90}, {1000, 50}, 32);
        press->gameObject()->addComponent<scrPressToStart>()->text = press;
        ui->txtPressToStart = titled(press, false);
        ui->txtTryCalibrating = titled(hudText(root, "TryCalibrating", {0.5f, 0}, {0, 40}, {1100, 36}, 22), false);

        // The difficulty selector waits off the right edge; on phones it never comes in.
        RectTransform* box = controls::element(root, "Difficulty", {300, 90});
        box->setAnchors({1, 0.5f}, {1, 0.5f});
        box->setPivot({1, 0.5f});
        box->setAnchoredPosition({335, 0});
        ui->difficultyContainer = box;
        ui->difficultyFadeContainer = box->gameObject()->addComponent<CanvasGroup>();
        Image* pic = controls::panel(&box->transform(), "Picture", {56, 56}, Color::white());
        pic->rectTransform()->setAnchoredPosition({-60, 0});
        ui->difficultyImage = pic;
        Text* name = hudText(&box->transform(), "Name", {0.5f, 0.5f}, {40, 0}, {160, 40}, 24);
        ui->difficultyText = name;
        Button* left = controls::button(&box->transform(), "Left", "<", {36, 36});
        left->rectTransform()->setAnchoredPosition({-120, 0});
        Button* right = controls::button(&box->transform(), "Right", ">", {36, 36});
        right->rectTransform()->setAnchoredPosition({130, 0});
        ui->leftArrow = left->rectTransform();
        ui->rightArrow = right->rectTransform();
        ui->difficultyButtonLeft = left;
        ui->difficultyButtonRight = right;

        hud->gameObject()->addComponent<scrHUDLink>();
        hud->gameObject()->addComponent<scrCountdownZoom>();
    }

    Canvas* top = rootCanvas("Transition", kTransitionOrder);
    Image* panel = controls::panel(&top->transform(), "TransitionPanel", {100, 100}, Color::black());
    panel->rectTransform()->stretchToParent();
    panel->setRaycastTarget(false);
    ui->transitionPanel = panel;
    return ui;
}

}  // namespace zt

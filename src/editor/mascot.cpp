// The auto-play mascot: a small round figure in the editor's bottom-right
// corner. Clicking it (or A with nothing selected) turns auto-play on and off;
// it glances at the planet that takes each hit, frowns at a failure, sweats at
// fast levels and grins when the pointer strokes it. Its poses are drawn here
// as small textures, so the editor needs no image files for it.
#include <array>
#include <cmath>
#include <functional>
#include <utility>

#include "core/scr_conductor.h"
#include "core/scr_controller.h"
#include "core/scr_planet.h"
#include "editor/editor_look.h"
#include "editor/inspector.h"
#include "foundation/audio_manager.h"
#include "editor/scn_editor.h"
#include "foundation/kv_constants.h"
#include "foundation/kv_string.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/tween/tween.h"
#include "platform/ui/selectable.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace zt {

using namespace zt::platform;
using namespace zt::platform::ui;

namespace {

constexpr int kSize = 64;

enum class Eyes { Open, Closed, Left, Right, Cross, Happy };

struct Pose {
    Eyes eyes;
    bool lit;    // the body glows while auto-play is on
    bool sweat;  // a drop on the brow at fast levels
};

// By sprite index (AutoOff .. AutoPet).
constexpr std::array<Pose, 10> kPoses{{{Eyes::Closed, false, false},
                                       {Eyes::Open, true, false},
                                       {Eyes::Left, true, false},
                                       {Eyes::Right, true, false},
                                       {Eyes::Left, false, false},
                                       {Eyes::Right, false, false},
                                       {Eyes::Cross, true, false},
                                       {Eyes::Open, true, true},
                                       {Eyes::Closed, false, true},
                                       {Eyes::Happy, true, false}}};

void disc(Texture2D& t, float cx, float cy, float r, Color c) {
    for (int y = int(cy - r) - 1; y <= int(cy + r) + 1; ++y)
        for (int x = int(cx - r) - 1; x <= int(cx + r) + 1; ++x)
            if (x >= 0 && y >= 0 && x < kSize && y < kSize && std::hypot(x + 0.5f - cx, y + 0.5f - cy) <= r)
                t.setPixel(x, y, c);
}

void bar(Texture2D& t, float x0, float y0, float x1, float y1, float w, Color c) {
    const int steps = 24;
    for (int i = 0; i <= steps; ++i) {
        const float k = float(i) / steps;
        disc(t, x0 + (x1 - x0) * k, y0 + (y1 - y0) * k, w, c);
    }
}

void eye(Texture2D& t, float cx, float cy, Eyes e, Color ink) {
    switch (e) {
        case Eyes::Open: disc(t, cx, cy, 4.5f, ink); break;
        case Eyes::Left: disc(t, cx - 2.5f, cy, 4, ink); break;
        case Eyes::Right: disc(t, cx + 2.5f, cy, 4, ink); break;
        case Eyes::Closed: bar(t, cx - 5, cy, cx + 5, cy, 1.5f, ink); break;
        case Eyes::Cross:
            bar(t, cx - 4, cy - 4, cx + 4, cy + 4, 1.5f, ink);
            bar(t, cx - 4, cy + 4, cx + 4, cy - 4, 1.5f, ink);
            break;
        case Eyes::Happy:
            bar(t, cx - 5, cy - 2, cx, cy + 3, 1.5f, ink);
            bar(t, cx, cy + 3, cx + 5, cy - 2, 1.5f, ink);
            break;
    }
}

std::shared_ptr<Sprite> drawPose(const Pose& p) {
    auto t = std::make_shared<Texture2D>(kSize, kSize, Color::clear());
    const Color body = p.lit ? Color{1, 0.86f, 0.35f, 1} : Color{0.85f, 0.85f, 0.9f, 1};
    const Color ink{0.12f, 0.1f, 0.18f, 1};
    disc(*t, 32, 30, 27, ink);
    disc(*t, 32, 30, 24.5f, body);
    // Two antennae, the left one tipped with the red planet's colour, the right with the blue one's.
    bar(*t, 22, 52, 18, 60, 1.5f, ink);
    bar(*t, 42, 52, 46, 60, 1.5f, ink);
    disc(*t, 18, 60, 3, Color{0.9f, 0.25f, 0.2f, 1});
    disc(*t, 46, 60, 3, Color{0.25f, 0.45f, 0.95f, 1});
    eye(*t, 23, 33, p.eyes, ink);
    eye(*t, 41, 33, p.eyes, ink);
    if (p.eyes == Eyes::Cross) bar(*t, 25, 18, 39, 18, 1.5f, ink);
    else if (p.eyes == Eyes::Happy) {
        bar(*t, 24, 20, 32, 15, 1.5f, ink);
        bar(*t, 32, 15, 40, 20, 1.5f, ink);
    } else {
        bar(*t, 27, 18, 37, 18, 1.2f, ink);
    }
    if (p.sweat) {
        disc(*t, 51, 40, 3.5f, Color{0.5f, 0.8f, 1, 1});
        bar(*t, 51, 43, 51, 47, 1, Color{0.5f, 0.8f, 1, 1});
    }
    t->setFilterMode(FilterMode::Bilinear);
    t->apply();
    return Sprite::create(t, Rect{0, 0, float(kSize), float(kSize)});
}

const std::array<std::shared_ptr<Sprite>, 10>& poses() {
    static const std::array<std::shared_ptr<Sprite>, 10> all = [] {
        std::array<std::shared_ptr<Sprite>, 10> a;
        for (size_t i = 0; i < a.size(); ++i) a[i] = drawPose(kPoses[i]);
        return a;
    }();
    return all;
}

}  // namespace

void scnEditor::buildMascot() {
    // Its own canvas: the mascot stays in its corner during a play-test, when
    // the editor's canvas is off; drawn over the floor-events panel's corner,
    // above that panel's add-event row.
    Canvas* c = controls::canvas("AutoCanvas");
    c->setSortingOrder(editor_look::kEditorOrder + 1);
    if (auto* scaler = c->gameObject()->getComponent<CanvasScaler>()) {
        scaler->setUiScaleMode(ScaleMode::ScaleWithScreenSize);
        scaler->setMatchWidthOrHeight(1);
        autoCanvasScaler = scaler;  // scaled with the editor's canvas
    }
    Button* b = controls::button(&c->transform(), "Auto", "", {88, 88});
    RectTransform* r = b->rectTransform();
    r->setAnchors({1, 0}, {1, 0});
    r->setPivot({1, 0});
    r->setAnchoredPosition({-16, 40});
    b->onClick.addListener([this] { ToggleAuto(); });
    Image* img = b->gameObject()->getComponent<Image>();
    img->setSprite(poses()[AutoOff]);
    autoImage = img;

    // The play-test button, in line with the editor's top bar, left of Settings.
    playButtonIcon = Resources::load<Sprite>("LevelEditor/play");
    pauseButtonIcon = Resources::load<Sprite>("LevelEditor/pause");
    auto topBarButton = [](Transform* parent, const std::string& name, float right, std::function<void()> action,
                           const std::shared_ptr<Sprite>& sprite) {
        Button* b = editor_look::button(parent, name, {48, 36}, {right, -24}, std::move(action));
        RectTransform* r = b->rectTransform();
        r->setAnchors({1, 1}, {1, 1});
        r->setPivot({1, 0.5f});
        r->setAnchoredPosition({right, -24});
        Image* icon = controls::panel(&b->transform(), "Icon", {26, 26}, editor_look::kInk);
        icon->setSprite(sprite);
        icon->setPreserveAspect(true);
        icon->setRaycastTarget(false);
        return std::pair{b, icon};
    };
    auto [play, icon] = topBarButton(&c->transform(), "PlayPause", -400, [this] {
        if (playMode()) SwitchToEditMode(false);
        else Play();
    }, playButtonIcon);
    playPause = play;
    playPauseIcon = icon;
    if (GameObject* ec = levelEditorCanvas.get()) {
        rewind = topBarButton(&ec->transform(), "Rewind", -452, [this] {
            SelectFirstFloor();
            ClearSelectedObject();
        }, Resources::load<Sprite>("LevelEditor/rewind")).first;
    }
}

bool scnEditor::CheckPointerInAuto() const {
    Image* img = autoImage.get();
    return img && img->gameObject()->activeInHierarchy() &&
           img->rectTransform()->containsScreenPoint(Input::mousePosition(), nullptr);
}

void scnEditor::ToggleAuto() {
    const bool on = !KvC::autoPlay();
    KvC::setAuto(on);
    autoFailed = false;
    const int snd = !on ? sndOttoDeactivate : highBPM() ? sndOttoActivateNervous : sndOttoActivate;
    static constexpr const char* clips[] = {"sndOttoActivate", "sndOttoActivateNervous", "sndOttoHappy",
                                            "sndOttoDeactivate"};
    // Heard in edit mode too, where the listener is paused.
    if (AudioManager* am = audioManager()) am->_PlayImmediately(clips[snd], 1, true);
    Log::info(std::string("Editor: Auto-play ") + (on ? "on" : "off") + " (" + clips[snd] + ")");
}

void scnEditor::OttoBlink() {
    scrController* ctl = scrController::instance();
    scrPlanet* pivot = ctl ? ctl->chosenplanet.get() : nullptr;
    const bool on = KvC::autoPlay();
    if (pivot && pivot->isRed) autoSprite = on ? AutoRight : AutoOffRight;
    else autoSprite = on ? AutoLeft : AutoOffLeft;
    if (Image* img = autoImage.get()) img->setSprite(poses()[size_t(autoSprite)]);
    blinkTimer.kill();
    float bpm = 100, pitch = 1, speed = ctl ? ctl->speed : 1;
    if (scrConductor* cond = scrConductor::instance()) {
        bpm = cond->bpm;
        pitch = cond->pitch();
    }
    const float beat = 60 / std::max(1e-3f, bpm * pitch * std::max(1e-3f, speed));
    blinkTimer = tween::to([] { return 0.0f; }, [](float) {}, 1.0f, beat * 0.5f)
                     .setUpdate(true)
                     .onComplete([this] { isOttoBlinking = false; })
                     .onKill([this] { isOttoBlinking = false; });
    isOttoBlinking = true;
}

void scnEditor::OttoUpdate() {
    Image* img = autoImage.get();
    if (!img) return;
    // The add-event list opens over the mascot's corner: it steps aside meanwhile.
    InspectorPanel* events = levelEventsPanel.get();
    Dropdown* list = events ? events->addEventDropdown.get() : nullptr;
    const bool covered = list && list->isExpanded();
    img->gameObject()->setActive(!covered);
    if (covered) return;
    const Vec2 mouse = Input::mousePosition();
    if (CheckPointerInAuto() && KvC::autoPlay()) {
        if (mouse.x != lastPointer_.x || mouse.y != lastPointer_.y) autoPetTime += Time::unscaledDeltaTime();
    } else {
        autoPetTime = 0;
    }
    lastPointer_ = {mouse.x, mouse.y, 0};
    const Color tint = highBPM() ? Color{1, 0.45f, 0.45f, 1} : Color::white();
    if (isOttoBlinking) return;
    const bool editMode = paused();
    Color c = tint;
    if (KvC::autoPlay()) {
        autoSprite = autoFailed ? AutoMiss : autoPetTime >= 1.5f ? AutoPet : (highBPM() && editMode) ? AutoNervousOn : AutoOn;
    } else {
        autoSprite = (highBPM() && editMode) ? AutoNervousOff : AutoOff;
        const float g = 108 / 255.0f;
        c = {tint.r * g, tint.g * g, tint.b * g, 1};
    }
    // A still mascot costs nothing: the image is touched only when its look changes.
    const Color was = img->color();
    if (was.r != c.r || was.g != c.g || was.b != c.b || was.a != c.a) img->setColor(c);
    if (img->sprite() != poses()[size_t(autoSprite)]) img->setSprite(poses()[size_t(autoSprite)]);
}

// The play controller knows nothing of the editor: the mascot watches the
// floor it stands on and its fall instead of being called.
void scnEditor::watchPlayForMascot() {
    scrController* ctl = scrController::instance();
    if (!ctl) return;
    if (lastSeenSeq_ >= 0 && ctl->currentSeqID > lastSeenSeq_) OttoBlink();
    lastSeenSeq_ = ctl->currentSeqID;
    const bool failing = ctl->currentState == States::Fail || ctl->currentState == States::Fail2;
    if (failing && !lastFailing_ && KvC::autoPlay()) {
        blinkTimer.kill();
        autoFailed = true;
    }
    lastFailing_ = failing;
}

}  // namespace zt

// The options look of a built-in world: a row of windows across the top of
// the view with shape icons, a caption naming the turn ahead, and the timed
// pieces that change them at their floors' times.
#include "effects/options_visuals.h"
#include "foundation/persistence.h"
#include "effects/set_pieces.h"
#include "platform/core/gameobject.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/level_pieces_parts.h"

namespace zt::scenes::pieces {

using namespace zt::platform;

namespace {

OptionsShape shapeFor(const scrFloor& f) { return OptionsShape(f.seqID % 4); }

// The options look: a row of windows across the top of the view that slide
// for ever and bounce on the beat, each with a shape icon the level's pieces
// change.
void optionsWindows(const SetPiecePlace& at) {
    const float h = viewHeight(at);
    GameObject* row = inView(at, "OptionsWindows", {0, h * 0.72f, 10});
    const char* icons[] = {"sprite_options_circle", "sprite_options_square", "sprite_options_cross",
                           "sprite_options_plus"};
    for (int i = 0; i < 8; ++i) {
        GameObject* win = GameObject::create("OptionsWindow");
        win->transform().setParent(&row->transform(), false);
        win->transform().setLocalPosition({-10.5f + 3.0f * float(i), 0, 0});
        win->transform().setLocalScale({1.9f, 1.3f, 1});
        addSprite(win, "white_square", Color::fromBytes(225, 230, 240, 150), -25);
        GameObject* icon = GameObject::create("OptionsIcon");
        icon->transform().setParent(&win->transform(), false);
        icon->transform().setLocalScale({0.45f, 0.65f, 1});
        // Dark shapes on the light windows; the shape pieces flash them in and out.
        addSprite(icon, icons[i % 4], Color::fromBytes(0, 0, 0, 160), -24);
    }
    auto* w = row->addComponent<scrOptionsWindows>();
    at.hub->hearBeat(w);
    w->windowSpeed = -0.8f;
    w->bounceHeight = 0.92f;
    w->bounceWidth = 1.06f;
    w->bounceLength = 0.4f;
}

// The caption scrolling along the bottom of the screen in several copies,
// naming the turn of the floor ahead.
void optionsCaption(const SetPiecePlace& at) {
    ui::Canvas* canvas = ui::controls::canvas("OptionsCaption");
    canvas->setSortingOrder(50);
    auto* scaler = canvas->gameObject()->getComponent<ui::CanvasScaler>();
    scaler->setUiScaleMode(ui::ScaleMode::ScaleWithScreenSize);
    scaler->setReferenceResolution({1280, 720});
    scaler->setMatchWidthOrHeight(0.5f);
    auto* caption = canvas->gameObject()->addComponent<scrOptionsExperiencingText>();
    caption->canvasScaler = scaler;
    for (int i = 0; i < 4; ++i) {
        ui::Text* t = ui::controls::label(&canvas->transform(), "OptionsCaptionCopy", "", 30, {600, 50});
        ui::RectTransform* r = t->rectTransform();
        // From the right edge: the copies run leftwards across the whole width.
        r->setAnchors({1, 0.1f}, {1, 0.1f});
        t->setColor(Color::fromBytes(255, 255, 255, 120));
        t->setRaycastTarget(false);
        t->setHorizontalOverflow(HorizontalWrapMode::Overflow);
        caption->experiencingTexts.emplace_back(t);
    }
    // It opens on the path's first turn rather than on none (and stays blank
    // at low quality, where its pieces do nothing).
    if (Persistence::GetVisualQuality() != VisualQuality::Low && at.floors && at.floors->size() > 1)
        if (const scrFloor* first = (*at.floors)[1].get())
            caption->Init(ffxSetOptionsText::AngleDegrees(first->angleLength));
}

}  // namespace

// The options look's timed pieces, at their floors' times.
void registerOptionsPieces() {
    registerScenery("optionsWindows", optionsWindows);
    registerScenery("optionsCaption", optionsCaption);
    // The windows' icons all change to a shape (by the floor).
    registerSetPiece("optionsIcons", [](const SetPiecePlace& at) {
        timedOnFloor<ffxSetOptionsIcons>(at)->shape = shapeFor(*at.floor);
    });
    // From here on the icons blink crosses every half second.
    registerSetPiece("optionsBlink", [](const SetPiecePlace& at) { timedOnFloor<ffxOptionsShapeBlink>(at); });
    // A big shape pops up near the planet and fades over the next two floors.
    registerSetPiece("optionsShape", [](const SetPiecePlace& at) {
        timedOnFloor<ffxSpawnOptionsShape>(at)->targetShape = shapeFor(*at.floor);
    });
    // The caption names the turn of the floor ahead.
    registerSetPiece("optionsAngle", [](const SetPiecePlace& at) {
        auto* fx = timedOnFloor<ffxSetOptionsText>(at);
        if (GameObject* c = GameObject::find("OptionsCaption"))
            fx->experiencingText = c->getComponent<scrOptionsExperiencingText>();
    });
}

}  // namespace zt::scenes::pieces

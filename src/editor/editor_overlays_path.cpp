// Overlays over the whole path: connector lines from where a moved floor
// would stand to where it stands, floor numbers, and the tile flash.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/scr_controller.h"
#include "core/scr_floor.h"
#include "editor/editor_overlays.h"
#include "editor/scn_editor.h"
#include "foundation/gcs.h"
#include "foundation/kv_constants.h"
#include "foundation/level_enums.h"
#include "levels/custom_level.h"
#include "platform/core/gameobject.h"
#include "platform/render/line_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/text/font.h"
#include "platform/text/text_mesh.h"
#include "platform/tween/shortcuts.h"

namespace zt {

using namespace zt::platform;

// Draws the overlays that span the whole path: a line for each usable position offset, a number on
// each floor, and short flashes on single tiles. Connector lines are rebuilt from scratch on each
// draw, with their objects tracked in overlays so this method can destroy them first. Lines and
// numbers need overlays to exist, whereas a flash works without it and merely goes untracked.
void scnEditor::ClearAllFloorOffsets() {
    if (!overlays) return;
    for (const auto& h : overlays->floorConnectorGOs)
        if (GameObject* go = h.get()) GameObject::destroy(go);
    overlays->floorConnectorGOs.clear();
}

void scnEditor::DrawFloorOffsetLines() {
    if (!overlays) return;
    ClearAllFloorOffsets();
    const float tile = customLevel() ? customLevel()->GetTileSize() : 1.5f;
    Vec2 a{};
    int c = -1;
    for (const auto& e : events()) {
        // Offsets on floor 0 are passed over, because a line is measured from the floor before.
        if (!e || e->eventType != LevelEventType::PositionTrack || e->floor < 1) continue;
        const int f = e->floor;
        scrFloor* prev = FloorAt(f - 1);
        scrFloor* here = FloorAt(f);
        if (!prev || !here) continue;
        // Several offsets on one floor chain together, each line starting where the last ended.
        // With a tile size of 1.5, offsets (1, 0) and (0, 1) end at (1.5, 0) and then (1.5, 1.5)
        // from the first start. The sum restarts when the floor changes, so a floor's events need
        // to follow one another in the list.
        if (f != c) a = {};
        const Vec2 o = e->GetVector2("positionOffset") * tile;
        const Vec3 P = prev->transform().position();
        const double t = prev->exitangle;
        // The shifted cosine and sine come to (sin t, cos t), a step of 0.75 in the previous
        // floor's exit direction. An exit angle of pi/2 steps to the right.
        const Vec3 start{P.x + a.x - float(0.75 * std::cos(t + M_PI / 2)), P.y + a.y + float(0.75 * std::sin(t + M_PI / 2)),
                         P.z};
        const Vec3 end{start.x + o.x, start.y + o.y, here->transform().position().z};
        GameObject* go = GameObject::create("Floor connector", &overlays->floorConnectors->transform());
        auto* line = go->addComponent<LineRenderer>();
        line->setUseWorldSpace(true);
        line->setPositions({start, end});
        line->setWidth(0.1f, 0.1f);
        const bool editorOnly = e->Has("editorOnly") && e->GetToggle("editorOnly");
        if (editorOnly) line->setColors(overlays->lineGreen, overlays->lineYellow);
        else line->setColors(overlays->linePurple, overlays->lineBlue);
        line->setSortingOrder(kOverlayOrder - 4);
        overlays->floorConnectorGOs.push_back(go);
        a = a + o;
        c = f;
    }
}

void scnEditor::DrawFloorNums() {
    if (!overlays) return;
    overlays->floorNumGOs.clear();
    scrController* ctl = scrController::instance();
    // Numbers appear only while paused; having no controller counts as paused.
    if (!showFloorNums || (ctl && !ctl->paused)) return;
    auto font = Fonts::get(KvConstants::data().latinFont);
    for (const auto& h : floors())
        if (scrFloor* f = h.get()) {
            GameObject* go = GameObject::create("Floor number", &f->transform());
            go->transform().setLocalPosition({0, 0, 0});
            // Sets the world rotation, so the number stays upright on a turned floor.
            go->transform().setRotation(Quat::identity());
            auto* t = go->addComponent<TextMesh>();
            t->setFont(font);
            t->setFontSize(48);
            t->setCharacterSize(0.32f * 10 / 48);
            t->setAnchor(TextAnchor::MiddleCenter);
            t->setAlignment(TextAlignment::Center);
            t->setColor(Color{0.05f, 0.05f, 0.1f, 1});
            t->setText(std::to_string(f->seqID));
            t->setSortingOrder(kOverlayOrder - 1);
            overlays->floorNumGOs.push_back(go);
        }
}

void scnEditor::FlashTile(scrFloor* floor) {
    SpriteRenderer* tile = floor ? floor->floorsprite.get() : nullptr;
    // The selected tile pulses; a flash would stop the pulse.
    if (!tile || floor == selectedFloor.get()) return;
    const Color own = tile->color();
    Handle<SpriteRenderer> h(tile);
    // White must be set before the tween is made, since the tween reads the tile's current colour
    // as its start and fades back to own.
    tile->setColor(Color::white());
    if (overlays) {
        auto& list = overlays->flashedTiles;
        if (list.size() >= overlays->flashedPruneAt) {
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [](const Handle<SpriteRenderer>& t) { return !t || !Tweens::isTweening(t.get()); }),
                       list.end());
            // With 40 of 64 tiles still fading, the next clean-up waits for 80 entries; with 10
            // left, it waits for 64.
            overlays->flashedPruneAt = std::max<size_t>(64, 2 * list.size());
        }
        list.push_back(h);
    }
    tween::to([h, own] { return h.get() ? h.get()->color() : own; },
              [h](Color c) { if (SpriteRenderer* t = h.get()) t->setColor(c); }, own, 0.3f)
        .setUpdate(true)
        .setTarget(tile);
}

// Makes both glows of each floor transparent; the glow objects themselves stay in place.
void scnEditor::ClearFloorGlows() {
    for (const auto& h : floors())
        if (scrFloor* f = h.get()) {
            if (SpriteRenderer* t = f->topglow.get()) t->setColor(Color::clear());
            if (SpriteRenderer* b = f->bottomglow.get()) b->setColor(Color::clear());
        }
}

}  // namespace zt

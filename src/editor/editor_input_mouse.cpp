// The editor's mouse in edit mode: click selection (cycling through stacked
// floors), panning, alt-dragging the selection (written back as PositionTrack
// events on release), turning an event's angle marker, and the wheel zoom.
#include <algorithm>
#include <cmath>

#include "core/scr_camera.h"
#include "core/scr_controller.h"
#include "core/scr_floor.h"
#include "core/scr_misc.h"
#include "editor/editor_input.h"
#include "editor/editor_overlays.h"
#include "editor/scn_editor.h"
#include "foundation/level_enums.h"
#include "levels/custom_level.h"
#include "platform/core/gameobject.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"

namespace zt {

using namespace zt::platform;

namespace {

// Half a tile: the click area of a floor around its centre.
constexpr float kClickRadius = 0.75f;

// Falls back to the main camera when the level camera or its handle is gone. The result can still
// be null, so callers test it.
Camera* levelCamera() {
    scrCamera* cam = scrCamera::instance();
    Camera* c = cam ? cam->camobj.get() : nullptr;
    return c ? c : Camera::main();
}

Vec3 mouseWorld() {
    Camera* c = levelCamera();
    const Vec2 m = Input::mousePosition();
    return c ? c->screenToWorldPoint({m.x, m.y, 0}) : Vec3{};
}

bool pointerOverInterface() {
    ui::EventSystem* es = ui::EventSystem::current();
    return es && es->isPointerOverGameObject();
}

bool pointerIn(GameObject* go) {
    ui::RectTransform* rt = go ? go->getComponent<ui::RectTransform>() : nullptr;
    return rt && go->activeInHierarchy() && rt->containsScreenPoint(Input::mousePosition(), nullptr);
}

int sortingOf(const scrFloor& f) {
    SpriteRenderer* s = f.floorsprite.get();
    return s ? s->sortingOrder() : 0;
}

}  // namespace

// Tests every floor by the distance from its centre, so an offset of (0.5, 0.5), about 0.71, hits
// and (0.6, 0.6), about 0.85, misses. The stable sort keeps floors of equal sorting order in path
// order, which gives click cycling a steady sequence.
std::vector<scrFloor*> ObjectsAtMouse() {
    std::vector<scrFloor*> out;
    scnEditor* ed = scnEditor::instance();
    if (!ed) return out;
    const Vec3 p = mouseWorld();
    for (const auto& h : ed->floors())
        if (scrFloor* f = h.get()) {
            const Vec3 q = f->transform().position();
            if (std::hypot(q.x - p.x, q.y - p.y) <= kClickRadius) out.push_back(f);
        }
    std::stable_sort(out.begin(), out.end(), [](scrFloor* a, scrFloor* b) { return sortingOf(*a) > sortingOf(*b); });
    return out;
}

// Repeated clicks on an unchanged stack of three floors pick the first, second, third, then the
// first again. A different stack under the pointer starts from the top. With dontIncrement the
// topmost floor is returned and the memory is left alone. Without it, handleMouse must have
// created the pointer state.
scrFloor* scnEditor::SmartObjectSelect(bool dontIncrement) {
    const std::vector<scrFloor*> found = ObjectsAtMouse();
    if (found.empty()) return nullptr;
    if (dontIncrement) return found.front();
    auto& prev = pointer->previouslyFoundObjects;
    bool same = prev.size() == found.size();
    for (size_t i = 0; same && i < found.size(); ++i) same = prev[i].get() == found[i];
    if (!same) selectedObjectIndexOfBunch = 0;
    prev.assign(found.begin(), found.end());
    scrFloor* pick = found[size_t(selectedObjectIndexOfBunch) % found.size()];
    selectedObjectIndexOfBunch = (selectedObjectIndexOfBunch + 1) % int(found.size());
    return pick;
}

bool scnEditor::CheckPointerInFilePanel() const { return pointerIn(fileActionsPanel.get()); }
bool scnEditor::CheckPointerInShortcutsPanel() const { return pointerIn(shortcutsPanel.get()); }

// Scrolls of 0.05 or less are ignored. A positive scroll lowers the multiplier, within the same
// 0.5 to 15 bounds the zoom keys use.
void scnEditor::handleWheel() {
    const float dy = Input::mouseScrollDelta().y;
    if (ScrollEvent::inside || std::fabs(dy) <= 0.05f) return;
    if (scrCamera* cam = scrCamera::instance())
        cam->userSizeMultiplier = std::clamp(cam->userSizeMultiplier - scrollSpeed * dy, 0.5f, 15.0f);
}

// The release is handled first because it reads what the press and the held frames stored. In that
// same frame the last branch below then clears dragging and cancelDrag, so moving that reset up
// would make each finished drag look like a click.
void scnEditor::handleMouse() {
    if (!pointer) pointer = std::make_shared<EditorPointer>();
    EditorPointer& p = *pointer;
    if (std::fabs(Input::mouseScrollDelta().y) > 0 || std::fabs(Input::mouseScrollDelta().x) > 0)
        ShowPropertyHelp(false, nullptr, "", {}, "", "");
    if (overlays) overlays->showShifted(Input::shift());
    const bool shift = Input::shift();

    if (Input::getMouseButtonUp(PrimaryMouseButton)) {
        if (p.dragging) {
            if (p.draggedEvIndicator) FinishAngleDrag();
            if (p.isDraggingTiles) FinishTileDrag(shift);
        }
        // A click on a key of the path keyboard lays its floor, whatever lies under it.
        FloorDirectionButton* key =
            overlays && !p.dragging && !pointerOverInterface() ? overlays->keyAtMouse() : nullptr;
        scrFloor* clicked = key || ObjectsAtMouse().empty() ? nullptr : SmartObjectSelect(false);
        // The key must be the one the press began on. A release on another key does nothing, and
        // the floors beneath keep their selection.
        if (key && key == p.pressedKey.get()) {
            PressFloorDirectionButton(key->btnType);
        } else if (!key && !pointerOverInterface() && !p.dragging) {
            scrFloor* one = selectedFloor.get();
            // With shift, a single selected floor becomes the start of a range, and an existing
            // range keeps its anchor and moves its other end. Clicking the single floor or the
            // anchor itself leaves just that floor. With nothing selected, a shift click on a
            // floor changes nothing.
            if (clicked && shift) {
                if (clicked == one) SelectFloor(clicked, true);
                else if (one) MultiSelectFloors(one, clicked, true);
                else if (!multiSelectedFloors.empty()) {
                    if (clicked == multiSelectPoint.get()) SelectFloor(clicked, true);
                    else MultiSelectFloors(clicked, multiSelectPoint.get(), false);
                }
            } else if (clicked) {
                SelectFloor(clicked, true);
            } else {
                DeselectFloors();
            }
        }
        ShowPropertyHelp(false, nullptr, "", {}, "", "");
    }

    Camera* cam = levelCamera();
    scrCamera* follow = scrCamera::instance();
    if (Input::getMouseButtonDown(PrimaryMouseButton)) {
        p.isDraggingTiles = false;
        p.pressedKey = overlays && !pointerOverInterface() ? overlays->keyAtMouse() : nullptr;
        // Only looks at the topmost floor, so a press and its release count as one step of the
        // cycling.
        scrFloor* pressed = SmartObjectSelect(true);
        const std::vector<int> sel = SelectedFloorIndices();
        const bool inSelection =
            pressed && !sel.empty() && pressed->seqID >= sel.front() && pressed->seqID <= sel.back();
        if (Input::alt() && !pointerOverInterface() && inSelection) {
            p.isDraggingTiles = true;
            p.floorPositionsAtDragStart.clear();
            for (int i : sel)
                if (scrFloor* f = FloorAt(i)) p.floorPositionsAtDragStart[i] = f->transform().position();
        }
        const Vec2 m = Input::mousePosition();
        p.mousePosition0 = {m.x, m.y, 0};
        p.cameraPositionAtDragStart = follow ? follow->transform().position() : Vec3{};
        p.draggedEvIndicator = overlays ? overlays->indicatorAtMouse() : nullptr;
        if (EventIndicator* ind = p.draggedEvIndicator.get()) {
            p.evIndPosAtDragStart = ind->circlePosition();
            ShowFloorEventsPage(ind->evnt ? ind->evnt->eventType : LevelEventType::None);
            ind->setCircleColor({0.9f, 0.9f, 0.9f, 1});
        }
        // Stays set until the button is up, so a press that began on the interface cannot turn
        // into a pan once the pointer leaves it.
        if (pointerOverInterface()) p.cancelDrag = true;
        if (!CheckPointerInFilePanel()) ShowFileActionsPanel(false);
        if (!CheckPointerInShortcutsPanel()) ShowShortcutsPanel(false);
    } else if (Input::getMouseButton(PrimaryMouseButton)) {
        const Vec2 m = Input::mousePosition();
        // World units per pixel: an orthographic size of 5 on a view 1000 pixels high gives 0.01,
        // so 120 pixels move things by 1.2. The offset is taken from the press position, not from
        // the last frame, so rounding does not add up.
        const float scale = cam && cam->pixelHeight() > 0 ? cam->orthographicSize() * 2 / float(cam->pixelHeight()) : 0;
        const Vec3 d{(m.x - p.mousePosition0.x) * scale, (m.y - p.mousePosition0.y) * scale, 0};
        Vec3 test{};
        if (!p.cancelDrag) {
            if (EventIndicator* ind = p.draggedEvIndicator.get()) {
                ind->dragTo(p.evIndPosAtDragStart + d);
                test = p.evIndPosAtDragStart + d;
            } else if (p.isDraggingTiles) {
                for (const auto& [i, start] : p.floorPositionsAtDragStart)
                    if (scrFloor* f = FloorAt(i)) f->transform().setPosition({start.x + d.x, start.y + d.y, start.z});
            } else if (follow) {
                // A running camera tween would overwrite the position set here. The offset is
                // subtracted so that the level follows the pointer.
                Tweens::kill(&follow->transform());
                const Vec3 c = p.cameraPositionAtDragStart - d;
                follow->transform().setPosition({c.x, c.y, CameraZPosition});
                test = follow->transform().position();
            }
        }
        // A pan counts as a drag once the camera has left the place where the press found it. For
        // tiles and presses on the interface, test stays zero, so it differs from any camera start
        // off the origin and the release is not taken for a click.
        const Vec3 s = p.cameraPositionAtDragStart;
        if (test.x != s.x || test.y != s.y || test.z != s.z) p.dragging = true;
    } else {
        p.dragging = false;
        p.cancelDrag = false;
    }
}

void scnEditor::FinishTileDrag(bool shift) {
    EditorPointer& p = *pointer;
    p.isDraggingTiles = false;
    if (p.floorPositionsAtDragStart.empty()) return;
    const int a = p.floorPositionsAtDragStart.begin()->first, b = p.floorPositionsAtDragStart.rbegin()->first;
    const bool range = a != b;
    const int last = int(floors().size()) - 1;
    // How far a floor stands from its startPos now. A missing floor counts as not moved.
    auto disp = [&](int i) -> Vec2 {
        scrFloor* f = FloorAt(i);
        if (!f) return {};
        const Vec3 q = f->transform().position();
        return {q.x - f->startPos.x, q.y - f->startPos.y};
    };
    const float tile = customLevel() ? customLevel()->GetTileSize() : 1.5f;
    // The old events on these two floors go first, since the new ones are worked out from live
    // positions and replace them.
    std::erase_if(events(), [&](const LevelEventPtr& e) {
        return e && e->eventType == LevelEventType::PositionTrack && (e->floor == a || e->floor == b + 1);
    });
    auto track = [&](int floor, Vec2 offset) {
        LevelEventPtr e = std::make_shared<LevelEvent>(floor, LevelEventType::PositionTrack);
        e->Set("positionOffset", Vec2{offset.x / tile, offset.y / tile});
        if (range)
            if (PropertyValue* v = e->data.find("editorOnly"))
                if (auto* ev = std::get_if<EnumValue>(v)) ev->value = int(shift ? Toggle::Enabled : Toggle::Disabled);
        events().push_back(e);
    };
    // Each event holds the change from the floor before, in tiles. If floors 3 to 5 move 3 units
    // right with a tile of 1.5, floor 3 gets 2 and floor 6 gets -2, which keeps the rest of the
    // path in place. A range ending at the last floor needs no second event.
    track(a, disp(a) - disp(a - 1));
    if (b != last) track(b + 1, disp(b + 1) - disp(b));
    // The rebuild makes new floors, so the selection is restored by index.
    RemakePath();
    if (range) MultiSelectFloors(FloorAt(a), FloorAt(b), false);
    else SelectFloor(FloorAt(a), true);
}

void scnEditor::FinishAngleDrag() {
    EditorPointer& p = *pointer;
    EventIndicator* ind = p.draggedEvIndicator.get();
    p.draggedEvIndicator = {};
    if (!ind) return;
    scrFloor* f = ind->floor.get();
    if (ind->evnt && f) {
        // The double fmod brings any angle into 0 up to 360, so -90 becomes 270. The offset is
        // then worked out in radians and stored as whole degrees.
        const double r = std::fmod(std::fmod(double(ind->transform().eulerAngles().z), 360.0) + 360.0, 360.0);
        const double moved = scrMisc::GetAngleMoved(f->entryangle, -r * M_PI / 180.0, !f->isCCW) * 180.0 / M_PI;
        ind->evnt->Set("angleOffset", float(std::nearbyint(moved)));
        ApplyEventsToFloors();
        ShowFloorEventsPage(ind->evnt->eventType);
    }
    ind->setCircleColor(Color::white());
}

}  // namespace zt

// The floor selection: one floor, a range of consecutive floors, or nothing.
// Each change takes its undo snapshot first and holds further snapshots off
// while it works; what it shows (pulse, path keyboard, indicators) follows
// from OnSelectedFloorChange.
#include <algorithm>
#include <cmath>

#include "core/scr_camera.h"
#include "core/scr_floor.h"
#include "editor/editor_overlays.h"
#include "editor/scn_editor.h"
#include "platform/core/gameobject.h"
#include "platform/core/time.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/shortcuts.h"

namespace zt {

using namespace zt::platform;

// The single floor wins: the range is read only when selectedFloor is empty. Handles whose floor
// is gone are skipped, so the list can be shorter than the range, and it is empty when nothing is
// selected.
std::vector<int> scnEditor::SelectedFloorIndices() const {
    std::vector<int> out;
    if (scrFloor* f = selectedFloor.get()) {
        out.push_back(f->seqID);
        return out;
    }
    for (const auto& h : multiSelectedFloors)
        if (scrFloor* f = h.get()) out.push_back(f->seqID);
    return out;
}

// The selection pulse runs on the tile's own colour: a tile that stops
// pulsing gets back the colour it had before.
// A pulse never ends by itself, so it is stopped where it is, not completed.
void scnEditor::StopSelectionPulse() {
    EditorOverlays* o = overlays.get();
    if (!o) return;
    for (auto& [key, saved] : o->tileColors)
        if (scrFloor* f = saved.first.get())
            if (SpriteRenderer* tile = f->floorsprite.get()) {
                // The tile's own animations end first, since one still running could write over
                // the colour put back below.
                Tweens::kill(tile);
                tile->clearColorBlend();
                tile->setColor(saved.second);
            }
    // With the colours restored, the next ShowSelectedColor can read them from the tiles again.
    // Entries of vanished floors go too.
    o->tileColors.clear();
}

void scnEditor::RestartSelectionPulse() {
    StopSelectionPulse();
    // Ending the shared animation here makes the first tile below start a new weight, which the
    // rest then join, so the whole selection pulses in step.
    selectedColorTween.kill();
    if (scrFloor* f = selectedFloor.get()) ShowSelectedColor(f);
    for (const auto& h : multiSelectedFloors) ShowSelectedColor(h.get());
}

void scnEditor::SelectFloor(scrFloor* floor, bool cameraJump) {
    if (!floor) return;
    SaveState(true, false);
    // A counter rather than a flag: MultiSelectFloors raises it and may then call SelectFloor,
    // which raises it again. Each return path after this point must lower it once.
    ++changingState;
    ClearMultiSelection();
    selectedFloor = floor;
    StopSelectionPulse();
    selectedColorTween.kill();
    ShowSelectedColor(floor);
    if (cameraJump)
        if (scrCamera* cam = scrCamera::instance()) {
            const Vec3 c = cam->transform().position(), p = floor->transform().position();
            // Only the distance in the plane counts. A floor within 3 units of the camera's centre
            // leaves the view still.
            if (std::hypot(c.x - p.x, c.y - p.y) > 3) MoveCameraToFloor(floor);
        }
    UpdateSelectedFloor();
    --changingState;
}

void scnEditor::MultiSelectFloors(scrFloor* from, scrFloor* to, bool setAnchor) {
    ClearMultiSelection();
    if (floors().size() <= 1 || !from || !to) return;
    SaveState(true, false);
    ++changingState;
    int i = from->seqID, e = to->seqID;
    if (i == e) {
        SelectFloor(from, true);
        --changingState;
        return;
    }
    // The ends may come in either order: from 7 to 3 gives i = 3, e = 7 and a range of 3, 4, 5, 6,
    // 7. The anchor is still floor 7, because it is taken from the argument and not from the
    // swapped numbers.
    if (e < i) std::swap(i, e);
    if (setAnchor) multiSelectPoint = from;
    for (int n = i; n <= e && n < int(floors().size()); ++n) multiSelectedFloors.push_back(floors()[size_t(n)]);
    // Must be emptied, or SelectedFloorIndices would report this one floor and hide the range.
    selectedFloor = {};
    selectedColorTween.kill();
    StopSelectionPulse();
    for (const auto& h : multiSelectedFloors) ShowSelectedColor(h.get());
    UpdateSelectedFloor();
    --changingState;
}

void scnEditor::DeselectFloors() {
    // Leaving early keeps a call that changes nothing from taking an undo snapshot.
    if (!selectedFloor.get() && multiSelectedFloors.empty()) return;
    SaveState(true, false);
    ++changingState;
    StopSelectionPulse();
    selectedFloor = {};
    multiSelectedFloors.clear();
    UpdateSelectedFloor();
    --changingState;
}

void scnEditor::ClearMultiSelection() {
    if (!multiSelectedFloors.empty()) StopSelectionPulse();
    multiSelectedFloors.clear();
}

void scnEditor::SelectFirstFloor() {
    if (!floors().empty()) SelectFloor(floors().front().get(), true);
    ClearSelectedObject();
}

scrFloor* scnEditor::PreviousFloor(scrFloor* floor) const { return floor ? FloorAt(floor->seqID - 1) : nullptr; }
scrFloor* scnEditor::NextFloor(scrFloor* floor) const { return floor ? FloorAt(floor->seqID + 1) : nullptr; }

void scnEditor::UpdateSelectedFloor() {
    // Two empty handles compare equal, so going from nothing to a range, or from one range to
    // another, does not refresh the panels; going from a single floor to a range does.
    if (selectedFloor.get() == lastSelectedFloor.get()) return;
    lastSelectedFloor = selectedFloor;
    OnSelectedFloorChange();
}

void scnEditor::OnSelectedFloorChange() {
    if (scrFloor* f = selectedFloor.get()) {
        DecideInspectorTabsAtSelected();
        UpdateFloorDirectionButtons(true);
        ShowEventPicker(f->seqID != 0);
        ShowEventIndicators(f);
    } else {
        DecideInspectorTabsAtSelected();
        ShowEventPicker(false);
        UpdateFloorDirectionButtons(false);
        DestroyEventIndicators();
        selectedObjectIndexOfBunch = 0;
    }
}

std::pair<Color, Color> scnEditor::SelectedColors(Color c) {
    // Pure red (1, 0, 0) inverts to cyan, hue 0.5. Adding 0.75 gives 1.25, wrapped to 0.25, so the
    // pulse runs between (0.5, 1, 0) and (0.375, 0.75, 0). The brightness v is dropped; the two
    // ends set their own.
    const Color inv{1 - c.r, 1 - c.g, 1 - c.b, 1};
    float h, s, v;
    inv.toHSV(h, s, v);
    h += 0.75f;
    if (h > 1) h -= 1;
    return {Color::fromHSV(h, s, 1), Color::fromHSV(h, s, 0.75f)};
}

void scnEditor::ShowSelectedColor(scrFloor* floor) {
    SpriteRenderer* tile = floor ? floor->floorsprite.get() : nullptr;
    if (!tile) return;
    Color own = tile->color();
    if (overlays) {
        // A pulsing tile shows the colour set below, not its own, so the first colour saved is
        // kept. The map's key is a bare address that a later floor may reuse; the handle tells
        // whether the entry still belongs to this floor.
        auto [it, added] = overlays->tileColors.try_emplace(floor, floor, own);
        if (!added && it->second.first.get() == floor) own = it->second.second;
        else it->second = {Handle<scrFloor>(floor), own};
    }
    Tweens::kill(tile);
    const auto [a, b] = SelectedColors(own);
    tile->setColor(a);
    // Tiles that start pulsing in the same frame pulse in step: one animation
    // of a shared weight drives them all, so a frame costs the same however
    // many floors are selected.
    std::shared_ptr<float> weight;
    if (overlays && overlays->pulseWeight && overlays->pulseFrame == Time::frameCount() &&
        *overlays->pulseWeight == 0 && selectedColorTween.isActive()) {
        weight = overlays->pulseWeight;
    } else {
        // Both lambdas hold the weight, so the float outlives this call. The animation's target is
        // the weight and not a tile, so killing one tile's animations leaves the others pulsing.
        weight = std::make_shared<float>(0.0f);
        selectedColorTween = tween::to([weight] { return *weight; }, [weight](float w) { *weight = w; }, 1.0f, 1.0f)
                                 .setEase(Ease::InOutSine)
                                 .setLoops(-1, LoopType::Yoyo)
                                 .setUpdate(true)
                                 .setTarget(weight.get());
        if (overlays) {
            overlays->pulseWeight = weight;
            overlays->pulseFrame = Time::frameCount();
        }
    }
    tile->setColorBlend(a, b, weight);
}

void scnEditor::MoveCameraToFloor(scrFloor* floor) {
    scrCamera* cam = scrCamera::instance();
    if (!floor || !cam) return;
    const Vec3 p = floor->transform().position();
    Tweens::kill(&cam->transform());
    // Unscaled time is needed because edit mode sets the time scale to 0. Naming the transform as
    // target lets the kill above find this move when another floor is chosen midway.
    tween::move(cam->transform(), {p.x, p.y, CameraZPosition}, cameraSelectDuration)
        .setEase(Ease::OutExpo)
        .setUpdate(true)
        .setTarget(&cam->transform());
}

}  // namespace zt

// Event editing on floors: adding from the number keys or the picker,
// removing, pasting copies from the floor clipboard. Floor 0 holds no placed
// events, and a solo type stays alone on its floor.
#include <array>

#include "core/scr_floor.h"
#include "editor/editor_overlays.h"
#include "editor/inspector.h"
#include "editor/scn_editor.h"
#include "levels/custom_level.h"
#include "levels/level_keys.h"
#include "platform/core/log.h"

namespace zt {

using T = LevelEventType;

// The number keys 1 to 7 on each picker page.
const std::array<std::array<LevelEventType, 7>, 3> scnEditor::numberKeyEvents{{
    {T::SetSpeed, T::Twirl, T::Checkpoint, T::CustomBackground, T::ColorTrack, T::AnimateTrack, T::AddDecoration},
    {T::Flash, T::MoveCamera, T::SetHitsound, T::RecolorTrack, T::MoveTrack, T::SetFilter, T::HallOfMirrors},
    {T::ShakeScreen, T::SetPlanetRotation, T::MoveDecorations, T::PositionTrack, T::RepeatEvents, T::Bloom,
     T::SetConditionalEvents},
}};

int scnEditor::CountEventsOnFloor(int floor, LevelEventType type) const {
    int n = 0;
    for (const auto& e : events())
        if (e && e->floor == floor && e->eventType == type) ++n;
    return n;
}

LevelEventPtr scnEditor::AddEvent(int floorID, LevelEventType eventType) {
    if (floorID <= 0 || floorID >= int(floors().size())) return nullptr;
    LevelEventPtr e;
    try {
        e = std::make_shared<LevelEvent>(floorID, eventType);
    } catch (const std::invalid_argument& err) {
        platform::Log::error(std::string("Cannot add the event: ") + err.what());
        return nullptr;
    }
    events().push_back(e);
    if (IsDecorationEvent(*e)) refreshDecSprites = true;
    return e;
}

void scnEditor::AddEventAtSelected(LevelEventType eventType) {
    scrFloor* sel = selectedFloor.get();
    if (!sel || sel->seqID == 0) return;
    const int k = sel->seqID;
    SaveState(true, false);
    ++changingState;
    if (EditorConstants::IsSoloType(eventType) && CountEventsOnFloor(k, eventType) > 0) {
        --changingState;
        return;
    }
    if (AddEvent(k, eventType)) {
        // The new event is the type's last on the floor: that is the one shown.
        const int count = CountEventsOnFloor(k, eventType);
        if (count == 1) DecideInspectorTabsAtSelected();
        ShowFloorEventsPage(eventType, count - 1);
        ApplyEventsToFloors();
        ShowEventIndicators(FloorAt(k));
    }
    --changingState;
}

void scnEditor::RemoveEvent(const LevelEventPtr& evnt) {
    SaveState(true, false);
    ++changingState;
    if (evnt) {
        if (EventHasBackgroundSprite(*evnt)) refreshBgSprites = true;
        if (IsDecorationEvent(*evnt)) refreshDecSprites = true;
        std::erase(events(), evnt);
    }
    --changingState;
}

void scnEditor::RemoveEventAtSelected(LevelEventType eventType, int eventNum) {
    scrFloor* sel = selectedFloor.get();
    if (!sel) return;
    const int k = sel->seqID;
    std::vector<LevelEventPtr> same;
    for (const auto& e : events())
        if (e && e->floor == k && e->eventType == eventType) same.push_back(e);
    if (eventNum < 0 || eventNum >= int(same.size())) return;
    RemoveEvent(same[size_t(eventNum)]);
    // The removal's snapshot is the step: the pages shown after it take none.
    ++changingState;
    if (same.size() == 1) DecideInspectorTabsAtSelected();
    else ShowFloorEventsPage(eventType);
    ApplyEventsToFloors();
    ShowEventIndicators(FloorAt(k));
    UpdateFloorDirectionButtons(true);
    --changingState;
}

void scnEditor::PasteEvents(scrFloor* targetFloor, const std::vector<LevelEventPtr>& eventsList, bool overwrite,
                            bool selectAfterward) {
    if (!targetFloor || targetFloor->seqID == 0 || eventsList.empty()) return;
    const int t = targetFloor->seqID;
    if (overwrite) std::erase_if(events(), [&](const LevelEventPtr& e) { return e && e->floor == t; });
    for (const auto& e : eventsList) {
        if (!e) continue;
        if (EditorConstants::IsSoloType(e->eventType) && CountEventsOnFloor(t, e->eventType) > 0) continue;
        if (EventHasBackgroundSprite(*e)) refreshBgSprites = true;
        if (IsDecorationEvent(*e)) refreshDecSprites = true;
        events().push_back(CopyEvent(*e, t));
    }
    ApplyEventsToFloors();
    if (!selectAfterward) return;
    const LevelEventType type = eventsList.front() ? eventsList.front()->eventType : LevelEventType::None;
    if (scrFloor* f = FloorAt(t)) {
        SelectFloor(f, true);
        DecideInspectorTabsAtSelected();
        ShowFloorEventsPage(type);
        ShowEventIndicators(f);
    }
}

void scnEditor::ApplyEventsToFloors() {
    // Events may recolour tiles that pulse as selected: the pulse stops on
    // their own colours, the events lay theirs, and the pulse starts from those.
    const bool pulsing = overlays && !overlays->tileColors.empty();
    if (pulsing) StopSelectionPulse();
    if (CustomLevel* c = customLevel()) c->ApplyEventsToFloors(floors());
    if (pulsing) RestartSelectionPulse();
    DrawFloorOffsetLines();
    refreshDecSprites = true;
}

void scnEditor::DecideInspectorTabsAtSelected() {
    // The floor inspector shows the selected floor's event tabs (or asks for
    // a floor); without one, the page kept for undo is the floor's first type.
    if (levelEventsPanel.get()) {
        inspector::DecideInspectorTabsAtSelected();
        return;
    }
    scrFloor* sel = selectedFloor.get();
    if (!sel) return;
    LevelEventType first = LevelEventType::None;
    for (const auto& e : events())
        if (e && e->floor == sel->seqID) {
            first = e->eventType;
            break;
        }
    ShowFloorEventsPage(first);
}

}  // namespace zt

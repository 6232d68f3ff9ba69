// The floor clipboard: one (letter, events) pair per copied floor, in path
// order. Its events are copies on floor -1 that the editor owns; pasting makes
// fresh copies again, so one clipboard can be pasted any number of times.
#include <algorithm>

#include "core/scr_floor.h"
#include "editor/scn_editor.h"
#include "levels/custom_level.h"

namespace zt {

bool scnEditor::EventHasBackgroundSprite(const LevelEvent& evnt) {
    return evnt.eventType == LevelEventType::CustomBackground && evnt.Has("bgImage") &&
           !evnt.GetString("bgImage").empty();
}

LevelEventPtr scnEditor::CopyEvent(const LevelEvent& eventToCopy, int floor) {
    auto copy = std::make_shared<LevelEvent>(eventToCopy.Copy());
    copy->floor = floor;
    return copy;
}

std::vector<LevelEventPtr> scnEditor::EventsOnFloor(int floor) const {
    std::vector<LevelEventPtr> out;
    for (const auto& e : events())
        if (e && e->floor == floor) out.push_back(e);
    return out;
}

scnEditor::ClipboardEntry scnEditor::CopyOfFloor(const scrFloor& floor) const {
    ClipboardEntry entry{floor.seqID == 0 ? 'R' : floor.direction, {}};
    for (const auto& e : EventsOnFloor(floor.seqID)) entry.second.push_back(CopyEvent(*e, LevelEvent::NoFloor));
    return entry;
}

void scnEditor::CopyFloor(scrFloor* toCopy, bool clearClipboard, bool cut) {
    if (!toCopy) return;
    if (clearClipboard) clipboardCharsEvents.clear();
    clipboardCharsEvents.push_back(CopyOfFloor(*toCopy));
    if (!cut) FlashTile(toCopy);
}

void scnEditor::MultiCopyFloors(bool cut) {
    clipboardCharsEvents.clear();
    for (const auto& h : multiSelectedFloors) {
        scrFloor* f = h.get();
        if (!f || (cut && f->seqID == 0)) continue;
        CopyFloor(f, false, false);
    }
}

void scnEditor::RemoveEventsOnFloor(int floor) {
    auto& evs = events();
    for (const auto& e : evs)
        if (e && e->floor == floor) {
            if (EventHasBackgroundSprite(*e)) refreshBgSprites = true;
            if (IsDecorationEvent(*e)) refreshDecSprites = true;
        }
    std::erase_if(evs, [&](const LevelEventPtr& e) { return e && e->floor == floor; });
}

void scnEditor::CutFloor(scrFloor* toCut, bool clearClipboard) {
    if (!toCut) return;
    const int index = toCut->seqID;
    if (index != 0) {
        CopyFloor(toCut, clearClipboard, false);
        RemoveEventsOnFloor(index);
        ApplyEventsToFloors();
    }
    DecideInspectorTabsAtSelected();
    ShowEventIndicators(FloorAt(index));
}

void scnEditor::MultiCutFloors() {
    MultiCopyFloors(true);
    DeleteMultiSelection(true);
}

void scnEditor::PasteFloors() {
    scrFloor* sel = selectedFloor.get();
    if (clipboardCharsEvents.empty() || !sel || FloorPointsBackwards(clipboardCharsEvents.front().first)) return;
    const int k = sel->seqID, m = int(clipboardCharsEvents.size());
    ShiftEventsAfter(k, m);
    std::string& path = levelData().pathData;
    for (int j = 0; j < m; ++j) {
        const auto& [letter, evs] = clipboardCharsEvents[size_t(j)];
        path.insert(path.begin() + std::min(k + j, int(path.size())), letter);
        for (const auto& e : evs) {
            if (EventHasBackgroundSprite(*e)) refreshBgSprites = true;
            if (IsDecorationEvent(*e)) refreshDecSprites = true;
            events().push_back(CopyEvent(*e, k + j + 1));
        }
    }
    RemakeChangedPath();
    if (scrFloor* last = FloorAt(k + m)) {
        SelectFloor(last, true);
        MoveCameraToFloor(last);
    }
    for (int i = k; i <= k + m; ++i) FlashTile(FloorAt(i));
}

}  // namespace zt

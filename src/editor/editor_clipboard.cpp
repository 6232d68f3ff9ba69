// The floor clipboard: one (letter, events) pair per copied floor, in path
// order. Its events are copies on floor -1 that the editor owns; pasting makes
// fresh copies again, so one clipboard can be pasted any number of times.
#include <algorithm>
#include <climits>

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

namespace {
scnEditor::ClipboardEntry entryOf(const scrFloor& floor, const std::vector<LevelEventPtr>& eventsOnFloor) {
    scnEditor::ClipboardEntry entry{floor.seqID == 0 ? 'R' : floor.direction, {}};
    for (const auto& e : eventsOnFloor) entry.second.push_back(scnEditor::CopyEvent(*e, LevelEvent::NoFloor));
    return entry;
}
}  // namespace

scnEditor::ClipboardEntry scnEditor::CopyOfFloor(const scrFloor& floor) const {
    return entryOf(floor, EventsOnFloor(floor.seqID));
}

void scnEditor::CopyFloor(scrFloor* toCopy, bool clearClipboard, bool cut) {
    if (!toCopy) return;
    if (clearClipboard) clipboardCharsEvents.clear();
    clipboardCharsEvents.push_back(CopyOfFloor(*toCopy));
    if (!cut) FlashTile(toCopy);
}

void scnEditor::MultiCopyFloors(bool cut) {
    clipboardCharsEvents.clear();
    // The events of the range, found in one pass over the list (in list order
    // on each floor) rather than one pass per floor.
    int lo = INT_MAX, hi = INT_MIN;
    for (const auto& h : multiSelectedFloors)
        if (const scrFloor* f = h.get()) {
            lo = std::min(lo, f->seqID);
            hi = std::max(hi, f->seqID);
        }
    std::vector<std::vector<LevelEventPtr>> onFloor(lo <= hi ? size_t(hi - lo + 1) : 0);
    for (const auto& e : events())
        if (e && e->floor >= lo && e->floor <= hi) onFloor[size_t(e->floor - lo)].push_back(e);
    for (const auto& h : multiSelectedFloors) {
        scrFloor* f = h.get();
        if (!f || (cut && f->seqID == 0)) continue;
        clipboardCharsEvents.push_back(entryOf(*f, onFloor[size_t(f->seqID - lo)]));
        FlashTile(f);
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
    // The letters go in at once: one by one, each would move the rest of the path.
    std::string letters;
    letters.reserve(size_t(m));
    for (const auto& entry : clipboardCharsEvents) letters.push_back(entry.first);
    path.insert(std::min(size_t(k), path.size()), letters);
    for (int j = 0; j < m; ++j) {
        const auto& evs = clipboardCharsEvents[size_t(j)].second;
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

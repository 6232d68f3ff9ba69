// Puts the inspectors, the colour picker and the artist service into the
// editor, and the editor-wide actions the panels run.
#include "core/scr_floor.h"
#include "editor/artist_services.h"
#include "editor/colour_picker.h"
#include "editor/inspector.h"
#include "editor/scn_editor.h"
#include "foundation/gcs.h"
#include "levels/level_event_info.h"
#include "platform/core/gameobject.h"
#include "foundation/kv_string.h"
#include "platform/core/log.h"
#include "platform/ui/text.h"

namespace zt {

using namespace zt::platform;

void scnEditor::buildInspectors() {
    GameObject* canvas = levelEditorCanvas.get();
    if (!canvas) return;
    EnsureLevelEventsInfo();
    InspectorPanel* s = InspectorPanel::Create(&canvas->transform(), false);
    InspectorPanel* f = InspectorPanel::Create(&canvas->transform(), true);
    settingsPanel = s;
    levelEventsPanel = f;
    s->Init(GCS::settingsInfo, false);
    f->Init(GCS::levelEventsInfo, true);
    colorPickerPopup = KvColorPickerPopup::Create(&canvas->transform());
    webServices = gameObject()->addComponent<EditorWebServices>();
    webServices->LoadAllArtists();
    // The panels sit under the file menu, the popups and the click catcher.
    for (InspectorPanel* p : {f, s}) p->transform().setSiblingIndex(1);
}

namespace inspector {

int SelectedFloorId() {
    scnEditor* ed = scnEditor::instance();
    scrFloor* fl = ed ? ed->selectedFloor.get() : nullptr;
    return fl ? fl->seqID : -1;
}

void DecideInspectorTabsAtSelected() {
    scnEditor* ed = scnEditor::instance();
    InspectorPanel* p = ed ? ed->levelEventsPanel.get() : nullptr;
    if (!p) return;
    ++ed->changingState;
    const int floor = SelectedFloorId();
    if (floor >= 0) p->ShowTabsForFloor(floor);
    else p->HideAllInspectorTabs();
    if (floor < 0)
        if (ui::Text* t = p->messageText.get()) t->setText(KvString::Get("editor.inspector.selectFloor"));
    --ed->changingState;
}

void RefreshPanels() {
    scnEditor* ed = scnEditor::instance();
    if (!ed) return;
    if (InspectorPanel* s = ed->settingsPanel.get()) {
        ++ed->changingState;
        s->ShowPanel(ed->settingsPanelEventType, 0);
        // The other pages show the new level's values too.
        LevelData& d = ed->levelData();
        for (LevelEvent* g : {&d.levelSettings, &d.songSettings, &d.trackSettings, &d.backgroundSettings,
                              &d.cameraSettings, &d.miscSettings})
            if (PropertiesPanel* page = s->pageOf(g->eventType); page && g->eventType != ed->settingsPanelEventType)
                page->SetProperties(*g, false);
        --ed->changingState;
    }
    DecideInspectorTabsAtSelected();
}

// The panels add and remove through the editor's own event editing, which
// takes the undo step, keeps solo types alone and redraws the indicators.
void AddEventAtSelected(LevelEventType type) {
    if (scnEditor* ed = scnEditor::instance(); ed && type != LevelEventType::None) ed->AddEventAtSelected(type);
}

void RemoveEventAtSelected(LevelEventType type) {
    scnEditor* ed = scnEditor::instance();
    InspectorPanel* p = ed ? ed->levelEventsPanel.get() : nullptr;
    if (!p || type == LevelEventType::None) return;
    ed->RemoveEventAtSelected(type, p->EventNumOfTab(type));
}

}  // namespace inspector

}  // namespace zt

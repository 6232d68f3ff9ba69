/*
 * Builds the editor's two inspector panels and keeps their pages, tabs and selection in step.
 * Create must run before Init, because Init hangs one page and one tab per schema entry on the
 * containers Create made. Tab clicks, the cycle arrows and floor changes then end in ShowPanel,
 * which finds the data, binds it to the page and updates the tabs. The n-th event of a type is
 * counted among that type's events on the selected floor, and each tab remembers its own n. Adding
 * and removing events is passed on to the inspector functions.
 */
#include "editor/inspector.h"

#include <algorithm>
#include <set>

#include "core/scr_floor.h"
#include "editor/editor_look.h"
#include "editor/scn_editor.h"
#include "foundation/gcs.h"
#include "foundation/kv_string.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/tween/shortcuts.h"

namespace zt {

using namespace zt::platform;
using namespace zt::platform::ui;
using namespace zt::editor_look;

namespace {

// The values 4 to 9 count as settings groups. InspectorTab::Init tests the same range by its own
// numbers, so both must change together.
bool isSettingsType(LevelEventType t) { return int(t) >= 4 && int(t) <= 9; }

// The result points into d itself, so it must not outlive that level data. Types other than the
// six groups give null.
LevelEvent* settingsGroup(LevelData& d, LevelEventType t) {
    switch (t) {
        case LevelEventType::LevelSettings: return &d.levelSettings;
        case LevelEventType::SongSettings: return &d.songSettings;
        case LevelEventType::TrackSettings: return &d.trackSettings;
        case LevelEventType::BackgroundSettings: return &d.backgroundSettings;
        case LevelEventType::CameraSettings: return &d.cameraSettings;
        case LevelEventType::MiscSettings: return &d.miscSettings;
        default: return nullptr;
    }
}

RectTransform* rectOf(Component* c) { return c->gameObject()->getComponent<RectTransform>(); }

}  // namespace

InspectorPanel* InspectorPanel::Create(Transform* canvas, bool floorPanel) {
    Image* bg = controls::panel(canvas, floorPanel ? "LevelEventsPanel" : "SettingsPanel", {width, 10}, kPanel);
    RectTransform* r = bg->rectTransform();
    const float side = floorPanel ? 1.0f : 0.0f;
    r->setAnchors({side, 0}, {side, 1});
    r->setPivot({side, 0.5f});
    // Anchored to the full canvas height but 48 units shorter and moved down 24, so the whole gap
    // is at the top and the bottom edge stays flush.
    r->setSizeDelta({width, -48});
    r->setAnchoredPosition({0, -24});
    auto* p = bg->gameObject()->addComponent<InspectorPanel>();
    p->floorPanel = floorPanel;
    Transform* t = &bg->transform();

    GameObject* titleArea = container(t, "TitleCanvas");
    p->titleCanvas = titleArea;
    // The floor panel's title gives up 110 units, and is shifted left below, to make room for the
    // delete button.
    const float titleWidth = floorPanel ? width - 110 : width - 20;
    p->title = text(&titleArea->transform(), "Title", "", 20, {titleWidth, 34}, {0, 0}, TextAnchor::MiddleLeft);
    RectTransform* tr = rectOf(p->title.get());
    tr->setAnchors({0.5f, 1}, {0.5f, 1});
    tr->setAnchoredPosition({floorPanel ? -45.0f : 0.0f, -22});
    GameObject* msg = container(t, "MessageCanvas");
    p->messageCanvas = msg;
    p->messageText = text(&msg->transform(), "Message", "", 18, {width - 40, 120}, {0, 60});
    msg->setActive(false);

    if (floorPanel) {
        // The button holds a handle rather than the bare pointer, so a click after the panel is
        // destroyed does nothing.
        Handle<InspectorPanel> self(p);
        p->deleteEventButton = button(&titleArea->transform(), "DeleteEvent", {70, 28}, {0, 0}, [self] {
            if (InspectorPanel* ip = self.get()) inspector::RemoveEventAtSelected(ip->selectedEventType);
        }, 13);
        caption(p->deleteEventButton.get(), KvString::Get("editor.inspector.delete"));
        RectTransform* dr = rectOf(p->deleteEventButton.get());
        dr->setAnchors({1, 1}, {1, 1});
        dr->setAnchoredPosition({-45, -22});
        // Adding an event of any type on the selected floor.
        Dropdown* dd = controls::dropdown(t, "AddEvent", {}, {width - 20, 28});
        dd->style().itemHeight = 24;
        // Room for 23 rows of 24 units plus 8 units of margin, 560 in all.
        dd->style().maxListHeight = 24 * 23 + 8;
        RectTransform* ar = rectOf(dd);
        ar->setAnchors({0.5f, 0}, {0.5f, 0});
        ar->setAnchoredPosition({0, 24});
        p->addEventDropdown = dd;
    }

    RectTransform* pages = controls::element(t, "Panels");
    pages->setAnchors({0, 0}, {1, 1});
    // The floor panel's pages end higher up, clear of the add-event dropdown at the bottom.
    pages->setOffsetMin({0, floorPanel ? 46.0f : 6.0f});
    pages->setOffsetMax({0, -42});
    p->panels = pages;
    // The tabs hang off the panel's inner edge.
    RectTransform* tabs = controls::element(t, "Tabs", {tabSize, 10});
    // For the floor panel side is 1, so anchor x 0 and pivot x 1 put the strip just left of the
    // panel. For the settings panel the values swap and the strip lies just right of it.
    tabs->setAnchors({1 - side, 1}, {1 - side, 1});
    tabs->setPivot({side, 1});
    tabs->setAnchoredPosition({0, 0});
    p->tabs = tabs;
    return p;
}

void InspectorPanel::Init(const SchemaRegistry& registry, bool isFloorPanel) {
    floorPanel = isFloorPanel;
    panelsList.clear();
    for (const auto& [key, info] : registry) {
        // A key that names no enum value becomes None, and ShowPanel never turns on a page of that
        // type.
        const LevelEventType type = enumFromName<LevelEventType>(key).value_or(LevelEventType::None);
        RectTransform* holder = controls::element(&panels->transform(), key);
        holder->stretchToParent();
        auto* page = holder->gameObject()->addComponent<PropertiesPanel>();
        page->levelEventType = type;
        page->typeName = key;
        panelsList.emplace_back(page);
        page->Init(this, *info);
        holder->gameObject()->setActive(false);
    }
    buildTabs(registry);
    if (Dropdown* dd = addEventDropdown.get()) {
        // Entry 0 is the prompt, so dropdown entry i stands for types[i - 1]. Both loops walk the
        // same registry, which keeps names and types in the same order.
        std::vector<std::string> names{KvString::Get("editor.inspector.addEvent")};
        for (const auto& [key, info] : registry) names.push_back(KvString::Get("editor." + key));
        dd->addOptions(names);
        std::vector<LevelEventType> types;
        for (const auto& [key, info] : registry) types.push_back(info->type);
        Handle<Dropdown> h(dd);
        dd->onValueChanged.addListener([types, h](int i) {
            if (i <= 0 || i > int(types.size())) return;
            // Going back to the prompt lets the same type be picked twice in a row. It is done
            // without notifying, so this listener does not run again.
            if (Dropdown* d = h.get()) d->setValueWithoutNotify(0);
            inspector::AddEventAtSelected(types[size_t(i - 1)]);
        });
    }
    if (!floorPanel) buildArtistPopup();
}

void InspectorPanel::buildTabs(const SchemaRegistry& registry) {
    int k = 0;
    // The button's own callback is empty because InspectorTab handles the click itself, including
    // the right button. Tab k starts at y -(8 + 60k), so the third is at -128.
    for (const auto& [key, info] : registry) {
        // The tab shows the type's icon; the page's title names it.
        Button* b = button(&tabs->transform(), key, {tabSize, tabSize - 4}, {0, 0}, [] {}, 11);
        if (Text* t = b->gameObject()->getComponentInChildren<Text>()) t->gameObject()->setActive(false);
        RectTransform* r = rectOf(b);
        r->setAnchors({0.5f, 1}, {0.5f, 1});
        r->setPivot({0.5f, 1});
        r->setAnchoredPosition({0, -(padding_y + (tabSize)*float(k))});
        auto* tab = b->gameObject()->addComponent<InspectorTab>();
        tab->button = b;
        tab->Init(info->type, key, this);
        ++k;
    }
}

InspectorTab* InspectorPanel::tabOf(LevelEventType type) const {
    if (!tabs) return nullptr;
    for (Transform* c : tabs->transform().children())
        if (auto* t = c->gameObject()->getComponent<InspectorTab>(); t && t->levelEventType == type) return t;
    return nullptr;
}

PropertiesPanel* InspectorPanel::pageOf(LevelEventType type) const {
    for (const auto& h : panelsList)
        if (PropertiesPanel* p = h.get(); p && p->levelEventType == type) return p;
    return nullptr;
}

// Shows the page of eventType and binds it to event eventNum, counted from 0. None hides every
// page. If the event is not found, the page and its title still show, but the bound event,
// selectedEventType and the tabs stay as they were.
void InspectorPanel::ShowPanel(LevelEventType eventType, int eventNum) {
    scnEditor* ed = scnEditor::instance();
    showingPanel = true;
    if (ed) {
        ed->SaveState(true, false);
        // changingState is a count, not a flag, because callers such as
        // DecideInspectorTabsAtSelected raise it around this call too. Every path below must reach
        // the matching decrement, so don't return early.
        ++ed->changingState;
    }
    PropertiesPanel* shown = nullptr;
    for (const auto& h : panelsList)
        if (PropertiesPanel* p = h.get()) {
            const bool on = p->levelEventType == eventType && eventType != LevelEventType::None;
            p->gameObject()->setActive(on);
            if (on) shown = p;
        }
    if (eventType == LevelEventType::None) {
        selectedEventType = LevelEventType::None;
    } else if (!shown) {
        Log::error("selectedPanel should not be null!! >:(");
    } else {
        if (Text* t = title.get()) t->setText(KvString::Get("editor." + shown->typeName));
        LevelEvent* evnt = nullptr;
        // A floor event is shared, so its owner is kept with the raw pointer. A settings group
        // lives inside the level data and leaves the owner null.
        LevelEventPtr owner;
        if (isSettingsType(eventType)) {
            if (ed) evnt = settingsGroup(ed->levelData(), eventType);
        } else {
            owner = GetEventNum(eventType, eventNum);
            evnt = owner.get();
        }
        if (evnt) {
            selectedEvent = evnt;
            selectedEventOwner = owner;
            selectedEventType = evnt->eventType;
            shown->SetProperties(*evnt, true);
            for (Transform* c : tabs->transform().children())
                if (auto* tab = c->gameObject()->getComponent<InspectorTab>()) {
                    // The number is set before SetSelected, which keeps it on the chosen tab and
                    // resets it to 0 on the others.
                    if (tab->levelEventType == eventType) tab->eventNum = eventNum;
                    tab->SetSelected(tab->levelEventType == eventType);
                    if (tab->levelEventType == eventType)
                        if (CycleButtons* cb = tab->cycleButtons.get())
                            if (Text* t = cb->text.get()) t->setText(std::to_string(eventNum + 1));
                }
        }
    }
    if (ed) {
        (floorPanel ? ed->levelEventsPanelEventType : ed->settingsPanelEventType) = selectedEventType;
        --ed->changingState;
    }
    showingPanel = false;
}

// Looks on the selected floor only, and gives null for settings types, for -1 and for a number
// past the last event. Callers probe with that null to learn how many events there are.
LevelEventPtr InspectorPanel::GetEventNum(LevelEventType eventType, int eventNum) const {
    if (eventNum == -1 || isSettingsType(eventType)) return nullptr;
    scnEditor* ed = scnEditor::instance();
    const int floor = inspector::SelectedFloorId();
    if (!ed || floor < 0) return nullptr;
    int n = 0;
    for (const LevelEventPtr& e : ed->events())
        if (e && e->floor == floor && e->eventType == eventType && n++ == eventNum) return e;
    return nullptr;
}

// Turns an event into its number by counting the earlier ones of its floor and type. ShowPanel
// looks that number up on the selected floor, so the event's floor must already be selected.
void InspectorPanel::ShowPanelOfEvent(const LevelEventPtr& evnt) {
    scnEditor* ed = scnEditor::instance();
    if (!ed || !evnt) return;
    int n = 0;
    for (const LevelEventPtr& e : ed->events()) {
        if (e == evnt) break;
        if (e && e->floor == evnt->floor && e->eventType == evnt->eventType) ++n;
    }
    ShowPanel(evnt->eventType, n);
}

int InspectorPanel::EventNumOfTab(LevelEventType eventType) const {
    InspectorTab* t = tabOf(eventType);
    return t ? t->eventNum : 0;
}

void InspectorPanel::HideAllInspectorTabs() {
    for (Transform* c : tabs->transform().children()) c->gameObject()->setActive(false);
    if (GameObject* g = titleCanvas.get()) g->setActive(false);
    if (GameObject* g = messageCanvas.get()) g->setActive(true);
    // This is the text for an empty floor; DecideInspectorTabsAtSelected replaces it when no floor
    // is selected.
    if (Text* t = messageText.get()) t->setText(KvString::Get("editor.dialog.noEventsOnTile"));
    ShowPanel(LevelEventType::None, 0);
}

void InspectorPanel::ShowTabsForFloor(int floorID) {
    scnEditor* ed = scnEditor::instance();
    if (!ed) return;
    std::vector<LevelEventType> types;
    for (const LevelEventPtr& e : ed->events())
        if (e && e->floor == floorID) types.push_back(e->eventType);
    if (GameObject* g = titleCanvas.get()) g->setActive(!types.empty());
    if (GameObject* g = messageCanvas.get()) g->setActive(types.empty());
    if (Text* t = messageText.get()) t->setText(KvString::Get("editor.dialog.noEventsOnTile"));
    if (types.empty()) {
        ShowPanel(LevelEventType::None, 0);
    } else {
        const LevelEventType first = *std::min_element(types.begin(), types.end(), [](auto a, auto b) {
            return int(a) < int(b);
        });
        // Cleared first so that, if ShowPanel finds no event, no type from the previous floor
        // remains selected.
        selectedEventType = LevelEventType::None;
        ShowPanel(first, 0);
        // Not forced, so a panel closed by a tab click stays closed when another floor is
        // selected.
        ShowInspector(true, false);
    }
    std::set<LevelEventType> distinct(types.begin(), types.end());
    const int n = int(distinct.size());
    // The tabs squeeze together once they would run off the panel.
    const float s = n < 8 ? height : 476.0f / float(n) - 0.25f * float(n);
    // Below eight types the step s * scale is exactly tabSize, 60. With ten types s is 47.6 - 2.5
    // = 45.1, and the step shrinks to about 39.8.
    const float scale = (tabSize) / height;
    int k = -1;
    for (Transform* c : tabs->transform().children()) {
        auto* tab = c->gameObject()->getComponent<InspectorTab>();
        // erase returns 1 only the first time a type is met, so each type lights one tab. Hidden
        // tabs don't advance k and leave no gap.
        const bool on = tab && distinct.erase(tab->levelEventType) > 0;
        c->gameObject()->setActive(on);
        if (!on) continue;
        ++k;
        RectTransform* r = RectTransform::of(c->gameObject());
        // Only y changes here; x carries the offset SetSelected gave.
        r->setAnchoredPosition({r->anchoredPosition().x, -(padding_y + s * scale * float(k))});
    }
}

void InspectorPanel::ShowInspector(bool show, bool forceAction) {
    // A forced call decides whether the panel stays hidden, and until a forced show, unforced
    // calls are ignored.
    if (permaHideInspector && !forceAction) return;
    if (forceAction) permaHideInspector = !show;
    showInspector = show;
    RectTransform* r = RectTransform::of(gameObject());
    // Hiding slides the panel its full width outwards, right for the floor panel and left for the
    // settings panel.
    const float target = show ? 0.0f : (floorPanel ? width : -width);
    // The running slide is stopped first so that two tweens don't move the panel at once.
    inspectorTween.kill();
    scnEditor* ed = scnEditor::instance();
    inspectorTween = moveAnchored(r, true, target, ed ? ed->UIPanelEaseDur : 0.25f,
                                  ed ? ed->UIPanelEaseMode : Ease::OutCubic);
}

// Tabs.

void InspectorTab::Init(LevelEventType type, const std::string& name, InspectorPanel* owner) {
    levelEventType = type;
    typeName = name;
    panel = owner;
    isEventTab = int(type) < 4 || int(type) > 9;
    Image* img = controls::panel(&transform(), "Icon", {34, 34}, editor_look::kInk);
    img->rectTransform()->setAnchoredPosition({0, 5});
    img->setPreserveAspect(true);
    // The icon lets clicks through to the tab beneath it.
    img->setRaycastTarget(false);
    if (auto it = GCS::levelEventIcons.find(int(type)); it != GCS::levelEventIcons.end() && it->second)
        img->setSprite(it->second);
    else
        Log::error("No editor icon for the event type " + name);
    icon = img;
    // Settings and solo types get no arrows, so cycleButtons stays empty for them and must be
    // checked before use.
    if (isEventTab && !EditorConstants::IsSoloType(type)) {
        RectTransform* r = controls::element(&transform(), "CycleButtons", {InspectorPanel::tabSize, 16});
        r->setAnchors({0.5f, 0}, {0.5f, 0});
        r->setPivot({0.5f, 0});
        r->setAnchoredPosition({0, 0});
        auto* cb = r->gameObject()->addComponent<CycleButtons>();
        cb->tab = this;
        cb->panel = owner;
        Handle<CycleButtons> h(cb);
        cb->prevButton = editor_look::button(&r->transform(), "Prev", {16, 16}, {-20, 0}, [h] {
            if (CycleButtons* c = h.get()) c->CycleEvent(false);
        }, 11);
        caption(cb->prevButton.get(), "<");
        cb->nextButton = editor_look::button(&r->transform(), "Next", {16, 16}, {20, 0}, [h] {
            if (CycleButtons* c = h.get()) c->CycleEvent(true);
        }, 11);
        caption(cb->nextButton.get(), ">");
        // Dark, like the arrows: the tab behind the number is light.
        cb->text = editor_look::text(&r->transform(), "Num", "1", 11, {20, 16}, {0, 0}, TextAnchor::MiddleCenter,
                                     editor_look::kInk);
        cycleButtons = cb;
    }
    // Comes last because it hides the arrows and dims the icon created above.
    SetSelected(false);
}

void InspectorTab::SetSelected(bool selected) {
    if (!selected) eventNum = 0;
    // Arrows appear only when the floor has a second event of this type, which is number 1.
    const bool cycles = selected && cycleButtons && inspector::SelectedFloorId() >= 0 &&
                        panel->GetEventNum(levelEventType, 1) != nullptr;
    if (CycleButtons* cb = cycleButtons.get()) cb->gameObject()->setActive(cycles);
    RectTransform* r = RectTransform::of(gameObject());
    // An unselected tab is tucked 3 units towards its panel, which lies right of the event tabs
    // and left of the settings tabs.
    const float d = selected ? 0.0f : (isEventTab ? 3.0f : -3.0f);
    r->setSizeDelta({InspectorPanel::tabSize + (cycles ? 16.0f : 0.0f), r->sizeDelta().y});
    r->setAnchoredPosition({d, r->anchoredPosition().y});
    if (Image* img = gameObject()->getComponent<Image>())
        img->setColor(selected ? Color{1, 1, 1, 0.95f} : Color{1, 1, 1, 0.55f});
    if (Image* i = icon.get()) {
        Color c = editor_look::kInk;
        c.a = selected ? 1.0f : 0.6f;
        i->setColor(c);
    }
}

void InspectorTab::onPointerClick(PointerEventData& e) {
    if (!panel) return;
    if (e.button == PointerButton::Right) {
        if (panel->floorPanel) inspector::RemoveEventAtSelected(levelEventType);
        return;
    }
    if (e.button != PointerButton::Left) return;
    // Clicking another tab while the panel is open switches pages; clicking the current tab, or
    // any tab while it is closed, toggles the panel.
    if (levelEventType != panel->selectedEventType && panel->showInspector) {
        // This opens the floor's first type and resets the other tabs' numbers, so the ShowPanel
        // below must follow it to bring up the clicked type.
        if (panel->floorPanel) inspector::DecideInspectorTabsAtSelected();
        panel->selectedEventType = levelEventType;
    } else {
        panel->ShowInspector(!panel->showInspector, true);
    }
    panel->ShowPanel(levelEventType, eventNum);
}

// Steps through the events with wrap-around. With three events, next from 2 finds no number 3 and
// goes to 0, while previous from 0 counts three and goes to 2.
void CycleButtons::CycleEvent(bool next) {
    if (!tab || !panel) return;
    const LevelEventType type = tab->levelEventType;
    const int n = tab->eventNum;
    int result;
    if (next) {
        result = panel->GetEventNum(type, n + 1) ? n + 1 : 0;
    } else if (n - 1 >= 0 && panel->GetEventNum(type, n - 1)) {
        result = n - 1;
    } else {
        int count = 0;
        while (panel->GetEventNum(type, count)) ++count;
        // With no events left the count is 0, and the clamp keeps the number from becoming -1.
        result = std::max(0, count - 1);
    }
    tab->eventNum = result;
    panel->ShowPanel(type, result);
}

}  // namespace zt

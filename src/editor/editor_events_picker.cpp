/*
 * Builds the strip of event buttons at the bottom of the editor, slides it in and out, and turns
 * its pages. BuildEventPicker runs first: it creates the panel and gives each button a page
 * number, and the other picker methods return early or do nothing visible until it has. Paging
 * only switches buttons on and off by comparing that number with currentPage, which stays between
 * 0 and maxPage. A click goes through the editor instance to AddEventAtSelected.
 */
#include "editor/editor_events_picker.h"

#include "editor/editor_look.h"
#include "editor/scn_editor.h"
#include "foundation/gcs.h"
#include "foundation/kv_enum.h"
#include "foundation/kv_string.h"
#include "platform/core/gameobject.h"
#include "platform/ui/controls.h"

namespace zt {

using namespace zt::platform;
using namespace zt::platform::ui;
using namespace zt::editor_look;

namespace {
constexpr int kPerPage = 7;
constexpr float kStep = 75, kSize = 70;
}  // namespace

void LevelEventButton::Init(LevelEventType eventType, int pageNum) {
    type = eventType;
    page = pageNum;
    if (Image* i = icon.get()) {
        auto it = GCS::levelEventIcons.find(int(type));
        if (it != GCS::levelEventIcons.end() && it->second) i->setSprite(it->second);
    }
    // The listener keeps a copy of the type and looks the editor up at click time, so it holds no
    // pointer to this button.
    if (Button* b = button.get())
        b->onClick.addListener([t = type] {
            if (scnEditor* ed = scnEditor::instance()) ed->AddEventAtSelected(t);
        });
    gameObject()->setActive(page == 0);
}

void LevelEventButton::onPointerEnter(PointerEventData&) {
    if (Text* t = caption.get()) t->setText(KvString::Get("editor." + std::string(enumName(type))));
}

void LevelEventButton::onPointerExit(PointerEventData&) {
    if (Text* t = caption.get()) t->setText("");
}

void scnEditor::BuildEventPicker() {
    GameObject* canvas = levelEditorCanvas.get();
    if (!canvas) return;
    picker = std::make_shared<EventPicker>();
    // Seven steps of 75, a margin of 5 and 45 at each side for the arrows give 620 by 110.
    const float width = 5 + kPerPage * kStep + 2 * 45, height = kSize + 40;
    Image* panel = controls::panel(&canvas->transform(), "EventPicker", {width, height}, kPanel);
    RectTransform* r = panel->rectTransform();
    r->setAnchors({0.5f, 0}, {0.5f, 0});
    r->setPivot({0.5f, 0});
    // With the pivot on the bottom edge, -height puts the panel just below the screen, where
    // ShowEventPicker also sends it to hide.
    r->setAnchoredPosition({0, -height});
    picker->rect = r;
    picker->height = height;
    Transform* root = &panel->transform();
    picker->eventPickerText = text(root, "Caption", "", 16, {width, 30}, {0, height / 2 - 18});
    int n = 0;
    for (const auto& [name, info] : GCS::levelEventsInfo) {
        const LevelEventType type = enumFromName<LevelEventType>(name).value_or(LevelEventType::None);
        if (type == LevelEventType::ChangeTrack) continue;
        const float x = 5 + (n % kPerPage) * kStep;
        // Positions count from the panel's centre: the first button of a page lands at x = -225
        // and the seventh at 225.
        Button* b = button(root, "Event " + name, {kSize, kSize}, {-width / 2 + 45 + x + kSize / 2, -14}, [] {});
        auto* leb = b->gameObject()->addComponent<LevelEventButton>();
        leb->button = b;
        RectTransform* ir = controls::element(&b->transform(), "Icon", {kSize - 16, kSize - 16});
        auto* img = ir->gameObject()->addComponent<Image>();
        img->setPreserveAspect(true);
        img->setColor(kInk);
        img->setRaycastTarget(false);
        leb->icon = img;
        leb->caption = picker->eventPickerText;
        leb->Init(type, n / kPerPage);
        picker->buttons.push_back(leb);
        ++n;
    }
    // Page numbers start at 0: 14 buttons give maxPage 1, 15 give 2.
    maxPage = n > 0 ? (n - 1) / kPerPage : 0;
    picker->prevPage = button(root, "PrevPage", {36, kSize}, {-width / 2 + 22, -14}, [this] { ShowPrevPage(); }, 20);
    caption(picker->prevPage.get(), "<");
    picker->nextPage = button(root, "NextPage", {36, kSize}, {width / 2 - 22, -14}, [this] { ShowNextPage(); }, 20);
    caption(picker->nextPage.get(), ">");
    ShowEventsPage(0);
}

void scnEditor::ShowEventPicker(bool show) {
    // The wish is recorded even when there is no panel yet to move.
    eventPickerShown = show;
    if (!picker || !picker->rect) return;
    // A slide still under way is stopped first, or two tweens would pull the same rect in opposite
    // directions.
    Tweens::kill(picker->rect.get());
    moveAnchored(picker->rect.get(), false, show ? 0 : -picker->height, UIPanelEaseDur, UIPanelEaseMode)
        .setUpdate(true)
        .setTarget(picker->rect.get());
}

void scnEditor::ShowNextPage() { ShowEventsPage(currentPage = std::clamp(currentPage + 1, 0, maxPage)); }
void scnEditor::ShowPrevPage() { ShowEventsPage(currentPage = std::clamp(currentPage - 1, 0, maxPage)); }

void scnEditor::ShowEventsPage(int pageNum) {
    // Clamped here as well, since callers may pass a page number directly.
    currentPage = std::clamp(pageNum, 0, maxPage);
    if (!picker) return;
    for (const auto& h : picker->buttons)
        if (LevelEventButton* b = h.get()) b->gameObject()->setActive(b->page == currentPage);
    if (Button* n = picker->nextPage.get()) n->gameObject()->setActive(currentPage != maxPage);
    if (Button* p = picker->prevPage.get()) p->gameObject()->setActive(currentPage != 0);
}

}  // namespace zt

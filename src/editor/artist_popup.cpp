// The artist search under the level's artist field, the approval badge, the
// search rows and the artist disclaimer popup.
#include <algorithm>
#include <execution>

#include "editor/artist_services.h"
#include "editor/editor_look.h"
#include "editor/inspector.h"
#include "foundation/kv_constants.h"
#include "foundation/kv_string.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/desktop/opener.h"
#include "foundation/kv_utils.h"

namespace zt {

using namespace zt::platform;
using namespace zt::platform::ui;
using namespace zt::editor_look;

namespace {

// Under the artist field of the settings panel.
constexpr float kPopupX = 240;

// Null when the editor, its settings panel or the popup is missing, so callers test the result.
ArtistUIDisclaimer* disclaimerOf() {
    scnEditor* ed = scnEditor::instance();
    InspectorPanel* p = ed ? ed->settingsPanel.get() : nullptr;
    return p ? p->artistUIDisclaimer.get() : nullptr;
}

}  // namespace

// Badge.

ApprovalLevelBadge* ApprovalLevelBadge::Create(Transform* parent) {
    Image* bg = controls::panel(parent, "ApprovalLevelBadge", {14, 14}, Color::white());
    auto* b = bg->gameObject()->addComponent<ApprovalLevelBadge>();
    b->background = bg;
    b->text = editor_look::text(&bg->transform(), "Text", "", 11, {120, 20}, {0, 0}, TextAnchor::MiddleCenter, Color::black());
    RectTransform::of(b->text->gameObject())->stretchToParent();
    auto* btn = bg->gameObject()->addComponent<Button>();
    btn->setTargetGraphic(bg);
    // The badge can be destroyed along with its search row, so the click goes through a handle.
    Handle<ApprovalLevelBadge> self(b);
    btn->onClick.addListener([self] {
        if (ApprovalLevelBadge* x = self.get()) x->ShowDisclaimer();
    });
    b->button = btn;
    // Stays hidden until UpdateUI is given a level other than Pending.
    bg->gameObject()->setActive(false);
    return b;
}

// Pending hides the badge. With onlyColor it is a small square without text, as used in the artist
// field; search rows get the label as well.
void ApprovalLevelBadge::UpdateUI(ApprovalLevel level, bool onlyColor) {
    approvalLevel = level;
    if (level == ApprovalLevel::Pending) {
        gameObject()->setActive(false);
        return;
    }
    gameObject()->setActive(true);
    const KvConstants& k = KvConstants::data();
    Image* bg = background.get();
    if (bg) bg->setColor(level == ApprovalLevel::Allowed ? k.allowedColor
                         : level == ApprovalLevel::PartiallyDeclined ? k.particallyDeclinedColor
                                                                     : k.declinedColor);
    RectTransform* r = RectTransform::of(gameObject());
    if (onlyColor) {
        if (Text* t = text.get()) t->setText("");
        r->setSizeDelta({onlyColorSize, onlyColorSize});
        return;
    }
    const std::string s = KvString::Get(std::string("enum.ApprovalLevel.") + ApprovalLevelName(level));
    float w = 60;
    if (Text* t = text.get()) {
        t->setText(s);
        // Measured after the text is set, since the width depends on it. A label 52 wide gives a
        // badge 60 wide; the starting 60 counts only when there is no text object.
        w = t->preferredWidth();
    }
    r->setSizeDelta({w + 8, defaultSize});
}

void ApprovalLevelBadge::ShowDisclaimer() {
    scnEditor* ed = scnEditor::instance();
    InspectorPanel* p = ed ? ed->settingsPanel.get() : nullptr;
    // The action is empty unless a search found an artist of exactly the typed name, and then a
    // click does nothing.
    if (p && p->currentArtistDisclaimerAction) p->currentArtistDisclaimerAction();
}

// A search row.

void ArtistUISettings::SetData(const std::string& artist, ApprovalLevel level) {
    gameObject()->setActive(true);
    if (Text* t = artistText.get()) t->setText(artist);
    if (ApprovalLevelBadge* b = badge.get()) {
        // The badge's click would show the panel's current artist, not this row's, so inside a row
        // it is switched off.
        if (Button* bb = b->button.get()) bb->setInteractable(false);
        b->UpdateUI(level, false);
    }
}

// The search popup of the settings panel.

void InspectorPanel::buildArtistPopup() {
    // The popup and the disclaimer are built beside the settings panel, under its parent, and not
    // inside it.
    Transform* canvas = transform().parent();
    Image* popup = controls::panel(canvas, "ArtistPopup", {260, 50}, {0.24f, 0.25f, 0.32f, 0.98f});
    RectTransform* r = popup->rectTransform();
    r->setAnchors({0, 0.5f}, {0, 0.5f});
    r->setPivot({0.5f, 1});
    artistPopup = r;
    RectTransform* list = controls::element(&popup->transform(), "ArtistContainer", {260, 50});
    list->setAnchors({0, 1}, {1, 1});
    list->setPivot({0.5f, 1});
    list->setAnchoredPosition({0, 0});
    list->setSizeDelta({0, 50});
    artistContainer = list;
    Handle<InspectorPanel> self(this);
    Button* add = button(&list->transform(), "AddArtist", {250, artistRowHeight - 3}, {0, 0}, [self] {
        if (InspectorPanel* p = self.get()) p->NewArtist();
    }, 13);
    // This button shares the container with the search rows, so the loops that clear old rows must
    // skip it.
    addArtist = add->gameObject();
    addArtistText = add->gameObject()->getComponentInChildren<Text>();
    popup->gameObject()->setActive(false);
    artistUIDisclaimer = ArtistUIDisclaimer::Create(canvas);
}

void InspectorPanel::HideArtistDropdown() {
    if (RectTransform* r = artistPopup.get()) r->gameObject()->setActive(false);
}

// Stores the typed name in the level, sets the badge from an exact match and, unless the panel is
// only being filled or the level has just changed, lists the matches below the field. It needs an
// editor and a control and does nothing without them.
void InspectorPanel::ToggleArtistPopup(const std::string& search, float yPos, PropertyControl_Text* control) {
    scnEditor* ed = scnEditor::instance();
    if (!ed || !control) return;
    // Created on the first call and then reused, attached to the control passed at that time.
    if (!approvalLevelBadge) {
        approvalLevelBadge = ApprovalLevelBadge::Create(&control->transform());
        RectTransform* br = RectTransform::of(approvalLevelBadge->gameObject());
        br->setAnchors({1, 0.5f}, {1, 0.5f});
        br->setPivot({1, 0.5f});
        br->setAnchoredPosition({-6, 0});
        approvalLevelBadge->UpdateUI(ApprovalLevel::Pending, true);
    }
    const auto& list = EditorWebServices::artists;
    // Without a list the field still names the artist; the search says why it finds nothing.
    if (!showingPanel) ed->levelData().setArtist(search);
    if (!list) {
        approvalLevelBadge->UpdateUI(ApprovalLevel::Pending, true);
        if (showingPanel || search.empty()) return HideArtistDropdown();
        // Walks a copy of the child list, because destroying rows can change the original during
        // the loop.
        for (Transform* c : std::vector<Transform*>(artistContainer->transform().children()))
            if (c->gameObject() != addArtist.get()) GameObject::destroy(c->gameObject());
        addArtist->setActive(true);
        if (Text* t = addArtistText.get()) t->setText(KvString::Get("editor.artistListUnavailable"));
        // Here the button only carries the message. The path with a list makes it clickable again.
        if (Button* b = addArtist->getComponent<Button>()) b->setInteractable(false);
        // The world position sets the height first; the next line reads the resulting anchored y,
        // moves 22 below it and fixes x. Swapping the two would lose the offset.
        artistPopup->transform().setPosition({artistPopup->transform().position().x, yPos, 0});
        artistPopup->setAnchoredPosition({kPopupX, artistPopup->anchoredPosition().y - 22});
        artistPopup->setSizeDelta({260, artistPopupPaddingHeight + artistRowHeight});
        artistPopup->gameObject()->setActive(true);
        Handle<InspectorPanel> self(this);
        ed->ShowPopupBlocker([self] {
            if (InspectorPanel* p = self.get()) p->HideArtistDropdown();
        });
        // Raised after the blocker is shown, so that the popup's buttons are not left beneath it.
        artistPopup->transform().setAsLastSibling();
        return;
    }
    if (Button* b = addArtist->getComponent<Button>()) b->setInteractable(true);
    // Another level's first search, and a page being filled, set the badge without the list.
    const bool levelChanged = levelPath != ed->levelPath() || showingPanel;
    // Remembered so that the next search in the same level is no longer a first one and may list
    // its matches.
    levelPath = ed->levelPath();
    std::string trimmed = search;
    // Takes an unsigned char because std::isspace is undefined for negative values, which bytes of
    // non-ASCII names can be.
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    trimmed.erase(trimmed.begin(), std::find_if(trimmed.begin(), trimmed.end(), notSpace));
    // The reverse search stops at the last character that is not a space, and base() points just
    // past it: "  Ab c " ends as "Ab c".
    trimmed.erase(std::find_if(trimmed.rbegin(), trimmed.rend(), notSpace).base(), trimmed.end());
    // Must return before the search, since an empty key is found in every name and would list all
    // artists that are not pending.
    if (trimmed.empty()) {
        HideArtistDropdown();
        approvalLevelBadge->UpdateUI(ApprovalLevel::Pending, true);
        return;
    }
    const std::string key = ArtistSearchKey(trimmed);
    // Sized for the largest possible result, because the parallel copy needs forward iterators and
    // cannot append through a back inserter.
    std::vector<std::shared_ptr<ArtistData>> matches(list->size());
    // The test may run on several threads at once, so it must only read shared data. The copy
    // keeps the list's order. Pending artists are left out, so typing the exact name of one still
    // offers the add button.
    auto end = std::copy_if(std::execution::par, list->begin(), list->end(), matches.begin(), [&key](const auto& a) {
        return a->approvalLevel != ApprovalLevel::Pending && a->nameLowercase.find(key) != std::string::npos;
    });
    // Cuts the unused null entries: with 500 artists and 3 hits, 497 go. The loop below
    // dereferences each entry and relies on this.
    matches.erase(end, matches.end());
    Log::info("Artist search \"" + trimmed + "\": " + std::to_string(matches.size()) + " matches");
    for (Transform* c : std::vector<Transform*>(artistContainer->transform().children()))
        if (c->gameObject() != addArtist.get()) GameObject::destroy(c->gameObject());
    // Cleared before the loop, which uses the empty pointer to take only the first exact match.
    currentArtist.reset();
    addArtist->setActive(false);
    currentArtistDisclaimerAction = nullptr;
    Handle<InspectorPanel> self(this);
    Handle<PropertyControl_Text> hc(control);
    int m = 0;
    for (const auto& a : matches) {
        // A row needs only to contain the key, while the badge needs the whole name to be equal.
        if (!currentArtist && a->nameLowercase == key) {
            approvalLevelBadge->UpdateUI(a->approvalLevel, true);
            currentArtist = a;
            // Holding the shared pointer keeps the artist's data alive for a later click. The last
            // argument opens the popup for reading only, so nothing is written to the level.
            currentArtistDisclaimerAction = [a, hc] {
                if (ArtistUIDisclaimer* d = disclaimerOf()) d->SetData(a, hc.get(), true);
            };
        }
        if (!levelChanged) {
            // Rows hang from the top of the container, and the half centres each in its slot: the
            // third, with m at 2, lies 2.5 row heights below the top padding. Clicking one opens
            // the disclaimer in choosing mode.
            Button* row = button(&artistContainer->transform(), a->name, {250, artistRowHeight - 3},
                                 {0, -artistPopupPaddingHeight / 2 - artistRowHeight * (float(m) + 0.5f)}, [self, a, hc] {
                                     if (InspectorPanel* p = self.get()) p->HideArtistDropdown();
                                     if (ArtistUIDisclaimer* d = disclaimerOf()) d->SetData(a, hc.get(), false);
                                 }, 13);
            RectTransform::of(row->gameObject())->setAnchors({0.5f, 1}, {0.5f, 1});
            auto* ui = row->gameObject()->addComponent<ArtistUISettings>();
            ui->button = row;
            ui->artistText = row->gameObject()->getComponentInChildren<Text>(true);
            if (Text* t = ui->artistText.get()) {
                t->setAlignment(TextAnchor::MiddleLeft);
                RectTransform::of(t->gameObject())->setOffsetMin({8, 0});
            }
            ui->badge = ApprovalLevelBadge::Create(&row->transform());
            RectTransform* br = RectTransform::of(ui->badge->gameObject());
            br->setAnchors({1, 0.5f}, {1, 0.5f});
            br->setPivot({1, 0.5f});
            br->setAnchoredPosition({-6, 0});
            ui->SetData(a->name, a->approvalLevel);
        }
        ++m;
    }
    // Three matches without an exact one make four rows, the last being the add button.
    int rows = m;
    if (!currentArtist) {
        ++rows;
        approvalLevelBadge->UpdateUI(ApprovalLevel::Pending, true);
    }
    // The badge and its action are already set; only the visible list is skipped.
    if (levelChanged) return;
    addArtist->setActive(!currentArtist);
    if (!currentArtist) {
        if (Text* t = addArtistText.get()) t->setText(KvUtils::ReplaceAll(KvString::Get(addArtistKey), addArtistToken, trimmed));
        RectTransform* ar = RectTransform::of(addArtist.get());
        ar->setAnchors({0.5f, 1}, {0.5f, 1});
        // After the loop m is the number of matches, which places the button in the slot right
        // after the last row.
        ar->setAnchoredPosition({0, -artistPopupPaddingHeight / 2 - artistRowHeight * (float(m) + 0.5f)});
        addArtist->transform().setAsLastSibling();
    }
    artistPopup->transform().setPosition({artistPopup->transform().position().x, yPos, 0});
    artistPopup->setAnchoredPosition({kPopupX, artistPopup->anchoredPosition().y - 22});
    // The container keeps its full height while the popup stops at its maximum, so a long list is
    // taller than its popup.
    const float listHeight = artistPopupPaddingHeight + artistRowHeight * float(rows);
    artistContainer->setSizeDelta({0, listHeight});
    artistPopup->setSizeDelta({260, std::min(listHeight, artistRectMaxHeight)});
    artistPopup->gameObject()->setActive(true);
    artistPopup->transform().setAsLastSibling();
    // A click outside is ignored while the disclaimer is open. If the typed name is a known
    // artist, the click opens the disclaimer for it, as choosing its row would; otherwise both
    // popups close.
    ed->ShowPopupBlocker([self] {
        InspectorPanel* p = self.get();
        ArtistUIDisclaimer* d = disclaimerOf();
        if (!p || (d && d->showing())) return;
        // The null control makes SetData keep the one it was last given.
        if (p->currentArtist && d) d->SetData(p->currentArtist, nullptr, false);
        else {
            if (d) d->Hide();
            p->HideArtistDropdown();
        }
    });
    artistPopup->transform().setAsLastSibling();
}

// The disclaimer popup.

ArtistUIDisclaimer* ArtistUIDisclaimer::Create(Transform* canvas) {
    // The box is a child of the fader, so switching the fader on or off shows or hides the whole
    // popup.
    Image* fade = controls::panel(canvas, "ArtistDisclaimerFader", {10, 10}, {0, 0, 0, 0.5f});
    fade->rectTransform()->stretchToParent();
    Image* box = controls::panel(&fade->transform(), "ArtistDisclaimer", {480, 330}, {0.2f, 0.21f, 0.27f, 1});
    auto* d = fade->gameObject()->addComponent<ArtistUIDisclaimer>();
    d->fader = fade->gameObject();
    d->ownRect = box->rectTransform();
    Transform* t = &box->transform();
    d->titleText = text(t, "Title", KvString::Get(TitleKey), 20, {440, 30}, {0, 140});
    d->selectedArtistText = text(t, "Selected", "", 16, {440, 26}, {0, 105});
    d->approvalLevelText = text(t, "Approval", "", 14, {440, 40}, {0, 70});
    d->conditionText = text(t, "Condition", "", 15, {440, 26}, {0, 35});
    d->conditionDescriptionText = text(t, "ConditionDesc", "", 13, {440, 60}, {0, -10});
    ui::Toggle* tg = controls::toggle(t, "Accept", "", {440, 22});
    RectTransform::of(tg->gameObject())->setAnchoredPosition({0, -60});
    d->conditionCheckToggle = tg;
    d->conditionCheckRect = tg->gameObject();
    d->conditionCheckText = tg->gameObject()->getComponentInChildren<Text>();
    if (Text* ct = d->conditionCheckText.get()) {
        ct->setText(KvString::Get(AcceptConditionKey));
        ct->setColor(Color::white());
    }
    Handle<ArtistUIDisclaimer> self(d);
    // Confirm can be clicked only while the condition is ticked.
    tg->onValueChanged.addListener([self](bool on) {
        if (ArtistUIDisclaimer* x = self.get())
            if (Button* b = x->confirm.get()) b->setInteractable(on);
    });
    d->confirm = button(t, "Confirm", {140, 34}, {-80, -130}, [self] {
        if (ArtistUIDisclaimer* x = self.get()) x->Confirm();
    });
    caption(d->confirm.get(), KvString::Get(ConfirmKey));
    d->cancel = button(t, "Cancel", {140, 34}, {80, -130}, [self] {
        if (ArtistUIDisclaimer* x = self.get()) x->Cancel();
    });
    caption(d->cancel.get(), KvString::Get(CancelKey));
    // Close sits in the same place as Cancel; SetData shows exactly one of the two.
    d->close = button(t, "Close", {140, 34}, {80, -130}, [self] {
        if (ArtistUIDisclaimer* x = self.get()) x->Hide();
    });
    caption(d->close.get(), KvString::Get(CloseKey));
    d->artistPage = button(t, "ArtistPage", {200, 26}, {0, -95}, [self] {
        if (ArtistUIDisclaimer* x = self.get()) x->ShowArtistDisclaimer();
    }, 13);
    caption(d->artistPage.get(), KvString::Get("editor.artistDisclaimer.artistPage"));
    fade->gameObject()->setActive(false);
    return d;
}

bool ArtistUIDisclaimer::showing() const { return fader && fader->activeSelf(); }

// Fills and opens the popup in one of three forms: a declined artist gets only Close, checking
// mode gets only Cancel, and choosing gets the tick box, Confirm and Cancel. Null data leaves
// everything as it was.
void ArtistUIDisclaimer::SetData(const std::shared_ptr<ArtistData>& data, PropertyControl_Text* artistPC,
                                 bool onlyCheckingMode) {
    if (!data) return;
    // Callers without a control at hand pass null, and the earlier one stays in use.
    if (artistPC) artistPropertyControl = artistPC;
    currentArtistData = data;
    onlyChecking = onlyCheckingMode;
    auto say = [](Handle<Text>& t, const std::string& s) {
        if (Text* x = t.get()) x->setText(s);
    };
    say(selectedArtistText, KvUtils::ReplaceAll(KvString::Get(SelectedArtistKey), ArtistToken, data->name));
    say(approvalLevelText, KvString::Get(std::string(ApprovalLevelToken) + ApprovalLevelName(data->approvalLevel)));
    say(conditionText, KvUtils::ReplaceAll(KvString::Get(ConditionKey), ArtistToken, data->name));
    const bool declined = data->approvalLevel == ApprovalLevel::Declined;
    say(conditionDescriptionText, KvString::Get(declined ? ConditionDeclinedDescKey : ConditionDescKey));
    if (declined) {
        confirm->gameObject()->setActive(false);
        cancel->gameObject()->setActive(false);
        close->gameObject()->setActive(true);
        conditionCheckRect->setActive(false);
    } else {
        cancel->gameObject()->setActive(true);
        close->gameObject()->setActive(false);
        conditionCheckRect->setActive(!onlyChecking);
        confirm->gameObject()->setActive(!onlyChecking);
        if (!onlyChecking) {
            // Each choice starts unaccepted. The toggle is reset without notifying, so its
            // listener does not run and Confirm has to be disabled here by hand.
            confirm->setInteractable(false);
            conditionCheckToggle->setIsOnWithoutNotify(false);
        }
    }
    // The page link is built from the site address, so without one there is nothing to offer.
    artistPage->gameObject()->setActive(!EditorWebServices::webSite().empty());
    fader->setActive(true);
    fader->transform().setAsLastSibling();
    if (scnEditor* ed = scnEditor::instance())
        if (InspectorPanel* p = ed->settingsPanel.get()) p->HideArtistDropdown();
    // The name goes into the level as soon as the popup opens; Confirm writes it again and Cancel
    // clears it.
    if (!onlyChecking) writeChoice();
}

// Copies the chosen name to the level, the text field and the badge together. The field is set
// without notifying, so its change listeners do not run, and the badge has to be updated directly.
void ArtistUIDisclaimer::writeChoice() {
    scnEditor* ed = scnEditor::instance();
    if (!ed || !currentArtistData) return;
    ed->levelData().setArtist(currentArtistData->name);
    if (PropertyControl_Text* c = artistPropertyControl.get())
        if (InputField* f = c->inputField.get()) f->setTextWithoutNotify(currentArtistData->name);
    if (InspectorPanel* p = ed->settingsPanel.get())
        if (ApprovalLevelBadge* b = p->approvalLevelBadge.get()) b->UpdateUI(currentArtistData->approvalLevel, true);
}

void ArtistUIDisclaimer::Confirm() {
    Log::info("Artist confirmed: " + (currentArtistData ? currentArtistData->name : std::string()));
    if (!onlyChecking) writeChoice();
    Hide();
}

// Undoes writeChoice by clearing the level's artist, the field and the badge. It does not bring
// back an earlier name. In checking mode nothing was written, so it only closes.
void ArtistUIDisclaimer::Cancel() {
    scnEditor* ed = scnEditor::instance();
    if (!onlyChecking && ed) {
        ed->levelData().setArtist("");
        if (PropertyControl_Text* c = artistPropertyControl.get())
            if (InputField* f = c->inputField.get()) f->setTextWithoutNotify("");
        if (InspectorPanel* p = ed->settingsPanel.get())
            if (ApprovalLevelBadge* b = p->approvalLevelBadge.get()) b->UpdateUI(ApprovalLevel::Pending, true);
    }
    Hide();
}

// In checking mode the search list is left as it is; otherwise it closes too. The blocker is
// switched off in both cases, so it does not go on covering the editor.
void ArtistUIDisclaimer::Hide() {
    scnEditor* ed = scnEditor::instance();
    if (!onlyChecking && ed)
        if (InspectorPanel* p = ed->settingsPanel.get()) p->HideArtistDropdown();
    if (GameObject* f = fader.get()) f->setActive(false);
    if (ed && ed->popupBlocker) ed->popupBlocker->gameObject()->setActive(false);
}

void ArtistUIDisclaimer::ShowArtistDisclaimer() {
    const std::string site = EditorWebServices::webSite();
    // Both the site and the artist's id are needed for the address.
    if (site.empty() || !currentArtistData) return;
    const std::string url = site + "/verified-artists/artist/" + std::to_string(currentArtistData->id);
    // A failed opening is only logged, and the popup stays as it is.
    if (auto r = desktop::openUrl(url); !r) Log::warning("Cannot open " + url + ": " + r.error);
}

}  // namespace zt

// The editor's interface shell in motion: panels, the popup, notifications,
// the help bubble and the interface scale. Every animation runs on unscaled
// time, since edit mode holds the game's time still.
#include <algorithm>
#include <filesystem>

#include "core/scr_controller.h"
#include "editor/editor_look.h"
#include "editor/editor_utils.h"
#include "editor/scn_editor.h"
#include "foundation/kv_string.h"
#include "foundation/persistence.h"
#include "menus/pause_menu.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/desktop/opener.h"
#include "platform/input/input.h"
#include "platform/tween/shortcuts.h"
#include "platform/render/device.h"
#include "platform/ui/controls.h"

namespace zt {

using namespace zt::platform;
using namespace zt::platform::ui;
using namespace zt::editor_look;

void scnEditor::ShowFileActionsPanel(bool show) {
    showingFileActions = show;
    if (show) setFileButtonCaptions();
    if (GameObject* p = fileActionsPanel.get()) {
        RectTransform* r = RectTransform::of(p);
        // Stops a slide still under way, so a quick open and close does not leave two animations
        // pulling the panel to different places.
        Tweens::kill(static_cast<const Object*>(r));
        // The false picks the y axis, as in ShowPopup, so the two values are heights to slide to,
        // although their names speak of width.
        moveAnchored(r, false, show ? filePanelOpenWidth : filePanelCloseWidth, UIPanelEaseDur, UIPanelEaseMode);
    }
    if (Button* b = buttonFileActionDropdown.get())
        if (Image* img = b->gameObject()->getComponent<Image>())
            img->setColor(show ? Color{1, 1, 1, 1} : kButtonColor);
}

void scnEditor::ShowShortcutsPanel(bool show) {
    showingShortcuts = show;
    if (GameObject* p = shortcutsPanel.get()) {
        RectTransform* r = RectTransform::of(p);
        // Over the side panels and the event picker, which are built after it.
        if (show) p->transform().setAsLastSibling();
        // Its lines fit a canvas of 1280x720 units; on a smaller one (a low
        // window keeps the interface at 60 %) the whole panel shrinks to fit.
        if (show)
            if (GameObject* canvas = levelEditorCanvas.get()) {
                const Vec2 units = RectTransform::of(canvas)->size();
                const Vec2 panel = r->sizeDelta();
                // The tighter axis decides, with 8 units kept free in height. A panel of 1200x700
                // on a canvas of 1000x600 gets min(1000 / 1200, 600 / 708) = 0.83. On a large
                // enough canvas k stays 1, which also undoes an earlier shrink.
                float k = 1;
                if (units.x < 1280 || units.y < 720)
                    k = std::clamp(std::min(units.x / panel.x, units.y / (panel.y + 8)), 0.3f, 1.0f);
                p->transform().setLocalScale({k, k, 1});
            }
        Tweens::kill(static_cast<const Object*>(r));
        moveAnchored(r, false, show ? shortcutsPanelOpenHeight : shortcutsPanelCloseHeight, UIPanelEaseDur,
                     UIPanelEaseMode);
    }
    // Opening this panel closes the file panel; closing it leaves the file panel as it was.
    if (show) ShowFileActionsPanel(false);
}

void scnEditor::ShowPopup(bool show, PopupType type, bool skipAnim) {
    // A call made during the animation is dropped, not queued, whether it would open or close.
    if (popupIsAnimating) return;
    showingPopup = show;
    GameObject* window = popupWindow.get();
    GameObject* panel = popupPanel.get();
    if (!window || !panel) return;
    if (show) {
        shownPopup = type;
        // All the boxes share one window, so every one is hidden first and the case below turns on
        // just its own.
        for (Transform* t : window->transform().children()) t->gameObject()->setActive(false);
        auto on = [](Handle<GameObject>& box) {
            if (GameObject* g = box.get()) g->setActive(true);
        };
        auto say = [](Handle<Text>& t, const std::string& s) {
            if (Text* x = t.get()) x->setText(s);
        };
        switch (type) {
            case PopupType::SaveBeforeSongImport:
            case PopupType::SaveBeforeImageImport:
            case PopupType::SaveBeforeVideoImport:
            case PopupType::SaveBeforeLevelExport: {
                // Indexed by the enum's value, so these four types must be the first in PopupType,
                // in this order. A type added before them would shift every text.
                static const char* keys[] = {"editor.dialog.saveBeforeImportingSounds",
                                             "editor.dialog.saveBeforeImportingImages",
                                             "editor.dialog.saveBeforeImportingVideos",
                                             "editor.dialog.saveBeforeLevelExport"};
                on(savePopupContainer);
                say(savePopupText, KvString::Get(keys[int(type)]));
                break;
            }
            case PopupType::ExportLevel: on(exportPopupContainer); break;
            case PopupType::MissingExportParams: {
                on(paramsPopupContainer);
                std::string s = KvString::Get("editor.dialog.missingExportParams") + "\n";
                for (const std::string& k : GetMissingExportParams()) s += "- " + KvString::Get(k) + "\n";
                const std::string artist = "<b>" + levelData().artist() + "</b>";
                // The search goes on after the inserted name, so a name that itself contains the
                // mark cannot loop forever. With the artist Foo the insert is 10 characters long:
                // a mark found at 20 is replaced and the search resumes at 30.
                for (size_t p = 0; (p = s.find("[artist]", p)) != std::string::npos; p += artist.size())
                    s.replace(p, 8, artist);
                say(paramsPopupText, s);
                break;
            }
            case PopupType::OpenURL: on(urlPopupContainer); break;
            case PopupType::CopyrightWarning:
                on(copyrightPopupContainer);
                say(copyrightText, KvString::Get("editor.agreement"));
                break;
            case PopupType::OggEncode:
                on(oggPopupContainer);
                if (Slider* s = oggConversionBar.get()) s->gameObject()->setActive(false);
                say(oggConversionBarText, KvString::Get("editor.dialog.convert"));
                break;
            case PopupType::ConversionSuccesful:
                on(okPopupContainer);
                say(okPopupText, KvString::Get("editor.dialog.conversionSuccessful"));
                break;
            case PopupType::ConversionError:
                on(okPopupContainer);
                say(okPopupText, KvString::Get("editor.dialog.conversionSongNotFound"));
                break;
        }
    }
    panel->setActive(true);
    // The height comes from the type given to this call, also when closing, and not from
    // shownPopup.
    const bool high = type == PopupType::ExportLevel || type == PopupType::MissingExportParams;
    const float startY = high ? kPopupStartHigh : kPopupStartLow;
    RectTransform* wr = RectTransform::of(window);
    Image* backdrop = panel->getComponent<Image>();
    // Killing comes before popupIsAnimating is raised, since the onKill of an earlier move clears
    // that flag.
    Tweens::kill(static_cast<const Object*>(wr));
    if (backdrop) Tweens::kill(static_cast<const Object*>(backdrop));
    if (show) {
        wr->setAnchoredPosition({0, startY});
        if (backdrop) backdrop->setColor({0, 0, 0, 0});
    }
    // Skipping still runs the move, with no duration, so the closing work stays in onComplete
    // alone.
    const float dur = skipAnim ? 0.0f : 0.5f;
    if (backdrop) fadeImage(backdrop, {0, 0, 0, show ? 0.5f : 0.0f}, dur / 2);
    popupIsAnimating = true;
    // The callbacks may run after the editor or the panel is gone. A handle then reads as empty,
    // where a bare pointer would dangle.
    Handle<scnEditor> self(this);
    Handle<GameObject> hp(panel);
    moveAnchored(wr, false, show ? kPopupShown : startY, dur, show ? Ease::OutBack : Ease::InBack)
        .onComplete([self, hp, show] {
            if (scnEditor* e = self.get()) e->popupIsAnimating = false;
            if (!show)
                if (GameObject* p = hp.get()) p->setActive(false);
        })
        .onKill([self] {
            // A move that is killed never completes; without this the flag would stay up and
            // ShowPopup would refuse every later call. The panel is hidden only by a completed
            // close.
            if (scnEditor* e = self.get()) e->popupIsAnimating = false;
        });
    ShowFileActionsPanel(false);
    ShowShortcutsPanel(false);
}

void scnEditor::ShowNotification(const std::string& s, bool urgent) {
    Log::info("Editor: " + s);
    // A plain notice that arrives while another shows is only logged. An urgent one replaces what
    // is there.
    if (showingNotification && !urgent) return;
    Text* t = notificationText.get();
    if (!t) return;
    // Must come before the flag is set: the old sequence's onKill clears showingNotification, and
    // would otherwise clear it for the new notice.
    notificationSeq_.kill();
    showingNotification = true;
    t->setText(s);
    RectTransform* r = RectTransform::of(t->transform().parent()->gameObject());
    r->setAnchoredPosition({kNotifyHidden, r->anchoredPosition().y});
    Handle<scnEditor> self(this);
    notificationSeq_ = tween::sequence();
    // In, wait, out: 0.75 + 0.75 + 0.75 = 2.25 seconds for a plain notice, 0.75 + 4 + 0.75 = 5.5
    // for an urgent one. Plain notices are turned away for that long.
    notificationSeq_.append(moveAnchored(r, true, kNotifyShown, 0.75f, Ease::OutBack))
        .appendInterval(urgent ? 4.0f : 0.75f)  // a failure stays long enough to be read
        .append(moveAnchored(r, true, kNotifyHidden, 0.75f, Ease::InQuad));
    notificationSeq_.setUpdate(true)
        .onComplete([self] {
            if (scnEditor* e = self.get()) e->showingNotification = false;
        })
        .onKill([self] {
            if (scnEditor* e = self.get()) e->showingNotification = false;
        });
}

void scnEditor::ShowPopupBlocker(std::function<void()> onClickAction) {
    blockerAction_ = std::move(onClickAction);
    if (Button* b = popupBlocker.get()) {
        b->gameObject()->setActive(true);
        // As last sibling it lies over everything else under the same parent, so whatever must
        // stay clickable has to be raised after this call.
        b->transform().setAsLastSibling();
    }
}

void scnEditor::ShowPropertyHelp(bool show, Transform* location, const std::string& helpText, Vec2 customSize,
                                 const std::string& buttonText, const std::string& buttonURL) {
    // Asking for another help text while one is shown does nothing; the bubble has to be closed
    // first, and its animation finished.
    if (animatingPropertyHelp || show == showingPropertyHelp) return;
    RectTransform* box = propertyHelpContainer.get();
    RectTransform* img = propertyHelpImage.get();
    if (!box || !img) return;
    showingPropertyHelp = show;
    animatingPropertyHelp = true;
    if (Button* b = propertyHelpURLButton.get()) b->gameObject()->setActive(!buttonURL.empty());
    if (show) {
        if (Text* t = propertyHelpText.get()) t->setText(helpText);
        if (location) box->transform().setPosition(location->position());
        box->setAnchoredPosition(box->anchoredPosition() - Vec2{0, 27});
        // Only a size of zero on both axes means the default. With one axis set, the other is used
        // as given, zero included.
        const Vec2 size = (customSize.x == 0 && customSize.y == 0) ? Vec2{300, 140} : customSize;
        img->setInsetAndSizeFromParentEdge(Edge::Left, 66, size.x);
        img->setInsetAndSizeFromParentEdge(Edge::Top, 0, size.y);
        if (Button* b = propertyHelpURLButton.get(); b && !buttonURL.empty()) {
            if (Text* t = propertyHelpURLButtonText.get()) t->setText(buttonText);
            // The button is shared by all help texts. Without this, one click would also open the
            // links of those shown before.
            b->onClick.removeAllListeners();
            b->onClick.addListener([buttonURL] {
                if (auto r = desktop::openUrl(buttonURL); !r) Log::warning("Cannot open " + buttonURL + ": " + r.error);
            });
        }
    }
    Handle<scnEditor> self(this);
    tween::scale(img->transform(), show ? 1.0f : 0.0f, 0.15f)
        .setEase(show ? Ease::OutCubic : Ease::InCubic)
        .setUpdate(true)
        .onComplete([self] {
            if (scnEditor* e = self.get()) e->animatingPropertyHelp = false;
        })
        .onKill([self] {
            if (scnEditor* e = self.get()) e->animatingPropertyHelp = false;
        });
}

namespace {
// The fewest pixels an interface unit may take. With 720 units to fit, it comes into force in
// windows under 720 * 0.6 = 432 pixels high.
constexpr float kLowestEditorScale = 0.6f;
}

void scnEditor::UpdateCanvasScalerResolution(float height) {
    // At least 1 pixel each way, since a window of no height would make the divisions below fail.
    const float sw = float(std::max(1, Screen::width())), sh = float(std::max(1, Screen::height()));
    // A window too low for the editor's 720 units (640x360) would draw the
    // panels' text a few pixels high: there the interface stays at 60 % of its
    // size, and the saved scale is kept for larger windows.
    if (const float lowest = sh / kLowestEditorScale; lowest < 720) {
        // A window of 640x360 gets 360 / 0.6 = 600 units of height and 600 * 640 / 360 = 1067 of
        // width. The width follows the window's shape, so both axes scale alike.
        for (CanvasScaler* s : {canvasScaler.get(), autoCanvasScaler.get()})
            if (s) s->setReferenceResolution({lowest * sw / sh, lowest});
        return;
    }
    // More units make a smaller interface. In a window 1080 pixels high the range is 720 to 2160
    // units, that is 1.5 down to 0.5 pixels per unit.
    height = std::clamp(height, 720.0f, std::max(720.0f, 2 * sh));
    for (CanvasScaler* s : {canvasScaler.get(), autoCanvasScaler.get()})
        if (s) s->setReferenceResolution({height * sw / sh, height});
    // The clamped height is what gets saved: 3000 asked for in that same window is stored as 2160.
    Persistence::SetEditorScale(height);
}

}  // namespace zt

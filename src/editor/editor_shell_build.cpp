// Builds the editor's interface shell: its canvas and top bar, the
// file-actions and shortcuts panels, the popup window with one container per
// kind, the notification, the help bubble and the click catcher.
#include <algorithm>
#include <filesystem>

#include "core/scr_controller.h"
#include "editor/editor_look.h"
#include "editor/editor_utils.h"
#include "editor/scn_editor.h"
#include "foundation/kv_string.h"
#include "foundation/persistence.h"
#include "menus/pause_menu.h"
#include "menus/text_components_menu.h"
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

// Builds one line of the shortcuts panel. The label is the string stored under "editor.shortcuts."
// plus the entry's key. A header is that label alone, and a written-out keys text takes precedence
// over the key codes. Otherwise the combination is spelled from keyCode and its modifiers, so N
// with usingCtrl gives "ctrl-n: " (on a Mac "cmd-n: ") before the label. A second key is joined
// with " or " and shows no modifiers of its own.
std::string scrShortcutText::Text() const {
    const std::string what = KvString::Get("editor.shortcuts." + key);
    if (isHeader) return what;
    if (!keys.empty()) return keys + ": " + what;
    std::string s = editor::KvEditorUtils::KeyComboToString(usingCtrl, usingShift, keyCode);
    if (otherKeyCode != Key::None) s += " or " + editor::KvEditorUtils::KeyName(otherKeyCode);
    return s + ": " + what;
}

// Creates the objects of the shell and stores handles to them in members for the other methods to
// use. Positions are set to each panel's closed or resting place. Several texts start empty, and
// the file menu's captions with their shortcuts come from setFileButtonCaptions.
void scnEditor::buildInterface() {
    Canvas* c = controls::canvas("LevelEditorCanvas");
    c->setSortingOrder(kEditorOrder);
    levelEditorCanvas = c->gameObject();
    auto* scaler = c->gameObject()->getComponent<CanvasScaler>();
    scaler->setUiScaleMode(ScaleMode::ScaleWithScreenSize);
    // A match of 1 scales by the screen's height alone, so a wider window gives the bars more room
    // instead of larger controls.
    scaler->setMatchWidthOrHeight(1);
    canvasScaler = scaler;
    Transform* root = &c->transform();

    // Top bar: the file menu's button, the level's file name, help and settings.
    Image* bar = controls::panel(root, "TopBar", {10, 48}, kPanel);
    // The anchors span the parent's whole upper edge, so the width of 0 in setSizeDelta below
    // means "as wide as the parent" and replaces the 10 given at creation. With the pivot at the
    // top, the 48 units of height hang down from the edge.
    bar->rectTransform()->setAnchors({0, 1}, {1, 1});
    bar->rectTransform()->setPivot({0.5f, 1});
    bar->rectTransform()->setAnchoredPosition({0, 0});
    bar->rectTransform()->setSizeDelta({0, 48});
    Transform* top = &bar->transform();
    // Pins an element to a single point of its parent, so the position passed at creation becomes
    // an offset from that point. With {1, 0.5} the help button's -112 is measured leftwards from
    // the right edge; being 200 wide and centred there, it ends 12 units short of the edge.
    auto corner = [](Component* comp, Vec2 anchor) {
        auto* r = comp->gameObject()->getComponent<RectTransform>();
        r->setAnchors(anchor, anchor);
    };
    // A plain click slides the file menu in or out. With shift held, the click shows the level's
    // file in the system's file manager and leaves the menu as it is.
    buttonFileActionDropdown = button(top, "FileButton", {120, 36}, {72, 0}, [this] {
        if (Input::shift()) editor::KvEditorUtils::RevealInExplorer(levelPath());
        else ToggleFileActionsPanel();
    }, 18);
    corner(buttonFileActionDropdown.get(), {0, 0.5f});
    caption(buttonFileActionDropdown.get(), KvString::Get("editor.file"));
    filenameText = text(top, "FileName", "", 18, {700, 36}, {492, 0}, TextAnchor::MiddleLeft);
    corner(filenameText.get(), {0, 0.5f});
    // The caption is set in setFileButtonCaptions, because it carries a shortcut like the rows of
    // the file menu.
    buttonHelp = button(top, "HelpButton", {200, 36}, {-112, 0}, [this] { ShowShortcutsPanel(true); });
    corner(buttonHelp.get(), {1, 0.5f});
    fitCaption(buttonHelp.get());
    buttonSettings = button(top, "SettingsButton", {140, 36}, {-292, 0}, [] { scrController::showPauseMenu(true); });
    corner(buttonSettings.get(), {1, 0.5f});
    fitCaption(buttonSettings.get());
    caption(buttonSettings.get(), KvString::Get("editor.settings"));

    // File actions, sliding down from above the top bar.
    Image* file = controls::panel(root, "FileActions", {280, 10}, kPanel);
    RectTransform* fr = file->rectTransform();
    // Anchor and pivot are both the upper left corner, so the anchored y is the height of the
    // panel's top edge relative to the top of the screen. The open and closed positions below rely
    // on this.
    fr->setAnchors({0, 1}, {0, 1});
    fr->setPivot({0, 1});
    fileActionsPanel = file->gameObject();
    // One row of the file menu. The slot points at the member handle that receives the button,
    // which lets a single loop build the rows and also tell particular ones apart by address.
    struct Row {
        Handle<Button>* slot;
        const char* name;
        std::function<void()> action;
    };
    // The order here is the order on screen, from top to bottom. The actions capture this, so they
    // must not run after the editor is gone.
    const std::vector<Row> rows{
        {&buttonNew, "New", [this] { NewLevel(); }},
        {&buttonOpen, "Open", [this] { OpenLevel(); }},
        {&buttonOpenRecent, "OpenRecent", [this] { OpenRecent(); }},
        {&buttonOpenURL, "OpenURL", [this] { ShowPopup(true, PopupType::OpenURL, false); }},
        {&buttonSave, "Save", [this] { SaveLevel(); }},
        {&buttonSaveAs, "SaveAs", [this] { SaveLevelAs(); }},
        {&buttonExport, "Export", [this] { ShowExportWindow(); }},
        {&buttonDiscord, "Share", [this] { OpenDiscord(); }},
        {&buttonExit, "Exit", [this] { Exit(); }},
    };
    // y is the upper edge of the next row, measured down from the panel's top; the first row
    // starts 8 below it.
    float y = -8;
    for (const Row& r : rows) {
        // The address import joins the menu once it exists.
        if (r.slot == &buttonOpenURL && !openFromAddressAvailable) continue;
        // Sharing is offered only when there is an address to share at. Both skips come before y
        // moves, so a row left out leaves no gap, and its handle is not assigned.
        if (r.slot == &buttonDiscord && PauseMenu::discordUrl.empty()) continue;
        // The button is placed by its middle: 140 is half of the panel's 280, and 18 is half of
        // the row's 36. The first row therefore lies at -26 and reaches from -8 to -44.
        Button* b = button(&file->transform(), r.name, {264, 36}, {140, y - 18}, r.action);
        corner(b, {0, 1});
        if (Text* t = b->gameObject()->getComponentInChildren<Text>()) {
            t->setAlignment(TextAnchor::MiddleLeft);
            // Moves the text's left edge in by 12, so the left-aligned caption does not touch the
            // button's border.
            t->rectTransform()->setOffsetMin({12, 0});
        }
        fitCaption(b);
        *r.slot = b;
        // A row of 36 and a gap of 6.
        y -= 42;
    }
    // The height follows the number of rows actually added. Seven rows leave y at -302, which
    // gives a panel 308 high.
    fr->setSizeDelta({280, -y + 6});
    // Despite the name this is a vertical position. With seven rows it is 362, which puts the
    // bottom of the 308 high panel 54 above the screen's edge. That distance stays the same for
    // any number of rows, because both values derive from y.
    filePanelCloseWidth = -y + 60;  // out of sight above the screen
    fr->setAnchoredPosition({8, filePanelCloseWidth});
    // Leaves 4 units between the 48 high top bar and the open panel.
    filePanelOpenWidth = -52;

    // Shortcuts, rising from below: every key and gesture of the editor, in two columns.
    Image* sc = controls::panel(root, "Shortcuts", {1400, 730}, kPanel);
    RectTransform* sr = sc->rectTransform();
    sr->setAnchors({0.5f, 0}, {0.5f, 0});
    // With the pivot on the lower edge, the two heights below say where the panel's bottom lies.
    // Open, it stands 8 above the bottom of the screen. Closed at -750, its top is at -20, just
    // out of view, since the panel is 730 high. A taller panel needs a lower closed position.
    sr->setPivot({0.5f, 0});
    shortcutsPanelOpenHeight = 8;
    shortcutsPanelCloseHeight = -750;
    sr->setAnchoredPosition({0, shortcutsPanelCloseHeight});
    shortcutsPanel = sc->gameObject();
    using K = Key;
    auto combo = [](bool ctrl, bool shift, K k) { return editor::KvEditorUtils::KeyComboToString(ctrl, shift, k); };
    auto both = [](const std::string& a, const std::string& b) { return a + ", " + b; };
    auto header = [](const char* key) { return scrShortcutText{true, K::None, K::None, false, false, key, ""}; };
    // Takes shift before ctrl, the reverse of combo above, and passes them on in that order.
    // Swapping them compiles without complaint and shows the wrong modifier.
    auto line = [](K k, bool shift, bool ctrl, const char* key) {
        return scrShortcutText{false, k, K::None, shift, ctrl, key, ""};
    };
    // For mouse gestures, ranges and pairs of combinations that one key code cannot express. The
    // text is shown exactly as written.
    auto keys = [](const std::string& written, const char* key) {
        return scrShortcutText{false, K::None, K::None, false, false, key, written};
    };
    // Entries appear in this order, each under the header before it. An entry's key is the tail of
    // a string name that Text() looks up, so a new entry needs a string under "editor.shortcuts."
    // as well.
    shortcutLines = {
        header("files"),
        line(K::N, false, true, "newLevel"),
        line(K::O, false, true, "open"),
        line(K::O, true, true, "openRecent"),
        line(K::S, false, true, "save"),
        line(K::S, true, true, "saveAs"),
        line(K::U, false, true, "openAddress"),
        line(K::Escape, false, false, "fileMenu"),
        header("editing"),
        {false, K::D, K::W, false, false, "addFloor", ""},
        keys("y t v b j h n m", "moreLetters"),
        keys(both(combo(false, false, K::Space), combo(false, false, K::Tab)), "turnBack"),
        keys(both(combo(false, false, K::F5), combo(false, false, K::F7)), "polygon"),
        keys(both(combo(false, false, K::Backspace), combo(false, false, K::Delete)), "deleteFloor"),
        keys(both(combo(true, false, K::Backspace), combo(true, false, K::Delete)), "deleteRest"),
        keys(both(combo(true, false, K::C), combo(true, false, K::X)), "copyCut"),
        line(K::V, false, true, "paste"),
        line(K::V, true, true, "pasteAdd"),
        keys(both(combo(true, false, K::L), combo(true, true, K::L)), "flip"),
        keys(both(combo(true, false, K::Comma), combo(true, false, K::Period)), "rotate"),
        line(K::Slash, false, true, "rotateHalf"),
        line(K::Z, false, true, "undo"),
        line(K::Y, false, true, "redo"),
        keys("alt-drag", "altDrag"),
        header("selecting"),
        keys("click", "clickSelect"),
        keys("shift-click", "shiftClick"),
        keys(both(combo(false, false, K::LeftArrow), combo(false, false, K::RightArrow)), "prevNextFloor"),
        keys(both(combo(false, false, K::Home), combo(true, false, K::LeftArrow)), "firstFloor"),
        keys(both(combo(false, false, K::End), combo(true, false, K::RightArrow)), "lastFloor"),
        keys(both(combo(false, true, K::LeftArrow), combo(false, true, K::RightArrow)), "extendSelection"),
        keys(both(combo(true, true, K::LeftArrow), combo(true, true, K::RightArrow)), "selectToEnd"),
        line(K::Escape, false, false, "deselect"),
        header("events"),
        keys("1 - 7", "addEvent"),
        keys(both(combo(false, false, K::LeftBracket), combo(false, false, K::RightBracket)), "eventPage"),
        header("playing"),
        line(K::P, false, false, "playTest"),
        line(K::Escape, false, false, "stopTest"),
        line(K::A, false, false, "autoPlay"),
        header("view"),
        keys(both(combo(false, false, K::Equals), combo(false, false, K::Minus)), "zoom"),
        keys(both(combo(true, false, K::Equals), combo(true, false, K::Minus)), "uiSize"),
        line(K::F, false, true, "floorNumbers"),
        line(K::H, false, true, "help"),
        line(K::F1, false, false, "agreement"),
    };
    // The second column starts with the selection's header.
    std::string columns[2];
    // The column only ever moves forward: the headers "files" and "editing" stay in the first, and
    // everything from "selecting" on goes to the second. If that key is renamed, the test must
    // follow, or all lines end up in the first column.
    int column = 0;
    for (const auto& l : shortcutLines) {
        if (l.isHeader && l.key == "selecting") column = 1;
        std::string& c = columns[column];
        // A header is set in bold with an empty line before it, except at the top of a column,
        // where c is still empty and the blank line would push the two columns out of step.
        c += (l.isHeader ? std::string(c.empty() ? "" : "\n") + "<b>" + l.Text() + "</b>" : l.Text()) + "\n";
    }
    text(&sc->transform(), "Title", KvString::Get("editor.shortcuts.title"), 24, {1300, 40}, {0, 330});
    for (int i = 0; i < 2; ++i) {
        // Each column is 660 wide and centred 345 from the middle, which leaves a gap of 30
        // between them. The tall boxes end at -335, right above the guide line, whose upper edge
        // is at -336.
        Text* body = text(&sc->transform(), i == 0 ? "Lines" : "Lines2", columns[i], 15, {660, 640},
                          {i == 0 ? -345.0f : 345.0f, -15}, TextAnchor::UpperLeft);
        // Without rich text the <b> tags of the headers would be shown as plain characters.
        body->setSupportRichText(true);
    }
    // Where to read more: the bracketed words open the editor's guide.
    Text* guide = text(&sc->transform(), "Guide", KvString::Get("editor.shortcuts.guide"), 15, {1350, 24}, {0, -348},
                       TextAnchor::MiddleLeft);
    guide->setSupportRichText(true);
    addTextWithLink(*guide, constantsString("editorGuideUrl"));
    Button* close = button(&sc->transform(), "Close", {36, 36}, {-26, -26}, [this] { ShowShortcutsPanel(false); });
    corner(close, {1, 1});
    caption(close, "x");

    // The popup: a backdrop over everything and the window that slides onto it.
    Image* backdrop = controls::panel(root, "PopupPanel", {10, 10}, {0, 0, 0, 0});
    // The backdrop fills the canvas, and the window is its child, so hiding the backdrop hides the
    // window too. Its colour starts fully transparent.
    backdrop->rectTransform()->stretchToParent();
    popupPanel = backdrop->gameObject();
    Image* win = controls::panel(&backdrop->transform(), "PopupWindow", {640, 320}, {0.95f, 0.96f, 0.98f, 1});
    popupWindow = win->gameObject();
    Transform* w = &win->transform();
    // Makes the centred message of a popup, empty until a message is put in. It captures by
    // reference, which is fine only because it is used within this function and never stored in a
    // button.
    auto body2 = [&](GameObject* box, const std::string& name, int size = 18) {
        Text* t = text(&box->transform(), name, "", size, {580, 200}, {0, 40}, TextAnchor::MiddleCenter, kInk);
        t->setSupportRichText(true);
        return t;
    };
    // The shared closing action of several popups; it passes the same kind whichever of them is
    // open. It captures only this and is copied into each button, so it stays valid after this
    // function returns.
    auto hide = [this] { ShowPopup(false, PopupType::SaveBeforeSongImport, false); };

    // Each kind of popup has its own container inside the one window. Button positions are
    // measured from the middle: at x -100 and 100, two buttons of 180 have 20 between them, and at
    // y -110 they end 30 above the bottom of the 320 high window.
    savePopupContainer = container(w, "Save");
    savePopupText = body2(savePopupContainer.get(), "Text");
    popupSaveOk = button(&savePopupContainer->transform(), "Ok", {180, 40}, {-100, -110}, hide);
    // hide is captured by value because the click comes long after this function's locals are
    // gone. The save starts before the popup closes.
    popupSaveSaveAs = button(&savePopupContainer->transform(), "SaveAs", {180, 40}, {100, -110}, [this, hide] {
        SaveLevelAs();
        hide();
    });

    urlPopupContainer = container(w, "URL");
    text(&urlPopupContainer->transform(), "Text", KvString::Get("editor.dialog.openURL"), 18, {580, 60}, {0, 90},
         TextAnchor::MiddleCenter, kInk);
    levelLinkInput = controls::inputField(&urlPopupContainer->transform(), "Address", "https://", {560, 40});
    levelLinkInput->rectTransform()->setAnchoredPosition({0, 10});
    popupURLDownload = button(&urlPopupContainer->transform(), "Download", {180, 40}, {100, -110}, [] {
        Log::warning("Importing a level from an address is not available in this build");
    });
    popupURLCancel = button(&urlPopupContainer->transform(), "Cancel", {180, 40}, {-100, -110}, hide);

    copyrightPopupContainer = container(w, "Copyright");
    copyrightText = body2(copyrightPopupContainer.get(), "Text", 15);
    popupCopyrightAccept = button(&copyrightPopupContainer->transform(), "Accept", {180, 40}, {100, -110},
                                  [this] { AcceptAgreement(); });
    popupCopyrightReturn = button(&copyrightPopupContainer->transform(), "Return", {180, 40}, {-100, -110},
                                  [this] { DeclineAgreement(); });

    paramsPopupContainer = container(w, "Params");
    paramsPopupText = body2(paramsPopupContainer.get(), "Text");
    // This popup only informs, so its one button sits in the middle and is captioned as an OK
    // further down, although the member is named for cancelling.
    popupParamsCancel = button(&paramsPopupContainer->transform(), "Cancel", {180, 40}, {0, -110},
                               [this] { ShowPopup(false, PopupType::MissingExportParams, false); });

    oggPopupContainer = container(w, "Ogg");
    text(&oggPopupContainer->transform(), "Text", KvString::Get("editor.dialog.oggRequired"), 18, {580, 120},
         {0, 70}, TextAnchor::MiddleCenter, kInk);
    oggConversionBar = controls::slider(&oggPopupContainer->transform(), "Bar", {480, 20});
    oggConversionBar->rectTransform()->setAnchoredPosition({0, -30});
    oggConversionBarText = text(&oggPopupContainer->transform(), "BarText", "", 16, {480, 30}, {0, -60},
                                TextAnchor::MiddleCenter, kInk);
    popupOggCancel = button(&oggPopupContainer->transform(), "Cancel", {180, 40}, {-100, -110}, hide);
    popupOggConvert = button(&oggPopupContainer->transform(), "Convert", {180, 40}, {100, -110}, [] {
        Log::warning("Converting the song to Ogg Vorbis is not available in this build");
    });

    okPopupContainer = container(w, "Ok");
    okPopupText = body2(okPopupContainer.get(), "Text");
    popupOkOk = button(&okPopupContainer->transform(), "Ok", {180, 40}, {0, -110}, hide);

    // The export dialog: what the package will hold and where it goes.
    exportPopupContainer = container(w, "Export");
    text(&exportPopupContainer->transform(), "Text", KvString::Get("editor.dialog.exportReady"), 18, {580, 160},
         {0, 50}, TextAnchor::MiddleCenter, kInk);
    popupExportExport = button(&exportPopupContainer->transform(), "Export", {180, 40}, {100, -110},
                               [this] { ExportLevel(false); });
    popupExportCancel = button(&exportPopupContainer->transform(), "Cancel", {180, 40}, {-100, -110},
                               [this] { ShowPopup(false, PopupType::ExportLevel, false); });

    // The words the user sees come from the string table here; the names given at creation stay
    // the same in every language.
    caption(popupSaveOk.get(), KvString::Get("editor.dialog.ok"));
    caption(popupSaveSaveAs.get(), KvString::Get("editor.saveAs"));
    caption(popupURLDownload.get(), KvString::Get("editor.dialog.download"));
    caption(popupURLCancel.get(), KvString::Get("editor.dialog.cancel"));
    caption(popupCopyrightAccept.get(), KvString::Get("editor.dialog.accept"));
    caption(popupCopyrightReturn.get(), KvString::Get("editor.dialog.return"));
    caption(popupParamsCancel.get(), KvString::Get("editor.dialog.ok"));
    caption(popupOggCancel.get(), KvString::Get("editor.dialog.cancel"));
    caption(popupOggConvert.get(), KvString::Get("editor.dialog.convert"));
    caption(popupOkOk.get(), KvString::Get("editor.dialog.ok"));
    caption(popupExportExport.get(), KvString::Get("editor.dialog.export"));
    caption(popupExportCancel.get(), KvString::Get("editor.dialog.cancel"));

    // The notification, sliding in from the left edge.
    Image* note = controls::panel(root, "Notification", {270, 56}, kPanel);
    // Anchored to the lower left corner, so the sliding changes only x, from kNotifyHidden, while
    // the notice stays 80 above the bottom.
    note->rectTransform()->setAnchors({0, 0}, {0, 0});
    note->rectTransform()->setAnchoredPosition({kNotifyHidden, 80});
    // The notice's panel lets clicks through to whatever it covers.
    note->setRaycastTarget(false);
    Text* noteText = text(&note->transform(), "Text", "", 16, {254, 52}, {0, 0});
    // A long notice (what a load changed) shrinks to fit rather than losing its end.
    noteText->setResizeTextForBestFit(true);
    // Best fit picks a size between these two limits, so short notices keep the normal 16 and long
    // ones go down to 10 at the least.
    noteText->setResizeTextMinSize(10);
    noteText->setResizeTextMaxSize(16);
    notificationText = noteText;

    // The help bubble of an inspector row.
    RectTransform* help = controls::element(root, "PropertyHelp", {0, 0});
    propertyHelpContainer = help;
    Image* helpImage = controls::panel(&help->transform(), "Image", {300, 140}, kPanel);
    propertyHelpImage = helpImage->rectTransform();
    propertyHelpText = text(&helpImage->transform(), "Text", "", 14, {280, 100}, {0, 12}, TextAnchor::UpperLeft);
    // The listener given here does nothing. The button and its text are kept in members so that
    // the address and wording can be set for the property being explained.
    Button* link = button(&helpImage->transform(), "Link", {160, 28}, {0, 0}, [] {});
    link->rectTransform()->setAnchors({0.5f, 0}, {0.5f, 0});
    link->rectTransform()->setAnchoredPosition({0, 22});
    propertyHelpURLButton = link;
    propertyHelpURLButtonText = link->gameObject()->getComponentInChildren<Text>();
    // Scaled to nothing in x and y, the bubble and its children are invisible until the scale is
    // raised, without being deactivated.
    helpImage->transform().setLocalScale({0, 0, 1});

    // The click catcher over everything else.
    Button* blocker = controls::button(root, "PopupBlocker", "", {10, 10});
    blocker->rectTransform()->stretchToParent();
    // Only the colour is cleared. The image itself has to stay, since it is what receives the
    // clicks.
    if (Image* img = blocker->gameObject()->getComponent<Image>()) img->setColor({0, 0, 0, 0});
    blocker->onClick.addListener([this] {
        // The catcher goes away before the action runs, so an action that needs it again can show
        // it without having it hidden right after.
        if (Button* b = popupBlocker.get()) b->gameObject()->setActive(false);
        // The action is moved into a local first. It may then store a new blockerAction_ without
        // destroying the function that is still running.
        if (auto a = std::move(blockerAction_)) a();
    });
    // Has to start inactive, or it would swallow the first click meant for the editor.
    blocker->gameObject()->setActive(false);
    popupBlocker = blocker;
}

// Writes each caption anew from the string table instead of adding to the old one, so it can run
// again after the language or the last opened level changes.
void scnEditor::setFileButtonCaptions() {
    // Sets a label and, unless the key is None, its shortcut in a second colour: control with N
    // adds " (ctrl-n)". The text in shortcutCol opens the colour tag that is closed here, so the
    // button's text needs rich text. The modifiers come in the order control, shift.
    auto set = [](Handle<Button>& b, const std::string& key, bool control, bool shift, Key k) {
        std::string s = KvString::Get(key);
        if (k != Key::None)
            s += std::string(shortcutCol) + " (" + editor::KvEditorUtils::KeyComboToString(control, shift, k) +
                 ")</color>";
        caption(b.get(), s);
        if (Button* btn = b.get())
            if (Text* t = btn->gameObject()->getComponentInChildren<Text>()) t->setSupportRichText(true);
    };
    set(buttonNew, "editor.newLevel", true, false, Key::N);
    set(buttonOpen, "editor.open", true, false, Key::O);
    set(buttonOpenURL, "editor.openURL", true, false, Key::U);
    set(buttonSave, "editor.save", true, false, Key::S);
    set(buttonSaveAs, "editor.saveAs", true, true, Key::S);
    set(buttonHelp, "editor.help", true, false, Key::H);
    set(buttonExport, "editor.exportPackage", false, false, Key::None);
    set(buttonDiscord, "editor.shareLevels", false, false, Key::None);
    set(buttonExit, "editor.exit", false, false, Key::None);
    const std::string recent = Persistence::GetLastOpenedLevel();
    std::error_code ec;
    std::string s;
    // The error code keeps exists from throwing. A path that cannot be examined, for instance on a
    // drive that is gone, then counts as having no recent file.
    if (!recent.empty() && std::filesystem::exists(recent, ec)) {
        s = KvString::Get("editor.openRecent");
        // Only the name without folder and extension is shown: "/levels/song.txt" becomes "song".
        const std::string name = "<color=#6495ED>" + std::filesystem::path(recent).stem().string() + "</color>";
        // Replaces the first "[file]", 6 characters long, wherever the translation puts it. A
        // translation without it is shown as it stands, without a name.
        if (size_t p = s.find("[file]"); p != std::string::npos) s.replace(p, 6, name);
    } else {
        s = KvString::Get("editor.noRecentFile");
    }
    s += std::string(shortcutCol) + " (" + editor::KvEditorUtils::KeyComboToString(true, true, Key::O) + ")</color>";
    // This caption is put together by hand because set takes a string name, and here the text
    // already holds the file's name.
    caption(buttonOpenRecent.get(), s);
    if (Button* b = buttonOpenRecent.get())
        if (Text* t = b->gameObject()->getComponentInChildren<Text>()) t->setSupportRichText(true);
}

}  // namespace zt

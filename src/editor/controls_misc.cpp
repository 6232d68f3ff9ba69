// Colour, file, rating and export controls.
#include <filesystem>

#include "editor/artist_services.h"
#include "editor/colour_picker.h"
#include "editor/editor_look.h"
#include "editor/editor_utils.h"
#include "editor/inspector.h"
#include "editor/scn_editor.h"
#include "foundation/kv_constants.h"
#include "foundation/kv_string.h"
#include "foundation/kv_utils.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"

namespace zt {

using namespace zt::platform;
using namespace zt::platform::ui;
using namespace zt::editor_look;

namespace {

// The file control matches names exactly here to choose its picker, its save prompt and its
// refresh. An image property missing from this list would get the song's save prompt and no
// picker, and clearing it would refresh no sprites.
bool isImageProperty(const std::string& n) {
    return n == "bgImage" || n == "decorationImage" || n == "previewImage" || n == "previewIcon" ||
           n == "artistPermission";
}

// An empty string passes, so the caller has to check the length as well, as Validate does with its
// test for 6 or 8 characters.
bool allHex(const std::string& s) {
    // std::isxdigit is undefined for negative values, and a char from non-ASCII text can be
    // negative, hence the cast.
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

// Colour control.

void PropertyControl_Color::setText(const std::string& s) {
    if (InputField* f = inputField.get()) f->setTextWithoutNotify(s);
    if (Image* img = sample.get()) img->setColor(KvUtils::HexToColor(s));
}

// Works out the text the property may hold without touching the field or the event. Usable input
// wins, then the colour already stored in the event, then the property's default, and finally
// white.
std::string PropertyControl_Color::Validate() const {
    const std::string in = inputField ? inputField->text() : std::string();
    if (!propertyInfo) return in;
    if (propertyInfo->type != zt::PropertyType::Color) {
        Log::error("propertyInfo.type is not PropertyType.Color");
        return {};
    }
    // With color_usesAlpha off, "ff8800cc" is cut to "ff8800"; with it on, all eight digits stay.
    // Six digits pass unchanged either way, because substr stops at the end of the string.
    if (allHex(in) && (in.size() == 6 || in.size() == 8))
        return in.substr(0, propertyInfo->color_usesAlpha ? 8 : 6);
    // A text that is no colour is refused: the property keeps the colour it has.
    if (const LevelEvent* e = boundEvent())
        if (const PropertyValue* v = e->data.find(propertyInfo->name))
            if (const std::string* old = As<std::string>(*v); old && !old->empty()) return *old;
    // Reached when no event is bound, or when its stored value is missing, empty or not a string.
    const std::string* d = As<std::string>(propertyInfo->value_default);
    return d ? *d : "ffffff";
}

void PropertyControl_Color::ValidateInput() {
    if (InputField* f = inputField.get()) f->setTextWithoutNotify(Validate());
}

// The field spans from the left edge to w/2 - 56 and the swatch fills the last 50 units, which
// leaves a gap of 6. The swatch opens the picker even when addListener is false; only the
// end-of-edit listener depends on that flag.
void PropertyControl_Color::Setup(bool addListener) {
    const float w = PropertiesPanel::controlWidth;
    InputField* f = controls::inputField(&transform(), "Input", "", {w - 56, 28});
    RectTransform::of(f->gameObject())->setAnchoredPosition({-28, 0});
    f->setCharacterLimit(8);
    InspectorFieldLook(f);
    inputField = f;
    // The listeners hold a handle instead of a raw pointer and look the control up on each call,
    // so a click after the control is destroyed does nothing.
    Handle<PropertyControl_Color> self(this);
    Button* swatch = button(&transform(), "Sample", {50, 28}, {w / 2 - 25, 0}, [self] {
        if (PropertyControl_Color* c = self.get()) c->ShowColorPicker();
    });
    sample = swatch->gameObject()->getComponent<Image>();
    if (addListener)
        f->onEndEdit.addListener([self](const std::string&) {
            if (PropertyControl_Color* c = self.get()) c->OnEndEdit();
        });
}

void PropertyControl_Color::ShowColorPicker() {
    if (scnEditor* ed = scnEditor::instance())
        if (KvColorPickerPopup* p = ed->colorPickerPopup.get()) p->Show(this);
}

void PropertyControl_Color::OnEndEdit() {
    if (!propertyInfo) return;
    const std::string name = propertyInfo->name;
    // The colour is stored as a string, which is the form Validate looks for when it falls back to
    // the old value. The swatch is repainted from that same string, so the two agree.
    edit(Snapshot | CheckInput | Refresh | ApplyFloors, [this, name](LevelEvent& e) {
        const std::string s = inputField ? inputField->text() : std::string();
        e.Set(name, s);
        if (Image* img = sample.get()) img->setColor(KvUtils::HexToColor(s));
    });
}

// File control.

std::string PropertyControl_File::text() const { return inputField ? inputField->text() : std::string(); }

// The field ends at w/2 - 48 and the 44-unit browse button sits flush right, leaving a gap of 4.
// The bool parameter is ignored: the button and the right click are wired up on every call.
void PropertyControl_File::Setup(bool) {
    {
        const float w = PropertiesPanel::controlWidth;
        InputField* f = controls::inputField(&transform(), "Input", "", {w - 48, 28});
        RectTransform::of(f->gameObject())->setAnchoredPosition({-24, 0});
        // Typing is blocked, so the name changes only through the picker, a right click or
        // setText.
        f->setReadOnly(true);
        InspectorFieldLook(f);
        inputField = f;
        Handle<PropertyControl_File> self(this);
        button = editor_look::button(&transform(), "Browse", {44, 28}, {w / 2 - 22, 0}, [self] {
            if (PropertyControl_File* c = self.get()) c->BrowseFile();
        }, 12);
        caption(button.get(), "...");
        // A right click on the field clears it.
        struct RightClick : Component, PointerClickHandler {
            Handle<PropertyControl_File> owner;
            void onPointerClick(PointerEventData& e) override {
                if (e.button == PointerButton::Right)
                    if (PropertyControl_File* c = owner.get()) c->OnRightClick();
            }
        };
        f->gameObject()->addComponent<RightClick>()->owner = self;
    }
}

// Keeps filename in step with the field. UsePickedFile compares a new pick with filename, so a
// stale value there would make it skip or repeat an import.
void PropertyControl_File::setText(const std::string& s) {
    if (InputField* f = inputField.get()) f->setTextWithoutNotify(s);
    filename = s;
}

// Picks the rebuild that matches the type of the bound event. Both callers store the new image
// name in the event first, so the rebuild comes after the change.
void PropertyControl_File::refreshAfterImage() {
    scnEditor* ed = scnEditor::instance();
    CustomLevel* c = ed ? ed->customLevel() : nullptr;
    LevelEvent* e = boundEvent();
    if (!c || !e) return;
    if (e->eventType == LevelEventType::AddDecoration) c->UpdateDecorationSprites();
    else if (e->eventType == LevelEventType::BackgroundSettings) c->SetBackground();
    else c->UpdateBackgroundSprites();
}

void PropertyControl_File::BrowseFile() {
    scnEditor* ed = scnEditor::instance();
    LevelEvent* e = boundEvent();
    if (!ed || !e || !propertyInfo) return;
    using U = editor::KvEditorUtils;
    const std::string name = propertyInfo->name;
    const bool image = isImageProperty(name);
    // A level without a path has not been saved yet, so the user gets a prompt to save it, worded
    // for the kind of file, and no picker opens.
    if (ed->levelPath().empty()) {
        ed->ShowPopup(true,
                      image ? scnEditor::PopupType::SaveBeforeImageImport
                      : name == "bgVideo" ? scnEditor::PopupType::SaveBeforeVideoImport
                                          : scnEditor::PopupType::SaveBeforeSongImport,
                      false);
        return;
    }
    // The answer may come on a later frame: the control may be gone by then.
    Handle<PropertyControl_File> self(this);
    // Only the handle is captured. UsePickedFile looks up the editor, the event and the property
    // again, because each may have changed while the picker was open.
    auto done = [self](std::optional<std::string> picked) {
        if (PropertyControl_File* c = self.get()) c->UsePickedFile(picked);
    };
    // A property that matches none of these names opens no picker.
    if (name == "songFilename") U::ShowFileSelectorForAudio("Import Song", -1, done);
    else if (image) U::ShowFileSelectorForImage("Import Image", -1, done);
    else if (name == "bgVideo") U::ShowFileSelectorForVideo("Import Video", -1, done);
}

void PropertyControl_File::UsePickedFile(const std::optional<std::string>& picked) {
    scnEditor* ed = scnEditor::instance();
    LevelEvent* e = boundEvent();
    if (!ed || !e || !propertyInfo) return;
    const std::string name = propertyInfo->name;
    const bool image = isImageProperty(name);
    // No value or an empty name means nothing was picked, and everything stays as it was.
    if (!picked || picked->empty()) return;
    if (*picked == filename) {
        Log::info("Old filename and new one are the same.");
        return;
    }
    filename = *picked;
    // A song in Ogg form is stored at once, while another format first goes through the conversion
    // popup. Images refresh only the sprites or background they belong to; other files make the
    // level reload its assets.
    if (name == "songFilename") {
        ToggleOthersEnabled();
        if (std::filesystem::path(filename).extension() == ".ogg") {
            // The event must hold the new name before UpdateSongAndLevelSettings is called.
            e->Set(name, filename);
            inputField->setTextWithoutNotify(filename);
            ed->UpdateSongAndLevelSettings();
        } else {
            // The picker hands back the name inside the level's folder; the conversion reads the file there.
            ed->songToConvert = LevelData::ResolveLevelFile(ed->levelPath(), filename).value_or(filename);
            ed->ShowPopup(true, scnEditor::PopupType::OggEncode, false);
        }
    } else if (image) {
        e->Set(name, filename);
        inputField->setTextWithoutNotify(filename);
        ToggleOthersEnabled();
        refreshAfterImage();
    } else {
        e->Set(name, filename);
        inputField->setTextWithoutNotify(filename);
        if (CustomLevel* c = ed->customLevel()) c->ReloadAssets();
        ToggleOthersEnabled();
    }
}

// Clears the file name in the control, the event and the field, then runs the refresh for that
// kind of property. If the event holds no name already, it returns early and nothing is reloaded.
void PropertyControl_File::OnRightClick() {
    LevelEvent* e = boundEvent();
    scnEditor* ed = scnEditor::instance();
    if (!e || !ed || !propertyInfo) return;
    const std::string name = propertyInfo->name;
    if (e->GetString(name).empty()) return;
    filename.clear();
    e->Set(name, std::string());
    if (inputField) inputField->setTextWithoutNotify("");
    ToggleOthersEnabled();
    if (name == "songFilename") {
        ed->levelData().songSettings.Set("songFilename", std::string());
        ed->UpdateSongAndLevelSettings();
    } else if (isImageProperty(name)) {
        refreshAfterImage();
    } else if (name == "bgVideo") {
        if (CustomLevel* c = ed->customLevel()) c->ReloadAssets();
    }
}

// Rating control.

void PropertyControl_Rating::Setup(bool) {
    {
        Handle<PropertyControl_Rating> self(this);
        // Ten equal columns centred on the control. For a controlWidth of 300, w is 30 and the
        // centres run from -135 to 135 in steps of 30; each button is 2 units narrower than its
        // column.
        const float w = PropertiesPanel::controlWidth / 10;
        for (int k = 0; k < 10; ++k) {
            Button* b = button(&transform(), "Star" + std::to_string(k + 1), {w - 2, 18},
                               {-PropertiesPanel::controlWidth / 2 + w / 2 + w * float(k), 0}, [self, k] {
                                   if (PropertyControl_Rating* c = self.get()) c->SetInt(k + 1);
                               });
            buttons.emplace_back(b);
            stars.emplace_back(b->gameObject()->getComponent<Image>());
        }
    }
}

// The whole string has to be a number: "7" lights seven stars, while "7a" and an empty string
// count as 0 and light none.
void PropertyControl_Rating::setText(const std::string& s) {
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    UpdateStars(end && *end == 0 && !s.empty() ? int(v) : 0);
}

void PropertyControl_Rating::UpdateStars(int val) {
    const KvConstants& k = KvConstants::data();
    // The upper bounds are inclusive: 3 is still easy, 6 medium and 9 hard, and anything above
    // takes the hardest colour. All lit stars share the one colour, so going from 6 to 7 recolours
    // the first six too.
    const Color band = val <= 3 ? k.difficultyEasy : val <= 6 ? k.difficultyMedium : val <= 9 ? k.difficultyHard
                                                                                          : k.difficultyHardest;
    for (size_t i = 0; i < stars.size(); ++i)
        if (Image* img = stars[i].get()) img->setColor(int(i) + 1 <= val ? band : Color::black());
}

// Stores the rating as an int32_t and repaints the stars directly, since Refresh is not among the
// flags passed to edit.
void PropertyControl_Rating::SetInt(int val) {
    if (!propertyInfo) return;
    const std::string name = propertyInfo->name;
    edit(Snapshot, [this, name, val](LevelEvent& e) {
        score = val;
        e.Set(name, int32_t(val));
    });
    UpdateStars(val);
}

// Export control.

void PropertyControl_Export::Setup(bool) {
    Handle<PropertyControl_Export> self(this);
    exportButton = button(&transform(), "Export", {PropertiesPanel::controlWidth, 28}, {0, 0}, [self] {
        if (PropertyControl_Export* c = self.get()) c->ShowExport();
    }, 14);
    buttonText = exportButton->gameObject()->getComponentInChildren<Text>();
    if (Text* t = buttonText.get()) t->setText(KvString::Get("editor.export"));
}

// Opens the export window, loading the artist list first if it is needed. With the list already
// there, or no web services to load it from, the window opens at once.
void PropertyControl_Export::ShowExport() {
    scnEditor* ed = scnEditor::instance();
    EditorWebServices* ws = ed ? ed->webServices.get() : nullptr;
    if (!ed) return;
    if (!ws || EditorWebServices::artists) {
        ed->ShowExportWindow();
        return;
    }
    // The caption shows the wait, and the callback below puts the normal one back before it opens
    // the window.
    if (Text* t = buttonText.get()) t->setText(KvString::Get("status.loading"));
    Handle<PropertyControl_Export> self(this);
    ws->LoadAllArtists([self] {
        PropertyControl_Export* c = self.get();
        // If the control was destroyed during the load, the answer is dropped and no window opens.
        if (!c) return;
        if (Text* t = c->buttonText.get()) t->setText(KvString::Get("editor.export"));
        if (scnEditor* e = scnEditor::instance()) e->ShowExportWindow();
    });
}

}  // namespace zt

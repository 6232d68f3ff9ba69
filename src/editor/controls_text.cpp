// Text, vector, tile and choice controls.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "core/scr_floor.h"
#include "core/scr_misc.h"
#include "editor/editor_look.h"
#include "editor/inspector.h"
#include "editor/scn_editor.h"
#include "foundation/kv_string.h"
#include "foundation/kv_utils.h"
#include "levels/property_value.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"

namespace zt {

using namespace zt::platform;
using namespace zt::platform::ui;
using namespace zt::editor_look;

namespace {

InputField* field(Transform* parent, const std::string& name, Vec2 size, Vec2 pos) {
    InputField* f = controls::inputField(parent, name, "", size);
    RectTransform::of(f->gameObject())->setAnchoredPosition(pos);
    if (Text* t = f->textComponent()) t->setFontSize(14);
    InspectorFieldLook(f);
    return f;
}

// Accepts a whole int32_t with spaces around it and an optional plus sign: " +12 " gives 12. Empty
// text, "12.5", "12a" and numbers out of range give no value, so each caller picks its own
// fallback.
std::optional<int32_t> parseInt(const std::string& s) {
    int32_t v = 0;
    const char* b = s.data();
    const char* e = b + s.size();
    while (b < e && *b == ' ') ++b;
    while (e > b && e[-1] == ' ') --e;
    // std::from_chars accepts a minus sign but not a plus, so the plus is skipped by hand.
    if (b < e && *b == '+') ++b;
    auto [p, ec] = std::from_chars(b, e, v);
    // p != e catches trailing characters that from_chars would otherwise leave unread without an
    // error.
    if (ec != std::errc() || p != e || b == e) return std::nullopt;
    return v;
}

// An angle offset lies within the turn the selected floor makes, in whole
// degrees (halves to even).
float clampAngleOffset(float v) {
    // Without a selected floor there is no turn to measure against, and the value passes through
    // unchanged.
    scnEditor* ed = scnEditor::instance();
    scrFloor* f = ed ? ed->selectedFloor.get() : nullptr;
    if (!f) return v;
    const double moved = scrMisc::GetAngleMoved(float(f->entryangle), float(f->exitangle), !f->isCCW);
    // Converts radians to degrees. A half turn gives a limit of 180, so 200 becomes 180 and -10
    // becomes 0.
    const float limit = float(std::nearbyint(moved * 57.29578));
    return std::clamp(v, 0.0f, limit);
}

std::string shortFloat(float f) { return ValueToText(PropertyValue(f)); }

// Returns an empty string when there is no property or no unit. The Setup methods test for that to
// decide whether to make room for a label.
std::string unitText(const PropertyInfo* p) {
    return p && !p->unit.empty() ? KvString::Get("editor.unit." + p->unit) : std::string();
}

}  // namespace

// Text control.

void PropertyControl_Text::setText(const std::string& s) {
    if (InputField* f = inputField.get()) f->setTextWithoutNotify(s);
    // The artist search follows every text the field gets.
    if (propertyInfo && propertyInfo->name == "artist")
        if (scnEditor* ed = scnEditor::instance(); ed && ed->settingsPanel) {
            // A value the program shows is no edit: it writes nothing and opens no list.
            InspectorPanel* p = ed->settingsPanel.get();
            // The old value is saved and put back, not simply set to false, so a call made while
            // the panel is already being shown does not end that state early.
            const bool was = p->showingPanel;
            p->showingPanel = true;
            p->ToggleArtistPopup(s, transform().position().y, this);
            p->showingPanel = was;
        }
}

// Returns the text the field should show. Numbers are parsed, limited by the property and written
// out again; text that is no number is logged and replaced by the default. Other types come back
// unchanged.
std::string PropertyControl_Text::Validate() const {
    const std::string in = inputField ? inputField->text() : std::string();
    if (!propertyInfo) return in;
    const PropertyInfo& p = *propertyInfo;
    if (p.type == zt::PropertyType::Int || p.type == zt::PropertyType::Tile) {
        if (auto v = parseInt(in)) return std::to_string(p.Validate(*v));
        Log::warning("[" + p.name + "] Invalid int value: " + in);
        if (const int32_t* d = As<int32_t>(p.value_default)) return std::to_string(*d);
        // A tile property's default is a TileRef, not an int32_t, so the lookup above finds
        // nothing for it and the offset is taken from here.
        if (const TileRef* t = As<TileRef>(p.value_default)) return std::to_string(t->offset);
        return "0";
    }
    if (p.type == zt::PropertyType::Float) {
        if (auto v = ParseFloatText(in)) return shortFloat(p.Validate(*v));
        Log::warning("[" + p.name + "] Invalid float value: " + in);
        const float* d = As<float>(p.value_default);
        return shortFloat(d ? *d : 0.0f);
    }
    return in;
}

void PropertyControl_Text::ValidateInput() {
    if (InputField* f = inputField.get()) f->setTextWithoutNotify(Validate());
}

// A unit label takes 44 units on the right. The input shrinks by that much and moves left by 22,
// which keeps its left edge in place.
void PropertyControl_Text::Setup(bool addListener) {
    const std::string u = unitText(propertyInfo);
    const float w = u.empty() ? PropertiesPanel::controlWidth : PropertiesPanel::controlWidth - 44;
    // PropertyControl_Tile creates the input itself, with its own size, before it calls this
    // method; that one must be kept.
    if (!inputField) inputField = field(&transform(), "Input", {w, 28}, {-(PropertiesPanel::controlWidth - w) / 2, 0});
    if (!u.empty()) unit = editor_look::text(&transform(), "Unit", u, 12, {42, 28}, {PropertiesPanel::controlWidth / 2 - 21, 0});
    if (!addListener || !propertyInfo) return;
    Handle<PropertyControl_Text> self(this);
    if (propertyInfo->name == "artist") {
        // The artist field reacts to each change of its text, not just the end of an edit, so the
        // popup follows the typing. OnEndEdit returns at once for this property.
        inputField->onValueChanged.addListener([self](const std::string& s) {
            PropertyControl_Text* c = self.get();
            scnEditor* ed = scnEditor::instance();
            if (!c || !ed || !ed->settingsPanel) return;
            ed->settingsPanel->ToggleArtistPopup(s, c->transform().position().y, c);
            c->ToggleOthersEnabled();
        });
    }
    inputField->onEndEdit.addListener([self](const std::string&) {
        if (PropertyControl_Text* c = self.get()) c->OnEndEdit();
    });
}

void PropertyControl_Text::OnEndEdit() {
    if (!propertyInfo || propertyInfo->name == "artist") return;
    const PropertyInfo* p = propertyInfo;
    // The text is parsed again here and stored in the property's own type. Text that does not
    // parse at this point is stored as 0, while Validate would give the default.
    edit(Snapshot | CheckInput | ReEnable | Refresh | ApplyFloors, [this, p](LevelEvent& e) {
        const std::string s = inputField ? inputField->text() : std::string();
        switch (p->type) {
            case zt::PropertyType::Int: e.Set(p->name, parseInt(s).value_or(0)); break;
            case zt::PropertyType::Float: {
                float v = ParseFloatText(s).value_or(0.0f);
                if (p->name == "angleOffset") v = clampAngleOffset(v);
                e.Set(p->name, v);
                break;
            }
            case zt::PropertyType::Tile: {
                // The stored tile is read first so that relativeTo survives; this field owns only
                // the offset.
                TileRef t = e.GetTile(p->name);
                t.offset = parseInt(s).value_or(0);
                e.Set(p->name, t);
                break;
            }
            default: e.Set(p->name, s); break;
        }
    });
    // The field shows the clamped angle.
    if (p->name == "angleOffset")
        if (InspectorPanel* ip = panel(); ip && ip->floorPanel && ip->selectedEventOwner)
            ip->ShowPanelOfEvent(ip->selectedEventOwner);
}

// Vector control.

std::string PropertyControl_Vector2::Validate(const std::string& x, const std::string& y, bool returnX) const {
    // The two numbers are checked as a pair, because the property limits a whole Vec2. If either
    // fails to parse, both start from 0: "3" and "abc" give (0, 0) before the limits apply.
    const auto px = ParseFloatText(x), py = ParseFloatText(y);
    Vec2 v{0, 0};
    if (px && py) v = {*px, *py};
    else Log::warning("Invalid coordinates: " + x + ", " + y);
    if (propertyInfo) v = propertyInfo->Validate(v);
    return shortFloat(returnX ? v.x : v.y);
}

std::string PropertyControl_Vector2::text() const {
    const std::string x = inputX ? inputX->text() : "", y = inputY ? inputY->text() : "";
    return "(" + Validate(x, y, true) + ", " + Validate(x, y, false) + ")";
}

void PropertyControl_Vector2::setText(const std::string& s) {
    const Vec2 v = KvUtils::StringToVector2(s);
    if (InputField* f = inputX.get()) f->setTextWithoutNotify(shortFloat(v.x));
    if (InputField* f = inputY.get()) f->setTextWithoutNotify(shortFloat(v.y));
}

void PropertyControl_Vector2::ValidateInput() {
    if (!inputX || !inputY) return;
    // The second call sees the X text that the first has just written. With "abc" and "5" and no
    // limits, X becomes 0, and then "0" and "5" parse together, so Y stays 5.
    inputX->setTextWithoutNotify(Validate(inputX->text(), inputY->text(), true));
    inputY->setTextWithoutNotify(Validate(inputX->text(), inputY->text(), false));
}

void PropertyControl_Vector2::Setup(bool addListener) {
    const std::string u = unitText(propertyInfo);
    const float half = PropertiesPanel::controlWidth / 2;
    // With a unit, each input gives up 28 units and moves left by 14, so its left edge stays put
    // and its right edge meets the 30-unit label.
    const float w = u.empty() ? half - 4 : half - 32;
    inputX = field(&transform(), "InputX", {w, 28}, {-half / 2 - (half - 4 - w) / 2, 0});
    inputY = field(&transform(), "InputY", {w, 28}, {half / 2 - (half - 4 - w) / 2, 0});
    if (!u.empty()) {
        editor_look::text(&transform(), "UnitX", u, 10, {30, 28}, {-15, 0});
        editor_look::text(&transform(), "UnitY", u, 10, {30, 28}, {half - 15, 0});
    }
    if (!addListener) return;
    Handle<PropertyControl_Vector2> self(this);
    // Both inputs share one handler: finishing either of them stores the whole vector.
    for (InputField* f : {inputX.get(), inputY.get()})
        f->onEndEdit.addListener([self](const std::string&) {
            if (PropertyControl_Vector2* c = self.get()) c->SetVectorVals();
        });
}

void PropertyControl_Vector2::SetVectorVals() {
    if (!propertyInfo) return;
    // The floors are applied again only when the vector belongs to a PositionTrack event.
    const bool positionTrack = boundEvent() && boundEvent()->eventType == LevelEventType::PositionTrack;
    const std::string name = propertyInfo->name;
    edit(Snapshot | CheckInput | ReEnable | Refresh | (positionTrack ? ApplyFloors : 0), [this, name](LevelEvent& e) {
        // Each component falls back to 0 by itself here, so one bad input does not reset the
        // other.
        e.Set(name, Vec2{ParseFloatText(inputX->text()).value_or(0), ParseFloatText(inputY->text()).value_or(0)});
    });
}

// Tile control.

void PropertyControl_Tile::Setup(bool addListener) {
    // The number takes 62 units, followed by a gap of 4, and three buttons share the rest. For a
    // controlWidth of 306, bw is 80 and the buttons sit at -80, 0 and 80 within their group.
    const float numW = 62, bw = (PropertiesPanel::controlWidth - numW - 4) / 3;
    RectTransform* nr = controls::element(&transform(), "Number", {numW, 28});
    nr->setAnchoredPosition({-PropertiesPanel::controlWidth / 2 + numW / 2, 0});
    auto* num = nr->gameObject()->addComponent<PropertyControl_Text>();
    // These fields must be set before Setup runs, since it reads propertyInfo for the unit and
    // adds no listeners without it.
    num->propertyInfo = propertyInfo;
    num->propertiesPanel = propertiesPanel;
    num->inputField = field(&nr->transform(), "Input", {numW, 28}, {0, 0});
    num->Setup(addListener);
    inputField = num;
    RectTransform* tr = controls::element(&transform(), "RelativeTo", {bw * 3, 28});
    tr->setAnchoredPosition({PropertiesPanel::controlWidth / 2 - bw * 1.5f, 0});
    auto* choice = tr->gameObject()->addComponent<PropertyControl_Toggle>();
    choice->propertyInfo = propertyInfo;
    choice->propertiesPanel = propertiesPanel;
    choice->forTile = true;
    // The strings must match the names of TileRelativeTo: SelectVar turns them into the enum, and
    // setText compares them with enumName to find the button to light.
    choice->enumValList = {"ThisTile", "Start", "End"};
    Handle<PropertyControl_Toggle> hc(choice);
    int k = 0;
    for (const std::string& m : choice->enumValList) {
        Button* b = button(&tr->transform(), m, {bw - 2, 28}, {-bw + bw * float(k), 0}, [hc, m] {
            if (PropertyControl_Toggle* c = hc.get()) c->SelectVar(m);
        }, 11);
        caption(b, KvString::Get("enum.TileRelativeTo." + m));
        // EnumSetup is not called for this choice. Filling the map here is what makes setText and
        // SelectVar repaint these buttons.
        choice->buttons[m] = b;
        ++k;
    }
    buttonsToggle = choice;
}

std::string PropertyControl_Tile::text() const {
    return "(" + (inputField ? inputField->Validate() : "0") + ", " + (buttonsToggle ? buttonsToggle->selected : "") +
           ")";
}

void PropertyControl_Tile::setText(const std::string& s) {
    // Text that cannot be read as a tile shows a default TileRef.
    const TileRef t = StringToTile(s).value_or(TileRef{});
    if (inputField) inputField->setText(std::to_string(t.offset));
    if (buttonsToggle) buttonsToggle->setText(std::string(enumName(t.relativeTo)));
}

void PropertyControl_Tile::SetEnabled(bool enabled) {
    PropertyControl::SetEnabled(enabled);
    // The inner choice keeps its highlighted button's dark label.
    if (buttonsToggle) buttonsToggle->setText(buttonsToggle->selected);
}

// Choice control.

void PropertyControl_Toggle::EnumSetup(const std::string& enumTypeString, const std::vector<std::string>& enumVals) {
    enumValList = enumVals;
    Handle<PropertyControl_Toggle> self(this);
    const float total = PropertiesPanel::controlWidth;
    // One or two values become buttons side by side, three or more a dropdown. Only one of the two
    // is built, and setText tells them apart by whether the buttons map is empty.
    if (enumVals.size() < 3) {
        const float w = enumVals.empty() ? total : total / float(enumVals.size());
        for (size_t k = 0; k < enumVals.size(); ++k) {
            const std::string v = enumVals[k];
            Button* b = button(&transform(), v, {w - 2, 28}, {-total / 2 + w / 2 + w * float(k), 0}, [self, v] {
                if (PropertyControl_Toggle* c = self.get()) c->SelectVar(v);
            }, 13);
            caption(b, enumTypeString == "Bool" ? KvString::Get("editor." + v) : KvString::GetEnumValue(enumTypeString, v));
            buttons[v] = b;
            SetButtonEnabled(b, false);
        }
        return;
    }
    std::vector<std::string> labels;
    // The labels keep the order of enumValList, because the dropdown reports an index that is used
    // to look up the value there.
    for (const std::string& v : enumVals) labels.push_back(KvString::GetEnumValue(enumTypeString, v));
    Dropdown* d = controls::dropdown(&transform(), "Dropdown", labels, {total, 28});
    d->style().itemHeight = 22;
    // Room for sixteen rows of 22 units plus 8 more, 360 in all.
    d->style().maxListHeight = 22 * 16 + 8;
    dropdown = d;
    InspectorDropdownLook(d);
    d->onValueChanged.addListener([self](int i) {
        PropertyControl_Toggle* c = self.get();
        if (c && i >= 0 && i < int(c->enumValList.size())) c->SelectVar(c->enumValList[size_t(i)]);
    });
}

void PropertyControl_Toggle::SetButtonEnabled(Button* b, bool enabled) {
    if (!b) return;
    if (Image* img = b->gameObject()->getComponent<Image>())
        img->setColor(enabled ? Color{1, 1, 1, 1} : Color{0.32f, 0.34f, 0.42f, 1});
    if (Text* t = b->gameObject()->getComponentInChildren<Text>()) t->setColor(enabled ? Color::black() : Color::white());
}

// Shows a value without storing it in the event. A name that matches nothing leaves every button
// unlit, or the dropdown on its earlier entry, but selected still takes the text.
void PropertyControl_Toggle::setText(const std::string& s) {
    selected = s;
    if (!buttons.empty()) {
        for (auto& [name, b] : buttons) SetButtonEnabled(b.get(), name == s);
        return;
    }
    if (Dropdown* d = dropdown.get()) {
        // While this is set SelectVar returns at once, so showing a value cannot turn into an
        // edit.
        settingText = true;
        for (size_t i = 0; i < enumValList.size(); ++i)
            if (enumValList[i] == s) d->setValueWithoutNotify(int(i));
        settingText = false;
    }
}

// Buttons and dropdown both end up here with the value's name, which is converted to the type the
// property stores.
void PropertyControl_Toggle::SelectVar(const std::string& var) {
    if (settingText || !propertyInfo) return;
    const PropertyInfo* p = propertyInfo;
    const bool tile = forTile;
    edit(Snapshot | ReEnable | Refresh | ApplyFloors, [this, p, tile, var](LevelEvent& e) {
        for (auto& [name, b] : buttons) SetButtonEnabled(b.get(), name == var);
        selected = var;
        if (tile) {
            // Only relativeTo is replaced; the offset from the number field is carried over.
            TileRef t = e.GetTile(p->name);
            t.relativeTo = enumFromName<TileRelativeTo>(var).value_or(TileRelativeTo::ThisTile);
            e.Set(p->name, t);
        } else if (p->type == zt::PropertyType::Bool) {
            e.Set(p->name, var == "True");
        } else if (p->enumType) {
            int v = 0;
            // A name the enum does not know leaves the stored value alone.
            if (p->enumType->parseExact(var, v)) e.Set(p->name, EnumValue{p->enumType, v});
        }
    });
}

}  // namespace zt

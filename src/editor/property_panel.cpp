// Inspector pages: building the rows from a schema entry, showing an event's
// values, the enabling conditions and the edit rule every control runs.
#include <cmath>
#include <cstdio>

#include "editor/artist_services.h"
#include "editor/editor_look.h"
#include "editor/inspector.h"
#include "editor/scn_editor.h"
#include "foundation/kv_string.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"

namespace zt {

using namespace zt::platform;
using namespace zt::platform::ui;
using namespace zt::editor_look;

namespace {

// Hangs a new control of type T on an element that fills its parent. The control comes back
// without propertyInfo or propertiesPanel; Init fills those in before it calls Setup.
template <class T> T* makeControl(Transform* parent) {
    RectTransform* r = controls::element(parent, "Control", {PropertiesPanel::controlWidth, 30});
    r->stretchToParent();
    auto* c = r->gameObject()->addComponent<T>();
    c->ownRect = r;
    return c;
}

// Types that are edited the same way share a control: Bool is a two-value choice, and Int, Float
// and String are all text fields. A type with no case gives null, which the caller has to test.
PropertyControl* createControl(zt::PropertyType type, Transform* parent) {
    switch (type) {
        case zt::PropertyType::Bool:
        case zt::PropertyType::Enum: return makeControl<PropertyControl_Toggle>(parent);
        case zt::PropertyType::Int:
        case zt::PropertyType::Float:
        case zt::PropertyType::String: return makeControl<PropertyControl_Text>(parent);
        case zt::PropertyType::Color: return makeControl<PropertyControl_Color>(parent);
        case zt::PropertyType::File: return makeControl<PropertyControl_File>(parent);
        case zt::PropertyType::Vector2: return makeControl<PropertyControl_Vector2>(parent);
        case zt::PropertyType::Tile: return makeControl<PropertyControl_Tile>(parent);
        case zt::PropertyType::Export: return makeControl<PropertyControl_Export>(parent);
        case zt::PropertyType::Rating: return makeControl<PropertyControl_Rating>(parent);
        default: return nullptr;
    }
}

// Relative difference below one millionth, with a floor for values near zero.
bool approximately(float a, float b) {
    // With 100 and 100.00005 the difference is about 0.00005 and the limit 0.0001, so they match.
    // The fixed floor lets 0 match 0; without it the strict test would read 0 < 0 and fail.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8 * 1.17549435e-38f);
}

}  // namespace

// Can be applied again to the same field, since the mask is added only when none is there. A null
// field is ignored.
void InspectorFieldLook(InputField* f) {
    if (!f) return;
    if (Image* img = f->gameObject()->getComponent<Image>()) img->setColor({0.25f, 0.27f, 0.34f, 1});
    // White also matters to SetEnabled, which passes over pure black text: a field left black
    // would not turn grey when its row is disabled.
    if (Text* t = f->textComponent()) t->setColor(Color::white());
    f->setCaretColor(Color::white());
    // A long value stays inside its field instead of running over the rows beside it.
    if (!f->gameObject()->getComponent<RectMask>()) f->gameObject()->addComponent<RectMask>();
}

void InspectorDropdownLook(Dropdown* d) {
    if (!d) return;
    if (Image* img = d->gameObject()->getComponent<Image>()) img->setColor({0.25f, 0.27f, 0.34f, 1});
    if (Text* t = d->captionText()) t->setColor(Color::white());
}

// Names keep the order of the enum's members. A property without an enum type gives an empty list.
std::vector<std::string> EnumValuesForPage(const PropertyInfo& info, std::string_view pageName) {
    std::vector<std::string> vals;
    if (!info.enumType) return vals;
    const bool ease = info.enumTypeString == "Ease";
    for (const auto& [name, value] : info.enumType->members) {
        if (ease && (name == "Unset" || name == "INTERNAL_Zero" || name == "INTERNAL_Custom")) continue;
        // Left out for the camera settings page alone; other pages still offer it.
        if (pageName == "CameraSettings" && name == "LastPosition") continue;
        vals.push_back(name);
    }
    return vals;
}

// A custom key wins, and an empty custom key leaves the label blank apart from the required star.
// Without one, the page's own key is tried first: "editor." plus the type name, a dot and the
// property name. If that has no entry, the shared "editor." plus property name is used. p must not
// be null and must outlive the row, which keeps the pointer.
void Property::setInfo(PropertyInfo* p, const std::string& eventTypeName) {
    info_ = p;
    std::string s;
    if (p->customLocalizationKey) {
        if (!p->customLocalizationKey->empty()) s = KvString::Get(*p->customLocalizationKey);
    } else {
        bool exists = false;
        s = KvString::GetWithCheck("editor." + eventTypeName + "." + p->name, exists);
        if (!exists) s = KvString::Get("editor." + p->name);
    }
    if (p->required) s += " <color=red>*</color>";
    if (Text* t = label.get()) t->setText(s);
}

// Gives null for a key without a row. That is normal for hidden properties, so callers must test
// the result.
Property* PropertiesPanel::find(std::string_view key) const {
    for (const auto& [k, h] : properties)
        if (k == key) return h.get();
    return nullptr;
}

// typeName must be set beforehand, because labels and enum lists are chosen by it. Controls keep
// raw pointers to the entries of info, so those must outlive the page. Rows are appended without
// clearing earlier ones, so this runs once per page.
void PropertiesPanel::Init(InspectorPanel* panel, LevelEventInfo& info) {
    inspectorPanel = panel;
    RectTransform* c = controls::element(&transform(), "Content");
    c->stretchToParent();
    content = c;
    int row = 0;
    for (const auto& [name, pinfo] : info.propertiesInfo) {
        // Skipped before row is raised, so a hidden property leaves no gap in the page.
        if (pinfo->controlType == ControlType::Hidden || pinfo->type == zt::PropertyType::NotAssigned) continue;
        RectTransform* r = controls::element(&c->transform(), name, {InspectorPanel::width - 12, rowHeight - 4});
        r->setAnchors({0.5f, 1}, {0.5f, 1});
        r->setPivot({0.5f, 1});
        // Rows hang down from the top edge: row 2 sits at -76 and is 34 high, leaving 4 units
        // before row 3 at -114.
        r->setAnchoredPosition({0, -rowHeight * float(row)});
        auto* prop = r->gameObject()->addComponent<Property>();
        prop->key = name;
        prop->label = text(&r->transform(), "Label", "", 14, {InspectorPanel::width - controlWidth - 24, rowHeight - 4},
                           {-(controlWidth + 12) / 2, 0}, TextAnchor::MiddleLeft);
        prop->setInfo(pinfo.get(), typeName);
        RectTransform* holder = controls::element(&r->transform(), "ControlContainer", {controlWidth, rowHeight - 8});
        holder->setAnchors({1, 0.5f}, {1, 0.5f});
        holder->setPivot({1, 0.5f});
        holder->setAnchoredPosition({-4, 0});
        prop->controlContainer = holder;
        PropertyControl* ctl = createControl(pinfo->type, &holder->transform());
        if (!ctl) continue;
        prop->control = ctl;
        // Both links must be set before the control is used: boundEvent reaches the event through
        // the page, and CheckIfEnabled reads its conditions from the property info.
        ctl->propertyInfo = pinfo.get();
        ctl->propertiesPanel = this;
        if (pinfo->type == zt::PropertyType::Enum) ctl->EnumSetup(pinfo->enumTypeString, EnumValuesForPage(*pinfo, typeName));
        // The spelling must stay the same as the text SetProperties writes for a bool, or the
        // shown value would match neither choice.
        if (pinfo->type == zt::PropertyType::Bool) ctl->EnumSetup("Bool", {"False", "True"});
        bool hasHelp = false;
        // Help is looked up by property name alone, so properties of the same name on different
        // pages share one help text.
        const std::string help = KvString::GetWithCheck("editor." + name + ".help", hasHelp);
        if (hasHelp) {
            bool e1 = false, e2 = false;
            const std::string buttonText = KvString::GetWithCheck("editor." + name + ".help.buttonText", e1);
            const std::string buttonUrl = KvString::GetWithCheck("editor." + name + ".help.buttonURL", e2);
            const std::string bt = e1 ? buttonText : "", bu = e2 ? buttonUrl : "";
            Handle<RectTransform> hr(r);
            Button* hb = button(&r->transform(), "Help", {18, 18}, {-controlWidth - 16, 0}, [help, bt, bu, hr] {
                scnEditor* ed = scnEditor::instance();
                // Passing the opposite of the current state makes the button a switch: a click
                // while help is showing asks to hide it, whichever row it came from.
                if (ed && hr) ed->ShowPropertyHelp(!ed->showingPropertyHelp, &hr->transform(), help, {0, 0}, bt, bu);
            }, 12);
            RectTransform::of(hb->gameObject())->setAnchors({1, 0.5f}, {1, 0.5f});
            caption(hb, "?");
            prop->helpButton = hb;
        }
        // Comes last, once the choice list and the links to page and property are in place.
        ctl->Setup(true);
        properties.emplace_back(name, prop);
        ++row;
    }
}

// Walks the event's values, not the rows: a value without a row is skipped, and a row whose key
// the event lacks keeps its earlier text.
void PropertiesPanel::SetProperties(const LevelEvent& levelEvent, bool checkIfEnabled) {
    for (const auto& [key, value] : levelEvent.data) {
        Property* p = find(key);
        PropertyControl* ctl = p ? p->control.get() : nullptr;
        if (!ctl || !ctl->propertyInfo || ctl->propertyInfo->type == zt::PropertyType::Export) continue;
        if (const Vec2* v = As<Vec2>(value)) {
            char buf[96];
            // A vector of 1.5 and -2 is shown as "(1.500000, -2.000000)", the form the control's
            // setText receives.
            std::snprintf(buf, sizeof buf, "(%f, %f)", double(v->x), double(v->y));
            ctl->setText(buf);
        } else if (const EnumValue* ev = As<EnumValue>(value)) {
            ctl->setText(std::string(ev->name()));
        } else if (const bool* b = As<bool>(value)) {
            ctl->setText(*b ? "True" : "False");
        } else {
            ctl->setText(ValueToText(value));
        }
        // The conditions are checked against the panel's selectedEvent, not levelEvent, so the
        // panel should already be bound to the event being shown.
        if (checkIfEnabled) ctl->ToggleOthersEnabled();
    }
}

// Controls.

InspectorPanel* PropertyControl::panel() const { return propertiesPanel ? propertiesPanel->inspectorPanel : nullptr; }

// Looked up on each call, so a control follows the panel's selection. Null when the control has no
// page or the panel has no event.
LevelEvent* PropertyControl::boundEvent() const {
    InspectorPanel* p = panel();
    return p ? p->selectedEvent : nullptr;
}

// Rechecks the whole page, this control's own row included, because a row does not know which
// others depend on it.
void PropertyControl::ToggleOthersEnabled() {
    if (!propertiesPanel) return;
    const bool levelPage = propertiesPanel->typeName == "LevelSettings";
    for (const auto& [key, h] : propertiesPanel->properties) {
        Property* p = h.get();
        PropertyControl* c = p ? p->control.get() : nullptr;
        if (!c) continue;
        // These two rows follow the artist's approval badge instead of the conditions in their
        // property info.
        if (levelPage && (key == "specialArtistType" || key == "artistPermission")) {
            scnEditor* ed = scnEditor::instance();
            InspectorPanel* sp = ed ? ed->settingsPanel.get() : nullptr;
            ApprovalLevelBadge* badge = sp ? sp->approvalLevelBadge.get() : nullptr;
            // A missing badge counts as pending, which leaves both rows open.
            const bool pending = !badge || badge->approvalLevel == ApprovalLevel::Pending;
            bool on = pending;
            if (key == "artistPermission" && badge) {
                LevelEvent* e = sp->selectedEvent;
                // With a pending badge, permission can be edited only while the special type is
                // None; choosing another type locks it. With a badge that is not pending, both
                // rows are locked.
                on = pending && e && e->Has("specialArtistType") &&
                     e->GetEnum<SpecialArtistType>("specialArtistType") == SpecialArtistType::None;
            }
            c->SetEnabled(on);
            continue;
        }
        c->UpdateEnabled();
    }
}

// An empty list sets no condition, and a disabling match beats an enabling one. With no event
// bound nothing matches, so a row with enabling conditions is locked while one with only disabling
// conditions stays open.
bool PropertyControl::CheckIfEnabled() const {
    if (!propertyInfo) return true;
    const bool en = propertyInfo->enableIfVals.empty() || ValueMatch(propertyInfo->enableIfVals);
    const bool dis = !propertyInfo->disableIfVals.empty() && ValueMatch(propertyInfo->disableIfVals);
    return en && !dis;
}

// One matching pair is enough. Pairs whose key is missing from the schema or the event are passed
// over, and types without a case do not match.
bool PropertyControl::ValueMatch(const std::vector<std::pair<std::string, std::string>>& pairs) const {
    const LevelEvent* e = boundEvent();
    if (!e || !propertyInfo || !propertyInfo->levelEventInfo) return false;
    for (const auto& [key, val] : pairs) {
        const PropertyInfo* other = propertyInfo->levelEventInfo->find(key);
        const PropertyValue* v = e->data.find(key);
        if (!other || !v) continue;
        switch (other->type) {
            case zt::PropertyType::String:
            case zt::PropertyType::File:
            case zt::PropertyType::Enum:
                if (ValueToText(*v) == val) return true;
                break;
            case zt::PropertyType::Int:
            case zt::PropertyType::Rating: {
                const int32_t* i = As<int32_t>(*v);
                char* end = nullptr;
                const long n = std::strtol(val.c_str(), &end, 10);
                // The whole text must be a number: "3" matches 3, but "3x" does not. The test for
                // empty text is needed because strtol reads it as 0, which would match a value of
                // 0.
                if (i && end && *end == 0 && !val.empty() && n == *i) return true;
                break;
            }
            case zt::PropertyType::Float: {
                const float* f = As<float>(*v);
                const auto parsed = ParseFloatText(val);
                if (f && parsed && approximately(*parsed, *f)) return true;
                break;
            }
            default: break;
        }
    }
    return false;
}

void PropertyControl::SetEnabled(bool enabled) {
    for (Text* t : gameObject()->getComponentsInChildren<Text>(true)) {
        const Color c = t->color();
        if (c.r == 0 && c.g == 0 && c.b == 0) continue;
        // Labels on light buttons keep their ink; the button itself greys.
        if (Transform* up = t->transform().parent(); up && up->gameObject()->getComponent<Button>() &&
                                                      !dynamic_cast<PropertyControl_Toggle*>(this))
            continue;
        // The grey is not black, so a disabled text passes the black test above next time and can
        // turn white again.
        t->setColor(enabled ? Color::white() : Color{0.5f, 0.5f, 0.5f, 1});
    }
    for (Selectable* s : gameObject()->getComponentsInChildren<Selectable>(true)) s->setInteractable(enabled);
    // The flag sits on the property info, not on the control, so controls built from the same
    // entry share it.
    if (propertyInfo) propertyInfo->isEnabled = enabled;
}

// steps is a bit mask: CheckInput, ReEnable and ApplyFloors together make 1 + 2 + 8 = 11. The
// order below is fixed whatever bits are set, and without an editor or a bound event write is not
// called.
void PropertyControl::edit(int steps, const std::function<void(LevelEvent&)>& write) {
    scnEditor* ed = scnEditor::instance();
    LevelEvent* e = boundEvent();
    // A field still being typed in ends its edit when the scene goes away;
    // the level it would write into is going with it.
    if (!ed || !e || ed->gameObject()->isDestroying()) return;
    // Taken before write runs, so the saved state still holds the old value for undo.
    if (steps & Snapshot) ed->SaveState(true, false);
    // A counter rather than a flag, so an edit started inside another does not end the outer one's
    // change. Code added before the matching decrement must not return early.
    ++ed->changingState;
    // Runs before write, so a write that reads the control's text gets the corrected input.
    if (steps & CheckInput) ValidateInput();
    write(*e);
    // Has to follow write, because the conditions read the event's stored values.
    if (steps & ReEnable) ToggleOthersEnabled();
    if (steps & Refresh) {
        if (CustomLevel* c = ed->customLevel()) {
            if (e->eventType == LevelEventType::AddDecoration) c->UpdateDecorationSprites();
            else if (e->eventType == LevelEventType::BackgroundSettings) c->SetBackground();
        }
    }
    if (steps & ApplyFloors) {
        ed->ApplyEventsToFloors();
        // A negative floor means the event belongs to no tile, so there are no indicators to show.
        if (e->floor >= 0) ed->ShowEventIndicators(ed->FloorAt(e->floor));
    }
    --ed->changingState;
}

}  // namespace zt

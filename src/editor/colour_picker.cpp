/*
 * Builds and runs a popup that edits a colour through sliders, a hex field and four number fields.
 * The widget's colour is the state they share: the input listeners write it, and update copies it
 * back to the fields that are not being typed in. Show binds the popup to a control and must run
 * first; Hide writes the hex text back to that control. Refreshes use the WithoutNotify setters,
 * so they do not come back as edits.
 */
#include "editor/colour_picker.h"

#include <cmath>
#include <cstdio>

#include "editor/editor_look.h"
#include "editor/editor_utils.h"
#include "editor/inspector.h"
#include "editor/scn_editor.h"
#include "foundation/kv_string.h"
#include "foundation/kv_utils.h"
#include "platform/core/gameobject.h"
#include "platform/tween/shortcuts.h"

namespace zt {

using namespace zt::platform;
using namespace zt::platform::ui;
using namespace zt::editor_look;
using platform::Color;

namespace {

// Rounds to the nearest whole number, with halves going to the even one by default: 0.5 gives
// 127.5, then 128. Clamping first keeps the result in 0 to 255.
int byteOf(float f) { return int(std::nearbyint(std::clamp(f, 0.0f, 1.0f) * 255.0f)); }

Slider* slider(Transform* parent, const std::string& name, Vec2 pos, float width) {
    Slider* s = controls::slider(parent, name, {width, 18});
    RectTransform::of(s->gameObject())->setAnchoredPosition(pos);
    return s;
}

InputField* smallField(Transform* parent, const std::string& name, Vec2 pos, float w, int limit) {
    InputField* f = controls::inputField(parent, name, "", {w, 26});
    RectTransform::of(f->gameObject())->setAnchoredPosition(pos);
    f->setCharacterLimit(limit);
    InspectorFieldLook(f);
    return f;
}

}  // namespace

std::string ColorToHex(Color c, bool upper) {
    char buf[16];
    // byteOf stays within two hex digits, so eight characters and the terminator fit: (1, 0.5, 0,
    // 1) gives "FF8000FF" in upper case.
    std::snprintf(buf, sizeof buf, upper ? "%02X%02X%02X%02X" : "%02x%02x%02x%02x", byteOf(c.r), byteOf(c.g),
                  byteOf(c.b), byteOf(c.a));
    return buf;
}

// color_ takes the exact value, not one rebuilt from the sliders, and setting_ keeps fromSliders
// out while some sliders still hold the old colour. Show makes result the control's own swatch, so
// the colour is previewed there before Hide writes any text.
void ColorPickerWidget::setColor(Color c) {
    color_ = c;
    float h = 0, s = 0, v = 0;
    c.toHSV(h, s, v);
    setting_ = true;
    if (Slider* x = hue.get()) x->setValueWithoutNotify(h);
    if (Slider* x = saturation.get()) x->setValueWithoutNotify(s);
    if (Slider* x = value.get()) x->setValueWithoutNotify(v);
    setting_ = false;
    if (Image* img = result.get()) img->setColor(color_);
}

void ColorPickerWidget::fromSliders() {
    if (setting_ || !hue || !saturation || !value) return;
    // The three sliders carry no alpha, so the current one is passed through.
    color_ = Color::fromHSV(hue->value(), saturation->value(), value->value(), color_.a);
    if (Image* img = result.get()) img->setColor(color_);
}

KvColorPickerPopup* KvColorPickerPopup::Create(Transform* canvas) {
    RectTransform* root = controls::element(canvas, "ColorPickerPopup", {10, 10});
    auto* p = root->gameObject()->addComponent<KvColorPickerPopup>();
    p->ownRect = root;
    Image* bg = controls::panel(&root->transform(), "Panel", {300, 297}, {0.2f, 0.21f, 0.27f, 0.98f});
    RectTransform* pr = bg->rectTransform();
    pr->setPivot({0, 0.5f});
    p->panel = pr;
    Transform* t = &bg->transform();
    auto* w = bg->gameObject()->addComponent<ColorPickerWidget>();
    p->pickerWidget = w;
    Handle<ColorPickerWidget> hw(w);
    const char* names[] = {"Hue", "Saturation", "Value"};
    // Filled in the same order as names; the rows lie 34 apart, at y 110, 76 and 42.
    Handle<Slider>* slots[] = {&w->hue, &w->saturation, &w->value};
    for (int i = 0; i < 3; ++i) {
        text(t, std::string(names[i]) + "Label", KvString::Get(std::string("editor.colorPicker.") + names[i]), 13,
             {70, 20}, {-110, 110 - 34.0f * float(i)}, TextAnchor::MiddleLeft);
        Slider* s = slider(t, names[i], {35, 110 - 34.0f * float(i)}, 200);
        s->onValueChanged.addListener([hw](float) {
            if (ColorPickerWidget* x = hw.get()) x->fromSliders();
        });
        *slots[i] = s;
    }
    Slider* a = slider(t, "Alpha", {35, 8}, 200);
    p->alpha = a;
    p->alphaSlider = a->gameObject();
    Handle<KvColorPickerPopup> self(p);
    a->onValueChanged.addListener([self](float v) {
        KvColorPickerPopup* x = self.get();
        if (!x || !x->pickerWidget) return;
        platform::Color c = x->pickerWidget->color();
        c.a = v;
        x->pickerWidget->setColor(c);
    });
    text(t, "HexLabel", "#", 16, {20, 26}, {-120, -36});
    p->hexColor = smallField(t, "Hex", {-60, -36}, 96, 8);
    p->hexColor->onValueChanged.addListener([self](const std::string& s) {
        if (KvColorPickerPopup* x = self.get()) x->OnHexChanged(s);
    });
    const char* comp[] = {"R", "G", "B", "A"};
    Handle<InputField>* fields[] = {&p->rInput, &p->gInput, &p->bInput, &p->aInput};
    for (int i = 0; i < 4; ++i) {
        const float x = -105 + 70.0f * float(i);
        Text* lab = text(t, std::string(comp[i]) + "Label", comp[i], 13, {16, 26}, {x - 8, -80});
        InputField* f = smallField(t, comp[i], {x + 20, -80}, 42, 3);
        f->onValueChanged.addListener([self](const std::string&) {
            if (KvColorPickerPopup* x = self.get()) x->SetResultColorFromRGBAInputs();
        });
        *fields[i] = f;
        // The A label goes with its field.
        if (i == 3) lab->transform().setParent(&f->transform(), true);
    }
    p->alphaInputField = p->aInput->gameObject();
    root->gameObject()->setActive(false);
    return p;
}

bool KvColorPickerPopup::UsesAlpha() const { return colorPC && colorPC->propertyInfo && colorPC->propertyInfo->color_usesAlpha; }

std::string KvColorPickerPopup::Color() const {
    const std::string s = hexColor ? hexColor->text() : std::string();
    return editor::KvEditorUtils::IsValidHexColor(s, UsesAlpha()) ? s : lastValidColor;
}

void KvColorPickerPopup::Show(PropertyControl_Color* control) {
    scnEditor* ed = scnEditor::instance();
    if (!control || !ed) return;
    // Set before UsesAlpha is called, since that reads the alpha setting through colorPC.
    colorPC = control;
    colorPCHandle = control;
    const bool alphaOn = UsesAlpha();
    alphaSlider->setActive(alphaOn);
    alphaInputField->setActive(alphaOn);
    panel->setSizeDelta({300, alphaOn ? 332.0f : 297.0f});
    hexColor->setCharacterLimit(alphaOn ? 8 : 6);
    // The swatch must be assigned before the start colour, or setColor would tint the one from the
    // previous Show.
    pickerWidget->result = control->sample.get();
    pickerWidget->setStartColor(KvUtils::HexToColor(control->text()));
    const platform::Color swatch = control->sample ? control->sample->color() : platform::Color::white();
    hexColor->setTextWithoutNotify(ColorToHex(swatch, true).substr(0, alphaOn ? 8 : 6));
    // A hex text that is no colour when the picker closes keeps the colour it opened with.
    lastValidColor = control->text();
    gameObject()->setActive(true);
    // Beside the swatch, on the side away from the control's panel.
    const bool rightPanel = control->panel() && control->panel()->floorPanel;
    const Vec3 sp = control->sample ? control->sample->transform().position() : control->transform().position();
    RectTransform* r = ownRect.get();
    // Placing the root at the swatch's world position and reading anchoredPosition back gives that
    // place in the canvas's units, in which the 30-unit side step is made.
    r->transform().setPosition(sp);
    const float canvasX = r->anchoredPosition().x;
    r->setAnchoredPosition({canvasX + (rightPanel ? -30.0f : 30.0f), r->anchoredPosition().y});
    panel->setPivot({rightPanel ? 1.0f : 0.0f, 0.5f});
    const float py = r->anchoredPosition().y - 400;  // from the canvas's top edge
    // Shifts the panel, not the root, so that it lands within MinY to MaxY: an anchored y of 300
    // gives py -100 and dy -75, and a y of -200 gives py -600 and dy 58.
    const float dy = py < MinY ? MinY - py : py > MaxY ? MaxY - py : 0;
    panel->setAnchoredPosition({rightPanel ? -12.0f : 12.0f, dy});
    Handle<KvColorPickerPopup> self(this);
    ed->ShowPopupBlocker([self] {
        if (KvColorPickerPopup* p = self.get()) p->Hide();
    });
    // Follows ShowPopupBlocker, so nothing that call adds beside the popup comes after it in the
    // sibling order.
    transform().setAsLastSibling();
    Animate(true);
}

void KvColorPickerPopup::Hide() {
    if (!gameObject()->activeSelf()) return;
    if (PropertyControl_Color* c = colorPCHandle.get()) {
        // Color() falls back to lastValidColor, so closing on a half-typed text still writes a
        // colour. OnEndEdit comes second so that it finds the new text.
        c->setText(Color());
        c->OnEndEdit();
    }
    Animate(false);
}

// A running tween is stopped before the scale is reset, so two do not drive it at once. When
// closing, the object stays active until the tween ends; switching it off earlier would hide the
// shrinking.
void KvColorPickerPopup::Animate(bool show) {
    Tweens::kill(&transform(), true);
    transform().setLocalScale(show ? Vec3{0, 0, 1} : Vec3{1, 1, 1});
    Handle<GameObject> go(gameObject());
    tween::scale(transform(), show ? 1.0f : 0.0f, animDuration)
        .setEase(show ? Ease::OutBack : Ease::InCubic)
        .setUpdate(true)
        .onComplete([go, show] {
            if (GameObject* g = go.get()) g->setActive(show);
        });
}

// The number fields follow the hex text, and after that the hex text follows the widget's colour,
// so a slider move reaches the hex field in one call and the number fields in the next. Focus on
// any number field holds back all four, and focus on the hex field holds back its rewrite, so
// typing is not overwritten.
void KvColorPickerPopup::update() {
    if (!hexColor || !pickerWidget) return;
    InputField* comps[] = {rInput.get(), gInput.get(), bInput.get(), aInput.get()};
    isAnyRGBAInputFocused = false;
    for (InputField* f : comps) isAnyRGBAInputFocused |= f && f->isFocused();
    const std::string hex = hexColor->text();
    if (!isAnyRGBAInputFocused && editor::KvEditorUtils::IsValidHexColor(hex, UsesAlpha())) {
        const platform::Color c = KvUtils::HexToColor(hex);
        const float v[] = {c.r, c.g, c.b, c.a};
        for (int i = 0; i < 4; ++i)
            if (comps[i]) comps[i]->setTextWithoutNotify(std::to_string(byteOf(v[i])));
    }
    if (!hexColor->isFocused()) UpdateHexInputColor();
    if (Slider* a = alpha.get()) a->setValueWithoutNotify(pickerWidget->color().a);
}

void KvColorPickerPopup::UpdateHexInputColor() {
    hexColor->setTextWithoutNotify(ColorToHex(pickerWidget->color(), false).substr(0, UsesAlpha() ? 8 : 6));
}

// The focus test lets typed text through and ignores changes made by code. Each valid text becomes
// lastValidColor, the value Hide writes if the field is invalid at closing.
void KvColorPickerPopup::OnHexChanged(const std::string& s) {
    if (!hexColor->isFocused() || !editor::KvEditorUtils::IsValidHexColor(s, UsesAlpha())) return;
    lastValidColor = s;
    pickerWidget->setColor(KvUtils::HexToColor(s));
}

// Depends on the focus flag from the latest update. An edit rebuilds all four channels: an empty
// or negative entry is rewritten as 0 and 300 as 255, while 128 becomes 128/255, about 0.502. A
// missing field counts as 1.
void KvColorPickerPopup::SetResultColorFromRGBAInputs() {
    if (!isAnyRGBAInputFocused) return;
    InputField* comps[] = {rInput.get(), gInput.get(), bInput.get(), aInput.get()};
    float v[4] = {1, 1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        if (!comps[i]) continue;
        const std::string s = comps[i]->text();
        char* end = nullptr;
        // The three-character limit set in Create keeps the number far from strtol's overflow.
        // Text without digits reads as 0 and is left as typed.
        long n = s.empty() ? 0 : std::strtol(s.c_str(), &end, 10);
        if (s.empty() || n < 0) comps[i]->setTextWithoutNotify("0"), n = 0;
        else if (n >= 256) comps[i]->setTextWithoutNotify("255"), n = 255;
        v[i] = float(n) / 255.0f;
    }
    pickerWidget->setColor({v[0], v[1], v[2], v[3]});
}

}  // namespace zt

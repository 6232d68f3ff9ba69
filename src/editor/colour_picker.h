// The editor's one colour picker: hue, saturation and value sliders (the
// picking widget), an alpha slider, the hexadecimal text and four 0-255
// fields, kept in step. Only closing it writes the colour through the control.
#pragma once
#include <string>

#include "editor/property_control.h"
#include "foundation/qor_base.h"
#include "platform/core/math.h"

namespace zt {

// The picking part: a current colour edited as hue, saturation and value.
class ColorPickerWidget : public QorBase {
public:
    platform::Handle<platform::ui::Slider> hue, saturation, value;
    platform::Handle<platform::ui::Image> result;  // the swatch it tints
    platform::Color color() const { return color_; }
    void setColor(platform::Color c);  // moves the sliders too
    void setStartColor(platform::Color c) { setColor(c); }
    void fromSliders();

private:
    platform::Color color_{1, 1, 1, 1};
    bool setting_ = false;
};

class KvColorPickerPopup : public QorBase {
public:
    static constexpr float MaxY = -175, MinY = -542;
    platform::Handle<platform::ui::RectTransform> panel, ownRect;
    platform::Handle<platform::GameObject> alphaSlider, alphaInputField;
    platform::Handle<ColorPickerWidget> pickerWidget;
    platform::Handle<platform::ui::InputField> hexColor, rInput, gInput, bInput, aInput;
    platform::Handle<platform::ui::Slider> alpha;
    std::string lastValidColor = "ffddee";
    PropertyControl_Color* colorPC = nullptr;
    platform::Handle<PropertyControl_Color> colorPCHandle;
    bool isAnyRGBAInputFocused = false;
    float animDuration = 0.12f;

    static KvColorPickerPopup* Create(platform::Transform* canvas);
    bool UsesAlpha() const;
    // The hex text when it is valid for the alpha mode, else the last valid one.
    std::string Color() const;
    void Show(PropertyControl_Color* control);
    void Hide();
    void Animate(bool show);
    void UpdateHexInputColor();
    void SetResultColorFromRGBAInputs();
    void OnHexChanged(const std::string& text);
    void update() override;
};

// A colour as hexadecimal digits RRGGBBAA.
std::string ColorToHex(platform::Color c, bool upper);

}  // namespace zt

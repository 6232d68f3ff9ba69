// The rows of an inspector page and the controls that edit one property each.
// A control shows a value as text (SetProperties writes that text and never
// the event) and writes the user's edits into the page's bound event through
// one edit rule, so undo, backgrounds, decorations and floors stay in step.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/qor_base.h"
#include "levels/level_event.h"
#include "platform/core/object.h"
#include "platform/ui/controls.h"

namespace zt {

class InspectorPanel;
class PropertiesPanel;
class scnEditor;

class PropertyControl : public QorBase {
public:
    PropertyInfo* propertyInfo = nullptr;
    PropertiesPanel* propertiesPanel = nullptr;
    platform::Handle<platform::ui::RectTransform> ownRect;

    virtual std::string text() const { return {}; }
    virtual void setText(const std::string&) {}
    virtual void OnRightClick() {}
    virtual void ValidateInput() {}
    virtual void Setup(bool /*addListener*/) {}
    virtual void EnumSetup(const std::string& /*enumTypeString*/, const std::vector<std::string>& /*enumVals*/) {}
    // Greys and locks every text, field and button inside the control.
    virtual void SetEnabled(bool enabled);

    void ToggleOthersEnabled();
    void UpdateEnabled() { SetEnabled(CheckIfEnabled()); }
    bool CheckIfEnabled() const;
    bool ValueMatch(const std::vector<std::pair<std::string, std::string>>& keysAndVals) const;

    LevelEvent* boundEvent() const;
    InspectorPanel* panel() const;

protected:
    // The edit rule around `write`; `steps` picks which refreshes run.
    enum Step { CheckInput = 1, ReEnable = 2, Refresh = 4, ApplyFloors = 8, Snapshot = 16 };
    void edit(int steps, const std::function<void(LevelEvent&)>& write);
};

class PropertyControl_Text : public PropertyControl {
public:
    platform::Handle<platform::ui::InputField> inputField;
    platform::Handle<platform::ui::Text> unit;
    std::string text() const override { return Validate(); }
    void setText(const std::string& s) override;
    void ValidateInput() override;
    void Setup(bool addListener) override;
    std::string Validate() const;
    void OnEndEdit();
};

class PropertyControl_Vector2 : public PropertyControl {
public:
    platform::Handle<platform::ui::InputField> inputX, inputY;
    std::string text() const override;
    void setText(const std::string& s) override;
    void ValidateInput() override;
    void Setup(bool addListener) override;
    std::string Validate(const std::string& x, const std::string& y, bool returnX) const;
    void SetVectorVals();
};

class PropertyControl_Toggle : public PropertyControl {
public:
    platform::Handle<platform::ui::Dropdown> dropdown;
    std::vector<std::string> enumValList;
    std::map<std::string, platform::Handle<platform::ui::Button>> buttons;
    std::string selected;
    bool settingText = false;
    // Set by a tile control: the choice edits the relative-to part of a tile.
    bool forTile = false;

    std::string text() const override { return selected; }
    void setText(const std::string& s) override;
    void EnumSetup(const std::string& enumTypeString, const std::vector<std::string>& enumVals) override;
    void SelectVar(const std::string& var);
    void SetButtonEnabled(platform::ui::Button* b, bool enabled);
};

class PropertyControl_Tile : public PropertyControl {
public:
    platform::Handle<PropertyControl_Text> inputField;
    platform::Handle<PropertyControl_Toggle> buttonsToggle;
    std::string text() const override;
    void setText(const std::string& s) override;
    void Setup(bool addListener) override;
    void SetEnabled(bool enabled) override;
};

class PropertyControl_Color : public PropertyControl {
public:
    platform::Handle<platform::ui::InputField> inputField;
    platform::Handle<platform::ui::Image> sample;
    std::string text() const override { return Validate(); }
    void setText(const std::string& s) override;
    void ValidateInput() override;
    void Setup(bool addListener) override;
    std::string Validate() const;
    void ShowColorPicker();
    void OnEndEdit();
};

class PropertyControl_File : public PropertyControl {
public:
    platform::Handle<platform::ui::InputField> inputField;
    platform::Handle<platform::ui::Button> button;
    std::string filename;
    std::string text() const override;
    void setText(const std::string& s) override;
    void OnRightClick() override;
    void Setup(bool addListener) override;
    void BrowseFile();
    // What browsing chose (a name in the level's folder), put to use.
    void UsePickedFile(const std::optional<std::string>& picked);

private:
    void refreshAfterImage();
};

class PropertyControl_Rating : public PropertyControl {
public:
    std::vector<platform::Handle<platform::ui::Image>> stars;
    std::vector<platform::Handle<platform::ui::Button>> buttons;
    int score = 0;
    std::string text() const override { return std::to_string(score); }
    void setText(const std::string& s) override;
    void Setup(bool addListener) override;
    void UpdateStars(int val);
    void SetInt(int val);
    int GetInt() const { return score; }
};

class PropertyControl_Export : public PropertyControl {
public:
    platform::Handle<platform::ui::Button> exportButton;
    platform::Handle<platform::ui::Text> buttonText;
    void Setup(bool addListener) override;
    void ShowExport();
};

// One row: label, help button and the control.
class Property : public QorBase {
public:
    platform::Handle<platform::ui::Text> label;
    platform::Handle<platform::ui::Button> helpButton;
    platform::Handle<platform::ui::RectTransform> controlContainer;
    std::string key;
    platform::Handle<PropertyControl> control;
    const PropertyInfo* info() const { return info_; }
    void setInfo(PropertyInfo* p, const std::string& eventTypeName);

private:
    PropertyInfo* info_ = nullptr;
};

// One inspector page: the rows of one event type or settings group.
class PropertiesPanel : public QorBase {
public:
    static constexpr float rowHeight = 38, controlWidth = 186;
    platform::Handle<platform::ui::RectTransform> content;
    std::vector<std::pair<std::string, platform::Handle<Property>>> properties;
    LevelEventType levelEventType = LevelEventType::None;
    std::string typeName;
    InspectorPanel* inspectorPanel = nullptr;

    void Init(InspectorPanel* panel, LevelEventInfo& info);
    void SetProperties(const LevelEvent& levelEvent, bool checkIfEnabled);
    Property* find(std::string_view key) const;
};

// The inspector's dark look for a text field and a dropdown (white text, which
// the greying of disabled rows turns grey).
void InspectorFieldLook(platform::ui::InputField* f);
void InspectorDropdownLook(platform::ui::Dropdown* d);

// The value list a choice control offers for an Enum row on a page.
std::vector<std::string> EnumValuesForPage(const PropertyInfo& info, std::string_view pageName);

}  // namespace zt

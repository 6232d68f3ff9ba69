// The two inspector side panels: the level settings on the left (a page per
// settings group) and the selected floor's events on the right (a page per
// event type). Both are built once from a schema registry; showing a page
// binds it to one settings group or to the n-th event of a type on the floor.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/property_control.h"
#include "foundation/qor_base.h"
#include "platform/tween/tween.h"

namespace zt {

class ApprovalLevelBadge;
class ArtistUIDisclaimer;
struct ArtistData;
class InspectorPanel;

class CycleButtons : public QorBase {
public:
    platform::Handle<platform::ui::Button> prevButton, nextButton;
    platform::Handle<platform::ui::Text> text;
    class InspectorTab* tab = nullptr;
    InspectorPanel* panel = nullptr;
    void CycleEvent(bool next);
};

class InspectorTab : public QorBase, public platform::ui::PointerClickHandler {
public:
    platform::Handle<platform::ui::Button> button;
    platform::Handle<platform::ui::Image> icon;  // the type's event icon
    platform::Handle<CycleButtons> cycleButtons;
    LevelEventType levelEventType = LevelEventType::None;
    std::string typeName;
    InspectorPanel* panel = nullptr;
    bool isEventTab = false;
    int eventNum = 0;

    void Init(LevelEventType type, const std::string& name, InspectorPanel* owner);
    void SetSelected(bool selected);
    void onPointerClick(platform::ui::PointerEventData& e) override;
};

class InspectorPanel : public QorBase {
public:
    static constexpr float padding_y = 8, height = 68, width = 340, tabSize = 60;
    static constexpr float artistRowHeight = 35, artistPopupPaddingHeight = 12;
    static constexpr const char* addArtistKey = "editor.addArtist";
    static constexpr const char* addArtistToken = "[ArtistName]";

    platform::Handle<platform::ui::Text> title, messageText;
    platform::Handle<platform::ui::RectTransform> panels, tabs;
    platform::Handle<platform::ui::Button> deleteEventButton;
    platform::Handle<platform::ui::Dropdown> addEventDropdown;
    platform::Handle<platform::GameObject> titleCanvas, messageCanvas;
    bool showInspector = true, permaHideInspector = false;
    std::vector<platform::Handle<PropertiesPanel>> panelsList;
    LevelEventType selectedEventType = LevelEventType::None;
    LevelEvent* selectedEvent = nullptr;
    LevelEventPtr selectedEventOwner;  // keeps a floor event alive while it is bound
    platform::Tween inspectorTween;
    bool floorPanel = false;
    bool showingPanel = false;

    // Artist search (settings panel only; artist_popup.cpp).
    platform::Handle<platform::ui::RectTransform> artistPopup, artistContainer;
    platform::Handle<platform::GameObject> addArtist;
    platform::Handle<platform::ui::Text> addArtistText;
    platform::Handle<ArtistUIDisclaimer> artistUIDisclaimer;
    platform::Handle<ApprovalLevelBadge> approvalLevelBadge;
    float artistRectMaxHeight = 300;
    std::shared_ptr<ArtistData> currentArtist;
    std::string levelPath = "anyRandomTempText";
    std::function<void()> currentArtistDisclaimerAction;

    // Builds the panel's frame on the editor canvas, then its pages and tabs.
    static InspectorPanel* Create(platform::Transform* canvas, bool floorPanel);
    void Init(const SchemaRegistry& registry, bool floorPanel);
    void ShowPanel(LevelEventType eventType, int eventNum = 0);
    LevelEventPtr GetEventNum(LevelEventType eventType, int eventNum) const;
    void ShowPanelOfEvent(const LevelEventPtr& evnt);
    int EventNumOfTab(LevelEventType eventType) const;
    void HideAllInspectorTabs();
    void ShowTabsForFloor(int floorID);
    void ShowInspector(bool show, bool forceAction);
    InspectorTab* tabOf(LevelEventType type) const;
    PropertiesPanel* pageOf(LevelEventType type) const;

    void ToggleArtistPopup(const std::string& search, float yPos, PropertyControl_Text* artistPropertyControl);
    void HideArtistDropdown();
    void NewArtist() { HideArtistDropdown(); }
    void buildArtistPopup();

private:
    void buildTabs(const SchemaRegistry& registry);
};

// Editor-wide actions the panels run: adding an event of a type on the
// selected floor and removing the shown one.
namespace inspector {
void AddEventAtSelected(LevelEventType type);
void RemoveEventAtSelected(LevelEventType type);
// Re-decides the floor-events panel's tabs after the selection changed.
void DecideInspectorTabsAtSelected();
// Rebinds both panels to the level as it is now (after open, undo, new).
void RefreshPanels();
// The selected floor's seqID, or -1.
int SelectedFloorId();
}  // namespace inspector

}  // namespace zt

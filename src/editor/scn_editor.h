// scnEditor: the level editor's controller in the play-and-edit scene. It
// owns the editor's interface shell (file-actions panel, shortcuts panel, the
// one popup window, notifications), the file operations on the level of the
// custom-level player (editor_files.cpp) and undo and redo by whole-level
// snapshots (editor_undo.cpp). In standalone play it stays out of the way:
// its interface is hidden and the custom-level player runs the level alone.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/qor_base.h"
#include "levels/custom_level.h"
#include "levels/level_data.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/input/keycode.h"
#include "platform/tween/tween.h"

namespace zt::platform::ui {
class Button;
class Canvas;
class CanvasScaler;
class Image;
class InputField;
class RectTransform;
class Slider;
class Text;
}  // namespace zt::platform::ui

namespace zt::platform { class HttpRequest; }

namespace zt {

class scrFloor;
struct EditorOverlays;  // editor_overlays.h
enum class FloorDirectionButtonType;
struct EditorPointer;   // editor_input.h
struct EventPicker;     // editor_events_picker.h
class InspectorPanel;
class KvColorPickerPopup;
class EditorWebServices;

// How far an artist allows their music in levels (from the verified-artist list).
enum class ApprovalLevel { Pending = 0, Allowed = 1, PartiallyDeclined = 2, Declined = 3 };

// One line of the shortcuts panel: a header, or a key combination and what it does.
struct scrShortcutText {
    bool isHeader = false;
    platform::Key keyCode = platform::Key::None, otherKeyCode = platform::Key::None;
    bool usingShift = false, usingCtrl = false;
    std::string key;  // suffix of "editor.shortcuts."
    // The keys as written when one combination does not say them (several
    // keys, a mouse gesture); empty: from the fields above.
    std::string keys;
    std::string Text() const;
};

class scnEditor : public QorBase {
public:
    static scnEditor* instance() { return Registered<scnEditor>::get(); }

    enum class PopupType {
        SaveBeforeSongImport = 0,
        SaveBeforeImageImport = 1,
        SaveBeforeVideoImport = 2,
        SaveBeforeLevelExport = 3,
        ExportLevel = 4,
        MissingExportParams = 5,
        OpenURL = 6,
        CopyrightWarning = 7,
        OggEncode = 8,
        ConversionSuccesful = 9,
        ConversionError = 10,
    };

    static constexpr float CameraZPosition = -10;
    static constexpr int PrimaryMouseButton = 0, SecondaryMouseButton = 1;
    static constexpr int MaxUndoSteps = 100;
    static constexpr const char* shortcutCol = "<color=#00000077>";

    // The file `--edit` names: opened when the scene starts, or a new level
    // that will be saved under this path when there is no such file yet.
    static inline std::optional<std::string> levelToOpen;
    // Whether the import from an address exists (its menu entry shows then).
    static inline bool openFromAddressAvailable = true;
    // The verified-artist list: lower-case name and approval, in list order.
    static inline std::vector<std::pair<std::string, ApprovalLevel>> verifiedArtists;

    // One undo step: a whole copy of the level (none when only the selection
    // changed), the selected floors and the page each inspector showed.
    struct LevelState {
        std::unique_ptr<LevelData> data;
        std::vector<int> selectedFloors;
        LevelEventType settingsEventType = LevelEventType::None;
        LevelEventType floorEventType = LevelEventType::None;
    };

    // Scene parts.
    platform::Handle<platform::GameObject> popupPanel, popupWindow, savePopupContainer, urlPopupContainer,
        copyrightPopupContainer, paramsPopupContainer, oggPopupContainer, okPopupContainer, exportPopupContainer;
    platform::Handle<platform::ui::Text> savePopupText, paramsPopupText, copyrightText, oggConversionBarText,
        okPopupText, filenameText, notificationText;
    platform::Handle<platform::ui::Slider> oggConversionBar;
    platform::Handle<platform::ui::Button> buttonFileActionDropdown, buttonNew, buttonOpen, buttonOpenRecent,
        buttonOpenURL, buttonSave, buttonSaveAs, buttonExport, buttonExit, buttonSettings, buttonHelp, buttonDiscord, popupSaveOk,
        popupSaveSaveAs, popupURLDownload, popupURLCancel, popupCopyrightAccept, popupCopyrightReturn,
        popupParamsCancel, popupOggCancel, popupOggConvert, popupOkOk, popupExportExport, popupExportCancel,
        popupBlocker;
    platform::Handle<platform::ui::InputField> levelLinkInput;
    platform::Handle<platform::GameObject> fileActionsPanel, shortcutsPanel, levelEditorCanvas;
    platform::Handle<platform::ui::RectTransform> propertyHelpContainer, propertyHelpImage;
    platform::Handle<platform::ui::Text> propertyHelpText, propertyHelpURLButtonText;
    platform::Handle<platform::ui::Button> propertyHelpURLButton;
    platform::Handle<platform::ui::CanvasScaler> canvasScaler;
    std::vector<scrShortcutText> shortcutLines;

    // Tuning.
    float filePanelOpenWidth = -22, filePanelCloseWidth = 300, shortcutsPanelOpenHeight = 0,
          shortcutsPanelCloseHeight = -560, UIPanelEaseDur = 0.25f, backupInterval = 60;
    platform::Ease UIPanelEaseMode = platform::Ease::OutCubic;
    platform::Color vfxIconColor{1, 1, 1, 0.7f};

    // Selection (kept with every undo step).
    platform::Handle<scrFloor> selectedFloor;
    std::vector<platform::Handle<scrFloor>> multiSelectedFloors;
    // The event type each inspector panel shows (the panels read and write these).
    LevelEventType settingsPanelEventType = LevelEventType::SongSettings;
    LevelEventType levelEventsPanelEventType = LevelEventType::None;

    // The inspectors (settings on the left, floor events on the right), the
    // colour picker and the verified-artist service.
    platform::Handle<InspectorPanel> settingsPanel, levelEventsPanel;
    platform::Handle<KvColorPickerPopup> colorPickerPopup;
    platform::Handle<EditorWebServices> webServices;

    // Undo and redo.
    std::vector<LevelState> undoStates, redoStates;
    int changingState = 0;
    bool savingState = false, initialized = false;

    // Shell state.
    bool showingFileActions = false, showingShortcuts = false, showingPopup = false, showingNotification = false,
         popupIsAnimating = false, showingPropertyHelp = false, animatingPropertyHelp = false;
    PopupType shownPopup = PopupType::SaveBeforeSongImport;
    std::string songToConvert;
    // The level file version read with the level (sounds of old files scale differently).
    int version = 0;
    std::vector<std::string> preparedAudioClips;
    bool autoFailed = false;
    platform::Tween blinkTimer;

    // The edited level and the player that holds it.
    CustomLevel* customLevel() const { return CustomLevel::instance(); }
    LevelData& levelData() const;
    std::vector<LevelEventPtr>& events() const { return levelData().levelEvents; }
    FloorList& floors() const;
    const std::string& levelPath() const;

    // The shell.
    void ShowPopup(bool show, PopupType type, bool skipAnim = false);
    // A notification while another is showing is dropped, unless it is
    // `urgent` (a save that failed must not go unseen): that one takes its place.
    void ShowNotification(const std::string& text, bool urgent = false);
    void ShowFileActionsPanel(bool show);
    void ShowShortcutsPanel(bool show);
    void ToggleFileActionsPanel() { ShowFileActionsPanel(!showingFileActions); }
    void ToggleShortcutsPanel() { ShowShortcutsPanel(!showingShortcuts); }
    void ShowPopupBlocker(std::function<void()> onClickAction);
    // The help bubble of an inspector row, under `location`; (0, 0) is the
    // default size; the link button shows only with an address.
    void ShowPropertyHelp(bool show, platform::Transform* location, const std::string& helpText,
                          platform::Vec2 customSize, const std::string& buttonText, const std::string& buttonURL);
    void UpdateCanvasScalerResolution(float height);
    void AcceptAgreement();
    void DeclineAgreement();
    void OpenDiscord();
    void ClearSelectedObject();
    bool userIsEditingAnInputField() const;
    void Exit();

    // Files (editor_files.cpp).
    void OpenLevel();
    void OpenRecent();
    // Opens the file; false (level and path as they were) when it cannot be read.
    bool OpenLevelAt(const std::string& path);
    void SaveLevel();
    void SaveLevelAs();
    void SaveLevelAt(const std::string& path);
    void NewLevel();
    // A new, empty level saved as `path`.
    void NewLevelAt(const std::string& path);
    void ResetLevel();
    void SaveBackup();
    void UpdateSongAndLevelSettings();
    void ShowExportWindow();
    void ExportLevel(bool uploadToSteam = false);
    void ExportLevelTo(const std::string& zipPath);
    std::vector<std::string> GetMissingExportParams() const { return MissingExportParams(levelData()); }
    // The localisation keys of what a level lacks for export, in the order they are listed.
    static std::vector<std::string> MissingExportParams(const LevelData& level);
    // The song must become Ogg Vorbis before the export (an empty name needs nothing).
    static bool SongNeedsConversion(const std::string& songFilename);
    static ApprovalLevel ApprovalLevelForArtist(const std::string& artistName);
    static std::string GetExportLevelTempDirectory();
    // The package's files: the level files copied into tempDir, then the
    // assets they name, as (path on disk, name in the package); repeats kept.
    std::vector<std::pair<std::string, std::string>> GetExportLevelFiles(const std::string& tempDir);
    void RemakePath();
    // RemakePath after the level's path was `before`, keeping the floors the
    // change left alone (editor_rebuild.cpp); RemakeChangedPath after an edit
    // of the path the floors on screen were made from.
    void RemakePathFrom(const std::string& before);
    void RemakeChangedPath();
    // For each floor of the path `now`, the index of the floor of the path
    // `before` that stays for it, or -1 for a new floor.
    static std::vector<int> FloorsKeptBetween(const std::string& before, const std::string& now);

    // Undo and redo (editor_undo.cpp).
    void SaveState(bool clearRedo = true, bool onlySelectionChanged = false);
    void Undo();
    void Redo();
    void UndoOrRedo(bool redo);

    // Path editing (editor_path.cpp): a floor of the given letter after the
    // selected floor, or the selected floor deleted when the letter points
    // back; indices from outside are checked (false when nothing was deleted).
    void CreateFloor(char floorType, bool pulseFloorButtons = true, bool fullSpin = false);
    // A key of the path keyboard, clicked or typed.
    void PressFloorDirectionButton(FloorDirectionButtonType t);
    bool FloorPointsBackwards(char floorType) const;
    bool DeleteFloor(int sequenceIndex, bool remakePath);
    void DeleteMultiSelection(bool backspace);
    void DeleteSubsequentFloors();
    void DeletePrecedingFloors();
    void FlipFloor(scrFloor* floor, bool horizontal, bool remakePath);
    void FlipSelection(bool horizontal);
    void RotateFloor(scrFloor* floor, bool CW, bool remakePath);
    void RotateSelection(bool CW);
    void RotateFloor180(scrFloor* floor, bool remakePath);
    void RotateSelection180();
    void ApplyEventsToFloors();
    static char OppositeLetter(char letter);
    // Degrees counterclockwise from screen-right of the way back from a floor.
    static double OppositeAngle(const scrFloor& floor);
    scrFloor* FloorAt(int index) const;  // none outside the floor list

    // Floor clipboard (editor_clipboard.cpp): one (letter, events on floor -1) per copied floor.
    using ClipboardEntry = std::pair<char, std::vector<LevelEventPtr>>;
    std::vector<ClipboardEntry> clipboardCharsEvents;
    bool refreshBgSprites = false, refreshDecSprites = false;
    static bool EventHasBackgroundSprite(const LevelEvent& evnt);
    static bool IsDecorationEvent(const LevelEvent& e);
    static LevelEventPtr CopyEvent(const LevelEvent& eventToCopy, int floor);
    ClipboardEntry CopyOfFloor(const scrFloor& floor) const;
    void CopyFloor(scrFloor* toCopy, bool clearClipboard, bool cut);
    void MultiCopyFloors(bool cut);
    void CutFloor(scrFloor* toCut, bool clearClipboard);
    void MultiCutFloors();
    void PasteFloors();
    std::vector<LevelEventPtr> EventsOnFloor(int floor) const;
    void RemoveEventsOnFloor(int floor);  // setting the refresh flags

    // Event editing (editor_events.cpp).
    static const std::array<std::array<LevelEventType, 7>, 3> numberKeyEvents;
    int currentPage = 0, maxPage = 2;
    bool eventPickerShown = false;
    std::shared_ptr<EventPicker> picker;
    void BuildEventPicker();
    void AddEventAtSelected(LevelEventType eventType);
    LevelEventPtr AddEvent(int floorID, LevelEventType eventType);  // none on floor 0 or past the end
    void RemoveEvent(const LevelEventPtr& evnt);
    // Removes the eventNum-th event of the type on the selected floor.
    void RemoveEventAtSelected(LevelEventType eventType, int eventNum = 0);
    void PasteEvents(scrFloor* targetFloor, const std::vector<LevelEventPtr>& eventsList, bool overwrite,
                     bool selectAfterward);
    int CountEventsOnFloor(int floor, LevelEventType type) const;
    void DecideInspectorTabsAtSelected();

    // Selection extras and overlays (editor_selection.cpp, editor_overlays*.cpp).
    platform::Handle<scrFloor> multiSelectPoint, lastSelectedFloor;
    platform::Tween selectedColorTween;
    bool showFloorNums = false;
    float cameraSelectDuration = 0.6f, floorButtonPulseSize = 1.25f, floorButtonPulseDuration = 0.3f;
    int selectedObjectIndexOfBunch = 0;
    void ClearMultiSelection();
    bool MultiSelectionIsEmpty() const { return multiSelectedFloors.empty(); }
    scrFloor* PreviousFloor(scrFloor* floor) const;
    scrFloor* NextFloor(scrFloor* floor) const;
    void UpdateSelectedFloor();
    void ShowSelectedColor(scrFloor* floor);
    void StopSelectionPulse();
    // The selected tiles pulse again from their colours as they are now.
    void RestartSelectionPulse();
    static std::pair<platform::Color, platform::Color> SelectedColors(platform::Color c);
    void FlashTile(scrFloor* floor);
    void ClearFloorGlows();
    void MoveCameraToFloor(scrFloor* floor);
    void UpdateFloorDirectionButtons(bool active);
    void PulseFloorButton(char letter);
    void ShowEventIndicators(scrFloor* floor);
    void DestroyEventIndicators();
    void DrawFloorOffsetLines();
    void ClearAllFloorOffsets();
    void DrawFloorNums();
    void ShowEventPicker(bool show);
    void ShowNextPage();
    void ShowPrevPage();
    void ShowEventsPage(int pageNum);
    std::shared_ptr<EditorOverlays> overlays;  // made when the interface is built

    // Keyboard and mouse (editor_input*.cpp).
    std::shared_ptr<EditorPointer> pointer;
    float scrollSpeed = 0.5f;
    void handleMouse();
    void handleWheel();
    void handleNoModifierKeys();
    void handleShiftKeys();
    void handleControlKeys();
    void handleControlShiftKeys();
    void handleLetterKeys();
    // The floor under the pointer; repeated clicks on a stack cycle through it, topmost first.
    scrFloor* SmartObjectSelect(bool dontIncrement);
    bool CheckPointerInFilePanel() const;
    bool CheckPointerInShortcutsPanel() const;
    void FinishTileDrag(bool shift);
    void FinishAngleDrag();

    // Selection: the floor indices and the snapshot each change takes.
    void SelectFloor(scrFloor* floor, bool cameraJump = true);
    void MultiSelectFloors(scrFloor* from, scrFloor* to, bool setAnchor);
    void DeselectFloors();
    void SelectFirstFloor();
    std::vector<int> SelectedFloorIndices() const;
    // The inspector pages (the panels call these once they exist).
    void ShowSettingsPage(LevelEventType type);
    // The floor-events panel on the type, at `eventNum` (-1: the number its tab shows).
    void ShowFloorEventsPage(LevelEventType type, int eventNum = -1);

    // Play-testing (editor_playtest.cpp): edit mode is the controller paused.
    int selectedFloorCached = 0;
    bool paused() const;
    bool playMode() const { return !paused(); }
    // The level is fast enough to make the mascot nervous (300 bpm or more).
    bool highBPM() const;
    void Play();
    void SwitchToEditMode(bool clsToEditor);
    void TogglePause(bool clsToEditor);
    void ResetScene(bool clsToEditor);
    void PauseIfUnpaused();

    // The auto-play mascot (mascot.cpp), in the editor's bottom-right corner.
    static constexpr int AutoOff = 0, AutoOn = 1, AutoLeft = 2, AutoRight = 3, AutoOffLeft = 4, AutoOffRight = 5,
                         AutoMiss = 6, AutoNervousOn = 7, AutoNervousOff = 8, AutoPet = 9;
    static constexpr int sndOttoActivate = 0, sndOttoActivateNervous = 1, sndOttoHappy = 2, sndOttoDeactivate = 3;
    float autoPetTime = 0;
    bool isOttoBlinking = false;
    int autoSprite = AutoOff;  // the sprite index shown now
    platform::Handle<platform::ui::Image> autoImage;
    // Play-testing's button: play in edit mode, pause (back to edit mode) in a
    // test, on the mascot's canvas so it stays during the test; rewind (to the
    // first floor) beside it on the editor's canvas.
    platform::Handle<platform::ui::Button> playPause, rewind;
    platform::Handle<platform::ui::Image> playPauseIcon;
    std::shared_ptr<platform::Sprite> playButtonIcon, pauseButtonIcon;
    platform::Handle<platform::ui::CanvasScaler> autoCanvasScaler;
    void ToggleAuto();
    void OttoBlink();
    void OttoUpdate();
    bool CheckPointerInAuto() const;

    // Import from an address (editor_import.cpp).
    bool downloadingLevel = false;
    void StartLevelDownload();
    void CancelDownload();
    static std::string GetDataPathFromURL(const std::string& url);
    static std::optional<std::string> FindQorvanLevelOnDirectory(const std::string& dir);

    // The song's conversion to Ogg Vorbis (editor_convert.cpp).
    void StartSongConversion();
    void oggConCallback(float percent);
    // The thumbnail (thumbnail.cpp): the preview image over the icon colour, as a PNG in the scratch folder.
    std::string MakeThumbnail();

    void awake() override;
    void start() override;
    void update() override;
    void onApplicationQuit() override;
    void onDestroy() override;

private:
    // Builds every panel of the editor (a level played from the select has none until it is taken into the editor).
    void buildEditor();
    bool built_ = false;
    // Edit mode's first state: panels shut, time held, captions, backup timer.
    void beginEditing();
    // The agreement prompt and the first inspector pages, once a level is in place.
    void editingReady();
    void buildInterface();  // editor_shell.cpp
    void buildInspectors();  // inspector_setup.cpp
    void setFileButtonCaptions();
    void setFileName(const std::string& path);
    LevelState currentState(bool onlySelection) const;
    void handleShortcuts();
    void handlePathKeys();
    void ShiftEventsAfter(int floor, int by);
    void ReplaceLetter(scrFloor* floor, char (*change)(char), bool remakePath);
    void ChangeSelectionLetters(char (*change)(char));
    void OnSelectedFloorChange();
    void armBackupTimer();
    platform::Routine BackupCo();
    void writeBackup();
    // The save dialog for a level file: the chosen path, or empty.
    // Asks where to save a level; `done` gets the path, "" when cancelled.
    void askForLevelPath(std::function<void(const std::string&)> done);
    bool insideScratchFolder(const std::string& path) const;
    void afterLevelReplaced();
    // Forgets the floors as a rebuild that destroys them would (editor_rebuild.cpp).
    void LetGoOfFloors();
    // Moves the assets a level in the scratch folder names next to its new file.
    void moveScratchAssets(const std::string& fromLevelPath, const std::string& toLevelPath);

    void buildMascot();       // mascot.cpp
    void buildImportControls();   // editor_import.cpp
    void buildConvertControls();  // editor_convert.cpp
    platform::Handle<platform::ui::Slider> downloadBar;
    void updatePlayModes();   // editor_playtest.cpp: the per-frame mode upkeep
    // P, A and Escape of play-testing; true when the frame's keys end here.
    bool handlePlayKeys();
    void watchPlayForMascot();
    int lastSeenSeq_ = -1;
    bool lastFailing_ = false;
    platform::Vec3 lastPointer_{};
    platform::RoutineId downloadRoutine_ = 0, convertRoutine_ = 0;
    std::shared_ptr<platform::HttpRequest> www_;
    platform::Routine OpenLevelFromURL();
    platform::Routine ConvertSongToOggCo();
    platform::RoutineId backupRoutine_ = 0;
    platform::Sequence notificationSeq_;
    std::function<void()> blockerAction_;
};

}  // namespace zt

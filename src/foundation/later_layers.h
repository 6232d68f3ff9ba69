// What the foundation reads of later layers, as service slots they fill at
// install time (see foundation/services.h). The foundation sits below every
// other subsystem and may not include them.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "foundation/services.h"

namespace zt::platform::json { class Value; }

namespace zt {

class LevelEventInfo;

// The play controller (rhythm core).
struct ControllerLink {
    // scrController.levelName; empty without a controller.
    static inline Service<std::string()> levelName{"controller.levelName"};
    // scrController.currentWorldString.
    static inline Service<std::string()> currentWorldString{"controller.currentWorldString"};
    // The debug speed d_speed (1 without a controller).
    static inline Service<float()> getDebugSpeed{"controller.getDebugSpeed"};
    static inline Service<void(float)> setDebugSpeed{"controller.setDebugSpeed"};
    // Whether the controller's pause menu is shown (active and enabled).
    static inline Service<bool()> pauseMenuShown{"controller.pauseMenuShown"};
    // The scene has a play controller.
    static inline Service<bool()> exists{"controller.exists"};
    // A controller exists and plays a world's level (its gameworld flag).
    static inline Service<bool()> isGameWorld{"controller.isGameWorld"};
    // Sets the controller's static volume (0..10) from the saved global volume.
    static inline Service<void(int)> setVolume{"controller.setVolume"};
    // Sets the song clock's visual offset (whole milliseconds) from the saved one.
    static inline Service<void(int)> setVisualOffset{"conductor.setVisualOffset"};
};

// Which of the later scenes' controllers are registered.
struct SceneLink {
    // The editor scene's controller (scnEditor.instance) exists.
    static inline Service<bool()> editorExists{"scenes.editorExists"};
    // The phone menu's controller (scnMobileMenu.instance) exists.
    static inline Service<bool()> phoneMenuExists{"scenes.phoneMenuExists"};
    // fullCaption of the editor's level (rich tags removed), for the rich presence.
    static inline Service<std::string()> editorLevelCaption{"scenes.editorLevelCaption"};
    // Takes the level played from the custom level select into the editor, in
    // place (scnEditor.SwitchToEditMode(true)): the pause menu's editor entry.
    static inline Service<void()> editorSwitchToEditMode{"editor.switchToEditMode"};
    // A word to the player about the level being played or edited (its song
    // is missing, say): the editor's notification while editing, the sliding
    // notification bar in play.
    static inline Service<void(const std::string& text)> levelNotice{"editor.levelNotice"};
};

// The phone menu's own statics and its per-frame arrow presses: plain values
// the menu writes, read here.
struct MobileMenuLink {
    static inline bool speedTrialsMode = false;
    static inline int worldsUnlockedCount = -1;
    static inline bool btnLeftWentDown = false;
    static inline bool btnRightWentDown = false;
    // scnMobileMenu::MobileMenuPhase: presses move the planets only on the road (0).
    static inline int mobileMenuPhase = 0;
};

// The custom-level player and the level model (level files).
struct LevelLink {
    // CustomLevel.levelPath of the registered player; empty without one.
    static inline Service<std::string()> customLevelPath{"levels.customLevelPath"};
    // Decodes a level file's text into a set-up LevelData and gives its
    // fullCaptionTagged; nothing when the text is not a JSON object.
    static inline Service<std::optional<std::string>(const std::string& text)> captionFromLevelText{
        "levels.captionFromLevelText"};
    // Reads the event schema's text into GCS.levelEventsInfo and GCS.settingsInfo;
    // raises std::runtime_error, naming what is wrong, when it is no valid schema.
    static inline Service<void(const std::string& text)> readEventSchema{"levels.readEventSchema"};
};

}  // namespace zt

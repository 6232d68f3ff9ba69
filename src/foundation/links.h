// What the foundation reads of later subsystems, as small hooks they fill in.
//
// The foundation sits below every other subsystem and may not include them; the
// few fields and calls it needs of the play controller, the phone menu, the
// custom-level player and the display come through here. Each hook has a
// harmless default, so this layer runs and is tested on its own.
#pragma once
#include <functional>
#include <optional>
#include <string>

namespace zt {

// The play controller (rhythm core).
struct ControllerLink {
    static inline std::function<std::string()> levelName;           // scrController.levelName
    static inline std::function<std::string()> currentWorldString;  // scrController.currentWorldString
    static inline std::function<float()> getDebugSpeed;             // d_speed
    static inline std::function<void(float)> setDebugSpeed;
    // Whether the controller's pause menu is shown (active and enabled).
    static inline std::function<bool()> pauseMenuShown;
};

// The phone menu (menus). The two statics are the menu's own: it reads and writes them here.
struct MobileMenuLink {
    static inline bool speedTrialsMode = false;
    static inline int worldsUnlockedCount = -1;
    // The registered menu's on-screen arrows went down this frame.
    static inline std::function<bool()> btnLeftWentDown;
    static inline std::function<bool()> btnRightWentDown;
};

// The custom-level player and the level model (level files).
struct LevelLink {
    static inline std::function<std::string()> customLevelPath;  // CustomLevel.levelPath
    // Decodes a level file's text into a set-up LevelData and gives its
    // fullCaptionTagged; nothing when the text is not a JSON object.
    static inline std::function<std::optional<std::string>(const std::string& text)> captionFromLevelText;
};

// Engine services that have no home in the platform yet.
struct EngineLink {
    static inline std::function<int()> displayWidth;
    static inline std::function<int()> displayHeight;
    // Asks the runtime to release unused memory at once.
    static inline std::function<void()> releaseUnusedMemory;
};

}  // namespace zt

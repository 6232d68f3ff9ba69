// QorBase: the base of the game's components. It adds no state; it gives every
// component the same short ways to the audio manager, the constants asset, the
// kind of scene running, level-name arithmetic and the scene moves. The scene's
// controllers are reached through their own classes (scrController::instance()
// and so on); what the foundation needs of them comes through later_layers.h.
#pragma once
#include <map>
#include <optional>
#include <string>

#include "foundation/kv_base_dll.h"
#include "foundation/kv_enum.h"
#include "foundation/services.h"
#include "platform/core/gameobject.h"

namespace zt {

class AudioManager;
class KvConstants;

enum class Platform { Mac = 0, Windows = 1, Android = 2, iOS = 3, Switch = 4, WebGL = 5, None = 6 };
template <> struct EnumTraits<Platform> {
    static constexpr std::string_view typeName = "Platform";
    static constexpr std::array<EnumMember<Platform>, 7> members{{{"Mac", Platform::Mac},
                                                                  {"Windows", Platform::Windows},
                                                                  {"Android", Platform::Android},
                                                                  {"iOS", Platform::iOS},
                                                                  {"Switch", Platform::Switch},
                                                                  {"WebGL", Platform::WebGL},
                                                                  {"None", Platform::None}}};
};

class QorBase : public KvBaseDll {
public:
    // Set once by start-up; None before.
    static inline Platform platform = Platform::None;

    // Per-beat hook, called by the song clock.
    virtual void OnBeat() {}

    // Found by name or created; defined with the audio manager.
    static AudioManager* audioManager();
    // The registered custom-level player's levelPath; empty without one.
    static std::string levelPath();
    static KvConstants& gc();
    static const std::map<std::string, int>& worldIndex();

    // Which kind of scene is running.
    static bool isLevelEditor();
    static bool isCustomLevel();
    static bool isEditingLevel();
    static bool isEngineEditor() { return false; }  // there is no development editor around this game
    static bool isMobileMenu();
    static bool isMobile() { return true; }
    static bool isSwitch() { return platform == Platform::Switch; }
    static bool vx();
    static std::string currentLevel();
    static std::string sceneName();
    static bool playerIsOnIntroScene() { return sceneName() == "scnIntro"; }
    static float d_speed();
    static void set_d_speed(float s);

    // World and local coordinates of this component's transform.
    float xGlobal() const;
    void setXGlobal(float v);
    float yGlobal() const;
    void setYGlobal(float v);
    float x() const;
    void setX(float v);
    float y() const;
    void setY(float v);

    // The one-time start-up sequence; later calls return at once.
    static void Startup();

    // Level names: a world key, "-", and a 1-based number or "X" for the boss.
    // Without a name, the play controller's level.
    static int GetLevelNumber(const std::optional<std::string>& levelName = std::nullopt);
    static std::string GetPreviousLevelName(const std::optional<std::string>& levelName = std::nullopt);
    static std::string GetNextLevelName(const std::optional<std::string>& levelName = std::nullopt);
    static bool IsCurrentLevelBossLevel();
    static std::string GetLocalizedLevelName(const std::string& sceneName);
    // The caption of a level file, without rich tags; nothing when it is not a level.
    static std::optional<std::string> GetCustomLevelName(const std::string& path);

    // Scene moves, each stopping every running tween first.
    static void GoToLevelSelect();
    static void GoToCalibration();
    static void RestartScene();
    void GoToLevelEditor();
    // Empties the audio manager's caches now; the memory nothing uses goes
    // back to the system at the next ReleaseUnusedMemory, which a level's load
    // calls once its floors are built: the build reuses what the scene before
    // freed instead of taking every page from the system again. Defined with
    // the audio manager.
    void FlushUnusedMemory();
    // Gives the unused memory back when a flush asked for it since the last time.
    static void ReleaseUnusedMemory();

    static bool IsAprilFools();
    static bool IsHalloweenWeek();
    // The same rules for a given date (month 1..12).
    static bool IsAprilFoolsOn(int month, int day);
    static bool IsHalloweenWeekOn(int month, int day);
    static int GetDisplayWidth();
    static int GetDisplayHeight();

    // Maps the build's platform to Platform: this desktop build counts as Windows,
    // as every platform the game has no branch of its own for.
    static Platform DetectPlatform();
};

// Defined with the start-up sequence; QorBase::Startup is its only caller.
void RunQorStartup();

}  // namespace zt

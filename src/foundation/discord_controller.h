// DiscordController: shows what the player is doing in the chat application's
// rich presence and learns the chat user (for the menu's birthday greeting).
// One per process: the first one enabled registers and survives scene loads.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/qor_base.h"
#include "platform/core/object.h"
#include "platform/presence/presence.h"

namespace zt {

class DiscordController : public QorBase {
public:
    // Settings of the build, read from the "RichPresence" resource when empty.
    static inline std::string applicationId;
    static inline std::string optionalSteamId;
    static inline platform::Handle<DiscordController> instance;
    static inline std::string currentUsername;
    static inline std::string currentUserID;
    static inline bool isBirthday = false;
    static inline bool shouldUpdatePresence = true;
    // Where the client looks for the chat application (tests point it elsewhere).
    static inline platform::presence::ClientOptions clientOptions;

    std::optional<platform::presence::RichPresence> presence = platform::presence::RichPresence{};
    platform::presence::User joinRequest;
    int callbackCalls = 0;

    void onEnable() override;
    void update() override;
    void onDisable() override;

    void UpdatePresence();
    // At most 60 characters: longer texts keep 57 and get "...".
    static std::string Validate(const std::string& s);
    void CheckForBirthday();
    void RequestRespondYes();
    void RequestRespondNo();

    // Everything the presence texts depend on, read from the running game.
    struct Context {
        std::string sceneName;
        std::string levelSelectScene;
        int progressStage = 0;
        bool hasController = false;
        bool controllerIsGameWorld = false;
        bool isLevelEditor = false;
        bool standaloneLevelMode = false;
        bool speedTrialMode = false;
        float currentSpeedRun = 1.0f;
        std::string editorCaption;  // fullCaption of the editor's level
        std::string levelPath;      // the custom-level player's file; empty before the first save
    };
    static Context CurrentContext();
    static platform::presence::RichPresence Compose(const Context& c);
    // "birthdays" lines "M/D,userId": is it this user's birthday on month/day?
    static bool IsBirthdayIn(const std::string& list, const std::string& userId, int month, int day);
    static void LoadSettings();

    platform::presence::Client& client() { return client_; }

private:
    void installClient();
    platform::presence::Client client_;
};

}  // namespace zt

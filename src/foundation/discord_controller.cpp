/*
 * Connects to the chat application's presence client, sends it texts about the current scene and
 * records the user it reports. Enabling the first controller claims the shared instance and
 * installs the client; controllers that are not the instance return early from enabling, updating
 * and disabling. Each update runs the client's callbacks and then sends a new presence if
 * shouldUpdatePresence is set. CurrentContext gathers the game state, Compose turns it into texts,
 * and UpdatePresence sends them and clears the flag. The ready callback stores the user and starts
 * the birthday check.
 */
#include "foundation/discord_controller.h"

#include <cstdio>
#include <ctime>

#include "foundation/gcs.h"
#include "foundation/kv_editor_keys.h"
#include "foundation/kv_file.h"
#include "foundation/kv_string.h"
#include "foundation/persistence.h"
#include "foundation/later_layers.h"
#include "platform/core/gameobject.h"
#include "platform/json/json.h"
#include "foundation/kv_utils.h"

using namespace zt::platform;
namespace pr = zt::platform::presence;

namespace zt {

namespace {

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Starts with a space so it can be appended straight to a caption. The number has one decimal: a
// speed of 1.5 puts "1.5" in place of "[multiplier]".
std::string multiplierText(float m) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", double(m));
    std::string t = KvString::Get("levelSelect.multiplier");
    t = KvUtils::ReplaceAll(t, "[multiplier]", buf);
    return " (" + t + ")";
}

// Takes one to four digits after trimming, with no sign; the length limit keeps the value at 9999
// or less, so it cannot overflow. "07" gives 7. On failure out is left unchanged.
bool readInt(const std::string& s, int& out) {
    std::string t = trim(s);
    if (t.empty() || t.size() > 4) return false;
    int v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

}  // namespace

void DiscordController::LoadSettings() {
    // An id that is already set wins over the resource, and optionalSteamId is then not read
    // either.
    if (!applicationId.empty()) return;
    auto text = LoadTextResource("RichPresence");
    if (!text) return;
    json::Value v = json::read(*text, {.gameNumbers = false}).value;
    applicationId = v["applicationId"].asString();
    optionalSteamId = v["optionalSteamId"].asString();
}

void DiscordController::onEnable() {
    // A live instance other than this one keeps its role. The next test stops a repeated enable
    // from installing the client twice.
    if (instance && instance.get() != this) return;
    if (instance.get() == this && client_.initialized()) return;
    instance = this;
    // The mark goes on the root, so the whole hierarchy this object belongs to outlives the scene.
    gameObject()->transform().root()->gameObject()->dontDestroyOnLoad();
    installClient();
}

void DiscordController::installClient() {
    LoadSettings();
    pr::Handlers h;
    // The user id must be stored before CheckForBirthday runs, because that reads currentUserID
    // and gives up when it is empty.
    h.ready = [this](const pr::User& u) {
        ++callbackCalls;
        currentUsername = u.username;
        currentUserID = u.userId;
        printef("Discord: connected to {0}#{1}: {2}", u.username, u.discriminator, u.userId);
        CheckForBirthday();
    };
    h.disconnected = [this](int, const std::string&) { ++callbackCalls; };
    h.errored = [this](int code, const std::string& message) {
        ++callbackCalls;
        printef("Discord: error {0}: {1}", code, message);
    };
    h.joinGame = [this](const std::string& secret) {
        ++callbackCalls;
        printef("Discord: join ({0})", secret);
    };
    h.spectateGame = [this](const std::string& secret) {
        ++callbackCalls;
        printef("Discord: spectate ({0})", secret);
    };
    h.joinRequest = [this](const pr::User& u) {
        ++callbackCalls;
        printef("Discord: join request {0}#{1}: {2}", u.username, u.discriminator, u.userId);
        // Only the latest request is kept; RequestRespondYes and RequestRespondNo answer whoever
        // is stored here.
        joinRequest = u;
    };
    client_.initialize(applicationId, std::move(h), true, optionalSteamId, clientOptions);
}

void DiscordController::update() {
    if (instance.get() != this) return;
    client_.runCallbacks();
    // The flag starts out true, so the first update sends a presence. Later changes of scene or
    // level show up only after something sets it again.
    if (shouldUpdatePresence) UpdatePresence();
}

void DiscordController::onDisable() {
    if (instance.get() != this) return;
    printe("Discord: shutdown");
    client_.shutdown();
}

std::string DiscordController::Validate(const std::string& s) {
    // Characters, not bytes: a caption in any script is cut between letters.
    size_t i = 0, cut57 = 0;
    int count = 0;
    while (i < s.size()) {
        nextCodePoint(s, i);
        ++count;
        // i now stands just past the 57th character, so cut57 is a byte offset that never splits a
        // character.
        if (count == 57) cut57 = i;
        // The cut happens on reaching character 61: a text of 60 comes back whole, one of 61
        // becomes its first 57 plus "...", again 60.
        if (count > 60) return s.substr(0, cut57) + "...";
    }
    return s;
}

DiscordController::Context DiscordController::CurrentContext() {
    Context c;
    c.sceneName = QorBase::sceneName();
    c.levelSelectScene = GCNS::sceneLevelSelect;
    c.progressStage = Persistence::GetOverallProgressStage();
    c.hasController = ControllerLink::exists();
    c.controllerIsGameWorld = ControllerLink::isGameWorld();
    c.isLevelEditor = QorBase::isLevelEditor();
    c.standaloneLevelMode = GCS::standaloneLevelMode;
    c.speedTrialMode = GCS::speedTrialMode;
    c.currentSpeedRun = GCS::currentSpeedRun;
    if (c.isLevelEditor) c.editorCaption = SceneLink::editorLevelCaption();
    c.levelPath = QorBase::levelPath();
    return c;
}

// The order of the branches decides: level select comes first, then the editor, custom level
// select and a game world. If none fits, the three texts stay empty and only the image key is set.
pr::RichPresence DiscordController::Compose(const Context& c) {
    std::string imageText, details, state;
    if (c.sceneName == c.levelSelectScene) {
        details = KvString::Get("discord.inLevelSelect");
        // A stage of 9 or more shows the full completion text, 5 to 8 the plain one, and below 5
        // the state stays empty.
        if (c.progressStage > 8) state = KvString::Get("levelSelect.GameCompleteFull");
        else if (c.progressStage >= 5) state = KvString::Get("levelSelect.GameComplete");
    } else if (c.hasController && c.isLevelEditor) {
        if (c.standaloneLevelMode) {
            details = KvString::Get("discord.playing");
            state = c.editorCaption + (c.speedTrialMode ? multiplierText(c.currentSpeedRun) : std::string());
        } else {
            details = KvString::Get("discord.inLevelEditor");
            // Without a file path the state stays empty and the level is not named.
            if (!KvEditorKeys::IsNullOrEmpty(c.levelPath)) {
                state = KvString::Get("discord.editedLevel");
                state = KvUtils::ReplaceAll(state, "[level]", c.editorCaption);
            }
        }
    } else if (c.sceneName == "scnCLS") {
        details = KvString::Get("discord.inCustomLevelSelect");
    } else if (c.hasController && c.controllerIsGameWorld) {
        // The same text serves as the image caption and as the state line.
        imageText = QorBase::GetLocalizedLevelName(c.sceneName) +
                    (c.speedTrialMode ? multiplierText(c.currentSpeedRun) : std::string());
        details = KvString::Get("discord.playing");
        state = imageText;
    }
    pr::RichPresence p;
    p.largeImageKey = "planets_icon_stars";
    p.largeImageText = Validate(imageText);
    p.state = Validate(state);
    p.details = Validate(details);
    return p;
}

void DiscordController::UpdatePresence() {
    // With no presence object the flag is not cleared, so update tries again on the next frame.
    if (!presence) return;
    *presence = Compose(CurrentContext());
    client_.updatePresence(*presence);
    shouldUpdatePresence = false;
}

// Month and day count from 1: the line "3/14, 123" matches user "123" for month 3 and day 14.
// Lines without a comma or with an unreadable date are passed over, and a user may have several
// lines because a wrong date does not end the search.
bool DiscordController::IsBirthdayIn(const std::string& list, const std::string& userId, int month, int day) {
    size_t from = 0;
    while (from <= list.size()) {
        size_t end = list.find('\n', from);
        std::string line = list.substr(from, end == std::string::npos ? std::string::npos : end - from);
        // After a last line without a newline, from is set one past the size to end the loop.
        // Setting it to the size would still satisfy the loop condition.
        from = end == std::string::npos ? list.size() + 1 : end + 1;
        size_t comma = line.find(',');
        if (comma == std::string::npos || trim(line.substr(comma + 1)) != userId) continue;
        std::string date = line.substr(0, comma);
        size_t slash = date.find('/');
        int m = 0, d = 0;
        if (slash == std::string::npos || !readInt(date.substr(0, slash), m) || !readInt(date.substr(slash + 1), d))
            continue;
        if (m == month && d == day) return true;
    }
    return false;
}

void DiscordController::CheckForBirthday() {
    // Reset first, so that a missing id or list leaves the answer false and not at an earlier
    // user's value.
    isBirthday = false;
    if (currentUserID.empty()) return;
    auto list = LoadTextResource("birthdays");
    if (!list) return;
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm_mon counts from 0, so January needs the added 1; tm_mday already starts at 1. The date is
    // the machine's local one.
    isBirthday = IsBirthdayIn(*list, currentUserID, tm.tm_mon + 1, tm.tm_mday);
}

void DiscordController::RequestRespondYes() {
    printe("Discord: responding yes to Ask to Join request");
    client_.respond(joinRequest.userId, pr::Reply::Yes);
}

void DiscordController::RequestRespondNo() {
    printe("Discord: responding no to Ask to Join request");
    client_.respond(joinRequest.userId, pr::Reply::No);
}

}  // namespace zt

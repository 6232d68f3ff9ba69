#include "levels/custom_level.h"

#include <filesystem>

#include "core/portal_travel.h"
#include "core/scr_conductor.h"
#include "core/scr_controller.h"
#include "core/scr_level_maker.h"
#include "core/scr_ui_controller.h"
#include "foundation/discord_controller.h"
#include "foundation/gcs.h"
#include "foundation/kv_file.h"
#include "foundation/kv_string.h"
#include "foundation/kv_utils.h"
#include "foundation/later_layers.h"
#include "foundation/player_notice.h"
#include "levels/kv_editor_utils.h"
#include "levels/level_event_info.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"

namespace zt {

using namespace platform;

void CustomLevel::awake() {
    // The new scene's player replaces the one of the scene before.
    Registered<CustomLevel>::set(this);
    isLoading = true;
    FlushUnusedMemory();
    startFrame = Time::frameCount();
    EnsureLevelEventsInfo();
    levelData = LevelData();
    levelData.Setup();
    levelMaker = scrLevelMaker::instance();
}

void CustomLevel::onDestroy() {
    if (songRoutine_) Routines::stop(songRoutine_);
    songRoutine_ = 0;
}

void CustomLevel::update() {
    if (!GCS::customLevelPaths.empty()) {
        // Three frames in, so every controller of the scene has started.
        if (!startTried_ && Time::frameCount() >= startFrame + 3) {
            startTried_ = true;
            const int i = GCS::customLevelIndex;
            bool played = false;
            if (i < 0 || i >= int(GCS::customLevelPaths.size())) {
                Log::error("Custom level index " + std::to_string(i) + " is outside the " +
                           std::to_string(GCS::customLevelPaths.size()) + " level(s) of the world");
            } else if (!LoadAndPlayLevel(GCS::customLevelPaths[size_t(i)])) {
                // The player's file, not a fault of the game: a notice on the
                // select says which and why, no error report.
                const std::string& path = GCS::customLevelPaths[size_t(i)];
                std::string why = lastLoadResult ? std::string("it has a single floor") : lastLoadResult.message;
                Log::warning("The level could not be played: " + why);
                if (why.rfind(path + ": ", 0) == 0) why = why.substr(path.size() + 2);
                PlayerNotice::PostForNextScene(KvUtils::ReplaceAll(
                    KvUtils::ReplaceAll(KvString::Get("notice.levelRefused"), "[file]",
                                        std::filesystem::path(path).filename().string()),
                    "[reason]", why));
            } else {
                played = true;
            }
            // Nothing plays, so nothing can be paused or quit: back to the
            // select, where the notice says why.
            leaveForSelect_ = !played && GCS::standaloneLevelMode;
        }
        // Once the scene's own opening wipe has begun, so that it does not cut the leaving one off.
        if (leaveForSelect_) {
            scrUIController* ui = scrUIController::instance();
            if (!ui || ui->openingWipeStarted()) {
                leaveForSelect_ = false;
                PortalTravel::QuitToMainMenu();
            }
        }
    } else {
        if (GameObject* ed = levelEditor.get()) ed->setActive(true);
        // An editor left empty gives back what the scene before freed.
        if (Time::frameCount() >= startFrame + 3) ReleaseUnusedMemory();
    }
    // Loading ends once the start routine shows its press-to-start text.
    if (isLoading && GCS::standaloneLevelMode)
        if (scrController* ctl = scrController::instance(); ctl && ctl->waitingForFirstPress) isLoading = false;
    // Standalone play keeps the editor out of sight; Control+Shift+E takes the
    // level into it, as the pause menu's editor entry does.
    if (KvEditorUtils::CheckForKeyCombo(true, true, Key::E)) {
        if (GCS::standaloneLevelMode) {
            if (startTried_ && !leaveForSelect_) SceneLink::editorSwitchToEditMode();
        } else if (GameObject* ed = levelEditor.get(); ed && !ed->activeSelf()) {
            ed->setActive(true);
        }
    }
}

bool CustomLevel::LoadAndPlayLevel(const std::string& path) {
    if (!LoadLevel(path)) return false;
    SetupConductorWithLevelData();
    // The song's streamed length comes from the entry times: rebuild first.
    RemakePath();
    ReleaseUnusedMemory();
    NoticeClampedOffsets();
    ReloadAssets();
    if (DiscordController* d = DiscordController::instance.get()) d->UpdatePresence();
    return Play(0);
}

LevelLoadResult CustomLevel::LoadLevel(const std::string& path) {
    FlushUnusedMemory();
    isLoading = true;
    lastLoadResult = levelData.LoadLevel(path);
    // A file that cannot be used leaves the level and its path as they were.
    // The caller tells the player or level maker (the select's notice, the
    // editor's notification): a file that cannot be read is no fault of the game.
    if (!lastLoadResult) {
        ReleaseUnusedMemory();
        Log::warning(lastLoadResult.message);
        return lastLoadResult;
    }
    levelPath = path;
    if (!lastLoadResult.note.empty())
        PlayerNotice::Post(KvUtils::ReplaceAll(
            KvUtils::ReplaceAll(KvString::Get("level.readAsWritten"), "[file]", std::filesystem::path(path).filename().string()),
            "[what]", lastLoadResult.note));
    size_t index = 0;
    for (const auto& e : levelData.levelEvents) {
        ++index;
        if (e->IsUnknownType())
            Log::warning("Action " + std::to_string(index) + " is of the type \"" + e->typeName() +
                         "\", which this game does not know: it stays in the level and is skipped in play");
        else if (e->floor == LevelEvent::NoFloor)
            Log::warning("Action " + std::to_string(index) + " (" + e->typeName() +
                         ") names no floor: it stays in the level and is skipped in play");
    }
    return lastLoadResult;
}

void CustomLevel::NoticeClampedOffsets() {
    if (clampedOffsets.empty()) return;
    std::string list;
    for (const std::string& c : clampedOffsets) list += (list.empty() ? "" : ", ") + c;
    if (clampedOffsetsUnlisted > 0) list += ", +" + std::to_string(clampedOffsetsUnlisted);
    const std::string text = KvUtils::ReplaceAll(KvString::Get("editor.notification.offsetsClamped"), "[changes]", list);
    Log::warning("Angle offsets beyond their floor's turn were brought within it: " + list);
    SceneLink::levelNotice(text);
}

void CustomLevel::SetupConductorWithLevelData() {
    scrConductor* c = scrConductor::instance();
    if (!c) {
        Log::error("The play-and-edit scene has no song clock to set up");
        return;
    }
    SetupConductor(*c, levelData, GCS::standaloneLevelMode ? GCS::currentSpeedRun : 1.0f);
}

void CustomLevel::SetupConductor(scrConductor& c, const LevelData& level, float pitchFactor) {
    c.SetBpm(level.bpm());
    c.crotchet = c.crotchetAtStart = 60.0 / double(c.bpm);
    c.addoffset = double(level.offset()) * 0.001;
    c.hitSoundVolume = float(level.hitsoundVolume()) * 0.01f;
    c.hitSound = level.hitsound();
    c.separateCountdownTime = level.separateCountdownTime();
    if (!c.song) c.song = c.gameObject()->getComponent<AudioSource>();
    if (AudioSource* s = c.song.get()) s->setVolume(float(level.volume()) * 0.01f);
    c.SetPitch(float(level.pitch()) * 0.01f * pitchFactor);
}

std::vector<std::string> CustomLevel::GetWorldPaths(const std::string& levelPath, bool excludeMain,
                                                    bool forceSubPrefix) {
    return PortalTravel::WorldPaths(levelPath, excludeMain, forceSubPrefix);
}

}  // namespace zt

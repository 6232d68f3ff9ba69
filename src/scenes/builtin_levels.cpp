// The built-in levels: one scene per level of the world table ("1-1" ...
// "1-X", "B-1", "XF-1" ...), each built from its level file under
// assets/levels/worlds/<level>/main.qorvan. The scene is the level scene every
// level file plays in; its floors, floor effects and song come from the file
// through the custom-level player's own passes, but it has no editor and no
// player: the play controller runs it as a built-in level (progress, boss
// results, speed trials, a retry that reloads the scene).
#include "scenes/builtin_levels.h"

#include <filesystem>

#include "core/ffx_base.h"
#include "core/scr_conductor.h"
#include "core/scr_controller.h"
#include "core/scr_level_maker.h"
#include "effects/ffx_custom_background_plus.h"
#include "foundation/gcs.h"
#include "levels/custom_level.h"
#include "levels/level_data.h"
#include "platform/audio/audio_loader.h"
#include "platform/audio/audio_source.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/core/scene.h"
#include "platform/json/reader.h"
#include "platform/render/camera.h"
#include "scenes/editor_scene.h"

namespace zt {

using namespace platform;

// Lays a built-in level out when its scene wakes, before the controller
// starts: it is made last, so the song clock, path maker and controller are
// awake by then.
class BuiltinLevel : public QorBase {
public:
    std::string levelPath;
    Handle<Camera> camera;
    // The events stay alive with the scene: floor effects point into them.
    LevelData levelData;

    void awake() override {
        levelData.Setup();
        const LevelLoadResult r = levelData.LoadLevel(levelPath);
        if (!r) {
            Log::error("The built-in level " + sceneName() + " cannot be read: " + r.message);
            return;
        }
        scrConductor* c = scrConductor::instance();
        scrLevelMaker* maker = scrLevelMaker::instance();
        if (!c || !maker) {
            Log::error("The built-in level " + sceneName() + " has no song clock or path maker");
            return;
        }
        c->SetBpm(levelData.bpm());
        c->crotchet = c->crotchetAtStart = 60.0 / double(c->bpm);
        c->addoffset = double(levelData.offset()) * 0.001;
        c->hitSoundVolume = float(levelData.hitsoundVolume()) * 0.01f;
        c->hitSound = levelData.hitsound();
        c->separateCountdownTime = levelData.separateCountdownTime();
        // The controller multiplies in the speed-trial factor when it starts.
        c->SetPitch(float(levelData.pitch()) * 0.01f);
        c->countdownTicks = levelData.countdownTicks();
        if (!c->song) c->song = c->gameObject()->getComponent<AudioSource>();
        if (AudioSource* s = c->song.get()) {
            s->setVolume(float(levelData.volume()) * 0.01f);
            std::string error;
            auto song = LevelData::ResolveLevelFile(levelPath, levelData.songFilename(), &error);
            AudioLoadResult clip = song ? loadAudioClip(*song) : AudioLoadResult{};
            if (clip)
                s->setClip(clip.clip);
            else
                Log::error("The song of " + sceneName() + " cannot be loaded: " + (song ? clip.message : error));
        }

        maker->leveldata = levelData.pathData;
        maker->MakeLevel();
        CustomLevel::ApplyEventsToFloors(maker->listFloors, levelData, maker, levelData.levelEvents);
        CustomLevel::PrepVfx(maker->listFloors, true, &levelData.levelEvents);
        ffxCustomBackgroundPlus::SetBackgroundColour(levelData.backgroundColor());
        if (Camera* cam = camera.get()) cam->setBackgroundColor(levelData.backgroundColor());
        if (scrController* ctl = scrController::instance()) ctl->stickToFloor = levelData.stickToFloors();
    }
};

}  // namespace zt

namespace zt::scenes {

using namespace zt::platform;

std::vector<std::string> builtinLevelNames() {
    std::vector<std::string> names;
    for (const std::string& w : GCNS::allWorlds()) {
        const int count = GCNS::world(w).levelCount;
        for (int n = 1; n < count; ++n) names.push_back(w + "-" + std::to_string(n));
        if (count > 0) names.push_back(w + "-X");
    }
    return names;
}

std::string builtinLevelFile(const std::string& level) {
    return (std::filesystem::path(Paths::assetsDir()) / "levels" / "worlds" / level / "main.qorvan").string();
}

const std::map<std::string, BuiltinLevelInfo>& builtinLevels() {
    static std::map<std::string, BuiltinLevelInfo> table;
    if (!table.empty()) return table;
    for (const std::string& name : builtinLevelNames()) table[name].file = builtinLevelFile(name);
    // The set pieces each level's scene names (worlds.json beside the levels).
    const std::string index =
        (std::filesystem::path(Paths::assetsDir()) / "levels" / "worlds" / "worlds.json").string();
    json::ReadResult read = json::readFile(index);
    if (!read.value.isObject()) {
        Log::error("The index of the built-in levels \"" + index + "\" cannot be read" +
                   (read.problem ? ": " + read.problem->describe() : std::string()));
        return table;
    }
    for (const json::Value& entry : read.value["levels"].items()) {
        auto it = table.find(entry["name"].asString());
        if (it == table.end()) {
            Log::error("worlds.json names \"" + entry["name"].asString() + "\", which is no level of the world table");
            continue;
        }
        for (const json::Value& piece : entry["setPieces"].items()) it->second.setPieces.push_back(piece.asString());
    }
    return table;
}

namespace {
std::map<std::string, SetPieceBuilder>& setPieceBuilders() {
    static std::map<std::string, SetPieceBuilder> b;
    return b;
}
}  // namespace

void registerSetPiece(const std::string& name, SetPieceBuilder build) { setPieceBuilders()[name] = std::move(build); }

bool hasSetPiece(const std::string& name) { return setPieceBuilders().count(name) > 0; }

void registerBuiltinLevels() {
    for (const auto& [name, info] : builtinLevels()) {
        const std::string file = info.file;
        const std::vector<std::string> pieces = info.setPieces;
        SceneManager::registerScene(name, [name, file, pieces](Scene&) {
            const bool boss = name.size() > 2 && name.compare(name.size() - 2, 2, "-X") == 0;
            // The floor effects are timed at this run's speed: take it before they are made.
            if (GCS::speedTrialMode) GCS::currentSpeedRun = GCS::nextSpeedRun;
            const LevelSceneParts parts = buildLevelScene(boss);
            for (const std::string& piece : pieces) {
                auto it = setPieceBuilders().find(piece);
                if (it != setPieceBuilders().end())
                    it->second(parts);
                else
                    Log::error("The level " + name + " names the set piece \"" + piece + "\", which nothing builds");
            }
            // Last, so it wakes after the song clock, path maker and controller.
            auto* level = GameObject::create("BuiltinLevel")->addComponent<BuiltinLevel>();
            level->levelPath = file;
            level->camera = parts.camera;
        });
    }
}

}  // namespace zt::scenes

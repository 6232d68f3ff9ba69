// The built-in levels: one scene per level of the world table ("1-1" ...
// "1-X", "B-1", "XF-1" ...), each built from its level file under
// assets/levels/worlds/<level>/main.qorvan. The scene is the level scene every
// level file plays in; its floors, floor effects and song come from the file
// through the custom-level player's own passes, but it has no editor and no
// player: the play controller runs it as a built-in level (progress, boss
// results, speed trials, a retry that reloads the scene). What a level file
// cannot carry comes from worlds.json beside the levels: the floors' holds,
// given before the floors' times are worked out, and the scenery and set
// pieces, placed once the path and its events are laid.
#include "scenes/builtin_levels.h"

#include <filesystem>

#include "core/ffx_base.h"
#include "core/scr_conductor.h"
#include "core/scr_controller.h"
#include "core/scr_floor.h"
#include "core/scr_level_maker.h"
#include "effects/ffx_custom_background_plus.h"
#include "foundation/gcs.h"
#include "foundation/kv_string.h"
#include "foundation/kv_utils.h"
#include "foundation/later_layers.h"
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

namespace zt::scenes {
namespace {
std::map<std::string, PieceBuilder>& sceneryBuilders() {
    static std::map<std::string, PieceBuilder> b;
    return b;
}
std::map<std::string, PieceBuilder>& setPieceBuilders() {
    static std::map<std::string, PieceBuilder> b;
    return b;
}
}  // namespace
}  // namespace zt::scenes

namespace zt {

using namespace platform;

// Lays a built-in level out when its scene wakes, before the controller
// starts: it is made last, so the song clock, path maker and controller are
// awake by then.
class BuiltinLevel : public QorBase {
public:
    std::string levelPath;
    std::vector<scenes::BuiltinLevelHold> holds;
    std::vector<std::string> scenery;
    std::vector<scenes::BuiltinLevelPiece> pieces;
    Handle<Camera> camera;
    Handle<scenes::LevelPieceHub> hub;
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
        // The controller multiplies in the speed-trial factor when it starts.
        CustomLevel::SetupConductor(*c, levelData, 1.0f);
        c->countdownTicks = levelData.countdownTicks();
        if (AudioSource* s = c->song.get()) {
            std::string error;
            auto song = LevelData::ResolveLevelFile(levelPath, levelData.songFilename(), &error);
            AudioLoadResult clip = song ? loadAudioClip(*song) : AudioLoadResult{};
            if (clip) {
                s->setClip(clip.clip);
            } else {
                // Built-in songs come from the build: a tree built without them
                // says so rather than playing the level in silence.
                const bool rendered = !song || platform::fileExists(*song);
                Log::error("The song of " + sceneName() + " cannot be loaded: " + (song ? clip.message : error) +
                           (rendered ? "" : " (it has not been rendered: build the target zt_rendered_songs)"));
                SceneLink::levelNotice(KvUtils::ReplaceAll(
                    KvString::Get(rendered ? "editor.notification.songUnreadable" : "level.songNotRendered"), "[file]",
                    levelData.songFilename()));
            }
        }

        maker->leveldata = levelData.pathData;
        maker->MakeLevel();
        // Before the events pass, which works out the floors' times.
        for (const scenes::BuiltinLevelHold& h : holds) {
            scrFloor* f = h.floor > 0 && h.floor < maker->floorCount() - 1 ? maker->listFloors[size_t(h.floor)].get()
                                                                            : nullptr;
            if (f && h.length >= 1)
                f->holdLength = h.length;
            else
                Log::error("The built-in level " + sceneName() + " holds floor " + std::to_string(h.floor) +
                           ", which has no turn to hold");
        }
        CustomLevel::ApplyEventsToFloors(maker->listFloors, levelData, maker, levelData.levelEvents);
        // After the events pass, which clears the floors' effects, and before
        // the timeline gathers the timed ones.
        placePieces(*maker);
        CustomLevel::PrepVfx(maker->listFloors, true, &levelData.levelEvents);
        ffxCustomBackgroundPlus::SetBackgroundColour(levelData.backgroundColor());
        if (Camera* cam = camera.get()) cam->setBackgroundColor(levelData.backgroundColor());
        if (scrController* ctl = scrController::instance()) ctl->stickToFloor = levelData.stickToFloors();
    }

private:
    void placePieces(scrLevelMaker& maker) {
        BuildScope scope;  // the builders set fields before their pieces wake
        for (const std::string& name : scenery) {
            auto it = scenes::sceneryBuilders().find(name);
            if (it != scenes::sceneryBuilders().end())
                it->second({nullptr, &maker.listFloors, camera.get(), hub.get()});
            else
                Log::error("The level " + sceneName() + " names the scenery \"" + name + "\", which nothing builds");
        }
        for (const scenes::BuiltinLevelPiece& p : pieces) {
            auto it = scenes::setPieceBuilders().find(p.piece);
            scrFloor* f = p.floor > 0 && p.floor < maker.floorCount() - 1 ? maker.listFloors[size_t(p.floor)].get()
                                                                          : nullptr;
            if (it == scenes::setPieceBuilders().end())
                Log::error("The level " + sceneName() + " names the set piece \"" + p.piece + "\", which nothing builds");
            else if (!f)
                Log::error("The level " + sceneName() + " puts \"" + p.piece + "\" on floor " +
                           std::to_string(p.floor) + ", which it does not have");
            else
                it->second({f, &maker.listFloors, camera.get(), hub.get()});
        }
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
        for (const json::Value& name : entry["scenery"].items()) it->second.scenery.push_back(name.asString());
        for (const json::Value& piece : entry["setPieces"].items())
            it->second.setPieces.push_back({piece["piece"].asString(), int(piece["floor"].asInt(-1))});
        for (const json::Value& hold : entry["holds"].items())
            it->second.holds.push_back({int(hold["floor"].asInt(-1)), int(hold["length"].asInt(0))});
    }
    return table;
}

void registerScenery(const std::string& name, PieceBuilder build) { sceneryBuilders()[name] = std::move(build); }

bool hasScenery(const std::string& name) { return sceneryBuilders().count(name) > 0; }

void registerSetPiece(const std::string& name, PieceBuilder build) { setPieceBuilders()[name] = std::move(build); }

bool hasSetPiece(const std::string& name) { return setPieceBuilders().count(name) > 0; }

void registerBuiltinLevels() {
    for (const auto& [name, info] : builtinLevels()) {
        const std::string file = info.file;
        SceneManager::registerScene(name, [name, info](Scene&) {
            const bool boss = name.size() > 2 && name.compare(name.size() - 2, 2, "-X") == 0;
            // The floor effects are timed at this run's speed: take it before they are made.
            if (GCS::speedTrialMode) GCS::currentSpeedRun = GCS::nextSpeedRun;
            const LevelSceneParts parts = buildLevelScene(boss);
            GameObject* hubObj = GameObject::create("LevelPieces");
            hubObj->setTag("Beat");
            auto* hub = hubObj->addComponent<LevelPieceHub>();
            // Last, so it wakes after the song clock, path maker and controller.
            auto* level = GameObject::create("BuiltinLevel")->addComponent<BuiltinLevel>();
            level->levelPath = info.file;
            level->holds = info.holds;
            level->scenery = info.scenery;
            level->pieces = info.setPieces;
            level->camera = parts.camera;
            level->hub = hub;
        });
    }
}

}  // namespace zt::scenes

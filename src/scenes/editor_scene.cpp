// "scnEditor": the play-and-edit scene. In standalone play it holds what a
// custom level needs to be played: the song clock, the path maker, the effect
// timeline, the planets, controller and follow camera, and the custom-level
// player, which loads GCS.customLevelPaths[GCS.customLevelIndex] three frames
// in. Outside standalone play the editor's controller edits the player's level.
#include <filesystem>

#include "core/ffx_base.h"
#include "core/floor_sprites.h"
#include "core/interface_builder.h"
#include "core/play_setup.h"
#include "core/scr_conductor.h"
#include "core/scr_level_maker.h"
#include "core/scr_vfx.h"
#include "effects/boss_background.h"
#include "effects/camera_filters.h"
#include "foundation/discord_controller.h"
#include "foundation/gcs.h"
#include "levels/custom_level.h"
#include "platform/audio/audio_source.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "scenes/editor_scene.h"

namespace zt::scenes {

using namespace zt::platform;

LevelSceneParts buildLevelScene(bool isbosslevel) {
    FloorSprites::reload();
    // Rich presence, kept across scene loads; a later one stays unregistered.
    GameObject::create("DiscordController")->addComponent<DiscordController>();

    LevelSceneParts parts;
    GameObject* camParent = GameObject::create("CamParent");
    GameObject* camObj = GameObject::create("Main Camera", &camParent->transform());
    camObj->setTag("MainCamera");
    auto* cam = camObj->addComponent<Camera>();
    cam->setBackgroundColor(Color::fromBytes(22, 26, 44));
    // Every camera filter, bloom and the mirror pass, switched off until an event turns them on.
    addCameraFilters(camObj);

    GameObject::create("Look")->addComponent<scrVfx>();
    GameObject::create("VfxPlus")->addComponent<scrVfxPlus>();

    // The numbered sound effects (scrConductor::PlaySfx).
    GameObject::create("Sfx")->addComponent<scrSfx>();
    GameObject* condObj = GameObject::create("Conductor");
    condObj->addComponent<AudioSource>();
    condObj->addComponent<scrConductor>();
    GameObject::create("LevelMaker")->addComponent<scrLevelMaker>();

    PlayRigOptions rigOptions;
    rigOptions.camera = cam;
    rigOptions.isbosslevel = isbosslevel;
    const PlayRig rig = buildPlayRig(rigOptions);
    if (isbosslevel) BuildBossBackground(*cam, *rig.controller);
    // HUD texts, the countdown and the wipes that open and close the scene.
    BuildInLevelInterface();

    parts.camera = cam;
    parts.camParent = camParent;
    parts.decHolder = GameObject::create("DecorationHolder");
    parts.editorBG = GameObject::create("EditorBG");
    parts.videoBG = GameObject::create("VideoBG");
    parts.videoBG->setActive(false);
    return parts;
}

void registerEditorScene() {
    SceneManager::registerScene(GCNS::sceneEditor, [](Scene&) {
        // Each load of a world's next file or a faster speed-trial run starts here.
        if (GCS::standaloneLevelMode) GCS::currentSpeedRun = GCS::nextSpeedRun;
        // First, so every controller that wakes after it knows it is in the editor scene.
        GameObject::create("Editor")->addComponent<scnEditor>();
        const LevelSceneParts parts = buildLevelScene(false);
        auto* player = GameObject::create("CustomLevel")->addComponent<CustomLevel>();
        player->decHolder = parts.decHolder;
        player->editorBG = parts.editorBG;
        player->videoBG = parts.videoBG;
        player->camParent = parts.camParent;
        player->levelEditor = GameObject::find("Editor");
    });
}

bool openLevelFile(const std::string& path, std::string& error) {
    QorBase::Startup();
    std::error_code ec;
    std::string full = std::filesystem::absolute(path, ec).lexically_normal().string();
    if (ec) full = path;
    LevelData probe;
    LevelLoadResult r;
    try {
        probe.Setup();
        r = probe.LoadLevel(full);
    } catch (const std::exception& e) {
        error = full + ": " + e.what();
        return false;
    }
    if (!r) {
        error = r.message;
        return false;
    }
    if (probe.floorCount() <= 1) {
        error = full + ": the level has a single floor, so there is nothing to play";
        return false;
    }
    // As the level select hands over a single level.
    GCS::customLevelPaths = {full};
    GCS::customLevelIndex = 0;
    GCS::speedTrialMode = false;
    GCS::nextSpeedRun = 1.0f;
    GCS::standaloneLevelMode = true;
    GCS::sceneToLoad = GCNS::sceneEditor;
    return true;
}

void openInEditor(const std::optional<std::string>& path) {
    QorBase::Startup();
    GCS::customLevelPaths.clear();
    GCS::customLevelIndex = 0;
    GCS::speedTrialMode = false;
    GCS::standaloneLevelMode = false;
    GCS::sceneToLoad = GCNS::sceneEditor;
    scnEditor::levelToOpen = path;
}

}  // namespace zt::scenes

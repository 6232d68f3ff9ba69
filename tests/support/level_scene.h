// The objects a test level scene starts from, made inside a scene's builder:
// a tagged main camera, the effect timeline, a song clock (over a silent song
// when one is asked for) and a path maker holding a path string.
#pragma once
#include <string>
#include <vector>

#include "core/ffx_base.h"
#include "core/scr_conductor.h"
#include "core/scr_level_maker.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/gameobject.h"
#include "platform/render/camera.h"

namespace zt::test {

struct LevelSceneSpec {
    std::string path;
    float bpm = 120;
    double silentSongSeconds = 0;  // 0: the clock's source has no clip
    platform::GameObject* cameraParent = nullptr;
    bool timeline = true;
};

struct LevelSceneParts {
    platform::Camera* camera = nullptr;
    scrVfxPlus* vfx = nullptr;
    scrConductor* cond = nullptr;
    scrLevelMaker* lm = nullptr;
};

inline LevelSceneParts buildLevelSceneParts(const LevelSceneSpec& s) {
    LevelSceneParts p;
    auto* camObj = platform::GameObject::create("Main Camera", s.cameraParent ? &s.cameraParent->transform() : nullptr);
    camObj->setTag("MainCamera");
    p.camera = camObj->addComponent<platform::Camera>();
    if (s.timeline) p.vfx = platform::GameObject::create("VfxPlus")->addComponent<scrVfxPlus>();
    auto* c = platform::GameObject::create("Conductor");
    auto* song = c->addComponent<platform::AudioSource>();
    if (s.silentSongSeconds > 0)
        song->setClip(platform::AudioClip::fromPcm("silence", std::vector<float>(size_t(s.silentSongSeconds * 8000), 0.0f),
                                                   1, 8000));
    p.cond = c->addComponent<scrConductor>();
    p.cond->SetBpm(s.bpm);
    p.lm = platform::GameObject::create("LevelMaker")->addComponent<scrLevelMaker>();
    p.lm->leveldata = s.path;
    return p;
}

}  // namespace zt::test

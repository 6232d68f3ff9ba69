// "scnPathTest": a path string and a tempo (--path LETTERS, --bpm N) laid out
// as floors, with a camera that frames them, and the music start playing its
// countdown ticks and hit sounds over a click track made here. Floors light up
// as the song reaches them, so the timing can be seen as well as heard.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/floor_sprites.h"
#include "core/play_setup.h"
#include "core/scr_controller.h"
#include "core/scr_conductor.h"
#include "core/scr_level_maker.h"
#include "core/scr_vfx.h"
#include "foundation/gcs.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_engine.h"
#include "platform/audio/audio_source.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "scenes/click_track.h"
#include "scenes/scenes.h"

namespace zt::scenes {

using namespace zt::platform;

// A click on every beat of the song, a higher one on the first of each bar.
std::shared_ptr<AudioClip> clickTrack(float bpm, double seconds, int rate) {
    const double beat = 60.0 / bpm;
    const int frames = int(std::ceil(seconds * rate));
    std::vector<float> pcm(size_t(frames), 0.0f);
    const int clickLen = int(0.03 * rate);
    for (int k = 0;; ++k) {
        const int start = int(std::llround(k * beat * rate));
        if (start >= frames) break;
        const double freq = (k % 4 == 0) ? 1760.0 : 1320.0;
        for (int i = 0; i < clickLen && start + i < frames; ++i) {
            const double t = double(i) / rate;
            const double env = std::exp(-t * 140.0);
            pcm[size_t(start + i)] += float(0.25 * env * std::sin(2 * M_PI * freq * t));
        }
    }
    return AudioClip::fromPcm("clickTrack", std::move(pcm), 1, rate);
}

namespace {

constexpr const char* kDefaultPath = "RRRRUUEERRDDCCLLL>LLUUR/RRRDDR<RRUUQQ!RRRRRR";
constexpr float kDefaultBpm = 120;

// Frames every floor with a margin, for the camera's aspect.
void frameFloors(Camera& cam, const std::vector<Handle<scrFloor>>& floors) {
    if (floors.empty()) return;
    Vec3 mn{1e9f, 1e9f, 0}, mx{-1e9f, -1e9f, 0};
    for (auto& h : floors) {
        if (!h) continue;
        Vec3 p = h->transform().position();
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y), 0};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y), 0};
    }
    const float margin = 2.5f;
    const float w = mx.x - mn.x + 2 * margin, h = mx.y - mn.y + 2 * margin;
    const float aspect = cam.aspect() > 0 ? cam.aspect() : 16.0f / 9.0f;
    cam.setOrthographicSize(std::max(h / 2, w / (2 * aspect)));
    cam.transform().setPosition({(mn.x + mx.x) / 2, (mn.y + mx.y) / 2, -10});
}

// Builds the path, starts the music and lights each floor as its time comes.
class PathTestDriver : public Component {
public:
    Handle<scrConductor> cond;
    Handle<scrLevelMaker> lm;
    Handle<Camera> cam;
    Handle<AudioSource> song;

    void start() override {
        scrLevelMaker* l = lm.get();
        scrConductor* c = cond.get();
        if (!l || !c) return;
        if (!c->song) c->SetupSong();
        l->MakeLevel();
        l->CalculateFloorAngleLengths();
        l->CalculateFloorEntryTimes();
        const bool played = scrController::instance() != nullptr;
        if (Camera* k = cam.get(); k && !played) frameFloors(*k, l->listFloors);
        const double length = l->listFloors.empty() ? 4.0 : l->listFloors.back()->entryTime + 2.0;
        if (AudioSource* s = song.get()) s->setClip(clickTrack(c->bpm, length, AudioEngine::outputRate()));
        if (!played) c->StartMusic();
        Log::info("scnPathTest: " + std::to_string(l->floorCount()) + " floors at " + std::to_string(c->bpm) +
                  " bpm, last floor at " + std::to_string(length - 2.0) + " s");
    }

    void update() override {
        scrLevelMaker* l = lm.get();
        scrConductor* c = cond.get();
        if (!l || !c || !c->hasSongStarted || scrController::instance()) return;
        const double pos = c->songposition_minusi();
        while (next_ < l->floorCount() && l->floorAt(next_)->entryTime <= pos) {
            l->floorAt(next_)->LightUp(HitMargin::Perfect);
            ++next_;
        }
    }

private:
    int next_ = 1;
};

}  // namespace

void registerPathTest() {
    SceneManager::registerScene("scnPathTest", [](Scene&) {
        FloorSprites::reload();
        GCS::setCheckpointNum(0);

        std::string letters = kDefaultPath;
        if (const std::string* p = sceneArgument("path")) letters = *p;
        float bpm = kDefaultBpm;
        if (const std::string* b = sceneArgument("bpm")) {
            char* end = nullptr;
            float v = std::strtof(b->c_str(), &end);
            if (end == b->c_str() || *end != '\0' || !std::isfinite(v) || v <= 0)
                Log::error("scnPathTest: --bpm " + *b + " is not a tempo above zero; using " +
                           std::to_string(int(kDefaultBpm)));
            else
                bpm = v;
        }

        GameObject* camObj = GameObject::create("Main Camera");
        camObj->setTag("MainCamera");
        auto* cam = camObj->addComponent<Camera>();
        cam->setBackgroundColor(Color::fromBytes(22, 26, 44));
        camObj->transform().setPosition({0, 0, -10});

        GameObject::create("Look")->addComponent<scrVfx>();

        GameObject* condObj = GameObject::create("Conductor");
        auto* song = condObj->addComponent<AudioSource>();
        auto* cond = condObj->addComponent<scrConductor>();
        cond->SetBpm(bpm);

        GameObject* lmObj = GameObject::create("LevelMaker");
        auto* lm = lmObj->addComponent<scrLevelMaker>();
        lm->leveldata = letters;

        auto* driver = GameObject::create("Path Test")->addComponent<PathTestDriver>();
        driver->cond = cond;
        driver->lm = lm;
        driver->cam = cam;
        driver->song = song;

        // The planets, the play controller and the follow camera play the path.
        PlayRigOptions play;
        play.camera = cam;
        buildPlayRig(play);
        // The numbered sounds: a planet's death, the fail sting, the pause menu.
        GameObject::create("Sfx")->addComponent<scrSfx>();
        cond->forceHitSounds = true;
    });
}

}  // namespace zt::scenes

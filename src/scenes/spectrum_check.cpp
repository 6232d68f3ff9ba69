// "scnSpectrumCheck": the audio-reactive pieces over a song made here (four
// seconds of plucked notes climbing a scale, then silence), so one can see
// and test that the bars and trackers follow what is playing and rest when
// nothing is: a bar maker along the bottom, a row of background bars and two
// volume trackers.
#include <cmath>
#include <vector>

#include "core/scr_conductor.h"
#include "core/scr_vfx.h"
#include "effects/spectrum_bars.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/gameobject.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "scenes/scenes.h"
#include "scenes/sprite_object.h"

namespace zt::scenes {

using namespace zt::platform;

namespace {

constexpr int kRate = 48000;
constexpr double kMusicSeconds = 4, kSongSeconds = 10;

std::shared_ptr<AudioClip> pluckedScale() {
    std::vector<float> pcm(size_t(kSongSeconds * kRate), 0.0f);
    const double notes[] = {220, 277.2, 329.6, 440, 554.4, 659.3, 880, 1108.7};
    const double step = 0.25;
    for (int k = 0; k * step < kMusicSeconds; ++k) {
        const double f = notes[k % 8];
        const int start = int(k * step * kRate);
        for (int i = 0; i < int(step * kRate); ++i) {
            const double t = double(i) / kRate;
            const double env = std::exp(-t * 9.0);
            double v = 0;
            for (int h = 1; h <= 3; ++h) v += std::sin(2 * M_PI * f * h * t) / h;
            pcm[size_t(start + i)] += float(0.3 * env * v);
        }
    }
    return AudioClip::fromPcm("spectrumCheckSong", std::move(pcm), 1, kRate);
}

struct SongStarter : Component {
    Handle<AudioSource> song;
    void start() override {
        if (AudioSource* s = song.get()) s->play();
    }
};

}  // namespace

void registerSpectrumCheck() {
    SceneManager::registerScene("scnSpectrumCheck", [](Scene&) {
        GameObject* camObj = GameObject::create("Main Camera");
        camObj->setTag("MainCamera");
        auto* cam = camObj->addComponent<Camera>();
        cam->setBackgroundColor(Color::fromBytes(18, 20, 38));
        cam->setOrthographicSize(5);
        camObj->transform().setPosition({0, 0, -10});
        GameObject::create("Look")->addComponent<scrVfx>();

        GameObject* condObj = GameObject::create("Conductor");
        auto* song = condObj->addComponent<AudioSource>();
        song->setClip(pluckedScale());
        condObj->addComponent<scrConductor>();
        condObj->addComponent<SongStarter>()->song = song;

        // Bars along the bottom edge, one bin each from 90 Hz to 2.8 kHz.
        GameObject* tpl = makeSpriteObject("SpectrumBar", "white_square", Color::fromBytes(90, 200, 255, 200), {}, {1, 2, 1}, -10);
        auto* tb = tpl->addComponent<scrBgbarnew>();
        tb->minheight = 0.3f;
        tb->maxheight = 4;
        GameObject* makerObj = GameObject::create("BarMaker");
        makerObj->transform().setPosition({0, -5, 0});
        auto* maker = makerObj->addComponent<scrBarMaker>();
        maker->objBar = tpl;
        maker->staticcam = cam;
        maker->barborder = 0.15f;
        maker->minfreq = 4;
        maker->maxfreq = 100;

        // A placed row of background bars in the upper half.
        GameObject* rowObj = GameObject::create("BackgroundBars");
        auto* row = rowObj->addComponent<scrBackgroundBars>();
        row->indexMultiplier = 6;
        row->heightMultiplier = 40;
        for (int k = 0; k < 8; ++k) {
            GameObject* b = makeSpriteObject("Bgbar", "white_square", Color::white(), {-5.25f + 1.5f * k, 2.5f, 0},
                                   {1, 0.2f, 1}, -5);
            b->transform().setParent(&rowObj->transform(), true);
            row->arrBgbars.emplace_back(b->addComponent<scrBgbar>());
        }

        // Two trackers of the 440 Hz bin: a fading disc and a swelling one.
        auto* fade = makeSpriteObject("TrackerFade", "white_circle", Color::fromBytes(255, 180, 60), {-6, -0.5f, 0},
                            {1.5f, 1.5f, 1}, 0)
                         ->addComponent<scrVolumeTrackerFade>();
        fade->freq = 19;
        fade->maxmultiplier = 1.3f;
        auto* grow = makeSpriteObject("TrackerScale", "white_circle", Color::fromBytes(255, 90, 160), {6, -0.5f, 0},
                            {2.5f, 2.5f, 1}, 0)
                         ->addComponent<scrVolumeTrackerScale>();
        grow->freq = 19;
        grow->maxmultiplier = 1.5f;
    });
}

}  // namespace zt::scenes

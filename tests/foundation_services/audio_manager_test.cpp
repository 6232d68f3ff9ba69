// The audio manager: one per scene, its clip cache, the per-frame sweep of
// one-shot sources, StopAllSounds on scheduled sounds, FlushData, and streams
// that stay alive while the mixer reads them after the cache forgot them.
#include "foundation/audio_manager.h"

#include "audio_env.h"
#include "platform/audio/audio_engine.h"
#include "platform/audio/audio_loader.h"
#include "platform/core/gameobject.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"

using namespace zt;
using namespace zt::platform;

namespace {

// Runs the audio manager in small registered scenes with a counting clip loader that knows one
// short beep. Sounds go through the manager's cache and live sources, time moves by hand through
// AudioEngine::advance, and frame() runs the engine step in which finished sources are swept and
// music volumes move. Advancing the audio clock alone therefore leaves the list of live sources as
// it was, and tests need both kinds of step.
struct Manager : test::AudioEnv {
    int loads = 0;
    void SetUp() override {
        AudioEnv::SetUp();
        // "Audio/beep" is a 0.1 s tone; every other name is missing.
        Resources::setLoader<AudioClip>([this](const std::string& name) -> std::shared_ptr<AudioClip> {
            // Counted before the name is checked, so requests for missing clips show up too.
            ++loads;
            if (name != "Audio/beep") return nullptr;
            return AudioClip::fromPcm("beep", std::vector<float>(4800, 0.5f), 1, 48000);
        });
        SceneManager::registerScene("scnA", [](Scene&) { GameObject::create("Camera"); });
        SceneManager::registerScene("scnB", [](Scene&) { GameObject::create("Camera"); });
        SceneManager::loadScene("scnA");
        // Lets the scene come up before a test asks for its manager.
        Engine::step(0.016f);
    }
    void TearDown() override {
        // The clip must leave the resource table, or a later test could be served from there
        // without its loader being called. Registering the usual loader again then replaces the
        // lambda that points to this fixture.
        Resources::remove<AudioClip>("Audio/beep");
        registerAudioClipLoader();
        AudioEnv::TearDown();
    }
    // The resource table keeps what it loaded; forget it so only the manager's cache can answer.
    void forgetResource() { Resources::remove<AudioClip>("Audio/beep"); }
    void frame() { Engine::step(0.016f); }
};

TEST_F(Manager, EachSceneFindsOrCreatesItsOwn) {
    AudioManager* a = AudioManager::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->gameObject()->name(), "AudioManager");
    EXPECT_EQ(AudioManager::Instance(), a);
    EXPECT_EQ(QorBase::audioManager(), a);
    // Puts a clip in the first manager's cache, so that an empty cache after the scene change
    // shows a new manager. Comparing the two pointers would prove less, since memory can be
    // reused.
    a->FindOrLoadAudioClip("beep");
    SceneManager::loadScene("scnB");
    frame();
    AudioManager* b = AudioManager::Instance();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->audioLib.empty()) << "a new scene starts with an empty cache";
    EXPECT_NE(GameObject::find("AudioSource Container"), nullptr);
}

TEST_F(Manager, ClipCacheLoadsOnceAndRetriesMissingClips) {
    AudioManager* am = AudioManager::Instance();
    auto first = am->FindOrLoadAudioClip("beep");
    ASSERT_NE(first, nullptr);
    forgetResource();
    // With the resource table emptied, the same pointer can only come from the manager's own
    // cache.
    EXPECT_EQ(am->FindOrLoadAudioClip("beep"), first);
    EXPECT_EQ(loads, 1);

    EXPECT_EQ(am->FindOrLoadAudioClip("sndNothing"), nullptr);
    EXPECT_EQ(am->FindOrLoadAudioClip("sndNothing"), nullptr);
    // One load for the beep and one for each of the two failed requests; misses are not cached.
    EXPECT_EQ(loads, 3) << "a missing clip is asked for again";
    EXPECT_EQ(am->audioLib.count("sndNothing"), 0u);
}

TEST_F(Manager, SweepDropsFinishedAndClipless) {
    AudioManager* am = AudioManager::Instance();
    double now = AudioEngine::dspTime();
    AudioManager::Play("beep", now);                  // ends within 0.2 s
    AudioManager::Play("beep", now + 10.0);           // scheduled, not started
    AudioManager::Play("sndNothing", now);            // no clip
    AudioSource* playing = am->liveSources[0].get();
    GameObject* finishedObject = playing->gameObject();
    // The handle turns false once the object is destroyed, where the raw pointer would dangle.
    Handle<GameObject> finished(finishedObject);
    EXPECT_EQ(finishedObject->name(), "Audio Source (beep)");
    EXPECT_EQ(finishedObject->transform().parent(), &GameObject::find("AudioSource Container")->transform());
    // Takes the clock past the end of the 0.1 s beep but far short of the one due at 10 s.
    AudioEngine::advance(0.3);
    frame();
    frame();
    ASSERT_EQ(am->liveSources.size(), 1u);
    EXPECT_FALSE(finished) << "a finished one-shot source is destroyed";
    EXPECT_TRUE(am->liveSources[0]->isPlaying()) << "the scheduled one waits for its time";
}

TEST_F(Manager, StopAllSoundsSilencesScheduledSounds) {
    // The pass without a stop is the control: it shows that the capture would hear the beep, so
    // silence in the other pass means something.
    for (bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped" : "left alone");
        AudioManager* am = AudioManager::Instance();
        AudioEngine::nullDevice()->clearCapture();
        // Starts at 0.05 s and ends at 0.15 s, well inside the 0.3 s advanced below.
        AudioManager::Play("beep", AudioEngine::dspTime() + 0.05);
        if (stop) am->StopAllSounds();
        AudioEngine::advance(0.3);
        EXPECT_EQ(peak(captured()) > 0.1f, !stop);
        // No frame has run yet, so without a stop even the finished source is still listed;
        // StopAllSounds empties the list at once.
        EXPECT_EQ(am->liveSources.empty(), stop);
        am->StopAllSounds();
        frame();
    }
}

TEST_F(Manager, FlushDataEmptiesTheCacheAndDetachesClips) {
    AudioManager* am = AudioManager::Instance();
    AudioManager::Play("beep", AudioEngine::dspTime() + 5.0);
    // A null entry is enough to show that the list of streams is emptied.
    am->kvMP3Streams.push_back(nullptr);
    ASSERT_EQ(am->audioLib.size(), 1u);
    // The raw pointer stays good through the flush, which takes the clip away but leaves the
    // source for the next sweep.
    AudioSource* src = am->liveSources[0].get();
    am->FlushData();
    EXPECT_TRUE(am->audioLib.empty());
    EXPECT_TRUE(am->kvMP3Streams.empty());
    EXPECT_EQ(src->clip(), nullptr);
    frame();
    EXPECT_TRUE(am->liveSources.empty()) << "the sweep drops sources without clips";
    forgetResource();
    am->FindOrLoadAudioClip("beep");
    // One load came from Play and one from the request after the flush. The resource table had to
    // forget the clip as well, or it would have answered without the loader.
    EXPECT_EQ(loads, 2) << "every cached clip must load again";
}

TEST_F(Manager, TrackActivityOutOfRangeWarnsAndChangesNothing) {
    AudioManager* am = AudioManager::Instance();
    AudioSource* track = GameObject::create("Music")->addComponent<AudioSource>();
    am->AddMusicTrack(track, true);
    // The only track has index 0, which makes 1 the first index out of range.
    am->SetTrackActivity(1, false);
    EXPECT_EQ(am->tracksActive, std::vector<bool>{true});
    EXPECT_TRUE(loggedContaining("[AudioManager]\n\tTried to alter a track that does not exist.\n"));
    am->SetTrackActivity(0, false);
    EXPECT_EQ(am->tracksActive, std::vector<bool>{false});
}

TEST_F(Manager, MusicTracksFadeTowardTheirFlag) {
    AudioManager* am = AudioManager::Instance();
    // Twenty seconds of tone outlast the 300 frames below, which cover 300 * 0.016 = 4.8 s, so
    // neither source runs out during its fade.
    auto tone = AudioClip::fromPcm("tone", std::vector<float>(48000 * 20, 0.2f), 1, 48000);
    AudioSource* in = GameObject::create("In")->addComponent<AudioSource>();
    AudioSource* out = GameObject::create("Out")->addComponent<AudioSource>();
    for (AudioSource* s : {in, out}) {
        s->setClip(tone);
        s->play();
    }
    // Each source starts away from its goal, so both volumes have to move, one up and one down.
    // The exact comparisons at the end also show that the fades stop at their limits.
    in->setVolume(0);
    out->setVolume(0.4f);
    am->AddMusicTrack(in, true);
    am->AddMusicTrack(out, false);
    for (int i = 0; i < 300; ++i) frame();
    EXPECT_FLOAT_EQ(in->volume(), am->maxMusicVol);
    EXPECT_FLOAT_EQ(out->volume(), 0.0f);
}

TEST_F(Manager, StreamOutlivesTheCacheWhileTheMixerPlaysIt) {
    const std::string path = file("long.mp3");
    // Three seconds is longer than all the playback below, so the song cannot fall silent by
    // ending.
    ASSERT_TRUE(test::writeSong(path, test::sineSong(3 * test::kSongRate)));
    AudioManager* am = AudioManager::Instance();
    KvAudioLoadResult r = am->LoadAudioClipExternal(path, true, 0);
    ASSERT_EQ(r.type, KvAudioLoadType::SuccessExternalClipLoaded);
    // The song clock's own source, which the manager does not know.
    AudioSource* song = GameObject::create("Song")->addComponent<AudioSource>();
    song->setClip(r.clip);
    song->play();
    std::weak_ptr<AudioClip> weak = r.clip;
    // Drops the test's own reference. From here the weak pointer shows whether the manager or the
    // playing source still keeps the clip alive.
    r.clip.reset();
    AudioEngine::advance(0.2);
    am->FlushData();
    // Sound from before the flush must not count towards the peak.
    AudioEngine::nullDevice()->clearCapture();
    AudioEngine::advance(0.5);
    EXPECT_GT(peak(captured()), 0.2f) << "flushing the cache did not stop or free the stream";
    EXPECT_FALSE(weak.expired());
    GameObject::destroyImmediate(song->gameObject());
    // After the source is gone the mixer needs to run once more before it lets go of the clip.
    AudioEngine::advance(0.1);
    EXPECT_TRUE(weak.expired()) << "once nothing plays the clip, the stream goes with it";
}

}  // namespace

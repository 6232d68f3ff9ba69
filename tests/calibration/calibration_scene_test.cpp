// The calibration scene headless: the null audio device's clock moves with the
// frames, presses are fed as key and touch events.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "core/calibration_song.h"
#include "core/scr_calibration.h"
#include "core/scr_conductor.h"
#include "foundation/calibration_preset.h"
#include "foundation/gcs.h"
#include "foundation/kv_string.h"
#include "foundation/persistence.h"
#include "platform/audio/audio_engine.h"
#include "platform/core/engine.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/tween/tween.h"
#include "platform/ui/controls.h"
#include "platform/render/device.h"
#include "support/text_fit.h"

namespace zt::scenes { void registerCalibration(); }

namespace zt::test {

using namespace platform;

// Fixture that loads the calibration scene fresh for each test, with its own data folder and an
// audio clock that moves only when frame() moves it. Song position therefore depends on the number
// of frames run, not on real time. Tests drive the scene through press(), runUntil() and
// playSong(), or set the planet's fields directly to reach a state sooner.
struct CalibrationScene : ::testing::Test {
    static constexpr double kStep = 1.0 / 120.0;
    std::filesystem::path dir;
    scrCalibrationPlanet* cp = nullptr;
    std::vector<std::string> logs;
    int hook = 0;

    void SetUp() override {
        Log::setQuiet(true);
        // The hook captures this, so TearDown has to remove it before the fixture goes away.
        hook = Log::addHook([this](const LogEntry& e) { logs.push_back(e.message); });
        // The process id keeps parallel test runs apart, the counter keeps tests within one
        // process apart.
        static int n = 0;
        dir = std::filesystem::temp_directory_path() /
              ("zt-calib-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
        std::filesystem::create_directories(dir);
        Paths::setDataDir(dir.string());
        Engine::reset();
        Tweens::reset();
        Input::reset();
        Input::install();
        installTweenUpdates();
        AudioListener::setPause(false);
        AudioEngine::init({AudioDeviceKind::Null, 48000, 48});
        // frame() advances the audio clock itself; if the clock also followed the frame loop, each
        // frame would count twice.
        AudioEngine::followFrameLoop(false);
        GCS::webVersion = false;
        GCNS::sceneLevelSelect = "scnMobileMenu";
        SceneManager::registerScene("scnMobileMenu", [](Scene&) { GameObject::create("Menu"); });
        scenes::registerCalibration();
        SceneManager::loadSceneNow(GCNS::sceneCalibration);
        QorBase::Startup();
        // The presets are static and would otherwise carry over from the test before.
        CalibrationPresets::userPresets.clear();
        CalibrationPresets::currentPreset = {AudioOutputType::Speaker, "*", 0, 0, false};
        frame();
        cp = GameObject::find("Planet")->getComponent<scrCalibrationPlanet>();
        // A fatal failure here skips the test body, so the tests can use cp without checking it.
        ASSERT_NE(cp, nullptr);
    }
    void TearDown() override {
        Engine::reset();
        Tweens::reset();
        Input::reset();
        AudioEngine::shutdown();
        Log::removeHook(hook);
        Log::setQuiet(false);
        // With an error code the removal does not throw, so a leftover folder cannot fail a test.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void frame() {
        // Audio goes first, so scripts in this step read a clock that already includes the frame.
        AudioEngine::advance(kStep);
        Engine::step(float(kStep));
    }
    // One press this frame: down, frame, up.
    void press(Key k = Key::Space) {
        Input::keyEvent(k, true);
        frame();
        // The release gets no frame of its own. Calling press() twice in a row still counts as two
        // presses, one frame apart.
        Input::keyEvent(k, false);
    }
    // Checks before each frame and once more after the last, so a condition that already holds
    // costs no frame. The limit is in simulated seconds and counts only the frames run here, not
    // those a callback runs through press().
    bool runUntil(const std::function<bool()>& done, double limit) {
        for (double t = 0; t < limit; t += kStep) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    std::string activeName() const {
        Scene* s = SceneManager::activeScene();
        return s ? s->name() : std::string();
    }
    // Plays the whole song, pressing `late` seconds after every heard beat
    // from the fourth on.
    void playSong(double late) {
        press();  // starts
        // A failed assertion leaves only this helper, so callers check the message number again
        // afterwards.
        ASSERT_EQ(cp->currentMessageNumber, 1);
        scrConductor* c = cp->conductor.get();
        const double beat = 60.0 / CalibrationSong::kBpm;
        // Beats count from zero, so the first press belongs to beat 4.
        int lastBeat = 3;
        runUntil([&] {
            if (cp->currentMessageNumber != 1) return true;
            const double heard = AudioEngine::dspTime() - c->dspTimeSong;
            if (heard > 0) {
                // The index rises only once the beat is `late` seconds old. With a beat of 0.5 s
                // and late = 0.060, beat 4 is pressed in the first frame at or after 2.06 s.
                const int b = int(std::floor((heard - late) / beat));
                // One press per beat, and none past the end of the song.
                if (b > lastBeat && b < CalibrationSong::kBeats) {
                    lastBeat = b;
                    press();
                }
            }
            return false;
        }, 60);
    }
};

TEST_F(CalibrationScene, SteadyTapsBecomeTheOffsetWhateverTheOldOne) {
    // An old offset must not bias what is measured: the planet follows what is heard.
    CalibrationPresets::currentPreset.inputOffset = 80;
    EXPECT_EQ(cp->currentMessageNumber, 0);
    playSong(0.060);
    ASSERT_EQ(cp->currentMessageNumber, 2);
    EXPECT_GE(cp->listOffsets.size(), 25u);
    const int ms = CalibrationPresets::currentPreset.inputOffset;
    // The press is decided after one frame and read in the next, which adds 1000 / 120 = 8.3 ms:
    // about 68 is expected. Had the old 80 leaked in, the result would be near 148 or -12, well
    // outside the tolerance.
    EXPECT_NEAR(ms, 60 + 1000 * kStep, 12);
    EXPECT_EQ(ms, scrCalibrationPlanet::RoundMs(cp->averageTimeOffset));
    EXPECT_EQ(cp->inputType, InputType::Keyboard);
    // Filed among the user presets and ranked.
    ASSERT_EQ(CalibrationPresets::userPresets.size(), 1u);
    EXPECT_EQ(CalibrationPresets::userPresets[0].inputOffset, ms);
    // The default of -1 keeps a key that was never written from reading as 0.
    EXPECT_EQ(Prefs::getInt("maxcalibrationrank", -1), int(scrCalibrationPlanet::RankFor(cp->standardDeviation)));
    EXPECT_EQ(cp->exportInputOffset, std::to_string(ms));
    EXPECT_NE(cp->calibrationInfo->text().find("Keyboard"), std::string::npos);
    EXPECT_NE(cp->txtResults->text().find(std::to_string(ms)), std::string::npos);
    // The details tab comes in and works.
    EXPECT_TRUE(cp->detailsTabButton->interactable());

    // Presses in the second after the song are ignored; later ones leave.
    press();
    EXPECT_EQ(cp->currentMessageNumber, 2);
    // 130 frames are 1.08 s, just past the second in which presses are ignored.
    for (int i = 0; i < 130; ++i) frame();
    press();
    frame();
    EXPECT_EQ(activeName(), "scnMobileMenu");
}

TEST_F(CalibrationScene, FailuresRetryThenGiveUpOnTheThird) {
    CalibrationPresets::currentPreset = {AudioOutputType::Speaker, "*", 33, 0, false};
    press();
    for (int attempt = 1; attempt <= 3; ++attempt) {
        // No song is played: the taps are put in by hand and judged directly. Two taps are too few
        // (message 4); the second attempt has enough, but their deviation of 0.15 s is
        // inconsistent (message 3). The third failure shows message 5 whatever its cause.
        cp->listOffsets = attempt == 2 ? std::vector<double>{0.0, 0.3, 0.0, 0.3, 0.0, 0.3, 0.0, 0.3}
                                       : std::vector<double>{0.05, 0.05};
        cp->PostSong();
        EXPECT_EQ(cp->attempts, attempt);
        EXPECT_EQ(cp->currentMessageNumber, attempt == 3 ? 5 : attempt == 2 ? 3 : 4);
        EXPECT_EQ(CalibrationPresets::currentPreset.inputOffset, 33);  // untouched
        if (attempt < 3) {
            for (int i = 0; i < 130; ++i) frame();
            press();
            EXPECT_EQ(cp->currentMessageNumber, 1);
            // A retry must not judge the taps of the failed attempt again.
            EXPECT_TRUE(cp->listOffsets.empty());
        }
    }
    EXPECT_TRUE(CalibrationPresets::userPresets.empty());
    for (int i = 0; i < 130; ++i) frame();
    press();
    frame();
    EXPECT_EQ(activeName(), "scnMobileMenu");
}

TEST_F(CalibrationScene, RetryClearsMarkersAndInputType) {
    press();
    // The first press only started the measurement; this one and the next leave a marker each.
    press();
    press(Key::A);
    EXPECT_EQ(cp->inputType, InputType::Keyboard);
    EXPECT_EQ(GameObject::findAllWithTag("X").size(), 2u);
    // A single tap is too few, which forces the retry.
    cp->listOffsets = {0.05};
    cp->PostSong();
    for (int i = 0; i < 130; ++i) frame();
    press();
    frame();
    EXPECT_EQ(cp->currentMessageNumber, 1);
    EXPECT_TRUE(GameObject::findAllWithTag("X").empty());
    EXPECT_EQ(cp->inputType, InputType::None);
}

TEST_F(CalibrationScene, TouchesCountUnlessTheInterfaceHoldsASelection) {
    press();  // measuring
    Input::touchEvent(1, {10, 10}, TouchPhase::Began);
    frame();
    Input::touchEvent(1, {10, 10}, TouchPhase::Ended);
    frame();
    // Only the start of a touch counts, its end adds no tap.
    EXPECT_EQ(cp->listOffsets.size(), 1u);
    EXPECT_EQ(cp->inputType, InputType::Touch);

    // A keyboard tap after a touch makes the measurement mixed.
    press();
    EXPECT_EQ(cp->inputType, InputType::Mixed);

    ui::EventSystem::current()->setSelectedGameObject(cp->sendButton->gameObject());
    Input::touchEvent(2, {10, 10}, TouchPhase::Began);
    frame();
    // Still the one touch and the one key press: the second touch was dropped.
    EXPECT_EQ(cp->listOffsets.size(), 2u);
}

TEST_F(CalibrationScene, UploadWithoutAnAddressFailsOnTheButton) {
    cp->settings.serviceUrl.clear();
    // Filled by hand, since no song was measured in this test.
    cp->exportInputOffset = "12";
    cp->UploadData();
    for (int i = 0; i < 5; ++i) frame();
    ASSERT_TRUE(cp->uploadRequest());
    EXPECT_TRUE(cp->uploadRequest()->failed());
    // With the address empty only the path is left, so the request fails without reaching any
    // server.
    EXPECT_EQ(cp->uploadRequest()->url(), "/api/submit-calibration");
    // The button has to work again so the player can retry.
    EXPECT_TRUE(cp->sendButton->interactable());
    EXPECT_EQ(cp->sendImage->color(), cp->errorColor);
    EXPECT_NE(cp->sendButtonLabel->text().find("no service address"), std::string::npos);
}

TEST_F(CalibrationScene, MessagesNameTheOutput) {
    CalibrationPresets::currentPreset = {AudioOutputType::Bluetooth, "Studio Buds", 0, 0, false};
    cp->SetMessageNumber(0);
    EXPECT_NE(cp->txtMessage->text().find("<b>Studio Buds</b>"), std::string::npos);
    cp->SetMessageNumber(3);
    // This message has no place for the output's name, so it equals the table text unchanged.
    EXPECT_EQ(cp->txtMessage->text(), KvString::Get("calibration.3"));
}

// Every message the scene shows, in each language the player can choose, at
// the smallest window: all of it on screen.
TEST_F(CalibrationScene, EveryMessageFitsInEveryLanguage) {
    Screen::setResolution(640, 360, false);
    for (SystemLanguage language : KvString::AvailableLanguages) {
        SCOPED_TRACE(enumName(language));
        Persistence::SetLanguage(language);
        // Set before the reload, so that the new scene takes its texts from the chosen language.
        KvString::initialized = false;
        SceneManager::loadSceneNow(GCNS::sceneCalibration);
        frame();
        // The reload replaced the scene's objects, so the old pointer must not be used any more.
        cp = GameObject::find("Planet")->getComponent<scrCalibrationPlanet>();
        ASSERT_NE(cp, nullptr);
        for (int message = 0; message <= 5; ++message) {
            cp->SetMessageNumber(message);
            frame();
            // Comparing with an empty list, rather than checking for emptiness, makes a failure
            // print the offending texts.
            EXPECT_EQ(textsThatDoNotFit(cp->txtMessage->gameObject()), std::vector<std::string>{}) << message;
        }
    }
    // Language and table are global, so later tests would inherit the last language of the loop.
    Persistence::SetLanguage(SystemLanguage::English);
    KvString::initialized = false;
}

}  // namespace zt::test

// The built-in sounds: every clip the game asks for exists, starts where it is
// scheduled, stays in range, and the committed assets are what the tool makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "audio_fixture.h"
#include "platform/audio/audio_loader.h"
#include "platform/audio/builtin_sounds.h"
#include "platform/core/resources.h"

namespace zt::platform::test {
namespace {

// Hit sounds ("snd" + the hit-sound name), the countdown hat, the ending
// cymbal, the menu's clips ("sndMenu" + key) and the planets' fall and burst.
const char* kWanted[] = {"sndHat", "sndKick", "sndShaker", "sndSizzle", "sndChuck", "sndShakerLoud",
                         "sndCymbalCrash", "sndMenuButton", "sndMenuButtonLeft", "sndMenuButtonRight",
                         "sndMenuButtonEnter", "sndMenuTrialsOn", "sndMenuTrialsOff", "sndMenuPortalLocked",
                         "sndMenuPortalSelect", "sndMenuPortalDeselect", "sndMenuPlanetCatch",
                         "sndMenuPlanetRelease", "sndPlanetFall", "sndPlanetBurst"};

float peakOf(const std::vector<float>& v) {
    float m = 0;
    for (float x : v) m = std::max(m, std::fabs(x));
    return m;
}

// Milliseconds until the sound first reaches half its peak.
double attackMs(const std::vector<float>& v, int rate) {
    float half = peakOf(v) / 2;
    for (size_t i = 0; i < v.size(); ++i)
        if (std::fabs(v[i]) >= half) return 1000.0 * double(i) / rate;
    return 1e9;
}

TEST(BuiltinSounds, EveryClipTheGameLoadsIsMadeCleanly) {
    for (const char* name : kWanted) {
        SCOPED_TRACE(name);
        auto a = synthesizeBuiltinSound(name, 44100);
        ASSERT_FALSE(a.empty());
        EXPECT_EQ(a, synthesizeBuiltinSound(name, 44100));  // deterministic
        EXPECT_LE(peakOf(a), 0.95f);
        EXPECT_GE(peakOf(a), 0.3f);
        EXPECT_LE(a.size(), size_t(44100 * 2));
        EXPECT_EQ(a.back(), 0.0f);  // faded out: no click at the end
        for (float x : a) ASSERT_TRUE(std::isfinite(x));
    }
    EXPECT_TRUE(synthesizeBuiltinSound("sndNoSuchThing").empty());
}

TEST(BuiltinSounds, HitSoundsSpeakOnTheirScheduledSample) {
    // Drums hit at once; the shakers swell for about 15 ms, which is why the
    // game schedules them 15 ms early.
    struct Case {
        const char* name;
        double minMs, maxMs;
    } cases[] = {{"sndHat", 0, 2},     {"sndKick", 0, 3},     {"sndChuck", 0, 2},
                 {"sndSizzle", 0, 2},  {"sndCymbalCrash", 0, 3}, {"sndShaker", 8, 20},
                 {"sndShakerLoud", 8, 20}};
    for (auto& c : cases) {
        double ms = attackMs(synthesizeBuiltinSound(c.name, 44100), 44100);
        EXPECT_GE(ms, c.minMs) << c.name;
        EXPECT_LE(ms, c.maxMs) << c.name;
    }
}

TEST(BuiltinSounds, CommittedAssetsMatchTheGenerator) {
    Log::setQuiet(true);
    registerAudioClipLoader();
    for (const BuiltinSound& s : builtinSounds()) {
        SCOPED_TRACE(s.name);
        auto clip = Resources::load<AudioClip>("Audio/" + s.name);
        ASSERT_TRUE(clip) << "run zt_sounds to regenerate assets/Audio";
        auto want = synthesizeBuiltinSound(s.name, 44100);
        EXPECT_EQ(clip->name(), s.name);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_EQ(clip->frequency(), 44100);
        ASSERT_EQ(clip->samples(), int(want.size()));
        auto got = clip->data();
        if (!s.ogg) {
            double err = 0;
            for (size_t i = 0; i < want.size(); ++i) err = std::max(err, double(std::fabs(got[i] - want[i])));
            EXPECT_LT(err, 1.0 / 16000);  // 16-bit rounding
            continue;
        }
        // Lossy: the loudness contour must match, window by window.
        for (size_t at = 0; at + 2048 <= want.size(); at += 2048) {
            double a = 0, b = 0;
            for (size_t i = at; i < at + 2048; ++i) {
                a += double(want[i]) * want[i];
                b += double(got[i]) * got[i];
            }
            if (a > 2048 * 1e-4) {
                EXPECT_NEAR(std::sqrt(b / a), 1.0, 0.25) << "window at " << at;
            }
        }
    }
    EXPECT_EQ(Resources::load<AudioClip>("Audio/sndMissing"), nullptr);
    Log::setQuiet(false);
}

}  // namespace
}  // namespace zt::platform::test

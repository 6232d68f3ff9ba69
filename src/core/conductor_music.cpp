// The song clock's sound on the audio clock: the music start after the
// countdown, the hit-sound queue, countdown ticks and ending cymbal, moving the
// music to a floor with the desync fix, ducking and numbered sound effects.
#include <sys/utsname.h>

#include <cmath>
#include <set>

#include "core/core_sounds.h"
#include "core/ffx_base.h"
#include "core/scr_conductor.h"
#include "core/scr_controller.h"
#include "core/scr_level_maker.h"
#include "foundation/audio_manager.h"
#include "foundation/calibration_preset.h"
#include "foundation/gcs.h"
#include "platform/audio/audio_engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/tween/tween.h"

namespace zt {

using namespace platform;

// Stops a start sequence still under way before beginning another, so that two of them do not both
// set dspTimeSong and schedule the songs.
void scrConductor::StartMusic(std::function<void()> onComplete, std::function<void()> onSongScheduled) {
    if (startMusicCoroutine) stopRoutine(startMusicCoroutine);
    startMusicCoroutine = startRoutine(startMusicRoutine(std::move(onComplete), std::move(onSongScheduled)));
}

Routine scrConductor::startMusicRoutine(std::function<void()> onComplete, std::function<void()> onSongScheduled) {
    // Provisional start: from this frame on the position is negative.
    dspTimeSong = dspTime_ + buffer + 0.1;
    // Waits at least one frame and about 0.1 s of frame time before the real start is fixed.
    float timer = 0.1f;
    do {
        co_await nextFrame();
        timer -= Time::deltaTime();
    } while (timer >= 0);

    // The final start is measured from the clock as it is now, one buffer ahead, which replaces
    // the provisional value. A fast takeoff moves it back by the whole countdown, as if the ticks
    // had already passed.
    dspTimeSong = dspTime_ + buffer;
    const double p = pitch();
    if (fastTakeoff) dspTimeSong -= crotchetAtStart * countdownTicks / p;
    // With a separate countdown the music begins after the ticks: a crotchet of 0.5 s, 4 ticks and
    // pitch 1 delay it by 2 s, while dspTimeSong stays at the first tick.
    const double lead = separateCountdownTime ? crotchet / p * countdownTicks : 0.0;
    if (AudioSource* s = song.get()) {
        s->unPause();
        s->playScheduled(dspTimeSong + lead);
    }
    if (AudioSource* s = song2.get()) s->playScheduled(dspTimeSong + lead);
    songScheduled_ = true;
    startRoutine(startWatch(dspTimeSong));
    if (GCS::checkpointNum() == 0) PlayHitTimes();

    co_await nextFrame();
    if (onSongScheduled) onSongScheduled();

    // The song's end is polled for only after four seconds, so a shorter song also completes no
    // sooner than that. Without a song source the loop ends at once and onComplete still runs.
    co_await waitSeconds(4.0f);
    while (AudioSource* s = song.get()) {
        if (!s->isPlaying()) break;
        co_await nextFrame();
    }
    // Cleared before the callback, so that onComplete can call StartMusic without stopping the
    // routine it is running in.
    startMusicCoroutine = 0;
    if (onComplete) onComplete();
}

Routine scrConductor::startWatch(double startTime) {
    // Only the pause time added since this watch began delays the start; earlier pauses are
    // already behind it.
    const double shiftAtStart = pausedShift_;
    while (dspTime_ < startTime + (pausedShift_ - shiftAtStart)) co_await nextFrame();
    hasSongStarted = true;
    Log::dev("Song started forreal!");
}

// Gives the audio-clock time of countdown tick i. From the level's start, ticks run forward from
// dspTimeSong: crotchet 0.5 s, pitch 2 and i = 2 give 0.5 s. From a checkpoint they count down to
// the entry of the floor after it, or of the checkpoint itself when that is the last floor. With 4
// ticks, i = 0 is then four beats before that entry and i = 3 one beat before, with beats
// shortened by the checkpoint floor's speed.
double scrConductor::GetCountdownTime(int i) const {
    const double p = pitch();
    double t;
    scrLevelMaker* lm = scrLevelMaker::instance();
    const int c = GCS::checkpointNum();
    if (c != 0 && GCS::usingCheckpoints && lm && c < lm->floorCount()) {
        const int k = (c == lm->floorCount() - 1) ? c : c + 1;
        t = dspTimeSong + lm->floorAt(k)->entryTimePitchAdj -
            crotchet / lm->floorAt(c)->speed * (countdownTicks - i) / p;
    } else {
        t = dspTimeSong + crotchet * i / p;
    }
    return t + addoffset / p;
}

// Rebuilds the hit-sound queue and countdown from the current clock. It has to run again whenever
// dspTimeSong is moved, since the queue keeps times derived from it; sounds from an earlier call
// are stopped first so they are not heard at the old times.
void scrConductor::PlayHitTimes() {
    if (playedHitSounds) CoreSounds::StopAllSounds();
    playedHitSounds = true;

    scrLevelMaker* lm = scrLevelMaker::instance();
    if (sceneName().find("scnCalibration") != std::string::npos || !lm || !GCS::d_hitsounds) return;
    // When a controller exists, hit sounds are queued only in the editor, in a custom level or
    // when forced.
    if (scrController::instance() && !isLevelEditor() && !isCustomLevel() && !forceHitSounds) return;

    const int n = lm->floorCount();
    const double p = pitch();
    const int cp = GCS::checkpointNum();
    hitSoundsData.clear();
    nextHitSoundToSchedule = 0;
    // The walk begins at floor 1 even from a checkpoint. With the checkpoint at 20, floors 1 to 20
    // queue no sound, but their hit-sound changes are applied, so floor 21 starts with the right
    // sound and volume.
    hitQueue_ = HitSoundQueue{true, 1, (GCS::usingCheckpoints && cp < n) ? cp + 1 : 1, hitSound, hitSoundVolume,
                              dspTimeSong + addoffset / p, dspTime_};
    queueHitSounds(dspTime_ + kHitSoundsQueuedAhead);

    if (!playCountdownHihats) return;
    if (!fastTakeoff) {
        // An entry left at 0 marks a tick whose time had already passed; such a tick is not
        // played.
        countdownTimes.assign(size_t(std::max(countdownTicks, 0)), 0.0);
        for (int i = 0; i < countdownTicks; ++i) {
            const double t = GetCountdownTime(i);
            if (t > dspTime_) {
                countdownTimes[size_t(i)] = t;
                CoreSounds::Play("sndHat", t, hitSoundVolume, 10);
            }
        }
    }
    if (playEndingCymbal && n > 0)
        CoreSounds::Play("sndCymbalCrash", dspTimeSong + lm->floorAt(n - 1)->entryTimePitchAdj + addoffset / p,
                         hitSoundVolume, 128);
}

namespace {
// The floor's hit-sound change, searched for only on floors that were given one.
ffxSetHitsound* hitsoundChangeOf(const scrFloor& f) {
    return f.hitsoundChange ? f.getComponent<ffxSetHitsound>() : nullptr;
}
}  // namespace

// Collects the two fixed sounds, the starting hit sound and each floor's change in a set, so a
// clip shared by many floors is requested once. The names must be built as in queueHitSounds, or a
// different clip would be loaded here than the one played.
void scrConductor::PreloadHitSounds() {
    AudioManager* am = AudioManager::Instance();
    if (!am) return;
    std::set<std::string> names{"sndHat", "sndCymbalCrash"};
    if (hitSound != HitSound::None) names.insert("snd" + enumName(hitSound));
    if (scrLevelMaker* lm = scrLevelMaker::instance())
        for (int i = 0; i < lm->floorCount(); ++i)
            if (scrFloor* f = lm->floorAt(i))
                if (auto* change = hitsoundChangeOf(*f); change && change->hitSound != HitSound::None)
                    names.insert("snd" + enumName(change->hitSound));
    for (const std::string& n : names) am->FindOrLoadAudioClip(n);
}

// Walks the floors in order and turns those due before the given time into queue entries. The
// position, sound and volume are kept in hitQueue_, so each call goes on where the last one
// stopped, and a long level is not expanded all at once. Stopping at the first floor that is too
// late relies on entry times rising along the level.
void scrConductor::queueHitSounds(double until) {
    HitSoundQueue& q = hitQueue_;
    if (!q.active) return;
    scrLevelMaker* lm = scrLevelMaker::instance();
    const int n = lm ? lm->floorCount() : 0;
    while (q.nextFloor < n) {
        scrFloor* f = lm->floorAt(q.nextFloor);
        if (!f) {
            ++q.nextFloor;
            continue;
        }
        // A change holds from its floor on; met again after a stop, it gives the same.
        if (auto* change = hitsoundChangeOf(*f)) {
            q.sound = change->hitSound;
            q.volume = change->volume;
        }
        // The two shaker sounds are scheduled 15 ms early.
        const double lead = (q.sound == HitSound::Shaker || q.sound == HitSound::ShakerLoud) ? 0.015 : 0.0;
        const double t = q.base + f->entryTimePitchAdj - lead;
        // Returns before nextFloor moves on, so this floor is looked at again on the next call.
        // Floors before firstFloor do not stop the walk, whatever their time.
        if (q.nextFloor >= q.firstFloor && t >= until) return;
        const int k = q.nextFloor++;
        // These floors are passed without a sound: those before the first audible one, those
        // already due when the queue was made, midspins, and those under a silent hit sound.
        if (k < q.firstFloor || t <= q.pastUpTo || f->midSpin || q.sound == HitSound::None) continue;
        hitSoundsData.push_back({"snd" + enumName(q.sound), t, q.volume});
    }
    // No floors are left, so later calls return at once until PlayHitTimes makes a new queue.
    q.active = false;
}

// Works with two horizons: floors become entries when they are within kHitSoundsQueuedAhead, and
// entries go to CoreSounds when within kHitSoundsHandedAhead. The index stays between calls, so an
// entry is handed over once; PlayHitTimes resets it together with the list.
void scrConductor::dispatchHitSounds() {
    queueHitSounds(dspTime_ + kHitSoundsQueuedAhead);
    while (nextHitSoundToSchedule < int(hitSoundsData.size())) {
        const HitSoundsData& h = hitSoundsData[size_t(nextHitSoundToSchedule)];
        if (h.time >= dspTime_ + kHitSoundsHandedAhead) break;
        CoreSounds::Play(h.name, h.time, h.volume, 128);
        ++nextHitSoundToSchedule;
    }
}

// Moves the song and its clock so that the given floor is reached now. The listener is paused
// first and stays paused when this returns; desyncFix resumes it two frames later and queues the
// hit sounds again.
void scrConductor::ScrubMusicToTile(int tileID) {
    scrLevelMaker* lm = scrLevelMaker::instance();
    scrFloor* f = lm ? lm->floorAt(tileID) : nullptr;
    if (!f) {
        Log::error("Cannot move the music to floor " + std::to_string(tileID) + ": there is no such floor");
        return;
    }
    AudioListener::setPause(true);
    CoreSounds::StopAllSounds();
    const double p = pitch();
    const double sep = separateCountdownTime ? crotchetAtStart * countdownTicks : 0.0;
    if (AudioSource* s = song.get()) {
        s->setScheduledStartTime(AudioEngine::dspTime());
        // The source's position is in song seconds, so the offset is not divided by the pitch. A
        // floor inside a separate countdown would come out negative, such as 1.0 + 0.2 - 2.0 =
        // -0.8, and is held at 0.
        s->setTime(float(std::max(0.0, f->entryTime + addoffset - sep)));
    }
    // Solves the hit-sound time formula for the start: at clock 100, with an adjusted entry time
    // of 12, offset 0.3 and pitch 1, the song starts at 87.7, which puts the floor at exactly 100.
    dspTimeSong = dspTime_ - f->entryTimePitchAdj - addoffset / p;
    lastHit = f->entryTime;
    songScheduled_ = true;
    // The timeline's walk starts again so that nothing before the new time is skipped.
    if (scrVfxPlus* v = scrVfxPlus::instance()) v->RestartWalk();
    startRoutine(desyncFix());
}

Routine scrConductor::desyncFix() {
    co_await waitFrames(2);
    AudioListener::setPause(false);
    // The scrub stopped all sounds and moved dspTimeSong, so the queue is built anew.
    PlayHitTimes();
    for (int attempt = 0; attempt < 6; ++attempt) {
        co_await waitFrames(10);
        AudioSource* s = song.get();
        if (!s || s->isPlaying() || !s->clip()) co_return;
        const double sep = separateCountdownTime ? crotchetAtStart * countdownTicks : 0.0;
        const double songTime = s->time() + sep;
        const double expected = addoffset + songposition_minusi() + double(calibration_i() * pitch());
        if (std::abs(expected - songTime) > 0.02) {
            Log::dev("Desync Fix Attempt: found difference " + std::to_string(songTime - expected) + " Attempt " +
                     std::to_string(attempt) + " song time " + std::to_string(songTime) + " dsptime " +
                     std::to_string(expected));
            dspTimeSong -= songTime - expected;
            PlayHitTimes();
        }
    }
}

// Earlier fades are killed first, or two tweens would set the same volume. The callback belongs to
// the first song's fade; without that source it runs at once, even if the second song is still
// fading. The tweens hold handles and check them at each step, so a source may disappear during a
// fade.
void scrConductor::fadeSongs(float songTo, float song2To, float duration, std::function<void()> done) {
    duckTween_.kill();
    duckTween2_.kill();
    Handle<AudioSource> s1 = song, s2 = song2;
    if (s1.get()) {
        duckTween_ = tween::to([s1] { return s1 ? s1->volume() : 0.0f; },
                               [s1](float v) { if (AudioSource* a = s1.get()) a->setVolume(v); }, songTo,
                               std::max(duration, 0.0f))
                         .setEase(Ease::OutExpo)
                         .setTarget(static_cast<const Object*>(this))
                         .onComplete(std::move(done));
    } else if (done) {
        done();
    }
    if (s2.get())
        duckTween2_ = tween::to([s2] { return s2 ? s2->volume() : 0.0f; },
                                [s2](float v) { if (AudioSource* a = s2.get()) a->setVolume(v); }, song2To,
                                std::max(duration, 0.0f))
                          .setEase(Ease::OutExpo)
                          .setTarget(static_cast<const Object*>(this));
}

// The state goes from None through Starting to Ducked, and back through Stopping to None. The
// volumes to restore are saved only from None: a duck that interrupts a recovery finds them partly
// faded, and saving those would leave the song quieter for good.
void scrConductor::DuckSongStart(float duckFactor, float fadeLength) {
    if (_duckState == DuckState::Starting || _duckState == DuckState::Ducked) return;
    if (_duckState == DuckState::None) {
        songPreduckVolume = song ? song->volume() : 0.0f;
        song2PreduckVolume = song2 ? song2->volume() : 0.0f;
    }
    _duckState = DuckState::Starting;
    Log::dev("Ducking!");
    // With a saved volume of 0.8 and a factor of 0.25 the target is 0.2 and the whole way 0.6. If
    // a recovery had reached 0.5, half the way remains and the fade takes half of fadeLength. A
    // silent song or a factor of 1 leaves no way to go, and the length is 0.
    const float target = songPreduckVolume * duckFactor;
    const float whole = (1.0f - duckFactor) * songPreduckVolume;
    const float current = song ? song->volume() : 0.0f;
    // Only the part of the duck still to go takes time.
    const float length = whole > 0 ? fadeLength * (current - target) / whole : 0.0f;
    Handle<scrConductor> self(this);
    fadeSongs(target, song2PreduckVolume * duckFactor, length, [self] {
        // The state is checked again because DuckSongStop may have taken over in the meantime; a
        // late callback must not mark the song as ducked then.
        if (scrConductor* c = self.get(); c && c->_duckState == DuckState::Starting) {
            c->_duckState = DuckState::Ducked;
            Log::dev("Ducked!");
        }
    });
}

// Does nothing unless a duck is starting or complete. The return to the saved volumes takes the
// full fadeLength, even when the duck had only just begun.
void scrConductor::DuckSongStop(float fadeLength) {
    if (_duckState == DuckState::None || _duckState == DuckState::Stopping) return;
    _duckState = DuckState::Stopping;
    Log::dev("Duck recovering!");
    Handle<scrConductor> self(this);
    fadeSongs(songPreduckVolume, song2PreduckVolume, fadeLength, [self] {
        if (scrConductor* c = self.get(); c && c->_duckState == DuckState::Stopping) {
            c->_duckState = DuckState::None;
            Log::dev("Duck recovered!");
        }
    });
}

// The squelch sound plays at 1.5 whatever volume is passed.
void scrConductor::PlaySfx(int num, float volume, bool ignoreListenerPause) {
    if (scrSfx* s = scrSfx::instance()) s->Play(num, ignoreListenerPause, num == SquelchSound ? 1.5f : volume);
}

// Gives the same values twice, first labelled line by line and then joined by commas on one line.
// If uname fails, the system is given as "Linux" and the model as "unknown".
std::string scrConductor::GetDeviceInfo() {
    utsname u{};
    const bool got = ::uname(&u) == 0;
    const std::string os = got ? std::string(u.sysname) + " " + u.release : std::string("Linux");
    const std::string model = got ? std::string(u.machine) : std::string("unknown");
    const CalibrationPreset& p = CalibrationPresets::currentPreset;
    const std::string platformName = enumName(QorBase::platform);
    const std::string type = enumName(p.outputType);
    const std::string offset = std::to_string(p.inputOffset);
    return "Device Info:\nPlatform: " + platformName + "\nOS: " + os + "\nDevice Model: " + model +
           "\nOutput Type: " + type + "\nOutput Name: " + p.outputName + "\nInput Offset: " + offset +
           "\nOne-line:\n" + platformName + "," + os + "," + model + "," + type + "," + p.outputName + "," + offset;
}

}  // namespace zt

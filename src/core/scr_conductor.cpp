/*
 * Keeps song time by carrying the audio clock forward with frame time, then derives the song
 * position, beats, bars and spectrum from that one reading. SetupSong reads the tempo and finds
 * the audio sources, while Rewind clears progress and leaves the beat length at zero, so a restart
 * calls Rewind first and SetupSong second. Within update the order matters: the clock settles,
 * listener pauses shift the queued times, and hit sounds and beats follow from the results. Offset
 * changes are saved as they are made. The sound-effect player at the end does not use the clock
 * and plays clips by index.
 */
#include "core/scr_conductor.h"

#include <cmath>

#include "core/scr_controller.h"
#include "foundation/gcs.h"
#include "foundation/kv_input.h"
#include "foundation/persistence.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_engine.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/time.h"
#include "platform/prefs/prefs.h"
#include "platform/text/text_mesh.h"

namespace zt {

using namespace platform;

scrConductor* scrConductor::instance() { return Registered<scrConductor>::get(); }

bool scrConductor::SetBpm(float value) {
    // The finite test is needed as well as the sign test: NaN compares false with <= 0 and would
    // otherwise pass.
    if (!std::isfinite(value) || value <= 0) {
        Log::error("Refused tempo " + std::to_string(value) + " bpm: it must be above zero; keeping " +
                   std::to_string(bpm));
        return false;
    }
    bpm = value;
    // Re-arms the error in update, so a bad tempo written straight to the field later is logged
    // again.
    bpmErrorLogged_ = false;
    return true;
}

bool scrConductor::SetPitch(float value) {
    if (!std::isfinite(value) || value <= 0) {
        Log::error("Refused song pitch " + std::to_string(value) + ": it must be above zero; keeping " +
                   std::to_string(pitch()));
        return false;
    }
    if (AudioSource* s = song.get()) s->setPitch(value);
    if (AudioSource* s = song2.get()) s->setPitch(value);
    // Kept even when a source took the value, so pitch() still has an answer once no song is held.
    noSongPitch_ = value;
    return true;
}

float scrConductor::pitch() const {
    if (AudioSource* s = song.get()) return s->pitch();
    return noSongPitch_;
}

// The first call may return zeros or old data, because update fills the array at its end. Rewind
// turns the refresh off, so a reader has to keep calling this rather than hold the reference.
const std::array<float, 1024>& scrConductor::spectrum() {
    getSpectrum_ = true;
    return spectrum_;
}

const std::vector<Handle<QorBase>>& scrConductor::onBeats() {
    // A flag rather than an emptiness test: a scene without tagged receivers would otherwise be
    // searched again on each beat.
    if (!onBeatsBuilt_) {
        onBeats_.clear();
        for (GameObject* go : GameObject::findAllWithTag("Beat"))
            if (QorBase* q = go->getComponent<QorBase>()) onBeats_.emplace_back(q);
        onBeatsBuilt_ = true;
    }
    return onBeats_;
}

void scrConductor::OnBeat() {
    // Copied: a receiver may replace the list (or be destroyed) while it runs.
    auto receivers = onBeats();
    for (auto& h : receivers)
        if (QorBase* q = h.get()) q->OnBeat();
}

void scrConductor::awake() {
    Registered<scrConductor>::set(this);
    Startup();
    // Desktop players get the shorter lead: their output latency is lower.
    if (GCS::d_webglConductor || platform == Platform::Windows || platform == Platform::Mac) buffer = 0.5f;
}

void scrConductor::start() { SetupSong(); }

void scrConductor::SetupSong() {
    if (!std::isfinite(bpm) || bpm <= 0) {
        Log::error("The song clock has no valid tempo (" + std::to_string(bpm) + " bpm); using 100");
        bpm = 100;
    }
    // Seconds per beat: 100 bpm gives 60 / 100 = 0.6. crotchetAtStart keeps this value while
    // update recomputes crotchet when the tempo changes.
    crotchet = crotchetAtStart = double(60.0f / bpm);
    auto sources = gameObject()->getComponents<AudioSource>();
    song = sources.empty() ? nullptr : sources[0];
    song2 = sources.size() >= 2 ? sources[1] : nullptr;
    nextBeatTime = nextBarTime = 0;
    if (TextMesh* t = txtOffset.get()) t->setText("");
    lastReportedPlayheadPosition = dspTime_ = AudioEngine::dspTime();
    // Pauses from before this point are taken as already followed, so they do not shift the new
    // song's start.
    listenerPausedSeen_ = AudioEngine::listenerPausedTime();
    previousFrameTime = Time::unscaledTime();
    if (song && song->pitch() == 0) Log::error("Song pitch is zero set to zero?!");
    if (scrController* c = scrController::instance(); c && song) c->startVolume = song->volume();
}

// Clears progress but keeps tempo, pitch, sources and queued hit sounds. With songScheduled_
// false, no beats are counted until the music start sets it again.
void scrConductor::Rewind() {
    crotchet = 0;
    isGameWorld = true;
    getSpectrum_ = false;
    lastHit = 0;
    nextBeatTime = nextBarTime = 0;
    beatNumber = barNumber = 0;
    hasSongStarted = false;
    songScheduled_ = false;
    txtOffset.reset();
    dspTimeSong = 0;
    lastReportedPlayheadPosition = dspTime_ = AudioEngine::dspTime();
    previousFrameTime = Time::unscaledTime();
}

void scrConductor::update() {
    KvInput::Update();

    // Carry the reading forward by frame time between audio-clock steps; a stall
    // longer than 0.1 s waits for the next step instead.
    double now = double(float(Time::unscaledTime()));
    if (!AudioListener::pause() && focused_) {
        double d = now - previousFrameTime;
        // At 60 frames a second this adds about 0.017 s a frame; a 0.25 s stall adds nothing.
        if (d < double(0.1f)) dspTime_ += d;
    }
    // Stored while paused or unfocused too, so the first frame after resuming does not add the
    // whole gap.
    previousFrameTime = now;
    double audio = AudioEngine::dspTime();
    // A new audio reading replaces the estimate, even if that moves the clock slightly back.
    if (audio != lastReportedPlayheadPosition) dspTime_ = lastReportedPlayheadPosition = audio;
    followListenerPause();

    // Placed after the pause shift, so the queued times it works from are already moved.
    if (hasSongStarted && isGameWorld && !scrController::State().failing) dispatchHitSounds();

    // The tempo is a public field and can be written without SetBpm's check. A bad value keeps the
    // last beat length and is logged once, not once a frame.
    if (std::isfinite(bpm) && bpm > 0) {
        crotchet = double(60.0f / bpm);
    } else if (!bpmErrorLogged_) {
        Log::error("The song clock's tempo is " + std::to_string(bpm) + " bpm; keeping the last beat length");
        bpmErrorLogged_ = true;
    }

    double old = songposition_minusi();
    float x = float((dspTime_ - dspTimeSong) - double(calibration_i()));
    // With 10 s since the start, a 50 ms input offset, pitch 1.5 and a level offset of 0.2, the
    // position is 1.5 * 9.95 - 0.2 = 14.725.
    double now_pos = double(pitch() * x) - addoffset;
    songposition_ = now_pos;
    // Held at zero when the position steps back, as it can when the audio clock corrects the
    // estimate.
    deltaSongPos = std::max(songposition_minusi() - old, 0.0);

    if (songScheduled_ && crotchet > 0) {
        double pos = songposition_minusi();
        // At most one beat is counted per frame, so after a jump ahead the count catches up over
        // several frames. With 0.6 s beats, position 0.01 counts the first beat and moves the next
        // to 0.6.
        if (pos > nextBeatTime) {
            OnBeat();
            beatNumber += 1;
            nextBeatTime += crotchet;
        }
        // Undoes a beat when the position moves back before it, without calling the hook. It
        // cannot undo the beat just counted, since the position is past that beat's time.
        if (pos < nextBeatTime - crotchet) {
            nextBeatTime -= crotchet;
            beatNumber -= 1;
        }
        if (pos > nextBarTime) {
            barNumber += 1;
            nextBarTime += crotchet * crotchetsPerBar;
        }
    }

    if (getSpectrum_ && !GCS::lofiVersion)
        if (AudioSource* s = song.get()) s->getSpectrumData(spectrum_.data(), 0);
}

void scrConductor::followListenerPause() {
    // While the listener is paused the mixer holds the music and every queued
    // sound where they are and moves their schedules on; the song clock moves
    // its start by the same span, so play resumes on the very sample it left.
    const double total = AudioEngine::listenerPausedTime();
    const double shift = total - listenerPausedSeen_;
    listenerPausedSeen_ = total;
    // A new output device starts its count again: nothing to follow.
    if (shift <= 0) return;
    pausedShift_ += shift;
    dspTimeSong += shift;
    // Entries before this index are already with the mixer, which moves its own schedule.
    for (size_t i = size_t(nextHitSoundToSchedule); i < hitSoundsData.size(); ++i) hitSoundsData[i].time += shift;
    // Floors not queued yet are timed from the same start.
    hitQueue_.base += shift;
    hitQueue_.pastUpTo += shift;
    for (double& t : countdownTimes)
        if (t > 0) t += shift;
}

// The step is in milliseconds: from 50, a coarse step gives 40 and a fine one 49.
void scrConductor::ReduceInputOffset(bool fine) {
    currentPreset().inputOffset -= GetOffsetChange(fine);
    CalibrationPresets::SaveCurrentPreset();
}

void scrConductor::IncreaseInputOffset(bool fine) {
    currentPreset().inputOffset += GetOffsetChange(fine);
    CalibrationPresets::SaveCurrentPreset();
}

void scrConductor::ReduceVisualOffset(bool fine) {
    visualOffset -= GetOffsetChange(fine);
    // Saved in seconds, so 30 ms is stored as 0.03.
    SaveVisualOffset(calibration_v());
}

void scrConductor::IncreaseVisualOffset(bool fine) {
    visualOffset += GetOffsetChange(fine);
    SaveVisualOffset(calibration_v());
}

void scrConductor::SaveVisualOffset(double offset) {
    Persistence::SetVisualOffset(float(offset));
    Prefs::setFloat("offset_v", float(offset));
    Prefs::save();
}

void scrConductor::UsePreset(const CalibrationPreset& preset) {
    Log::dev("Calibration preset was " + currentPreset().ToString());
    // currentPreset() returns a reference to the shared preset, so this replaces it for the whole
    // process. Nothing is saved here.
    currentPreset() = preset;
}

void scrSfx::awake() {
    Registered<scrSfx>::set(this);
    if (!src) src = gameObject()->getOrAddComponent<AudioSource>();
    // Remembered because Play overwrites the source's volume. Scaling from this base keeps
    // repeated calls at 0.5 at half volume instead of halving it each time.
    if (AudioSource* s = src.get()) baseVolume = s->volume();
    // The built-in table, unless the scene brought its own: 2 the difficulty
    // arrows' squelch, 3 a new best after a long time, 5 and 6 the death sound
    // switched off and on, 7 a planet's death.
    if (arrSfx.empty())
        for (const char* name : {"sndMenuButton", "sndMenuButtonEnter", "sndMenuButtonLeft", "sndMenuTrialsOn",
                                 "sndMenuPortalSelect", "sndMenuTrialsOff", "sndMenuTrialsOn", "sndPlanetBurst"})
            arrSfx.push_back(Resources::load<AudioClip>(std::string("Audio/") + name));
}

void scrSfx::Play(int num, bool ignoreListenerPause, float volume) {
    if (num < 0 || num >= int(arrSfx.size())) {
        Log::info("Index is out of the sfx array bounds: " + std::to_string(num));
        return;
    }
    AudioSource* s = src.get();
    if (!s) return;
    s->setIgnoreListenerPause(ignoreListenerPause);
    s->setVolume(baseVolume * volume);
    s->playOneShot(arrSfx[size_t(num)]);
}

}  // namespace zt

// scrConductor: the song clock. Once per frame it turns the audio clock into the
// song position (song seconds: audio seconds times the pitch, less the input
// offset and the level offset), counts beats and bars, and calls the per-beat
// hook. It also starts the music after the countdown, queues hit sounds and
// ticks on the audio clock, ducks the music and moves it to a floor
// (conductor_music.cpp).
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "foundation/calibration_preset.h"
#include "foundation/level_enums.h"
#include "foundation/qor_base.h"
#include "platform/audio/audio_source.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/tween/tween.h"

namespace zt {

namespace platform { class TextMesh; }

class scrConductor : public QorBase {
public:
    struct HitSoundsData {
        std::string name;  // clip name
        double time = 0;   // audio-clock seconds
        float volume = 1;
    };
    enum class DuckState { None = 0, Starting = 1, Ducked = 2, Stopping = 3 };

    // Process-wide calibration state (kept with the presets in the foundation).
    static CalibrationPreset& currentPreset() { return CalibrationPresets::currentPreset; }
    static std::vector<CalibrationPreset>& defaultPresets() { return CalibrationPresets::defaultPresets; }
    static std::vector<CalibrationPreset>& userPresets() { return CalibrationPresets::userPresets; }
    static inline int visualOffset = 0;  // ms
    static constexpr int SquelchSound = 2;

    // The scene's clock: the one that woke last while it lives.
    static scrConductor* instance();

    // Scene values and state (song seconds unless marked).
    platform::Handle<platform::AudioSource> song, song2;
    float bpm = 100;           // read freely; set through SetBpm
    double crotchet = 0;
    double crotchetAtStart = 0;
    double addoffset = 0;
    double dspTimeSong = 0;    // audio-clock seconds
    double lastReportedPlayheadPosition = 0;
    double previousFrameTime = 0;
    double deltaSongPos = 0;
    double lastHit = 0;
    double actuallasthit = 0;
    double nextBeatTime = 0;
    int beatNumber = 0;
    double nextBarTime = 0;
    int barNumber = 0;
    int crotchetsPerBar = 8;
    bool hasSongStarted = false;
    bool isGameWorld = true;
    float buffer = 1.0f;       // audio seconds between the music start and the song
    int countdownTicks = 4;
    std::vector<double> countdownTimes = std::vector<double>(4, 0.0);
    bool separateCountdownTime = false;
    bool fastTakeoff = false;
    HitSound hitSound = HitSound::Kick;
    float hitSoundVolume = 1.0f;
    bool forceHitSounds = false;
    bool playCountdownHihats = true;
    bool playEndingCymbal = true;
    // The hit sounds ahead, in floor order: filled floor by floor as the song
    // nears them (at least kHitSoundsQueuedAhead seconds ahead), handed to the
    // mixer kHitSoundsHandedAhead seconds ahead.
    std::vector<HitSoundsData> hitSoundsData;
    int nextHitSoundToSchedule = 0;
    static constexpr double kHitSoundsQueuedAhead = 10.0;
    static constexpr double kHitSoundsHandedAhead = 5.0;
    bool playedHitSounds = false;
    DuckState _duckState = DuckState::None;
    float songPreduckVolume = 0, song2PreduckVolume = 0;
    platform::RoutineId startMusicCoroutine = 0;
    platform::Handle<platform::TextMesh> txtOffset;

    // Tempo and pitch from outside: a value that would divide by zero (zero,
    // negative, not finite) is refused with a logged error, keeping the old one.
    bool SetBpm(float value);
    bool SetPitch(float value);
    // The song's pitch (1 without a song).
    float pitch() const;

    double songposition_minusi() const { return songposition_; }
    void setSongposition_minusi(double v) { songposition_ = v; }
    double songposition_minusv() const { return songposition_ + calibration_i() - calibration_v(); }
    double dspTime() const { return dspTime_; }
    static float calibration_i() { return float(currentPreset().inputOffset) / 1000.0f; }
    static float calibration_v() { return float(visualOffset) / 1000.0f; }
    // True once the music start has put the song on the audio clock; no beat is
    // counted before (a scene waiting for its first press hears no beats).
    bool songScheduled() const { return songScheduled_; }

    // Spectrum of the playing song; reading it keeps it refreshed every frame.
    const std::array<float, 1024>& spectrum();

    // Receivers of the per-beat hook: the first QorBase of every object tagged
    // "Beat", found on first use; clearOnBeats makes the next beat search again.
    const std::vector<platform::Handle<QorBase>>& onBeats();
    void setOnBeats(std::vector<platform::Handle<QorBase>> v) { onBeats_ = std::move(v); onBeatsBuilt_ = true; }
    void clearOnBeats() { onBeats_.clear(); onBeatsBuilt_ = false; }

    void SetupSong();
    void Rewind();
    void OnBeat() override;

    // Offsets (ms steps: 1 fine, 10 coarse).
    static int GetOffsetChange(bool fine) { return fine ? 1 : 10; }
    void ReduceInputOffset(bool fine);
    void IncreaseInputOffset(bool fine);
    void ReduceVisualOffset(bool fine);
    void IncreaseVisualOffset(bool fine);
    static void SaveVisualOffset(double offset);
    static void UsePreset(const CalibrationPreset& preset);
    static bool HasAudioOutputChanged() { return CalibrationPresets::HasAudioOutputChanged(); }

    // Music start, hit sounds and scrubbing (conductor_music.cpp).
    void StartMusic(std::function<void()> onComplete = {}, std::function<void()> onSongScheduled = {});
    void PlayHitTimes();
    // Loads every clip PlayHitTimes and the hit queue will ask for.
    void PreloadHitSounds();
    double GetCountdownTime(int i) const;
    void ScrubMusicToTile(int tileID);
    void DuckSongStart(float duckFactor, float fadeLength);
    void DuckSongStop(float fadeLength);
    void PlaySfx(int num, float volume = 1.0f, bool ignoreListenerPause = false);
    // A diagnostic text of the platform, the system and the current audio preset.
    static std::string GetDeviceInfo();

    void awake() override;
    void start() override;
    void update() override;
    void onApplicationFocus(bool focused) override { focused_ = focused; }

private:
    platform::Routine startMusicRoutine(std::function<void()> onComplete, std::function<void()> onSongScheduled);
    platform::Routine startWatch(double startTime);
    platform::Routine desyncFix();
    void dispatchHitSounds();
    // Queues the hit sounds of the floors due before `until` (audio seconds),
    // carrying the hit-sound changes floor by floor; a long path costs its
    // floors as the song reaches them, not all at the start of play.
    void queueHitSounds(double until);
    struct HitSoundQueue {
        bool active = false;
        int nextFloor = 1;    // the next floor to look at
        int firstFloor = 1;   // floors before it (a checkpoint start) carry changes only
        HitSound sound = HitSound::Kick;
        float volume = 1.0f;
        double base = 0;      // audio time of song position 0, level offset included
        double pastUpTo = 0;  // floors due by then (the start of play) are not queued
    } hitQueue_;
    void followListenerPause();
    void fadeSongs(float songTo, float song2To, float duration, std::function<void()> done);

    double songposition_ = 0;
    double dspTime_ = 0;
    double listenerPausedSeen_ = 0;
    double pausedShift_ = 0;  // song-start seconds moved by pauses so far
    float noSongPitch_ = 1.0f;
    bool songScheduled_ = false;
    bool focused_ = true;
    bool getSpectrum_ = false;
    bool bpmErrorLogged_ = false;
    std::array<float, 1024> spectrum_{};
    std::vector<platform::Handle<QorBase>> onBeats_;
    bool onBeatsBuilt_ = false;
    platform::Tween duckTween_, duckTween2_;
};

// Plays the scene's numbered one-shot sound effects.
class scrSfx : public QorBase {
public:
    static scrSfx* instance() { return Registered<scrSfx>::get(); }
    std::vector<std::shared_ptr<platform::AudioClip>> arrSfx;
    platform::Handle<platform::AudioSource> src;
    float baseVolume = 1;

    void awake() override;
    void Play(int num, bool ignoreListenerPause, float volume);
};

}  // namespace zt

// Floor effects: ffxBase runs when a planet lands on its floor; ffxPlusBase
// starts at a song time and can put itself into its state at any song time.
// scrVfxPlus is the scene's timeline of the timed ones.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/scr_conductor.h"
#include "core/scr_floor.h"
#include "foundation/qor_base.h"
#include "foundation/services.h"
#include "platform/core/object.h"
#include "platform/tween/tween.h"

namespace zt::platform {
class VideoPlayerComponent;
}

namespace zt {

class ffxBase : public QorBase {
public:
    bool hifiEffect = false;
    bool disableIfMinFx = false;
    bool usedByFfxPlus = false;
    float timeoffset = 0;  // seconds, for doEffectDelay
    float beatDelay = 0;   // beats, for beginEffect
    platform::Handle<scrFloor> floor;
    platform::Handle<scrConductor> cond;

    virtual std::string gizmoIconFilename() const { return "star.png"; }
    // Places after its floor's that a checkpoint effect records (0 for others).
    virtual int recordedFloorOffset() const { return 0; }
    // Takes the floor and the scene's controllers; overrides call this first.
    virtual void BindReferences();
    virtual void doEffect() = 0;

    void doEffectDelay();
    void beginEffect();

    void awake() override { BindReferences(); }
};

// Changes the hit sound from its floor on (read by the song clock's queue).
class ffxSetHitsound : public ffxBase {
public:
    HitSound hitSound = HitSound::Hat;
    float volume = 1.0f;
    void BindReferences() override {
        ffxBase::BindReferences();
        if (scrFloor* f = floor.get()) f->hitsoundChange = this;
    }
    void doEffect() override {}
};

class scrVfxPlus;

class ffxPlusBase : public QorBase {
public:
    bool hifiEffect = false;
    bool disableIfMinFx = false;
    bool disableIfMaxFx = false;
    double startTime = 0;  // song seconds
    float duration = 0;
    platform::Ease ease = platform::Ease::Linear;
    platform::Tween eventTween;
    bool triggered = false;
    float degreeOffset = 0;
    bool hardbakedInScene = false;
    std::array<bool, 5> conditionalInfo{};  // perfect, hit, barely, miss, loss lists
    std::string gizmoIconFilename = "star.png";
    platform::Handle<scrFloor> floor;
    platform::Handle<scrConductor> cond;
    platform::Handle<scrVfxPlus> vfx;

    virtual void BindReferences();
    virtual void StartEffect() = 0;
    // 180 degrees of offset is one beat at the floor's tempo.
    virtual void SetStartTime(float bpm, float degreeOffset);
    // Puts the effect into its state at song time t; marks it triggered once t
    // has reached its start.
    virtual void ScrubToTime(double t) = 0;

    void AdjustDurationForHardbake();
    float timePos() const;
    void setTimePos(float t);

    void awake() override { BindReferences(); }
};

class scrVfxPlus : public QorBase {
public:
    static scrVfxPlus* instance();

    std::vector<platform::Handle<ffxPlusBase>> effects;  // in start-time order
    int currentVfxIndex = 0;
    float camAngle = 0;
    bool controllingCam = false;
    float vidOffset = 0;

    void Reset();
    void ScrubToTime(double t);
    // Appends in start-time order (stable for equal times), for callers that
    // build the list effect by effect.
    void AddInOrder(ffxPlusBase* e);

    // The visual settings gate: quality 20 (High) or 10, effects 1 (Full) or 0.
    struct Gates {
        int quality = 20;
        int effects = 1;
        bool allows(const ffxPlusBase& e) const;
    };
    static Gates CurrentGates();

    void update() override;
    void awake() override;

    // The safety stop of one frame's walk.
    static constexpr int kMaxStepsPerFrame = 1000000;
    // A move of the song position back by more than this is a scrub.
    static constexpr double kScrubBackSeconds = 0.25;

    // The custom-level player's background video and the editor background it
    // replaces once playing; nothing outside a custom level.
    static inline Service<platform::GameObject*()> videoBackground{"levels.videoBackground"};
    static inline Service<platform::GameObject*()> editorBackground{"levels.editorBackground"};
    // Starts the background video once the song reaches the level's video
    // offset (each frame of play calls it; it acts once per attempt). This is
    // the one place that starts it: the video's own component only holds it
    // while the game is paused and draws it.
    void StartBackgroundVideo(double songPosition);
    // Where `video` stands at song position `songPosition`, or a negative time
    // while it should still wait: its zero sits on the first beat after the
    // countdown when the level counts in separately, else on the song's zero,
    // moved by vidOffset, and wraps into the clip when it loops.
    double BackgroundVideoTime(double songPosition, const platform::VideoPlayerComponent& video) const;

    // Called after a scrub of the song clock during play (a jump back or ahead):
    // the walk restarts from the first effect still in the list, so nothing
    // between the old index and the new time is skipped.
    void RestartWalk() { currentVfxIndex = 0; }

    // The scene object named `name` that timed effects drive (the "FlashPlus"
    // overlay, say), found on first use and kept while it lives and keeps its
    // name; `make` builds one when the scene has none. A level holds thousands
    // of such effects, and a search of the whole scene for each one is what
    // made long levels slow to load.
    platform::GameObject* SceneObject(const std::string& name,
                                      const std::function<platform::GameObject*()>& make = {});

private:
    std::vector<std::pair<std::string, platform::Handle<platform::GameObject>>> sceneObjects_;
    double lastPosition_ = 0;
    bool hasLastPosition_ = false;
    bool videoStarted_ = false;
};

}  // namespace zt

// The path rebuild and the pass that turns a level's events into floor
// properties: speeds and twirls, the carried track look, planet easing and
// track offsets, clamped angle offsets, floor icons, and, outside edit mode,
// the repeated and judgement-conditional copies of the timed events.
#include <algorithm>
#include <array>
#include <cfenv>
#include <cmath>
#include <map>
#include <tuple>
#include <typeinfo>

#include "core/ffx_base.h"
#include "core/scr_conductor.h"
#include "core/scr_controller.h"
#include "core/scr_flash.h"
#include "core/scr_floor.h"
#include "core/scr_level_maker.h"
#include "core/scr_misc.h"
#include "effects/decorations.h"
#include "effects/ffx_bloom.h"
#include "effects/ffx_custom_background_plus.h"
#include "effects/ffx_filter.h"
#include "effects/ffx_flash.h"
#include "effects/hall_of_mirrors.h"
#include "effects/ffx_move_decorations_plus.h"
#include "effects/ffx_change_track.h"
#include "effects/ffx_checkpoint.h"
#include "effects/ffx_camera_plus.h"
#include "effects/ffx_shake_screen_plus.h"
#include "effects/ffx_move_floor.h"
#include "effects/ffx_recolor.h"
#include "foundation/gcs.h"
#include "foundation/kv_utils.h"
#include "platform/render/sprite_renderer.h"
#include "levels/custom_level.h"
#include "levels/level_event_info.h"
#include "levels/level_limits.h"
#include "platform/core/log.h"

namespace zt {

using namespace platform;
namespace P = prop;

namespace {

// A zoom percent as the camera takes it. The level keeps what it was written
// with; a zoom of 0 or below would shrink the view to nothing (or turn it
// inside out), so the camera is given at least 1 %.
float cameraZoom(int percent) { return float(std::max(percent, 1)) / 100.0f; }

// Events of each floor, in the order of the level's list. Events off the path
// (or of an unknown type) belong to no floor and are stepped over.
std::vector<std::vector<LevelEvent*>> eventsByFloor(const FloorList& floors, const std::vector<LevelEventPtr>& events) {
    // One list per floor, empty for a floor without events, so a floor's index in `floors` is also
    // its index here. The pointers are borrowed from `events` and must not outlive that list.
    std::vector<std::vector<LevelEvent*>> out(floors.size());
    for (const auto& e : events) {
        if (!e || e->eventType == LevelEventType::None || !e->info) continue;
        if (e->floor >= 0 && e->floor < int(floors.size())) out[size_t(e->floor)].push_back(e.get());
    }
    return out;
}

// Paused stands for edit mode in this pass: ApplyEventsToFloors then stops before the timed
// effects, and ApplyPreLevelEvents lets editor-only track offsets through.
bool playPaused() { return scrController::State().paused; }

// Every landing and timed effect on a floor's object goes at once; a floor
// without any (a new path) costs one look at its few components. The floor's
// own component and tile renderer are passed over by their exact type: the
// casts that fail on them showed on long levels.
void removeFloorEffects(GameObject& go) {
    // Collected first and destroyed after the walk, because destroying a component during it could
    // change the list being iterated.
    std::vector<Component*> doomed;
    for (const auto& c : go.components()) {
        const Component& component = *c;  // through a reference: clang reads it as free of side effects
        const std::type_info& type = typeid(component);
        if (type == typeid(scrFloor) || type == typeid(SpriteRenderer)) continue;
        if (dynamic_cast<ffxBase*>(c.get()) || dynamic_cast<ffxPlusBase*>(c.get())) doomed.push_back(c.get());
    }
    for (Component* c : doomed) GameObject::destroyImmediate(c);
}


// What every image background of one pass reads: the tempo and whether the
// schema's parallax control is on.
struct BackgroundContext {
    // These defaults stand when the scene has no song clock or the schema has no parallax
    // property.
    float bpm = 100.0f;
    bool parallaxOn = true;
};

BackgroundContext backgroundContext() {
    BackgroundContext c;
    if (auto info = FindInfo(GCS::levelEventsInfo, "CustomBackground"))
        for (const auto& [n, p] : info->propertiesInfo)
            if (n == "parallax" && p) c.parallaxOn = p->isEnabled;
    if (scrConductor* cond = scrConductor::instance()) c.bpm = cond->bpm;
    return c;
}

// The image backgrounds of a floor's CustomBackground events (`events` are the
// floor's own), with the copies its RepeatEvents asks for; on a conditional
// floor they fire with a grade.
void addImageBackgrounds(scrFloor& f, const std::vector<LevelEvent*>& events, const BackgroundContext& ctx) {
    // The whole floor is read before anything is made, because a RepeatEvents or
    // SetConditionalEvents governs the images of its floor wherever it stands in the list, even
    // after them.
    int reps = 0;
    float interval = 0;
    std::string repeatTag;
    const LevelEvent* conditional = nullptr;
    bool anyImage = false;
    for (const LevelEvent* e : events) {
        if (e->eventType == LevelEventType::RepeatEvents) {
            reps = e->GetInt(P::RepeatEvents_repetitions);
            interval = e->GetFloat(P::RepeatEvents_interval);
            repeatTag = e->GetString(P::RepeatEvents_tag);
        } else if (e->eventType == LevelEventType::SetConditionalEvents) {
            conditional = e;
        } else if (e->Has("bgImage")) {
            anyImage = true;
        }
    }
    // A negative repetition count makes no image at all, not even the first. A count of 0, which
    // also holds without a RepeatEvents, makes each image once.
    if (!anyImage || reps < 0) return;
    // Each repetition adds a component to the floor, so the count a level file may ask for is
    // capped.
    reps = std::min(reps, LevelLimits::maxRepetitions);
    for (const LevelEvent* ep : events) {
        if (!ep->Has("bgImage")) continue;
        const LevelEvent& e = *ep;
        const std::string image = e.GetString("bgImage");
        if (image.empty()) continue;
        const std::string tag = e.Has("eventTag") ? e.GetString("eventTag") : std::string();
        // Makes copy 0 first and tests afterwards, so an image appears once even when its tag is
        // not the repeated one. The interval counts in half turns: with 2 repetitions and an
        // interval of 0.5, the copies i = 0, 1 and 2 are shifted by 0, 90 and 180 degrees.
        for (int i = 0;;) {
            auto* fx = f.gameObject()->addComponent<ffxCustomBackgroundPlus>();
            fx->SetStartTime(ctx.bpm, e.GetFloat(P::CustomBackground_angleOffset) + interval * float(i) * 180.0f);
            fx->color = e.GetColor(P::CustomBackground_color);
            fx->filePath = image;
            fx->imageColor = e.GetColor(P::CustomBackground_imageColor);
            // Written in percent, so (50, 50) becomes (0.5, 0.5). With the control off the event's
            // own value is ignored and the factor is 1 on both axes.
            fx->parallax = ctx.parallaxOn ? e.GetVector2(P::CustomBackground_parallax) / 100.0f : Vec2{1, 1};
            const auto mode = e.GetEnum<BgDisplayMode>(P::CustomBackground_bgDisplayMode);
            // Tiled sets both flags and Unscaled neither; any other mode sets fitScreen alone.
            fx->tiled = mode == BgDisplayMode::Tiled;
            fx->fitScreen = mode != BgDisplayMode::Unscaled;
            fx->looping = e.GetToggle(P::CustomBackground_loopBG);
            fx->unscaledSize = float(e.GetInt(P::CustomBackground_unscaledSize)) / 100.0f;
            fx->lockRot = e.GetToggle(P::CustomBackground_lockRot);
            f.plusEffects.push_back(fx);
            if (conditional) {
                const std::array<std::string, 5> tags{conditional->GetString(P::SetConditionalEvents_perfectTag),
                                                      conditional->GetString(P::SetConditionalEvents_hitTag),
                                                      conditional->GetString(P::SetConditionalEvents_barelyTag),
                                                      conditional->GetString(P::SetConditionalEvents_missTag),
                                                      conditional->GetString(P::SetConditionalEvents_lossTag)};
                // The slots mean perfect, hit, barely, miss and loss, the order in which PrepVfx
                // picks the floor's list. "NONE" switches a slot off, and one tag may fill several
                // slots. The break after this leaves a conditional floor with a single copy,
                // whatever its repetitions say.
                for (size_t k = 0; k < 5; ++k) fx->conditionalInfo[k] = tags[k] != "NONE" && tags[k] == tag;
                break;
            }
            if (tag != repeatTag) break;
            if (++i > reps) break;
        }
    }
}

}  // namespace

// Lays the floors anew from the level's path data and then runs the event pass over them.
// MakeLevel has to come before ApplyEventsToFloors, which attaches its effects to the floors of
// the maker's list. When neither the handle nor the scene offers a maker, this logs an error and
// leaves the path as it was.
void CustomLevel::RemakePath() {
    scrLevelMaker* maker = levelMaker.get();
    if (!maker) maker = scrLevelMaker::instance();
    if (!maker) {
        Log::error("The play-and-edit scene has no path maker: the path cannot be rebuilt");
        return;
    }
    levelMaker = maker;
    // The Flash events' overlay is found by name once per scene: while the
    // floors are still to be laid the search passes over a few objects, not
    // over every floor of a long level.
    if (scrVfxPlus* vfx = scrVfxPlus::instance())
        if (std::any_of(levelData.levelEvents.begin(), levelData.levelEvents.end(),
                        [](const LevelEventPtr& e) { return e && e->eventType == LevelEventType::Flash; }))
            FindOrMakeFlashPlusObject(vfx);
    maker->leveldata = levelData.pathData;
    maker->MakeLevel();
    if (scrConductor* c = scrConductor::instance()) c->countdownTicks = levelData.countdownTicks();
    ApplyEventsToFloors(maker->listFloors);
}

// Works on the scene's own level. If levelMaker is empty, the static form still runs but leaves
// out the angle lengths and entry times.
void CustomLevel::ApplyEventsToFloors(FloorList& floors) {
    ApplyEventsToFloors(floors, levelData, levelMaker.get(), levelData.levelEvents);
}

// Runs the whole event pass on floors already laid. Old effects go, speeds and directions are set,
// the maker recalculates lengths and times, and the track look is applied and angle offsets are
// clamped; outside edit mode the timed effects follow. Later steps read what earlier ones wrote,
// so the order matters. The events themselves change too, since clamping writes into them.
void CustomLevel::ApplyEventsToFloors(FloorList& floors, LevelData& level, scrLevelMaker* maker,
                                      std::vector<LevelEventPtr>& events) {
    const float bpm = level.bpm();
    float pitch = float(level.pitch()) * 0.01f;
    // The pitch only scales effect durations in ApplyEvent; start times are given the bare tempo.
    // A level pitch of 120 in a speed trial at 1.5 gives 1.2 * 1.5 = 1.8.
    if (GCS::speedTrialMode) pitch *= GCS::currentSpeedRun;

    // Whatever an earlier pass left on the floors goes first, so the pass can
    // run any number of times.
    for (auto& h : floors) {
        scrFloor* f = h.get();
        if (!f) continue;
        // Removing the components alone would leave their handles in the lists below, which would
        // then grow with every pass, so both are cleared.
        removeFloorEffects(*f->gameObject());
        f->plusEffects.clear();
        f->perfectEffects.clear();
        f->hitEffects.clear();
        f->barelyEffects.clear();
        f->missEffects.clear();
        f->lossEffects.clear();
        f->hasConditionalChange = false;
    }

    // Has to come before ApplyPreLevelEvents, which scales the track settings by f->speed,
    // compares speeds for the icons and clamps angle offsets by f->isCCW.
    ApplyCoreEvents(floors, level, events);
    if (maker) {
        maker->CalculateFloorAngleLengths();
        maker->CalculateFloorEntryTimes();
    }
    ApplyPreLevelEvents(floors, level, events, {.effectsCleared = true, .withIcons = true});

    // Edit mode shows colours, offsets and icons but plays nothing.
    if (playPaused()) return;

    // Gathered before any effect is made, so a RepeatEvents or SetConditionalEvents also governs
    // the events listed before it. emplace keeps the first of each kind on a floor and ignores
    // later ones.
    std::map<int, std::tuple<int, float, std::string>> repeats;
    std::map<int, std::array<std::string, 5>> conditionals;
    for (const auto& e : events) {
        if (!e || !e->info || e->floor < 0 || e->floor >= int(floors.size())) continue;
        if (e->eventType == LevelEventType::RepeatEvents) {
            repeats.emplace(e->floor, std::make_tuple(e->GetInt(P::RepeatEvents_repetitions),
                                                      e->GetFloat(P::RepeatEvents_interval),
                                                      e->GetString(P::RepeatEvents_tag)));
        } else if (e->eventType == LevelEventType::SetConditionalEvents) {
            conditionals.emplace(e->floor, std::array<std::string, 5>{
                                               e->GetString(P::SetConditionalEvents_perfectTag),
                                               e->GetString(P::SetConditionalEvents_hitTag),
                                               e->GetString(P::SetConditionalEvents_barelyTag),
                                               e->GetString(P::SetConditionalEvents_missTag),
                                               e->GetString(P::SetConditionalEvents_lossTag)});
            if (scrFloor* f = floors[size_t(e->floor)].get()) f->hasConditionalChange = true;
        }
    }

    for (const auto& ep : events) {
        if (!ep || !ep->info || ep->eventType == LevelEventType::None) continue;
        LevelEvent& e = *ep;
        if (e.floor < 0 || e.floor >= int(floors.size())) continue;
        int reps = 0;
        float interval = 0;
        std::string repeatTag;
        if (auto it = repeats.find(e.floor); it != repeats.end()) std::tie(reps, interval, repeatTag) = it->second;
        // A negative count drops the floor's events from this loop altogether, the original
        // included. A floor without a RepeatEvents has 0 and keeps its one copy.
        if (reps < 0) continue;
        reps = std::min(reps, LevelLimits::maxRepetitions);
        const auto cond = conditionals.find(e.floor);
        for (int i = 0;;) {
            // Copy i is shifted by i intervals of 180 degrees each. An interval of 2 with 3
            // repetitions applies the event at shifts of 0, 360, 720 and 1080 degrees.
            ffxPlusBase* fx = ApplyEvent(e, bpm, pitch, floors, interval * float(i) * 180.0f);
            // Tested right after the first application, so a solo type is applied once and neither
            // repeated nor tied to a grade.
            if (EditorConstants::IsSoloType(e.eventType)) break;
            if (cond != conditionals.end()) {
                // Without a returned effect there is nothing to mark, as with SetHitsound, which
                // ApplyEvent handles but does not time.
                if (!fx) break;
                const std::string tag = e.Has("eventTag") ? e.GetString("eventTag") : std::string();
                // PrepVfx reads these marks and moves a marked effect from the timeline into the
                // lists of its grades. An event whose tag matches no grade gets five false marks
                // and stays on the timeline. Either way a conditional floor gets one copy.
                for (size_t k = 0; k < 5; ++k) fx->conditionalInfo[k] = cond->second[k] != "NONE" && cond->second[k] == tag;
                break;
            }
            // A tagged event is repeated only when its tag is the one the RepeatEvents names. An
            // event type without an eventTag property skips this test and takes all the
            // repetitions.
            if (e.Has("eventTag") && e.GetString("eventTag") != repeatTag) break;
            if (++i > reps) break;
        }
    }
    // The level's starting camera: a move of no length at time 0 on floor 0,
    // so the camera starts in the configured state.
    if (!floors.empty() && floors[0]) {
        scrFloor* f0 = floors[0].get();
        auto* cam = f0->gameObject()->addComponent<ffxCameraPlus>();
        cam->startTime = 0;
        cam->duration = 0;
        cam->ease = Ease::Linear;
        // The level counts in tiles and the scene in world units: a position of (2, -1) becomes
        // (3, -1.5).
        const Vec2 p = level.camPosition() * tileSize;
        cam->targetX = p.x;
        cam->targetY = p.y;
        cam->targetRot = level.camRotation();
        cam->targetZoom = cameraZoom(level.camZoom());
        cam->movementType = level.camRelativeTo();
        if (CustomLevel* player = instance(); player && player->camParent) cam->camParent = player->camParent;
        f0->plusEffects.push_back(cam);
    }
}

// Carries the speed factor and the turning direction along the path, so a floor without events
// takes over what the floor before it had. Each call starts again from speed 1 and isCCW false.
// With a level tempo of 120, a SetSpeed to 240 BPM gives 2, and a later multiplier of 0.25 gives
// 0.5 from its floor on.
void CustomLevel::ApplyCoreEvents(FloorList& floors, const LevelData& level, const std::vector<LevelEventPtr>& events) {
    const auto byFloor = eventsByFloor(floors, events);
    const float levelBpm = level.bpm();
    float s = 1.0f;
    bool ccw = false;
    for (size_t k = 0; k < floors.size(); ++k) {
        scrFloor* f = floors[k].get();
        if (!f) continue;
        for (LevelEvent* e : byFloor[k]) {
            switch (e->eventType) {
                case LevelEventType::Checkpoint:
                    f->gameObject()->addComponent<ffxCheckpoint>();  // also sets the floor's icon
                    break;
                case LevelEventType::SetSpeed: {
                    float next = s;
                    if (e->GetEnum<SpeedType>(P::SetSpeed_speedType) == SpeedType::Bpm)
                        next = e->GetFloat(P::SetSpeed_beatsPerMinute) / levelBpm;
                    else
                        next = s * e->GetFloat(P::SetSpeed_bpmMultiplier);
                    // A speed that would divide by zero keeps the one before.
                    if (std::isfinite(next) && next > 0) s = next;
                    else Log::error("Floor " + std::to_string(k) + ": a speed of " + std::to_string(next) + " is refused");
                    break;
                }
                // Each twirl flips the direction, so two on one floor cancel out.
                case LevelEventType::Twirl: ccw = !ccw; break;
                default: break;
            }
        }
        // Written after the floor's own events, so a speed change or a twirl already holds on the
        // floor that carries it.
        f->SetSpeed(s);
        f->isCCW = ccw;
    }
}

namespace {

// The track look carried from floor to floor.
struct TrackState {
    // The fields down to beatsBehind are filled by position in ApplyPreLevelEvents. Inserting or
    // reordering one here means changing that initialiser too, or settings of the same type would
    // swap places without a compile error.
    Color color1, color2;
    TrackColorType colorType;
    float colorAnimDuration;
    TrackColorPulse pulse;
    int pulseLength;
    TrackAnimationType appear;
    TrackAnimationType2 disappear;
    TrackStyle style;
    float beatsAhead, beatsBehind;
    // The seqID of the floor where the colours were last set, so that a striped track starts with
    // color1 there.
    int stripeOrigin = 0;
    // In world units, summed over the PositionTrack events met so far.
    Vec2 offset{0, 0};
    // The speed of the floor with the latest AnimateTrack, or 1 before any. The beats ahead and
    // behind are measured against it.
    float animSpeed = 1.0f;
    Ease ease = Ease::Linear;
    int easeParts = 1;
};

// Reads the six colour settings that ChangeTrack and ColorTrack both have, under different
// property keys. The keys must all be of one type, because `Use` is deduced from each of them.
// Taking over seqID makes the event's floor the first of a new stripe pattern.
template <class Use>
void takeColourPart(TrackState& t, const LevelEvent& e, const Use& color, const Use& secondary, const Use& anim,
                    const Use& type, const Use& pulse, const Use& length, int seqID) {
    t.color1 = e.GetColor(color);
    t.color2 = e.GetColor(secondary);
    t.colorAnimDuration = e.GetFloat(anim);
    t.colorType = e.GetEnum<TrackColorType>(type);
    t.pulse = e.GetEnum<TrackColorPulse>(pulse);
    t.pulseLength = e.GetInt(length);
    t.stripeOrigin = seqID;
}

}  // namespace

// Walks the path once with a TrackState that starts from the level's settings. Each floor's events
// change the state first, then the state is written to that floor. It is not reset between floors,
// so a setting holds until a later event replaces it. The speeds and directions from
// ApplyCoreEvents must already be on the floors.
void CustomLevel::ApplyPreLevelEvents(FloorList& floors, const LevelData& level,
                                      const std::vector<LevelEventPtr>& events, PreLevelPass pass) {
    const auto byFloor = eventsByFloor(floors, events);
    const bool paused = playPaused();
    if (CustomLevel* c = instance()) {
        // Only the latest pass is reported. Clamped values are written back to the events, so a
        // second pass over the same path finds them within range and leaves this list empty, and
        // NoticeClampedOffsets then says nothing.
        c->clampedOffsets.clear();
        c->clampedOffsetsUnlisted = 0;
    }
    TrackState t{level.trackColor(), level.secondaryTrackColor(), level.trackColorType(),
                 level.trackColorAnimDuration(), level.trackColorPulse(), level.trackPulseLength(),
                 level.trackAnimation(), level.trackDisappearAnimation(), level.trackStyle(),
                 level.trackBeatsAhead(), level.trackBeatsBehind()};
    t.ease = level.planetEase();
    t.easeParts = level.planetEaseParts();
    if (!floors.empty() && floors[0]) t.stripeOrigin = floors[0]->seqID;
    float highest = 0;
    // Read once: each read is a search of the settings by name.
    const float levelBpm = level.bpm(), pitchPercent = float(level.pitch());
    // The icons drawn in this walk read the outline setting, which is set
    // after the last floor otherwise.
    scrController* controller = scrController::instance();
    if (pass.withIcons && controller) controller->usingOutlines = level.floorIconOutlines();

    for (size_t k = 0; k < floors.size(); ++k) {
        scrFloor* f = floors[k].get();
        if (!f) continue;
        for (LevelEvent* e : byFloor[k]) {
            switch (e->eventType) {
                case LevelEventType::ChangeTrack:
                    takeColourPart(t, *e, P::ChangeTrack_trackColor, P::ChangeTrack_secondaryTrackColor,
                                   P::ChangeTrack_trackColorAnimDuration, P::ChangeTrack_trackColorType,
                                   P::ChangeTrack_trackColorPulse, P::ChangeTrack_trackPulseLength, f->seqID);
                    t.appear = e->GetEnum<TrackAnimationType>(P::ChangeTrack_trackAnimation);
                    t.disappear = e->GetEnum<TrackAnimationType2>(P::ChangeTrack_trackDisappearAnimation);
                    t.style = e->GetEnum<TrackStyle>(P::ChangeTrack_trackStyle);
                    t.beatsAhead = e->GetFloat(P::ChangeTrack_beatsAhead);
                    t.beatsBehind = e->GetFloat(P::ChangeTrack_beatsBehind);
                    break;
                case LevelEventType::ColorTrack:
                    takeColourPart(t, *e, P::ColorTrack_trackColor, P::ColorTrack_secondaryTrackColor,
                                   P::ColorTrack_trackColorAnimDuration, P::ColorTrack_trackColorType,
                                   P::ColorTrack_trackColorPulse, P::ColorTrack_trackPulseLength, f->seqID);
                    t.style = e->GetEnum<TrackStyle>(P::ColorTrack_trackStyle);
                    break;
                case LevelEventType::AnimateTrack:
                    t.appear = e->GetEnum<TrackAnimationType>(P::AnimateTrack_trackAnimation);
                    t.disappear = e->GetEnum<TrackAnimationType2>(P::AnimateTrack_trackDisappearAnimation);
                    t.beatsAhead = e->GetFloat(P::AnimateTrack_beatsAhead);
                    t.beatsBehind = e->GetFloat(P::AnimateTrack_beatsBehind);
                    t.animSpeed = f->speed;
                    break;
                case LevelEventType::SetPlanetRotation:
                    t.ease = Ease(e->GetEnumValue(P::SetPlanetRotation_ease.name));
                    t.easeParts = e->GetInt(P::SetPlanetRotation_easeParts);
                    break;
                case LevelEventType::PositionTrack: {
                    // An editor-only offset shows in edit mode only.
                    const bool editorOnly = e->Has(P::PositionTrack_editorOnly.name) &&
                                            e->GetToggle(P::PositionTrack_editorOnly);
                    // The offsets add up along the path: after two events of (1, 0), the second
                    // one's floor and those behind it stand 3 world units to the right of their
                    // laid position.
                    if (!(editorOnly && !paused)) t.offset = t.offset + e->GetVector2(P::PositionTrack_positionOffset) * tileSize;
                    break;
                }
                default: break;
            }
        }
        f->planetEase = t.ease;
        f->planetEaseParts = t.easeParts;
        const Vec3 off{t.offset.x, t.offset.y, 0};
        // Most floors stay where they are; moving one costs its subtree's poses.
        const Vec3 at = f->startPos + off;
        // Reckoned from startPos and not from where the floor stands now, so another pass with the
        // same startPos does not add the offset twice.
        if (!(f->transform().position() == at)) f->transform().setPosition(at);
        f->offsetPos = off;
        switch (t.colorType) {
            case TrackColorType::Single:
            case TrackColorType::Glow:
            case TrackColorType::Blink:
            case TrackColorType::Switch: f->SetColor(t.color1); break;
            // With an origin of 5, floors 5 and 7 take color1 and floors 6 and 8 take color2.
            case TrackColorType::Stripes: f->SetColor(((f->seqID - t.stripeOrigin) % 2 == 0) ? t.color1 : t.color2); break;
            case TrackColorType::Rainbow: f->SetColor(Color::white()); break;
        }
        f->styleNum = int(t.style);
        f->SetSpriteFromChar(true);
        // The floor keeps the carried look for its recolouring and the tile
        // appear and disappear animations of the floor effects.
        f->specialColorType = t.colorType;
        f->specialColor1 = t.color1;
        f->specialColor2 = t.color2;
        f->specialAnimDuration = t.colorAnimDuration;
        f->specialColorPulse = t.pulse;
        // The floor's track settings, read when the timeline is built.
        auto* ct = pass.effectsCleared ? f->gameObject()->addComponent<ffxChangeTrack>()
                                       : f->gameObject()->getOrAddComponent<ffxChangeTrack>();
        // Keeping the handle spares PrepVfx the component search it otherwise falls back on.
        f->trackSettings = ct;
        ct->color1 = t.color1;
        ct->color2 = t.color2;
        ct->colorType = t.colorType;
        ct->colorAnimDuration = t.colorAnimDuration;
        ct->pulseType = t.pulse;
        ct->pulseLength = t.pulseLength;
        ct->animationType = t.appear;
        ct->animationType2 = t.disappear;
        // Beats set at one speed are rescaled to the floor's own: 4 beats ahead, set at speed 1,
        // become 8 on a floor at speed 2. ApplyCoreEvents hands out only finite speeds above zero,
        // so the divisor is not zero once it has run.
        ct->tilesAhead = t.beatsAhead * f->speed / t.animSpeed;
        ct->tilesBehind = t.beatsBehind * f->speed / t.animSpeed;
        // Only a floor's own events are clamped: a floor without any has nothing to do.
        if (!byFloor[k].empty()) ClampOffsetsAtFloor(*f, byFloor[k]);
        // The tempo as it is heard on this floor: 120 BPM at speed 2 and a pitch of 150 gives 360.
        // The speed trial's factor is not part of it.
        highest = std::max(highest, levelBpm * f->speed * pitchPercent / 100.0f);
        if (pass.withIcons) UpdateFloorIcon(*f, floors, byFloor[k]);
    }
    if (CustomLevel* c = instance()) c->highestBPM = highest;
    if (controller) controller->usingOutlines = level.floorIconOutlines();
}

// Brings each angleOffset on the floor between 0 and the degrees turned there, changing the events
// in place. It has to run before ApplyEvent and PrepVfx read the offsets, so that start times come
// from the clamped values. Events without the property are passed over.
void CustomLevel::ClampOffsetsAtFloor(scrFloor& floor, const std::vector<LevelEvent*>& floorEvents) {
    const double moved = scrMisc::GetAngleMoved(floor.entryangle, floor.exitangle, !floor.isCCW) * 57.29578;
    const int prev = std::fegetround();
    // nearbyint follows the current rounding mode, so round-to-nearest is set for this one call
    // and the mode found before is put back. 90.5 becomes 90 and 91.5 becomes 92, whatever the
    // mode was.
    std::fesetround(FE_TONEAREST);
    const double turn = std::nearbyint(moved);  // halves go to the even neighbour
    std::fesetround(prev);
    // Without a turn the range would be 0 to 0 and wipe out every offset on the floor, so such a
    // floor keeps its values.
    if (std::abs(turn) <= 0.000001) return;
    for (LevelEvent* e : floorEvents) {
        if (!e->Has("angleOffset")) continue;
        const float v = e->GetFloat("angleOffset");
        // On a turn of 180 degrees, 200 becomes 180, -10 becomes 0 and 45 stays.
        const float c = std::clamp(v, 0.0f, float(turn));
        e->Set("angleOffset", c);
        // An exact comparison is enough, because clamp gives back the very value when it lies
        // within the range.
        if (c == v) continue;
        // The change stays in the level: the maker is told of it once the level has loaded.
        if (CustomLevel* player = instance(); player && player->clampedOffsets.size() < kClampedOffsetsListed)
            player->clampedOffsets.push_back("#" + std::to_string(floor.seqID) + " " + e->typeName() + " " +
                                             FormatFileFloat(v) + " \u2192 " + FormatFileFloat(c));
        else if (player)
            ++player->clampedOffsetsUnlisted;
    }
}

// Redraws the icons without running the event pass, through the same method the pass uses for each
// floor. It relies on the speeds the floors already hold.
void CustomLevel::UpdateFloorIcons(FloorList& floors, const std::vector<LevelEventPtr>& events) {
    const auto byFloor = eventsByFloor(floors, events);
    for (size_t k = 0; k < floors.size(); ++k)
        if (scrFloor* f = floors[k].get()) UpdateFloorIcon(*f, floors, byFloor[k]);
}

// Goes through the floor's events in list order; the first SetSpeed, Twirl or Checkpoint decides
// the icon and ends the search. With none of these the floor shows the Vfx icon, and eventIcon
// names the event type only when all its events share one type. A floor without events is cleared,
// so an icon from before does not linger.
void CustomLevel::UpdateFloorIcon(scrFloor& floor, const FloorList& floors, const std::vector<LevelEvent*>& evs) {
    scrFloor* f = &floor;
    if (evs.empty()) {
        f->floorIcon = FloorIcon::None;
        f->eventIcon = int(LevelEventType::None);
        f->UpdateIconSprite();
        return;
    }
    f->eventIcon = int(LevelEventType::None);
    const LevelEventType first = evs.front()->eventType;
    bool mixed = false;
    bool decided = false;
    FloorIcon icon = FloorIcon::Vfx;
    for (LevelEvent* e : evs) {
        if (e->eventType == LevelEventType::SetSpeed) {
            // The seqID serves as the index into `floors`. A floor with no neighbour before it is
            // compared with speed 1.
            const int prevIndex = f->seqID - 1;
            const float p = (prevIndex >= 0 && prevIndex < int(floors.size()) && floors[size_t(prevIndex)])
                                ? floors[size_t(prevIndex)]->speed
                                : 1.0f;
            // The margin is 5 % of the speed before. Coming from speed 1, anything above 1.05 is a
            // Rabbit and above 2.05 a DoubleRabbit, while below 0.95 is a Snail and below 0.45 a
            // DoubleSnail. What lies between 0.95 and 1.05 counts as the same speed.
            const float m = p * speedMargin;
            const float v = f->speed;
            if (v > p + m) {
                icon = v > 2 * p + m ? FloorIcon::DoubleRabbit : FloorIcon::Rabbit;
                if (icon == FloorIcon::DoubleRabbit) printes("this?? " + std::to_string(f->seqID));
            } else if (v < p - m) {
                icon = v < 0.5f * p - m ? FloorIcon::DoubleSnail : FloorIcon::Snail;
            } else {
                icon = FloorIcon::SameSpeed;
            }
            decided = true;
        } else if (e->eventType == LevelEventType::Twirl) {
            icon = FloorIcon::Swirl;
            decided = true;
        } else if (e->eventType == LevelEventType::Checkpoint) {
            icon = FloorIcon::Checkpoint;
            decided = true;
        } else if (e->eventType != first) {
            mixed = true;
        }
        if (decided) break;
    }
    if (!decided) {
        icon = FloorIcon::Vfx;
        if (!mixed) f->eventIcon = int(first);
    }
    f->floorIcon = icon;
    f->UpdateIconSprite();
}

// Adds the component for one event to the event's floor, fills it from the event's properties and,
// if it is timed, lists it in plusEffects. The returned pointer lets ApplyEventsToFloors mark the
// effect for a grade; null tells it there is nothing to mark. The angle given to SetStartTime is
// the event's own offset plus the shift of its copy.
ffxPlusBase* CustomLevel::ApplyEvent(LevelEvent& e, float bpm, float pitch, FloorList& floors, float offset) {
    if (e.floor < 0 || e.floor >= int(floors.size())) return nullptr;
    scrFloor* f = floors[size_t(e.floor)].get();
    if (!f) return nullptr;
    switch (e.eventType) {
        case LevelEventType::SetHitsound: {
            // Read by the song clock when it queues the hit sounds; not timed.
            auto* fx = f->gameObject()->addComponent<ffxSetHitsound>();
            fx->hitSound = e.GetEnum<HitSound>(P::SetHitsound_hitsound);
            fx->volume = float(e.GetInt(P::SetHitsound_hitsoundVolume)) / 100.0f;
            return nullptr;
        }
        case LevelEventType::RecolorTrack: {
            auto* fx = f->gameObject()->addComponent<ffxRecolorFloorPlus>();
            // Both ends become indices within the path here, but each is resolved by itself and
            // they are not put in order.
            fx->start = IDFromTile(e.GetTile(P::RecolorTrack_startTile), e.floor, floors);
            fx->end = IDFromTile(e.GetTile(P::RecolorTrack_endTile), e.floor, floors);
            fx->color1 = e.GetColor(P::RecolorTrack_trackColor);
            fx->color2 = e.GetColor(P::RecolorTrack_secondaryTrackColor);
            fx->colorAnimDuration = e.GetFloat(P::RecolorTrack_trackColorAnimDuration);
            fx->colorType = e.GetEnum<TrackColorType>(P::RecolorTrack_trackColorType);
            fx->pulseType = e.GetEnum<TrackColorPulse>(P::RecolorTrack_trackColorPulse);
            fx->pulseLength = e.GetInt(P::RecolorTrack_trackPulseLength);
            fx->style = e.GetEnum<TrackStyle>(P::RecolorTrack_trackStyle);
            fx->SetStartTime(bpm, e.GetFloat(P::RecolorTrack_angleOffset) + offset);
            f->plusEffects.push_back(fx);
            return fx;
        }
        case LevelEventType::MoveTrack: {
            // The length of one beat on this floor. At 120 BPM, pitch 1.5 and speed 2 it is 60 /
            // 360, about 0.167 s, so a duration of 3 beats lasts 0.5 s. The other effects with a
            // duration use the same formula.
            const float beat = 60.0f / (bpm * pitch * f->speed);  // real seconds
            auto* fx = f->gameObject()->addComponent<ffxMoveFloorPlus>();
            fx->duration = e.GetFloat(P::MoveTrack_duration) * beat;
            fx->start = IDFromTile(e.GetTile(P::MoveTrack_startTile), e.floor, floors);
            fx->end = IDFromTile(e.GetTile(P::MoveTrack_endTile), e.floor, floors);
            const Vec2 off = e.GetVector2(P::MoveTrack_positionOffset) * tileSize;
            fx->targetX = off.x;
            fx->targetY = off.y;
            fx->targetRot = e.GetFloat(P::MoveTrack_rotationOffset);
            fx->targetScale = float(e.GetInt(P::MoveTrack_scale)) / 100.0f;
            fx->targetOpacity = float(e.GetInt(P::MoveTrack_opacity)) / 100.0f;
            fx->ease = Ease(e.GetEnumValue(P::MoveTrack_ease.name));
            fx->SetStartTime(bpm, e.GetFloat(P::MoveTrack_angleOffset) + offset);
            f->plusEffects.push_back(fx);
            return fx;
        }
        case LevelEventType::CustomBackground: {
            // One with an image is made by PrepVfx, with its repetitions.
            if (!e.GetString(P::CustomBackground_bgImage).empty()) return nullptr;
            // Only the colour and the start time are set, so the image fields of the component
            // keep their defaults.
            auto* fx = f->gameObject()->addComponent<ffxCustomBackgroundPlus>();
            fx->color = e.GetColor(P::CustomBackground_color);
            fx->SetStartTime(bpm, e.GetFloat(P::CustomBackground_angleOffset) + offset);
            f->plusEffects.push_back(fx);
            return fx;
        }
        case LevelEventType::MoveDecorations: {
            CustomLevel* player = instance();
            // The decorations are reached through the scene player's decHolder, so a scene without
            // a player makes no effect here.
            if (!player) return nullptr;
            auto* fx = f->gameObject()->addComponent<ffxMoveDecorationsPlus>();
            if (GameObject* h = player->decHolder.get()) fx->decManager = h->getComponent<scrDecorationManager>();
            fx->duration = e.GetFloat(P::MoveDecorations_duration) * 60.0f / (bpm * pitch * f->speed);
            const Vec2 move = e.GetVector2(P::MoveDecorations_positionOffset) * tileSize;
            fx->targetX = move.x;
            fx->targetY = move.y;
            fx->targetRot = e.GetFloat(P::MoveDecorations_rotationOffset);
            fx->targetScale = float(e.GetInt(P::MoveDecorations_scale)) / 100.0f;
            // Split here, so one event can address several tags.
            fx->targetTags = scrDecorationManager::SplitTags(e.GetString(P::MoveDecorations_tag));
            fx->ease = e.GetEnum<Ease>(P::MoveDecorations_ease);
            fx->SetStartTime(bpm, e.GetFloat(P::MoveDecorations_angleOffset) + offset);
            f->plusEffects.push_back(fx);
            return fx;
        }
        case LevelEventType::MoveCamera: {
            auto* fx = f->gameObject()->addComponent<ffxCameraPlus>();
            fx->duration = e.GetFloat(P::MoveCamera_duration) * 60.0f / (bpm * pitch * f->speed);
            // The position is read as the editor shows it, to one decimal place.
            const Vec2 to = KvUtils::RoundThroughText(e.GetVector2(P::MoveCamera_position)) * tileSize;
            fx->targetX = to.x;
            fx->targetY = to.y;
            fx->targetRot = e.GetFloat(P::MoveCamera_rotation);
            // A zoom of 0 or below reaches the camera as 0.01, while the event keeps the value it
            // was written with.
            fx->targetZoom = cameraZoom(e.GetInt(P::MoveCamera_zoom));
            fx->ease = e.GetEnum<Ease>(P::MoveCamera_ease);
            fx->movementType = e.GetEnum<CamMovementType>(P::MoveCamera_relativeTo);
            if (CustomLevel* player = instance(); player && player->camParent) fx->camParent = player->camParent;
            fx->SetStartTime(bpm, e.GetFloat(P::MoveCamera_angleOffset) + offset);
            f->plusEffects.push_back(fx);
            return fx;
        }
        case LevelEventType::ShakeScreen: {
            auto* fx = f->gameObject()->addComponent<ffxShakeScreenPlus>();
            fx->duration = e.GetFloat(P::ShakeScreen_duration) * 60.0f / (bpm * pitch * f->speed);
            fx->strength = float(e.GetInt(P::ShakeScreen_strength)) / 100.0f;
            fx->intensity = float(e.GetInt(P::ShakeScreen_intensity)) / 100.0f;
            fx->fadeOut = e.GetToggle(P::ShakeScreen_fadeOut);
            fx->SetStartTime(bpm, e.GetFloat(P::ShakeScreen_angleOffset) + offset);
            f->plusEffects.push_back(fx);
            return fx;
        }
        case LevelEventType::SetFilter: {
            auto* fx = f->gameObject()->addComponent<ffxSetFilterPlus>();
            fx->filter = e.GetEnum<Filter>(P::SetFilter_filter);
            fx->enableFilter = e.GetToggle(P::SetFilter_enabled);
            fx->intensity = float(e.GetInt(P::SetFilter_intensity)) / 100.0f;
            fx->disableOthers = e.GetToggle(P::SetFilter_disableOthers);
            fx->SetStartTime(bpm, e.GetFloat(P::SetFilter_angleOffset) + offset);
            f->plusEffects.push_back(fx);
            return fx;
        }
        case LevelEventType::HallOfMirrors: {
            auto* fx = f->gameObject()->addComponent<ffxHallOfMirrorsPlus>();
            fx->enableHOM = e.GetToggle(P::HallOfMirrors_enabled);
            fx->SetStartTime(bpm, e.GetFloat(P::HallOfMirrors_angleOffset) + offset);
            f->plusEffects.push_back(fx);
            return fx;
        }
        case LevelEventType::Flash: {
            auto* fx = f->gameObject()->addComponent<ffxFlashPlus>();
            fx->duration = e.GetFloat(P::Flash_duration) * 60.0f / (bpm * pitch * f->speed);
            Color from = e.GetColor(P::Flash_startColor), to = e.GetColor(P::Flash_endColor);
            // The separate opacity settings replace whatever alpha the two colours carried: an
            // opacity of 40 becomes 0.4.
            from.a = float(e.GetInt(P::Flash_startOpacity)) / 100.0f;
            to.a = float(e.GetInt(P::Flash_endOpacity)) / 100.0f;
            fx->startColor = from;
            fx->endColor = to;
            fx->FG = e.GetEnumValue(P::Flash_plane.name) == 0;  // FlashPlane Foreground
            fx->SetStartTime(bpm, e.GetFloat(P::Flash_angleOffset) + offset);
            f->plusEffects.push_back(fx);
            return fx;
        }
        case LevelEventType::Bloom: {
            auto* fx = f->gameObject()->addComponent<ffxBloomPlus>();
            fx->enableBloom = e.GetToggle(P::Bloom_enabled);
            fx->threshold = float(e.GetInt(P::Bloom_threshold)) / 100.0f;
            fx->intensity = float(e.GetInt(P::Bloom_intensity)) / 100.0f;
            fx->color = e.GetColor(P::Bloom_color);
            fx->SetStartTime(bpm, e.GetFloat(P::Bloom_angleOffset) + offset);
            f->plusEffects.push_back(fx);
            return fx;
        }
        default:
            // The visual timed effects come with the floor effects.
            return nullptr;
    }
}

// A text that cannot be read gives a default TileRef, so the caller cannot tell from the result
// that reading it failed.
TileRef CustomLevel::StringToTile(const std::string& text) {
    return zt::StringToTile(text).value_or(TileRef{});
}

// Turns a tile reference into an index in `floors`, held within the path. With 10 floors, End with
// offset -2 gives 7, ThisTile with +1 on floor 4 gives 5, and Start with -3 gives 0. On an empty
// path the result is 0 as well, which is then no valid index.
int CustomLevel::IDFromTile(TileRef tile, int tileID, const FloorList& floors) {
    // In 64 bits: an offset from a file can be as large as the integers go.
    const int64_t count = int64_t(floors.size());
    int64_t id = tile.offset;
    switch (tile.relativeTo) {
        case TileRelativeTo::End: id = int64_t(tile.offset) + (count - 1); break;
        case TileRelativeTo::Start: id = tile.offset; break;
        case TileRelativeTo::ThisTile: id = int64_t(tileID) + tile.offset; break;
    }
    // The inner max keeps the upper bound at 0 on an empty path; count - 1 would be -1 there, and
    // clamp needs its lower bound not to exceed the upper one.
    return int(std::clamp<int64_t>(id, 0, std::max<int64_t>(0, count - 1)));
}

// Passes the level's events along with the maker's floors, because the static form makes image
// backgrounds only when it is given events.
void CustomLevel::PrepVfx(bool floorZero) {
    scrLevelMaker* maker = levelMaker.get();
    if (!maker) return;
    PrepVfx(maker->listFloors, floorZero, &levelData.levelEvents);
}

// Gets the floors ready for play. Each floor's track settings are prepared and its image
// backgrounds added, then each of its effects goes either to the lists of its grades or to the
// shared timeline, which is put in time order at the end. Without a scrVfxPlus the floors and
// grade lists are still done, and only the timeline is left out.
void CustomLevel::PrepVfx(FloorList& floors, bool floorZero, const std::vector<LevelEventPtr>* events) {
    scrVfxPlus* vfx = scrVfxPlus::instance();
    if (vfx) vfx->Reset();
    // The events of each floor, gathered once: a walk of the whole event list
    // per floor made long levels slow to start.
    const auto byFloor = events ? eventsByFloor(floors, *events) : std::vector<std::vector<LevelEvent*>>{};
    const BackgroundContext bg = backgroundContext();
    for (size_t k = 0; k < floors.size(); ++k) {
        scrFloor* f = floors[k].get();
        if (!f) continue;
        auto* ct = dynamic_cast<ffxChangeTrack*>(f->trackSettings.get());
        if (!ct) ct = f->gameObject()->getComponent<ffxChangeTrack>();
        if (ct) ct->PrepFloor();
        // From here on startPos includes the track offset. ApplyPreLevelEvents adds its offset to
        // startPos, so it expects the value from before this line; on the same floors afterwards
        // it would add the offset once more.
        f->startPos = f->transform().position();
        // Has to come before the loop over plusEffects, so that the new backgrounds are sorted
        // into grades or timeline like the other effects.
        if (events) addImageBackgrounds(*f, byFloor[k], bg);
        for (auto& fh : f->plusEffects) {
            ffxPlusBase* fx = fh.get();
            if (!fx) continue;
            bool any = false;
            // The order must match the conditionalInfo slots that ApplyEventsToFloors and
            // addImageBackgrounds fill; changing it in one place alone would tie effects to the
            // wrong grade.
            std::vector<Handle<ffxPlusBase>>* lists[5] = {&f->perfectEffects, &f->hitEffects, &f->barelyEffects,
                                                          &f->missEffects, &f->lossEffects};
            for (size_t k = 0; k < 5; ++k)
                if (fx->conditionalInfo[k]) {
                    // The loop goes on after a match, so an effect whose tag is named for both
                    // perfect and hit lands in both lists.
                    lists[k]->push_back(fx);
                    any = true;
                }
            if (any) {
                // An effect tied to a grade stays off the timeline, because the judgement and not
                // the time is to set it off.
                fx->triggered = true;
                f->hasConditionalChange = true;
            } else if (vfx) {
                vfx->effects.push_back(fx);
            }
        }
    }
    if (!vfx) return;
    if (floorZero) vfx->ScrubToTime(0);
    // The effects were collected floor by floor, which need not be time order: a repeated copy
    // from floor 2 can start later than an effect on floor 5. Equal start times go by the floor's
    // seqID, and the stable sort then keeps the order in which a floor listed its effects.
    std::stable_sort(vfx->effects.begin(), vfx->effects.end(), [](const Handle<ffxPlusBase>& a, const Handle<ffxPlusBase>& b) {
        const ffxPlusBase* x = a.get();
        const ffxPlusBase* y = b.get();
        // Empty handles go to the end. Two empty ones compare as equal, which keeps the ordering
        // strict as the sort requires.
        if (!x || !y) return bool(x) && !y;
        if (x->startTime != y->startTime) return x->startTime < y->startTime;
        const int fx = x->floor ? x->floor->seqID : 0, fy = y->floor ? y->floor->seqID : 0;
        return fx < fy;
    });
}

// Serves floors that already carry their effects as components. Effects are appended to
// plusEffects and durations are converted in place, so a second run on the same floors would list
// them twice and convert again: at 120 BPM with pitch and speed 1, 2 beats become 1 s and then
// 0.5.
void CustomLevel::SetFxPlusFromComponents(FloorList& floors, bool useComponentNotation) {
    scrConductor* cond = scrConductor::instance();
    const float bpm = cond ? cond->bpm : 100.0f, pitch = cond ? cond->pitch() : 1.0f;
    Color base = Color::white();
    if (!floors.empty())
        if (scrFloor* f0 = floors.front().get())
            if (SpriteRenderer* r = f0->floorsprite.get()) base = r->color();
    Color c1 = base, c2 = base;
    TrackColorType type = TrackColorType::Single;
    TrackAnimationType anim = TrackAnimationType::None;
    TrackAnimationType2 anim2 = TrackAnimationType2::None;
    // A colour with all four parts at zero counts as unset and falls back on the first floor's
    // tile colour, or on white when that floor has no sprite.
    const auto orBase = [&](Color c) { return c == Color{0, 0, 0, 0} ? base : c; };
    for (auto& h : floors) {
        scrFloor* f = h.get();
        if (!f) continue;
        for (ffxPlusBase* fx : f->gameObject()->getComponents<ffxPlusBase>()) {
            fx->SetStartTime(bpm, fx->degreeOffset);
            f->plusEffects.emplace_back(fx);
            if (useComponentNotation) fx->duration = fx->duration * 60.0f / (bpm * pitch * f->speed);
        }
        // A floor with its own ffxChangeTrack sets the look that is carried on, and a floor
        // without one gets a component holding that look. Afterwards PrepVfx finds one on each
        // floor that exists.
        if (auto* ct = f->gameObject()->getComponent<ffxChangeTrack>()) {
            c1 = orBase(ct->color1);
            c2 = orBase(ct->color2);
            type = ct->colorType;
            anim = ct->animationType;
            anim2 = ct->animationType2;
        } else {
            auto* added = f->gameObject()->addComponent<ffxChangeTrack>();
            added->color1 = c1;
            added->color2 = c2;
            added->colorType = type;
            added->animationType = anim;
            added->animationType2 = anim2;
        }
        // Only these two types paint the tile here; with any other it keeps its colour. Stripes
        // follow the seqID itself, so even floors take c1 no matter where the look began, unlike
        // in ApplyPreLevelEvents, which counts from the floor that set the colours.
        if (type == TrackColorType::Single)
            f->SetTileColor(c1);
        else if (type == TrackColorType::Stripes)
            f->SetTileColor(f->seqID % 2 == 0 ? c1 : c2);
    }
}

}  // namespace zt

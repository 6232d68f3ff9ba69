/*
 * Turns judged hits into what the player sees and what is saved. A label is prepared once per
 * grade by Init, then Show places it and starts its tweens, MakeWayFor moves it aside for a newer
 * one, and update hides it when its time is up. The mistakes manager collects the grades, derives
 * accuracy from them and compares the attempt with the stored bests when it ends. The fail bar and
 * the miss marker take their pace from the conductor's crotchet. Tweens reach their objects
 * through handles, so a callback does nothing once its object is gone.
 */
#include "core/hit_feedback.h"

#include <algorithm>
#include <cmath>

#include "core/scr_conductor.h"
#include "core/scr_camera.h"
#include "core/scr_controller.h"
#include "core/scr_level_maker.h"
#include "foundation/gcs.h"
#include "foundation/kv_constants.h"
#include "foundation/kv_string.h"
#include "foundation/persistence.h"
#include "platform/core/gameobject.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/device.h"
#include "platform/render/sprite_renderer.h"
#include "platform/text/font.h"
#include "platform/text/text_mesh.h"
#include "platform/tween/shortcuts.h"

namespace zt {

using namespace platform;

// The key is the enum name behind a fixed prefix, as in "HitMargin.Perfect". The exists flag
// decides, not the text, so an entry that is present is returned as it stands.
std::string HitMarginText(HitMargin m) {
    bool exists = false;
    std::string t = KvString::GetWithCheck("HitMargin." + enumName(m), exists);
    if (exists) return t;
    switch (m) {
        case HitMargin::TooEarly: return "Too Early!";
        case HitMargin::VeryEarly: return "Early!";
        case HitMargin::EarlyPerfect: return "EPerfect!";
        case HitMargin::Perfect: return "Perfect!";
        case HitMargin::LatePerfect: return "LPerfect!";
        case HitMargin::VeryLate: return "Late!";
        case HitMargin::TooLate: return "Too Late!";
    }
    return {};
}

// The fallback test looks at the colour of this grade alone, so a scheme with a single clear entry
// keeps its other colours.
Color HitMarginColour(HitMargin m) {
    const ColourSchemeHitMargin& s = KvConstants::data().hitMarginColours;
    Color c;
    switch (m) {
        case HitMargin::TooEarly: c = s.colourTooEarly; break;
        case HitMargin::VeryEarly: c = s.colourVeryEarly; break;
        case HitMargin::EarlyPerfect: c = s.colourLittleEarly; break;
        case HitMargin::Perfect: c = s.colourPerfect; break;
        case HitMargin::LatePerfect: c = s.colourLittleLate; break;
        case HitMargin::VeryLate: c = s.colourVeryLate; break;
        case HitMargin::TooLate: c = s.colourTooLate; break;
    }
    // An asset without the scheme leaves every colour clear: fall back to a
    // readable set (red for misses, orange for barely, green for the perfects).
    if (c.a <= 0) {
        switch (m) {
            case HitMargin::TooEarly:
            case HitMargin::TooLate: c = Color::fromBytes(255, 64, 64); break;
            case HitMargin::VeryEarly:
            case HitMargin::VeryLate: c = Color::fromBytes(255, 150, 60); break;
            case HitMargin::EarlyPerfect:
            case HitMargin::LatePerfect: c = Color::fromBytes(170, 255, 90); break;
            case HitMargin::Perfect: c = Color::fromBytes(90, 255, 120); break;
        }
    }
    return c;
}

// ---------------------------------------------------------------- hit texts

void scrHitTextMesh::Init(HitMargin m) {
    hitMargin = m;
    // Hidden and dead until Show, so update and MakeWayFor return at once for a label that waits.
    gameObject()->setActive(false);
    if (!text) text = getComponent<TextMesh>();
    dead = true;
    if (TextMesh* t = text.get()) {
        // The language's font; Latin labels a tenth larger (not Korean, whose
        // font carries its own scale).
        TextStyle style;
        style.font = t->font() ? t->font()->name() : std::string();
        style.fontSize = t->fontSize();
        style.lineSpacing = t->lineSpacing();
        if (KvString::SetLocalizedFont(style, true)) {
            t->setFont(Fonts::get(style.font));
            t->setFontSize(style.fontSize);
            t->setLineSpacing(style.lineSpacing);
        }
        // Tests the font after the localisation step, so it judges the one just chosen. The size
        // is rounded to a whole number: 40 becomes 44.
        if (KvString::language != SystemLanguage::Korean && style.font == KvConstants::data().latinFont)
            t->setFontSize(int(std::lround(float(t->fontSize()) * 1.1f)));
        t->setText(HitMarginText(m));
        t->setColor(HitMarginColour(m));
        // Above the planets, which sit above every floor.
        t->setSortingOrder(1000100);
    }
    // Without a controller gameCam is not set here; an empty camera makes the pop start level and
    // leaves out the on-screen clamp.
    if (scrController* c = scrController::instance()) {
        if (c->camy) gameCam = c->camy->getComponent<Camera>();
        forceOnScreen = c->forceHitTextOnScreen;
        minBorderDistance = c->hitTextMinBorderDistance;
    }
}

void HitLabelPop::play(Component& label, const Camera* camera, HitMargin grade, float angle, Tween& punch,
                       Tween& turn) const {
    const float camRot = camera ? camera->transform().eulerAngles().z : 0.0f;
    // Both old tweens must stop before the pose is reset, or they would go on writing over the new
    // rotation and scale.
    punch.kill();
    turn.kill();
    Transform& t = label.transform();
    t.setLocalEulerAngles({0, 0, camRot});
    // A punch cut short leaves the scale part way, so it is put back before the next punch starts
    // from it.
    t.setLocalScale({startingSize, startingSize, 1});
    punch = tween::punchScale(t, {sizeUp, sizeUp, 1}, duration, vibrato, elasticity);
    if (grade == HitMargin::Perfect) return;
    Handle<Component> self(&label);
    // The target is fixed when the turn starts: an angle of 0.5 radians ends 10 degrees away from
    // the camera's rotation at that moment. The turn takes 2 seconds, longer than kLifetime, so a
    // scrHitTextMesh is hidden before it ends.
    turn = tween::to([self] { return self ? self->transform().localEulerAngles().z : 0.0f; },
                     [self](float z) { if (Component* s = self.get()) s->transform().setLocalEulerAngles({0, 0, z}); },
                     camRot + angle * 20.0f, 2.0f)
               .setTarget(static_cast<const Object*>(&label));
}

void scrHitTextMesh::Show(Vec3 position, float angle) {
    timer = 0;
    frameShown = Time::frameCount();
    // A rise left from the last showing would keep pulling y towards its old target after the new
    // position is set.
    rise_.kill();
    transform().setLocalPosition(position);
    gameObject()->setActive(true);
    dead = false;

    fade_.kill();
    Handle<TextMesh> t = text;
    if (TextMesh* tm = t.get()) {
        // The last fade may have left the text clear, so the colour is taken afresh and made
        // opaque.
        Color c = HitMarginColour(hitMargin);
        c.a = 1;
        tm->setColor(c);
        // The delay of 0.5 and the fade of 0.7 end at 1.2 seconds, just before update hides the
        // label at 1.25.
        fade_ = tween::fade([t] { return t ? t->color() : Color::clear(); },
                            [t](Color c) { if (TextMesh* x = t.get()) x->setColor(c); }, 0.0f, 0.7f)
                    .setDelay(0.5f)
                    .setEase(Ease::OutQuad)
                    .setTarget(static_cast<const Object*>(this));
    }

    pop.play(*this, gameCam.get(), hitMargin, angle, punch_, turn_);
    // The resting place, which MakeWayFor and the clamp in update work from instead of the
    // transform.
    textPos = position;
}

void scrHitTextMesh::MakeWayFor(const scrHitTextMesh& newer) {
    if (dead || &newer == this) return;
    // An older word near the new one steps up out of its way and fades
    // quickly, so the latest judgement always reads on its own.
    const Vec3 d = textPos - newer.textPos;
    // Only words within 3 units across and 1.5 units up or down count as near.
    if (std::abs(d.x) > 3.0f || std::abs(d.y) > 1.5f) return;
    // Moves the resting place at once and lets the tween catch up, so steps add up in full even
    // when hits come faster than the 0.15 second rise: from y = 2 two new words lead to 2.45 and
    // then 2.9.
    textPos.y += 0.45f;
    Handle<scrHitTextMesh> self(this);
    rise_.kill();
    const float toY = textPos.y;
    rise_ = tween::to([self] { return self ? self->transform().localPosition().y : 0.0f; },
                      [self](float y) {
                          if (scrHitTextMesh* s = self.get()) {
                              // Reads the position afresh at each step and replaces y alone, so x
                              // and z stay as they are.
                              Vec3 p = s->transform().localPosition();
                              p.y = y;
                              s->transform().setLocalPosition(p);
                          }
                      },
                      toY, 0.15f)
                .setEase(Ease::OutQuad)
                .setTarget(static_cast<const Object*>(this));
    // Replaces the delayed fade from Show, since two fades would fight over the colour. The timer
    // then jumps to at least 1.0, which leaves the 0.25 seconds this fade needs.
    fade_.kill();
    Handle<TextMesh> t = text;
    fade_ = tween::fade([t] { return t ? t->color() : Color::clear(); },
                        [t](Color c) { if (TextMesh* x = t.get()) x->setColor(c); }, 0.0f, 0.25f)
                .setTarget(static_cast<const Object*>(this));
    // Gone once faded, so the label returns to the pool early.
    timer = std::max(timer, kLifetime - 0.25f);
}

// Stops the tweens before the object is switched off. The label is kept, not destroyed, and Show
// can use it again.
void scrHitTextMesh::hide() {
    dead = true;
    fade_.kill();
    punch_.kill();
    turn_.kill();
    rise_.kill();
    gameObject()->setActive(false);
}

void scrHitTextMesh::update() {
    if (dead) return;
    if (forceOnScreen)
        if (Camera* cam = gameCam.get()) {
            const float h = cam->orthographicSize();
            const float aspect = cam->aspect() > 0 ? cam->aspect() : 16.0f / 9.0f;
            const float w = h * aspect;
            const Vec3 c = cam->transform().position();
            // Half the view less the border. The floor of zero keeps the range valid for
            // std::clamp when the border is wider than half the view; the label then sits at the
            // camera's centre.
            const float mx = std::max(w - minBorderDistance, 0.0f), my = std::max(h - minBorderDistance, 0.0f);
            const float ox = std::clamp(textPos.x - c.x, -mx, mx);
            const float oy = std::clamp(textPos.y - c.y, -my, my);
            // textPos itself is not clamped, so the label goes back to its true place when the
            // camera comes near. With size 5, aspect 16:9 and border 1, a word 10 units right of
            // the camera is shown about 7.89 units right.
            transform().setPosition({c.x + ox, c.y + oy, textPos.z});
        }
    timer += Time::deltaTime();
    if (timer > kLifetime) hide();
}

// ---------------------------------------------------------------- mistakes

void scrMistakesManager::AddHit(HitMargin hit) {
    hitMargins.push_back(hit);
    CalculatePercentAcc();
}

void scrMistakesManager::syncCounts() const {
    // A shorter list is the one sign of a change that is noticed here. A grade replaced in place,
    // or a list emptied and refilled to the same length between two calls, would keep the old
    // counts.
    if (hitMargins.size() < counted_) {
        counts_.fill(0);
        counted_ = 0;
    }
    for (; counted_ < hitMargins.size(); ++counted_) {
        const size_t k = size_t(hitMargins[counted_]);
        // A value beyond the table is passed over in the counts but still adds to the list's
        // length, and so to the total used for accuracy.
        if (k < counts_.size()) ++counts_[k];
    }
}

int scrMistakesManager::GetHits(HitMargin hit) const {
    syncCounts();
    const size_t k = size_t(hit);
    return k < counts_.size() ? counts_[k] : 0;
}

void scrMistakesManager::CalculatePercentAcc() {
    const int n = int(hitMargins.size());
    const int p = GetHits(HitMargin::EarlyPerfect) + GetHits(HitMargin::Perfect) + GetHits(HitMargin::LatePerfect);
    // The equality test also covers an empty list, which gives 1 instead of dividing zero by zero.
    percentAcc = (p == n) ? 1.0f : float(p) / float(n);
    // Each Perfect adds a hundredth of a percent, so the result can pass 1. With 100 hits, 90
    // Perfect, 5 EarlyPerfect and 5 VeryLate, it is 0.95 + 0.009 = 0.959; 100 Perfects give 1.01.
    percentAcc += 0.0001f * float(GetHits(HitMargin::Perfect));
    if (scrController* c = scrController::instance()) percentComplete = c->percentComplete();
}

// An attempt begun from a checkpoint does not qualify, whatever its grades. An empty list does
// qualify, since zero equals zero.
bool scrMistakesManager::IsAllPurePerfect() const {
    if (scrController* c = scrController::instance(); c && c->startedFromCheckpoint) return false;
    return GetHits(HitMargin::Perfect) == int(hitMargins.size());
}

EndLevelType scrMistakesManager::Save(int world, bool wonLevel, float multiplier) {
    // The old bests are read before anything is written, because the comparisons below need the
    // values from before this attempt. percentAcc and percentComplete are used as the last
    // CalculatePercentAcc left them.
    const float completion = Persistence::GetPercentCompletion(world);
    const float bestAcc = Persistence::GetBestPercentAccuracy(world);
    const float bestMult = Persistence::GetBestSpeedMultiplier(world);
    EndLevelType result = EndLevelType::None;
    if (wonLevel) {
        Persistence::SetPercentCompletion(world, 1.0f);
        if (multiplier == 1.0f && completion < 1.0f) {
            result = EndLevelType::FirstWin;
        } else {
            const float aim = GCNS::world(scrController::currentWorldString).trialAim;
            if (multiplier > bestMult && GCS::speedTrialMode && multiplier >= aim) {
                // Asked once before and once after the write, so the first completion of the trial
                // can be told from a mere better multiplier.
                const bool wasComplete = Persistence::IsSpeedTrialComplete(world);
                Persistence::SetBestSpeedTrial(world, multiplier);
                const bool nowComplete = Persistence::IsSpeedTrialComplete(world);
                result = (nowComplete && !wasComplete) ? EndLevelType::FirstWinSpeedTrial : EndLevelType::NewBestMult;
            }
        }
        // A better accuracy is stored but does not alter the returned outcome.
        if (percentAcc > bestAcc) Persistence::SetBestPercentAccuracy(world, percentAcc);
        if (IsAllPurePerfect()) Persistence::SetIsHighestPossibleAcc(world, true);
    } else if (percentComplete > completion) {
        // Read before the next line sets it to zero, since the choice of outcome depends on the
        // old count.
        const int without = Persistence::GetWorldAttemptsWithoutNewBest(world);
        Persistence::SetWorldAttemptsWithoutNewBest(world, 0);
        Persistence::SetPercentCompletion(world, percentComplete);
        result = without > GCNS::newBestAfterLongTimeValue ? EndLevelType::NewBestAfterLongTime : EndLevelType::NewBest;
    }
    Persistence::GiveAchievements();
    Persistence::Save();
    return result;
}

EndLevelType scrMistakesManager::SaveCustom(const std::string& hash, bool wonLevel, float multiplier,
                                            int checkpointsUsed) {
    const float acc = Persistence::GetCustomWorldAccuracy(hash);
    const float completion = Persistence::GetCustomWorldCompletion(hash);
    // An attempt slower than normal speed stores nothing and skips the save.
    if (multiplier < 1.0f) return EndLevelType::None;
    EndLevelType result = EndLevelType::None;
    if (wonLevel) {
        // These are read before the writes below for the same reason as completion above.
        const float trial = Persistence::GetCustomWorldSpeedTrial(hash);
        const int fewest = Persistence::GetCustomWorldMinDeaths(hash);
        Persistence::SetCustomWorldCompletion(hash, 1.0f);
        if (multiplier == 1.0f && completion < 1.0f) {
            result = EndLevelType::FirstWin;
        } else if (multiplier > trial && GCS::speedTrialMode) {
            Persistence::SetCustomWorldSpeedTrial(hash, multiplier);
            result = EndLevelType::FirstWinSpeedTrial;
        }
        if (percentAcc > acc) Persistence::SetCustomWorldAccuracy(hash, percentAcc);
        // A stored -1 counts as no record yet, so the first win sets it whatever the number; after
        // that only a smaller number replaces it.
        if (fewest == -1 || checkpointsUsed < fewest) Persistence::SetCustomWorldMinDeaths(hash, checkpointsUsed);
    } else if (percentComplete > completion) {
        Persistence::SetCustomWorldCompletion(hash, percentComplete);
        result = EndLevelType::NewBest;
    }
    Persistence::Save();
    return result;
}

// ---------------------------------------------------------------- fail bar

void scrFailBar::activateLater() {
    // Dropping the pending call means that a start followed by a Rewind gives one activation, one
    // second after the later of the two.
    activation_.kill();
    Handle<scrFailBar> self(this);
    activation_ = tween::delayedCall(1.0f, [self] { if (scrFailBar* b = self.get()) b->activateBar = true; }, true)
                      .setTarget(static_cast<const Object*>(this));
}

void scrFailBar::start() {
    value = 0;
    activateLater();
}

void scrFailBar::Rewind() {
    failCalled = false;
    // Holds update off until the delayed call comes, so the gauge neither drains nor fails the
    // player in that second.
    activateBar = false;
    value = 0;
    activateLater();
}

// Does not look at activateBar, so a miss during the waiting second still counts. With the default
// 0.5, two misses with no drain reach exactly 1, which is not yet over the limit; a third is.
void scrFailBar::Damage() { value += GCS::d_drumcontroller ? damageval / 1.7f : damageval; }

void scrFailBar::update() {
    if (!isactive || !activateBar) return;
    scrConductor* cond = scrConductor::instance();
    scrController* ctl = scrController::instance();
    if (!cond || !ctl) return;
    // The negative divisor turns the sum into a drain that follows the song and not the clock:
    // with cooldownval 0.2 the gauge loses 0.4 per crotchet, so one miss of 0.5 is gone after 1.25
    // crotchets.
    if (cond->crotchet > 0) value += float(cond->deltaSongPos * cooldownval / (cond->crotchet * -0.5));
    // Without this floor, clean play would build up credit against later misses.
    value = std::max(value, 0.0f);
    // failCalled lets the failure fire once until Rewind. Outside the editor and custom levels it
    // also needs a gameworld and progress below 96 percent.
    if (value > 1 && !failCalled &&
        (isLevelEditor() || isCustomLevel() || (ctl->gameworld && ctl->percentComplete() < 0.96f))) {
        failCalled = true;
        ctl->FailAction(true);
    }
}

// ---------------------------------------------------------------- miss markers

void scrMissIndicator::awake() { sprite = getComponent<SpriteRenderer>(); }

float scrMissIndicator::beat() const {
    scrConductor* c = scrConductor::instance();
    // The fallback of half a second gives the tweens a positive duration when there is no
    // conductor or no usable crotchet.
    return (c && c->crotchet > 0) ? float(c->crotchet) : 0.5f;
}

void scrMissIndicator::StartBlinking() {
    blinkingTween.kill();
    Handle<SpriteRenderer> s = sprite;
    if (!s) return;
    // Loops without end from the colour at the start towards finalColor, one pass per beat, until
    // FadeOut replaces the tween.
    blinkingTween = tween::to([s] { return s ? s->color() : Color::clear(); },
                              [s](Color c) { if (SpriteRenderer* r = s.get()) r->setColor(c); }, finalColor, beat())
                        .setEase(Ease::InFlash)
                        .setLoops(-1, LoopType::Restart)
                        .setUpdate(true)
                        .setTarget(static_cast<const Object*>(this));
}

void scrMissIndicator::FadeOut() {
    // The blink never completes by itself and writes the same colour, so it must stop before the
    // fade begins.
    blinkingTween.kill();
    Handle<SpriteRenderer> s = sprite;
    Handle<scrMissIndicator> self(this);
    // With no sprite there is nothing to fade, so the marker is removed straight away instead of
    // waiting for a tween to finish.
    if (!s) {
        Die();
        return;
    }
    // One pass without loops, so onComplete is reached after a beat and removes the marker.
    blinkingTween = tween::to([s] { return s ? s->color() : Color::clear(); },
                              [s](Color c) { if (SpriteRenderer* r = s.get()) r->setColor(c); }, finalColor, beat())
                        .setEase(Ease::InFlash)
                        .setTarget(static_cast<const Object*>(this))
                        .onComplete([self] { if (scrMissIndicator* m = self.get()) m->Die(); });
}

void scrMissIndicator::Die() { GameObject::destroy(gameObject()); }

}  // namespace zt

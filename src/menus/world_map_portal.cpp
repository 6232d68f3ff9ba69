/*
 * Builds the world map's texts from the save and translations, and drives the looks of its
 * portals. A portal keeps two alphas, one for its statistics and one for its body; ShowStats
 * tweens them and applyAlphas copies them to the sprites and texts. The island's choosers reuse
 * that: landing on one resets the portal floors, sets up its own, and fades in the matching extra
 * world while the other extra worlds fade out. Both rely on awake having run first, as it sets the
 * portal's scale and world kind.
 */
#include "menus/world_map_portal.h"

#include <cmath>
#include <cstdio>

#include "core/scr_flash.h"
#include "core/scr_floor.h"
#include "foundation/gcs.h"
#include "foundation/kv_string.h"
#include "foundation/kv_utils.h"
#include "foundation/later_layers.h"
#include "foundation/persistence.h"
#include "menus/map_props.h"
#include "menus/phone_menu.h"
#include "platform/core/gameobject.h"
#include "platform/render/material.h"
#include "platform/render/particles.h"
#include "platform/render/sprite_renderer.h"
#include "platform/text/text_mesh.h"
#include "platform/tween/tween.h"

namespace zt {

using namespace platform;

namespace {

std::string fixed(float v, int digits) {
    char b[32];
    std::snprintf(b, sizeof b, "%.*f", digits, double(v));
    return b;
}

// Gives an empty string for a key without a translation, so a world that lacks a requirement or
// description shows nothing.
std::string checked(const std::string& key) {
    bool exists = false;
    std::string s = KvString::GetWithCheck(key, exists);
    return exists ? s : std::string();
}

// Starts with one empty line, so the result has at least one element: an empty string gives one
// line, and "a\nb" gives two.
std::vector<std::string> lines(const std::string& s) {
    std::vector<std::string> out{""};
    for (char c : s) {
        if (c == '\n')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

// The numbers of the statistics stand out in a larger size.
const std::string kSizeOpen = "<size=80>", kSizeClose = "</size>";

// Lit lanterns, in lantern order, take the slots of their count.
const Vec2 kLanternSlots[3][3] = {{{0, 0.95f}},
                                  {{-0.45f, 0.95f}, {0.45f, 0.95f}},
                                  {{-0.8f, 0.85f}, {0, 0.95f}, {0.8f, 0.85f}}};

}  // namespace

std::string WorldMapTexts::WorldName(const std::string& world, bool speedTrialsMode) {
    std::string s = KvString::Get("levelSelect.world");
    s = KvUtils::ReplaceAll(s, "[number]", world);
    if (speedTrialsMode) s += "\n<size=40>" + KvString::Get("levelSelect.SpeedTrial") + "</size>";
    return s;
}

std::string WorldMapTexts::Accuracy(float a) {
    // Exactly 1 takes the second form and reads "100.00"; the bonus form needs more than 1.
    return a > 1 ? "100% + " + fixed((a - 1) * 100, 2) : fixed(a * 100, 2);
}

// The cases run from most to least restrictive, and the first that fits decides: locked, trial
// mode on an unfinished world, never played, unfinished, finished with an accuracy, finished
// without one. An unknown world gives an empty text. The speed-trial block at the end then
// replaces the result for a finished, unlocked world in that mode.
std::string WorldMapTexts::Stats(const std::string& world, bool m, bool locked) {
    const int i = GCNS::indexOf(world);
    if (i < 0) return {};
    const int attempts = Persistence::GetWorldAttempts(i);
    const bool complete = Persistence::IsWorldComplete(i);
    std::string s;
    if (locked) {
        s = checked(m ? "levelSelect.completeForTrial" : "world" + world + ".requirement");
    } else if (m && !complete) {
        s = checked("levelSelect.completeForTrial");
    } else if (attempts <= 0 && Persistence::GetLevelTutorialProgress(i) <= 0) {
        s = "<color=#a8f0ff>" + KvString::Get("levelSelect.neverPlayed") + "</color>";
    } else if (!complete) {
        const float pct = Persistence::GetPercentCompletion(i);
        if (attempts < 1) {
            // Levels passed, but the boss not yet tried.
            s = KvString::Get("levelSelect.worldStatsTutorial");
            s = KvUtils::ReplaceAll(s, "[levels]", kSizeOpen + std::to_string(Persistence::GetLevelTutorialProgress(i)) + kSizeClose);
            s = KvUtils::ReplaceAll(s, "[[", "<color=#00aaff>");
            s = KvUtils::ReplaceAll(s, "]]", "</color>");
            return s;
        }
        std::vector<std::string> l = lines(KvString::Get("levelSelect.worldStatsIncomplete"));
        // Pads a translation that has fewer lines, so the indexing below stays in range, and drops
        // extra ones.
        l.resize(2);
        // The save holds a fraction: 0.425 is shown as 42.50.
        l[0] = KvUtils::ReplaceAll(l[0], "[pctComplete]", kSizeOpen + fixed(pct * 100, 2) + kSizeClose);
        l[0] = KvUtils::ReplaceAll(l[0], "[[", "<color=#00aaff>");
        l[0] = KvUtils::ReplaceAll(l[0], "]]", "</color>");
        l[1] = KvUtils::ReplaceAll(l[1], "[numAttempts]", kSizeOpen + std::to_string(attempts) + kSizeClose);
        l[1] = KvUtils::ReplaceAll(l[1], "[[", "<color=#cccc00>");
        l[1] = KvUtils::ReplaceAll(l[1], "]]", "</color>");
        s = l[0] + "    " + l[1];
    } else if (float acc = Persistence::GetBestPercentAccuracy(i); acc != 0) {
        std::vector<std::string> l = lines(KvString::Get("levelSelect.worldStatsComplete"));
        l.resize(3);
        l[0] = KvUtils::ReplaceAll(l[0], "[[", "<color=#00aaff>");
        l[0] = KvUtils::ReplaceAll(l[0], "]]", "</color>");
        l[0] = KvUtils::ReplaceAll(l[0], "100%", kSizeOpen + "100%" + kSizeClose);
        l[1] = KvUtils::ReplaceAll(l[1], "[[", "<color=#cccc00>");
        l[1] = KvUtils::ReplaceAll(l[1], "]]", "</color>");
        l[2] = KvUtils::ReplaceAll(l[2], "[pctAccuracy]", Accuracy(acc));
        l[2] = kSizeOpen + l[2] + kSizeClose;
        // The gold goes around the finished line, size tags included, so it covers the whole
        // accuracy.
        if (Persistence::GetIsHighestPossibleAcc(i)) l[2] = "<color=#FFDA00>" + l[2] + "</color>";
        s = l[0] + "    " + l[1] + " " + l[2];
    } else {
        s = KvString::Get("levelSelect.worldStatsCompleteCheckpoint");
    }
    // Assigns instead of appending: the progress text built above is dropped in favour of the best
    // multiplier.
    if (!locked && Persistence::ShouldShowSpeedTrials() && complete && m) {
        std::string best = KvString::Get("levelSelect.SpeedTrialBest");
        // A best below 1, such as 0, is shown as 1.0.
        best = KvUtils::ReplaceAll(best, "[bestMultiplier]", fixed(std::max(Persistence::GetBestSpeedMultiplier(i), 1.0f), 1));
        s = best;
        // World "B" shows its best alone, with neither an aim nor the gold of a completed trial.
        if (world != "B") {
            if (Persistence::IsSpeedTrialComplete(i)) {
                s = "<color=#FFDA00>" + s + "</color>";
            } else {
                std::string aim = KvString::Get("levelSelect.SpeedTrialAim");
                aim = KvUtils::ReplaceAll(aim, "[aimMultiplier]", fixed(Persistence::GetSpeedTrialAimForWorld(world), 1));
                s += " ~ " + aim;
            }
        }
    }
    return s;
}

std::string WorldMapTexts::Description(const std::string& world) {
    if (world.empty()) return {};
    // Held back until the overall progress stage is at least 7.
    if (world == "B" && Persistence::GetOverallProgressStage() <= 6) return {};
    return checked("world" + world + ".description");
}

void scrSetPortalToLevel::awake() {
    ffxBase::awake();
    scrFloor* portal = portalFloor.get();
    // The flag doubles as a mark that the work is done: of several choosers sharing one portal
    // floor, the first sets it and clears the glows, and the rest return here.
    if (!portal || portal->dontChangeMySprite) return;
    portal->dontChangeMySprite = true;
    for (SpriteRenderer* g : {portal->topglow.get(), portal->bottomglow.get()})
        if (g) g->setColor(g->color().withAlpha(0));
}

void scrSetPortalToLevel::start() {
    portalsParent = GameObject::find("Portals");
    xtraParent = GameObject::find("Xtra");
    auto done = [](const std::string& w) {
        const int i = GCNS::indexOf(w);
        return i >= 0 && Persistence::IsWorldComplete(i);
    };
    // A trial needs its own world complete first; a required world, if named, comes on top of
    // that. With a requirement of 1.5, a best multiplier of 1.4 is not enough. A required name
    // that is not a known world counts as not earned.
    bool earned = !(speedTrial && !done(worldIndex));
    if (earned && !worldToRequireClearing.empty()) {
        const int i = GCNS::indexOf(worldToRequireClearing);
        earned = worldClearType == WorldClearType::NormalClear
                     ? done(worldToRequireClearing)
                     : i >= 0 && Persistence::GetBestSpeedMultiplier(i) >= speedTrialCompletionRequirement;
    }
    if (!earned) {
        // doEffect tests this, so landing on the floor does nothing, and iconInFrames_ stays at
        // -1, which keeps the icon off.
        setEnabled(false);
        return;
    }
    iconInFrames_ = 1;
}

void scrSetPortalToLevel::update() {
    // Counts down from 1: the first update sees 1, leaves 0 and returns; the second sees 0, leaves
    // -1 and sets the icon; later ones stop at the first test.
    if (iconInFrames_ < 0 || iconInFrames_-- > 0) return;
    if (scrFloor* f = floor.get())
        if (SpriteRenderer* icon = f->iconsprite.get()) {
            icon->setSprite(levelIcon);
            if (speedTrial) icon->setColor(Color{1, 0, 0, 1});
        }
}

void scrSetPortalToLevel::doEffect() {
    if (!enabled()) return;
    // Resets before setting. This chooser can be among the children and may share its portal floor
    // with others, so running this loop later would undo the set-up below.
    if (GameObject* x = xtraParent.get())
        for (scrSetPortalToLevel* other : x->getComponentsInChildren<scrSetPortalToLevel>(true)) {
            if (scrBestMultiplierText* b = other->bestText.get()) b->lastWorld.reset();
            if (scrFloor* f = other->portalFloor.get(); f && f->isportal) {
                f->isportal = false;
                f->CheckPortalSprite();
                f->arguments.clear();
            }
        }
    scrFlash::Flash(Color{1, 1, 1, 0.4f});
    if (scrFloor* f = portalFloor.get()) {
        f->isportal = true;
        f->CheckPortalSprite();
        f->levelnumber = speedTrial ? -15 : -16;
        f->arguments = worldIndex + (speedTrial ? "-X" : "");
    }
    if (GameObject* p = portalsParent.get())
        for (scrPortal* portal : p->getComponentsInChildren<scrPortal>(true)) {
            if (!portal->xtraWorld) continue;
            const bool mine = portal->world == worldIndex;
            // Asks for the full fade, so the unchosen extra worlds go to alpha 0 and not to the
            // dimmed 0.35.
            portal->ShowStats(mine, true);
            if (mine)
                if (scrBestMultiplierText* b = bestText.get())
                    b->lastWorld = speedTrial ? std::optional<std::string>(worldIndex) : std::nullopt;
        }
    // Runs last, when lastWorld has its final value on the texts, both the cleared ones and the
    // chosen one.
    if (GameObject* x = xtraParent.get())
        for (scrSetPortalToLevel* other : x->getComponentsInChildren<scrSetPortalToLevel>(true))
            if (scrBestMultiplierText* b = other->bestText.get()) b->UpdateText();
}

void scrPortalParticles::awake() {
    if (Transform* parent = transform().parent()) floorSprite = parent->gameObject()->getComponent<SpriteRenderer>();
    ps = gameObject()->getComponent<ParticleSystem>();
}

void scrPortalParticles::update() {
    SpriteRenderer* parent = floorSprite.get();
    ParticleSystem* p = ps.get();
    if (!parent || !p) return;
    const Material* m = parent->sharedMaterial().get();
    // The material's own alpha wins where the shader has one; the sprite colour is the fallback.
    const float alpha = m && m->hasProperty("_Alpha") ? m->getFloat("_Alpha") : parent->color().a;
    const float size = parent->transform().localScale().x;
    // The isEmitting tests make this act on a change and not on each frame. When neither value is
    // below 1 but one is above it, the particles are left as they are.
    if ((alpha < 1 || size < 1) && p->isEmitting()) {
        p->stop(true);
    } else if (alpha == 1 && size == 1 && !p->isEmitting()) {
        p->play();
    }
}

void scrPortal::awake() {
    // Taken before any tween has touched the scale. ShowStats multiplies this stored value, so
    // repeated selecting does not shrink the portal step by step.
    if (SpriteRenderer* s = sprPortal.get()) originalPortalScale = s->transform().localScale().x;
    xtraWorld = KvUtils::IsXtra(world);
    crownWorld = KvUtils::IsCheat(world);
}

void scrPortal::start() {
    if (scnMobileMenu* m = scnMobileMenu::instance()) SetLockedLook(m->ShowsLockedLook(world));
    ShowStats(false, false);
    UpdateLanterns();
    UpdateWorldName();
    UpdateStats();
}

void scrPortal::SetLockedLook(bool locked) {
    if (GameObject* p = padlockContainer.get()) p->setActive(locked);
    if (SpriteRenderer* s = sprPortal.get()) {
        // Changes the colour but keeps the current alpha, which belongs to the fades.
        Color c = locked ? Color{0.55f, 0.55f, 0.6f, s->color().a} : Color{tint.r, tint.g, tint.b, s->color().a};
        s->setColor(c);
    }
}

void scrPortal::applyAlphas() {
    if (TextMesh* t = statsText.get()) {
        Color c = t->color();
        c.a = statsAlpha_;
        t->setColor(c);
    }
    auto fade = [](SpriteRenderer* r, float a) {
        if (!r) return;
        Color c = r->color();
        c.a = a;
        r->setColor(c);
    };
    fade(sprPortal.get(), portalAlpha_);
    fade(sign.get(), portalAlpha_);
    fade(padlock1.get(), portalAlpha_);
    for (size_t k = 0; k < lanterns.size(); ++k) fade(lanterns[k].get(), statsAlpha_);
    // The name shows with the statistics: a neighbour peeking in at the
    // screen's edge shows its portal only.
    if (TextMesh* t = worldName.get()) {
        Color c = t->color();
        c.a = statsAlpha_;
        t->setColor(c);
    }
}

// Safe to call again in mid-fade: the running tweens are killed and new ones set off from the
// current alphas. The statistics go to 1 or 0, while the portal goes to 1 when selected, 0 with
// fadeAllTheWay, and otherwise 0.35, so that neighbours stay visible.
void scrPortal::ShowStats(bool on, bool fadeAllTheWay) {
    fadetoggle = on;
    const Object* key = this;
    Tweens::kill(key);
    const float e = on ? 1.0f : (fadeAllTheWay ? 0.0f : 0.35f);
    // The tweens hold a handle and not `this`, so a step that comes after the portal is gone finds
    // null and does nothing.
    Handle<scrPortal> self(this);
    tween::to([self] { return self ? self->statsAlpha_ : 0.0f; },
              [self](float a) {
                  if (scrPortal* p = self.get()) {
                      p->statsAlpha_ = a;
                      p->applyAlphas();
                  }
              },
              on ? 1.0f : 0.0f, 0.4f)
        .setTarget(key);
    tween::to([self] { return self ? self->portalAlpha_ : 0.0f; },
              [self](float a) {
                  if (scrPortal* p = self.get()) {
                      p->portalAlpha_ = a;
                      p->applyAlphas();
                  }
              },
              e, 0.4f)
        .setTarget(key);
    if (SpriteRenderer* s = sprPortal.get()) {
        Transform* t = &s->transform();
        // An unselected portal rests at 0.8 of its original size: 1.5 becomes 1.2.
        const float to = (on ? 1.0f : 0.8f) * originalPortalScale;
        // Captures a plain pointer to the sprite's transform, hence the link to the sprite, which
        // ties the tween to its lifetime.
        tween::to([t] { return t->localScale(); }, [t](Vec3 v) { t->setLocalScale(v); }, Vec3{to, to, 1}, 0.3f)
            .setTarget(key)
            .setLink(static_cast<const Object*>(s));
    }
}

void scrPortal::UpdateLanterns() {
    const int i = GCNS::indexOf(world);
    if (i < 0) return;
    UpdateLanternStates(Persistence::IsWorldComplete(i), Persistence::IsWorldPerfect(i),
                        Persistence::IsSpeedTrialComplete(i), true);
}

void scrPortal::UpdateLanternStates(bool complete, bool perfect, bool speed, bool updatePositions) {
    // The trial lantern needs completion as well, so it cannot be lit on an unfinished world.
    const bool on[3] = {complete, perfect, complete && speed};
    int n = 0;
    for (int k = 0; k < 3; ++k) {
        if (SpriteRenderer* l = lanterns[size_t(k)].get()) l->gameObject()->setActive(on[k]);
        n += on[k];
    }
    // With no lantern lit there is no row to pick: n - 1 would be -1.
    if (!updatePositions || n == 0) return;
    int slot = 0;
    for (int k = 0; k < 3; ++k) {
        SpriteRenderer* l = lanterns[size_t(k)].get();
        if (!l || !on[k]) continue;
        // The row is chosen by how many are lit, the column by order among them. Complete and
        // speed without perfect gives n = 2: the first lantern goes to x = -0.45 and the third to
        // 0.45.
        const Vec2 p = kLanternSlots[n - 1][slot++];
        Vec3 lp = l->transform().localPosition();
        l->transform().setLocalPosition({p.x, p.y, lp.z});
    }
}

void scrPortal::UpdateWorldName() {
    if (TextMesh* t = worldName.get()) t->setText(WorldMapTexts::WorldName(world, MobileMenuLink::speedTrialsMode));
}

void scrPortal::UpdateStats() {
    scnMobileMenu* m = scnMobileMenu::instance();
    // Without a phone menu no world counts as locked here.
    const bool locked = m && m->IsWorldLocked(world);
    if (TextMesh* t = statsText.get()) t->setText(WorldMapTexts::Stats(world, MobileMenuLink::speedTrialsMode, locked));
}

void scrPortal::ShakePortal() {
    SpriteRenderer* s = sprPortal.get();
    if (!s) return;
    Transform* t = &s->transform();
    const Vec3 rest = t->localPosition();
    tween::shake([t] { return t->localPosition(); }, [t](Vec3 v) { t->setLocalPosition(v); }, 0.4f,
                 Vec3{0.3f, 0, 0}, 20, 0)
        .setTarget(t)
        .onComplete([t, rest] { t->setLocalPosition(rest); });
}

}  // namespace zt

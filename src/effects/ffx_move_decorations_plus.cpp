/*
 * Gives tagged decorations a new place, angle and size over the effect's duration. The start looks
 * each tag up in the decoration manager and builds up to three tweens for every live decoration
 * found. The tweens reach the decoration through a handle and are stored in its eventTweens, where
 * the next effect of this kind finds them and finishes them before adding its own.
 */
#include "effects/ffx_move_decorations_plus.h"

#include <set>

#include "effects/decorations.h"
#include "platform/core/gameobject.h"
#include "platform/tween/shortcuts.h"

namespace zt {

using namespace platform;

void ffxMoveDecorationsPlus::BindReferences() {
    ffxPlusBase::BindReferences();
    if (!decManager) decManager = scrDecorationManager::instance();
}

void ffxMoveDecorationsPlus::StartEffect() {
    AdjustDurationForHardbake();
    // Looks again in case no manager existed when the references were bound; without one the
    // effect does nothing.
    if (!decManager) decManager = scrDecorationManager::instance();
    scrDecorationManager* m = decManager.get();
    if (!m) return;
    const Vec2 offset{targetX, targetY};
    const Vec3 scale{targetScale, targetScale, 1};
    std::set<const scrDecoration*> handled;
    for (const auto& tag : targetTags) {
        auto it = m->decorations.find(tag);
        if (it == m->decorations.end()) continue;
        for (auto& h : it->second) {
            scrDecoration* d = h.get();
            // A decoration with two of the tags turns up twice. A second pass would at once
            // complete the tweens the first had just made, so it is skipped.
            if (!d || !handled.insert(d).second) continue;
            // A move still running jumps to its end, completion included.
            for (Tween& t : d->eventTweens) t.complete(true);
            Handle<scrDecoration> self(d);
            // Measured from startPos, not from the current place, so repeats do not add up:
            // startPos x 2 with targetX 3 ends at 5 however often the effect runs.
            const Vec2 end = d->startPos + offset;
            Tween pos = tween::fromTo([self] { return self ? self->pivotPosVec : Vec2{}; },
                                      [self](Vec2 v) {
                                          if (scrDecoration* x = self.get()) x->SetPosition(v, x->pivotOffsetVec);
                                      },
                                      d->pivotPosVec, end, duration);
            pos.setEase(ease).setLink(d).onComplete([self, end] {
                if (scrDecoration* x = self.get()) x->SetPosition(end, x->pivotOffsetVec);
            });
            Tween rot = tween::to([self] { return self ? self->rotAngle : 0.0f; },
                                  [self](float v) {
                                      if (scrDecoration* x = self.get()) {
                                          x->rotAngle = v;
                                          x->SetRotation(v);
                                      }
                                  },
                                  targetRot, duration);
            rot.setEase(ease).setLink(d).onComplete([self] {
                if (scrDecoration* x = self.get()) x->SetRotation(x->rotAngle);
            });
            Tween sc;
            if (GameObject* pv = d->pivotTrans.get()) {
                // This tween scales the pivot's transform directly; the decoration itself gets the
                // final scale through SetScale on completion.
                sc = tween::scale(pv->transform(), scale, duration);
                sc.setEase(ease).onComplete([self, scale] {
                    if (scrDecoration* x = self.get()) x->SetScale({scale.x, scale.y});
                });
            }
            d->eventTweens.push_back(pos);
            d->eventTweens.push_back(rot);
            if (sc) d->eventTweens.push_back(sc);
        }
    }
}

}  // namespace zt

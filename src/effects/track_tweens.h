// Small pieces shared by the track and tile effects: every tween they start on
// a floor is kept in the floor's moveTweens, so that the next track effect can
// finish it before starting its own.
#pragma once
#include "core/scr_floor.h"
#include "platform/core/math.h"
#include "platform/tween/tween.h"

namespace zt::track {

// Completes then kills every tween the floor still runs, and forgets them.
void KillMoveTweens(scrFloor& f);
// Records a tween on the floor and hands it back.
platform::Tween Keep(scrFloor& f, platform::Tween t);

// The tile's own alpha (the floor object's sprite), colour kept.
void SetTileAlpha(scrFloor& f, float a);
// Alpha of every sprite under the floor object, not the tile itself.
void SetChildSpritesAlpha(scrFloor& f, float a);
// x and y scale of the floor object, z kept.
void SetScaleXY(scrFloor& f, float xy);
// Sets tweenRot's z and turns the floor to tweenRot.
void SetRotZ(scrFloor& f, float z);

// Tweens of the floor object, each tied to it (they die with the floor).
platform::Tween MoveTo(scrFloor& f, platform::Vec3 to, float duration, platform::Ease ease);
platform::Tween ScaleTo(scrFloor& f, platform::Vec3 to, float duration, platform::Ease ease);
// tweenRot's z from its current value to `z`, turning the floor on each update.
platform::Tween RotZTo(scrFloor& f, float z, float duration, platform::Ease ease);

// Uniform in [lo, hi], ends included.
float RandRange(float lo, float hi);

// One beat at the floor's speed, in song seconds.
float SecondsPerBeat(const scrFloor& f, float bpm);
// The song's pitch now (1 without a song clock).
float CurrentPitch();

}  // namespace zt::track

// The hit label's twin on an interface canvas (scrHitText): the same pooled
// word, pop, turn and fade as the world-space label, drawn by the interface.
// Its canvas is its parent object, moved to where the word shows.
#pragma once
#include <cstdint>

#include "core/hit_feedback.h"
#include "core/scr_misc.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/tween/tween.h"

namespace zt::platform { class Camera; }
namespace zt::platform::ui { class Text; }

namespace zt {

class scrHitText : public platform::Component {
public:
    static constexpr float kLifetime = 1.25f;

    HitMargin hitMargin = HitMargin::Perfect;
    platform::Handle<platform::ui::Text> text;
    platform::Handle<platform::GameObject> canvas;
    bool dead = true;
    float timer = 0;
    int64_t frameShown = -1;
    platform::Vec3 textPos;
    bool forceOnScreen = false;
    float minBorderDistance = 0;
    platform::Handle<platform::Camera> gameCam;
    HitLabelPop pop;

    void Init(HitMargin m);
    void Show(platform::Vec3 position, float angle);
    void update() override;

private:
    void hide();
    platform::Color shownColour() const;
    platform::Tween fade_, punch_, turn_;
};

}  // namespace zt

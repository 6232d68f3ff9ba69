// The editor interface's look and the small builders and animations its
// shell shares (editor_shell*.cpp only).
#pragma once
#include <functional>
#include <string>

#include "platform/core/gameobject.h"
#include "platform/tween/tween.h"
#include "platform/ui/controls.h"

namespace zt::editor_look {

using namespace zt::platform;
using namespace zt::platform::ui;

// Builds the editor's labels, buttons and containers through the shared controls, gives them one
// palette, and makes the tweens that slide or fade a UI element. The button helpers look up the
// image and text child each time and skip a part that is absent. The tweens reach their element
// through a handle, so one destroyed midway turns the remaining steps into no-ops.
inline constexpr int kEditorOrder = 1500;  // over the level's HUD, under the pause menu
inline const Color kPanel{0.13f, 0.14f, 0.19f, 0.94f};
inline const Color kButtonColor{0.86f, 0.88f, 0.93f, 1};
inline const Color kInk{0.08f, 0.09f, 0.12f, 1};
inline constexpr float kPopupShown = 20, kPopupStartLow = 200, kPopupStartHigh = 450;
inline constexpr float kNotifyHidden = -135, kNotifyShown = 165;

inline Text* text(Transform* parent, const std::string& name, const std::string& s, int size, Vec2 box, Vec2 pos,
                  TextAnchor align = TextAnchor::MiddleCenter, Color color = Color::white()) {
    return controls::placedLabel(parent, name, s, size, box, pos, align, color);
}

inline Button* button(Transform* parent, const std::string& name, Vec2 size, Vec2 pos, std::function<void()> action,
                      int fontSize = 16) {
    // The button starts with an empty text; caption() fills it in later, and fitCaption() can then
    // bound its size.
    Button* b = controls::button(parent, name, "", size);
    b->rectTransform()->setAnchoredPosition(pos);
    if (Image* img = b->gameObject()->getComponent<Image>()) img->setColor(kButtonColor);
    if (Text* t = b->gameObject()->getComponentInChildren<Text>()) {
        t->setFontSize(fontSize);
        t->setColor(kInk);
    }
    b->onClick.addListener(std::move(action));
    return b;
}

// A caption that keeps to one line, smaller when a language runs longer than the button.
inline void fitCaption(Button* b, int minSize = 10) {
    if (!b) return;
    if (Text* t = b->gameObject()->getComponentInChildren<Text>()) {
        t->setHorizontalOverflow(HorizontalWrapMode::Overflow);
        t->setResizeTextMinSize(minSize);
        // The current font size becomes the upper limit, so best fit only shrinks the text, down
        // to minSize. Set the font size before calling this.
        t->setResizeTextMaxSize(t->fontSize());
        t->setResizeTextForBestFit(true);
    }
}

inline void caption(Button* b, const std::string& s) {
    if (b)
        if (Text* t = b->gameObject()->getComponentInChildren<Text>()) t->setText(s);
}

inline GameObject* container(Transform* window, const std::string& name) {
    RectTransform* r = controls::element(window, name);
    r->stretchToParent();
    return r->gameObject();
}

inline Tween moveAnchored(RectTransform* r, bool xAxis, float to, float duration, Ease ease) {
    Handle<RectTransform> h(r);
    return tween::to([h, xAxis] { return h ? (xAxis ? h->anchoredPosition().x : h->anchoredPosition().y) : 0.0f; },
                     [h, xAxis](float v) {
                         // The position is read afresh and one axis replaced, so an x tween and a
                         // y tween can run on the same element without undoing each other.
                         if (RectTransform* t = h.get()) {
                             Vec2 p = t->anchoredPosition();
                             (xAxis ? p.x : p.y) = v;
                             t->setAnchoredPosition(p);
                         }
                     },
                     to, duration)
        .setEase(ease)
        .setUpdate(true)
        .setTarget(static_cast<const Object*>(r));
}

inline Tween fadeImage(Image* img, Color to, float duration) {
    Handle<Image> h(img);
    // The starting colour is taken at the call, so img must not be null here. The tween itself
    // runs a plain 0 to 1 factor that blends from this colour to the target.
    const Color from = img->color();
    return tween::to([] { return 0.0f; },
                     [h, from, to](float k) {
                         if (Image* i = h.get()) i->setColor(lerp(from, to, k));
                     },
                     1.0f, duration)
        .setEase(Ease::Linear)
        .setUpdate(true)
        .setTarget(static_cast<const Object*>(img));
}


}  // namespace zt::editor_look

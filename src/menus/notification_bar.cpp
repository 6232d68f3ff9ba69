/*
 * Builds a message bar from a registered template, finds or creates the instance in use, and
 * slides it in and out with a tween sequence. The text comes from the current calibration preset
 * or from the caller, and the two paths differ in how long the bar rests and in what a tap does.
 * Both leave flags behind that MoreInfo reads, so the latest call decides about the next tap. The
 * template has to be registered before a bar can be instantiated.
 */
#include "menus/notification_bar.h"

#include <algorithm>

#include "core/scr_conductor.h"
#include "core/scr_controller.h"
#include "core/scr_ui_controller.h"
#include "foundation/kv_constants.h"
#include "foundation/kv_string.h"
#include "foundation/kv_utils.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/tween/tween.h"
#include "platform/ui/controls.h"

namespace zt {

using namespace platform;

namespace {

constexpr Vec2 kBarSize{720, 76};
constexpr float kBarY = -28;  // below the top edge

// Registration and both instantiations take the name from here, which keeps them in agreement even
// when the constants leave it empty.
std::string templateName() {
    const std::string& n = KvConstants::data().prefab_notification;
    return n.empty() ? "Notification" : n;
}

GameObject* buildBar(Transform* parent) {
    if (!parent) {
        ui::Canvas* c = ui::controls::canvas("NotificationCanvas");
        // Far above the pause canvas's 2000, so a bar on its own canvas is drawn over an open
        // menu.
        c->setSortingOrder(30000);
        auto* s = c->gameObject()->getComponent<ui::CanvasScaler>();
        s->setUiScaleMode(ui::ScaleMode::ScaleWithScreenSize);
        s->setReferenceResolution({1280, 720});
        s->setMatchWidthOrHeight(0.5f);
        parent = &c->transform();
    }
    ui::Button* b = ui::controls::button(parent, "Notification", "", kBarSize);
    GameObject* go = b->gameObject();
    auto* rt = ui::RectTransform::of(go);
    rt->setAnchors({0, 1}, {0, 1});
    rt->setPivot({0, 1});
    // Anchor and pivot are both the top left corner, so x = -720 puts the bar's right edge on the
    // canvas's left edge: just out of sight.
    rt->setAnchoredPosition({-kBarSize.x, kBarY});
    if (auto* img = go->getComponent<ui::Image>()) img->setColor(Color{0.08f, 0.08f, 0.12f, 0.92f});
    ui::Text* t = go->getComponentInChildren<ui::Text>(true);
    t->rectTransform()->setOffsetMin({20, 6});
    t->rectTransform()->setOffsetMax({-16, -6});
    t->setFontSize(21);
    t->setLineSpacing(1.15f);
    t->setColor(Color::white());
    t->setAlignment(TextAnchor::MiddleLeft);
    // The text lies over the button and would otherwise catch the taps meant for it.
    t->setRaycastTarget(false);
    auto* n = go->addComponent<Notification>();
    n->bar = rt;
    n->text = t;
    b->onClick.addListener([n] { n->MoreInfo(); });
    return go;
}

}  // namespace

Notification* Notification::instance() {
    if (Notification* n = Registered<Notification>::get()) return n;
    GameObject* go = Templates::instantiate(templateName());
    return go ? go->getComponentInChildren<Notification>(true) : nullptr;
}

void Notification::awake() {
    Registered<Notification>::set(this);
    if (ui::Text* t = text.get()) SetLocalizedFont(*t);
}

void Notification::onDestroy() { Registered<Notification>::clearIf(this); }

std::string Notification::MessageFor(const CalibrationPreset& preset) {
    std::string s = KvString::Get(preset.confident ? "calibration.notification.confidentPreset"
                                                   : "calibration.notification.notConfidentPreset");
    // A text like "[device]: [[unknown]]" ends with the output's name between bold tags and
    // "unknown" between red colour tags.
    s = KvUtils::ReplaceAll(s, "[device]", "<b>" + preset.ReadableOutputName() + "</b>");
    s = KvUtils::ReplaceAll(s, "[[", "<color=red>");
    return KvUtils::ReplaceAll(s, "]]", "</color>");
}

void Notification::Show() {
    const CalibrationPreset preset = scrConductor::currentPreset();
    slideIn(MessageFor(preset), preset.confident ? 3.0f : 5.0f);
    showCalibrationOnTap = !preset.confident;
    // An earlier ShowMessage may have left this set, which would make the tap do nothing.
    messageOnly_ = false;
}

void Notification::ShowMessage(const std::string& message) {
    slideIn(message, 5.0f);
    showCalibrationOnTap = false;
    messageOnly_ = true;
}

void Notification::slideIn(const std::string& message, float seconds) {
    ui::RectTransform* rt = bar.get();
    if (!rt) return;
    // A slide still running would go on writing x against the new one; the sequence below carries
    // the same target so that this call finds it.
    Tweens::kill(static_cast<const Object*>(rt));
    const float hidden = -rt->size().x;
    rt->setAnchoredPosition({hidden, rt->anchoredPosition().y});
    auto slide = [rt](float to, float duration, Ease ease) {
        return tween::to([rt] { return rt->anchoredPosition().x; },
                         [rt](float x) { rt->setAnchoredPosition({x, rt->anchoredPosition().y}); }, to, duration)
            .setEase(ease);
    };
    Sequence s = tween::sequence();
    // With 3 s of rest the whole run takes 0.5 + 0.5 + 3 + 0.3 = 4.3 s, with 5 s it takes 6.3 s.
    s.appendInterval(0.5f);
    s.append(slide(0, 0.5f, Ease::OutExpo));
    s.appendInterval(seconds);
    s.append(slide(hidden, 0.3f, Ease::InExpo));
    // Real time: it also moves while play is paused.
    s.setUpdate(true).setTarget(static_cast<const Object*>(rt)).setLink(rt);
    if (ui::Text* t = text.get()) {
        // The text is set before it is measured. The 12 matches the insets of 6 above and below: a
        // preferred height of 40 stays at 76, one of 100 gives 112.
        t->setText(message);
        // A long message (a notice with its reason) grows the bar downward
        // instead of being cut off; the short ones keep the bar's own height.
        rt->setSizeDelta({rt->sizeDelta().x, std::max(kBarSize.y, t->preferredHeight() + 12)});
    }
}

void Notification::MoreInfo() {
    if (messageOnly_) return;
    // An output whose preset is a guess wants calibrating; a trusted one only
    // the settings page, where the input offset can be nudged.
    if (showCalibrationOnTap)
        GoToCalibration();
    else
        scrController::showPauseMenu(true);
}

Notification* addCalibrationNotification(GameObject* canvas) {
    if (!canvas) return nullptr;
    if (!ui::EventSystem::current()) ui::controls::eventSystem();  // the bar takes taps
    GameObject* go = Templates::instantiate(templateName(), &canvas->transform());
    Notification* n = go ? go->getComponentInChildren<Notification>(true) : nullptr;
    // With a confident preset the bar still exists but stays parked off the left edge until
    // something shows it.
    if (n && !scrConductor::currentPreset().confident) n->Show();
    return n;
}

void registerNotificationTemplate() { Templates::registerTemplate(templateName(), buildBar); }

}  // namespace zt

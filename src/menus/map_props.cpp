/*
 * Drives the small texts and signs around the world maps. Both portal texts poll the planet's
 * rounded cell each frame, compare it with the portal positions in GCNS, and rebuild their string
 * only when the result has changed. They share planetCell, which is empty while there is no
 * controller or chosen planet. The remaining props are independent of these and of each other.
 */
#include "menus/map_props.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/scr_camera.h"
#include "core/scr_controller.h"
#include "core/scr_planet.h"
#include "core/scr_ui_controller.h"
#include "foundation/discord_controller.h"
#include "foundation/gcs.h"
#include "foundation/kv_string.h"
#include "foundation/kv_utils.h"
#include "foundation/persistence.h"
#include "menus/phone_menu.h"
#include "menus/text_components.h"
#include "menus/world_map_portal.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/text/text_mesh.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace zt {

using namespace platform;

namespace {

std::string oneDecimal(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f", double(v));
    return b;
}

// The chosen planet's position, rounded to whole numbers, when there is one.
std::optional<IntPair> planetCell() {
    // Portal positions are whole numbers, so a planet drawn slightly off its tile still has to
    // match: 2.96 becomes 3. Halves round away from zero, 2.5 to 3 and -2.5 to -3.
    scrController* c = scrController::instance();
    scrPlanet* p = c ? c->chosenplanet.get() : nullptr;
    if (!p) return std::nullopt;
    const Vec3 at = p->transform().position();
    return IntPair{int(std::lround(at.x)), int(std::lround(at.y))};
}

ui::Text* ownText(Component* c, Handle<ui::Text>& h) {
    if (!h) h = c->gameObject()->getComponent<ui::Text>();
    if (ui::Text* t = h.get()) SetLocalizedFont(*t);
    return h.get();
}

}  // namespace

// --- world description --------------------------------------------------------

void scrFlavourText::awake() { ownText(this, text); }

void scrFlavourText::update() {
    // The phone menu's planet crosses only the road; its selection drives the text.
    if (isMobileMenu()) return;
    const std::optional<IntPair> cell = planetCell();
    if (!cell || (cell->x == lastRoundedX && cell->y == lastRoundedY)) return;
    lastRoundedX = cell->x;
    lastRoundedY = cell->y;
    scrCamera* cam = scrCamera::instance();
    UpdateAnchors(cam && cam->positionState == scrCamera::moveToDLC);
    // The order of the world list matters: the search stops at the first name starting with X, or
    // at PA, so worlds from there on get no description on this map. A cell without a match falls
    // through and clears the text.
    for (const std::string& w : GCNS::allWorlds()) {
        if (w.rfind("X", 0) == 0 || w == "PA") break;
        if (GCNS::world(w).jumpPortalPosition == *cell) {
            ShowText(w);
            return;
        }
    }
    ShowText({});
}

void scrFlavourText::UpdateAnchors(bool atTop) {
    ui::Text* t = text.get();
    if (!t) return;
    const float y = atTop ? 1.0f : 0.0f;
    ui::RectTransform* r = t->rectTransform();
    r->setAnchors({0, y}, {1, y});
    r->setPivot({0.5f, atTop ? 0.85f : 0.0f});
}

void scrFlavourText::ShowText(const std::string& world) {
    ui::Text* t = text.get();
    if (!t) return;
    // The bonus world keeps its secret until late; its place shows nothing
    // rather than the description of the world shown before it.
    t->setText(world.empty() ? std::string() : WorldMapTexts::Description(world));
}

// --- best speed-trial multiplier ----------------------------------------------

std::optional<std::string> scrBestMultiplierText::GetSpeedTrialBallIsIn() {
    // Unlike the description's search this one runs through the whole list, extra worlds included;
    // the first match wins.
    const std::optional<IntPair> cell = planetCell();
    if (!cell) return std::nullopt;
    for (const std::string& w : GCNS::allWorlds())
        if (GCNS::world(w).trialPortalPosition == *cell) return w;
    return std::nullopt;
}

void scrBestMultiplierText::start() {
    ownText(this, text);
    UpdateText();
}

void scrBestMultiplierText::update() {
    if (!scrController::instance() || KvUtils::IsXtra(world)) return;
    const std::optional<std::string> w = GetSpeedTrialBallIsIn();
    // An empty result counts as a value too: stepping off a portal differs from standing on it and
    // rebuilds the text, while moving between plain tiles compares empty with empty and does
    // nothing.
    if (w == lastWorld) return;
    lastWorld = w;
    UpdateText();
}

void scrBestMultiplierText::UpdateText() {
    ui::Text* t = text.get();
    if (!t) return;
    const auto& table = GCNS::worldIndex();
    auto it = table.find(world);
    if (it == table.end()) {
        Log::info("doesn't contain: " + world);
        return;
    }
    const int i = it->second;
    // A world without checkpoints shows at least 1.0, so a stored 0 reads 1.0 there but 0.0 in a
    // world that has them.
    const float best = std::max(Persistence::GetBestSpeedMultiplier(i), GCNS::world(world).hasCheckpoints ? 0.0f : 1.0f);
    const bool complete = Persistence::IsSpeedTrialComplete(i);
    float alpha = 0;
    // An empty lastWorld is unequal to every name, so the short form is also what start shows
    // before the planet has reached a portal.
    if (lastWorld != world) {
        t->setText(KvUtils::ReplaceAll(KvString::Get("levelSelect.multiplier"), "[multiplier]", oneDecimal(best)));
        if (complete) t->setColor(scrTextBonusColor::goldTextColor);
    } else {
        std::string s = KvUtils::ReplaceAll(KvString::Get("levelSelect.SpeedTrialBest"), "[bestMultiplier]", oneDecimal(best));
        // World B gets neither the gold colour nor an aim line here. Elsewhere a finished trial
        // turns gold, and an unfinished one gains a second line with its aim.
        if (world != "B") {
            if (complete)
                t->setColor(scrTextBonusColor::goldTextColor);
            else if (world == "XO")
                s += "\n" + KvString::Get("levelSelect.SpeedTrialAimNoCheckpoints");
            else
                s += "\n" + KvUtils::ReplaceAll(KvString::Get("levelSelect.SpeedTrialAim"), "[aimMultiplier]",
                                                oneDecimal(Persistence::GetSpeedTrialAimForWorld(world)));
        }
        t->setText(s);
        alpha = 1;
    }
    // An extra world's multiplier shows only while the planet is on its trial portal.
    if (KvUtils::IsXtra(world)) t->setColor(t->color().withAlpha(alpha));
}

// --- others -------------------------------------------------------------------

void scrBirthdayCheck::update() {
    GameObject* particles = birthdayParticles.get();
    // The active particles double as the mark that the greeting has been shown, which is why they
    // are switched on last.
    if (!DiscordController::isBirthday || (particles && particles->activeSelf())) return;
    Log::info("is birthday");
    const std::string line =
        KvUtils::ReplaceAll(KvString::Get("levelSelect.happyBirthday"), "[user]", DiscordController::currentUsername);
    if (auto* t = gameObject()->getComponent<ui::Text>()) t->setText(line);
    else if (auto* m = gameObject()->getComponent<TextMesh>()) m->setText(line);
    if (particles) particles->setActive(true);
}

void scrComingSoon::lateUpdate() {
    Camera* cam = Camera::main();
    if (!cam) return;
    const Vec3 p = transform().position();
    // With limits 0 and 10, a camera at 14 leaves the sign at 10. std::clamp needs minX to be no
    // greater than maxX.
    transform().setPosition({std::clamp(cam->transform().position().x, minX, maxX), p.y, p.z});
}

void scrMenuContinueDisable::awake() {
    if (Persistence::GetSavedCurrentLevel() == "1-1") gameObject()->setActive(false);
}

}  // namespace zt

/*
 * Waits in a small scene while the real one opens beside it, then makes that scene active and
 * switches itself off. On waking, the loader settles the target and starts the load through
 * startLoad; update then polls the returned done callback until it reports true. The planet and
 * the tuning text run on their own: one places itself from real time, the other changes and saves
 * a setting on key presses.
 */
#include "core/loading_scene.h"

#include <cmath>
#include <cstdio>

#include "foundation/gcs.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/text.h"

namespace zt {

using namespace platform;

scrLoader::Load scrLoader::DefaultLoad(const std::string& scene) {
    scrLoader::Load l;
    l.scene = scene;
    if (!SceneManager::loadScene(scene, LoadMode::Additive)) {
        // A load that could not start never reports done, so update keeps waiting and never makes
        // the scene active.
        l.done = [] { return false; };
        return l;
    }
    l.done = [scene] {
        Scene* s = SceneManager::sceneByName(scene);
        return s && s->isLoaded();
    };
    return l;
}

namespace {

constexpr float kHalfTurnsPerSecond = 3.1415927410125732f;  // half a turn (pi) per second

}  // namespace

// The level select is returned without checking that it is registered, which is why awake checks
// the result again.
std::string scrLoader::ResolveTarget(const std::string& requested) {
    if (!requested.empty() && requested != GCNS::sceneLoading && SceneManager::hasScene(requested)) return requested;
    const std::string why = requested.empty()                   ? "no scene was named"
                            : requested == GCNS::sceneLoading ? "the loading scene cannot load itself"
                                                                : "there is no scene named \"" + requested + "\"";
    Log::warning("scnLoading: " + why + "; going to the level select \"" + GCNS::sceneLevelSelect + "\" instead");
    return GCNS::sceneLevelSelect;
}

void scrLoader::awake() {
    if (GameObject* p = planets.get()) p->setActive(false);
    if (GameObject* c = canvas.get()) c->setActive(false);
    timeElapsed = 0;
    objectsShown = false;
    const std::string target = ResolveTarget(GCS::sceneToLoad);
    if (!SceneManager::hasScene(target)) {
        // Nothing to go to at all: say so rather than circle for ever.
        Log::error("scnLoading: the level select \"" + target + "\" is not a scene either; nothing to load");
        // load.done stays empty, so update never hands over, though the planets still appear after
        // a second.
        return;
    }
    GCS::sceneToLoad = target;
    load = startLoad(target);
}

void scrLoader::update() {
    if (!objectsShown) {
        timeElapsed += Time::unscaledDeltaTime();
        if (timeElapsed > 1.0f) {
            if (GameObject* p = planets.get()) p->setActive(true);
            if (GameObject* c = canvas.get()) c->setActive(true);
            objectsShown = true;
        }
    }
    if (load.done && load.done()) {
        if (Scene* s = SceneManager::sceneByName(load.scene)) SceneManager::setActiveScene(s);
        // Clearing done makes the handover happen once, even if the object is switched on again.
        load.done = nullptr;
        gameObject()->setActive(false);
        return;
    }
    if (GameObject* r = ring.get()) r->transform().rotateZ(30.0f * Time::unscaledDeltaTime());
}

void scrLoadingPlanet::awake() {
    started_ = Time::realtimeSinceStartup();
    place();
}

void scrLoadingPlanet::update() { place(); }

void scrLoadingPlanet::place() {
    // Taken from the whole time elapsed rather than summed per frame, so rounding does not build
    // up. At 0 seconds the planet is straight above the other one; at 0.5 the angle is pi/2 and it
    // is to the right.
    anglerad = float(Time::realtimeSinceStartup() - started_) * kHalfTurnsPerSecond;
    GameObject* other = otherplanet.get();
    if (!other) return;
    const Vec3 c = other->transform().position();
    transform().setPosition({c.x + std::sin(anglerad) * radius, c.y + std::cos(anglerad) * radius, c.z});
}

void scrDifficultyText::awake() {
    if (auto* t = getComponent<ui::Text>()) {
        Color c = t->color();
        c.a = 0;
        t->setColor(c);
    }
}

void scrDifficultyText::update() {
    float step = 0;
    if (Input::getKeyDown(Key::I)) step = -3;
    // With both keys pressed in one frame, O wins and the step is +3.
    if (Input::getKeyDown(Key::O)) step = 3;
    if (step == 0) return;
    GCS::HITMARGIN_COUNTED += step;
    Prefs::setFloat("difficulty", GCS::HITMARGIN_COUNTED);
    Prefs::save();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", GCS::HITMARGIN_COUNTED);
    if (auto* t = getComponent<ui::Text>()) {
        t->setColor(Color::fromBytes(0, 0, 255));
        t->setText(buf);
    }
    Log::info(buf);
}

}  // namespace zt

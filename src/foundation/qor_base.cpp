/*
 * Answers questions about the running level, scene and date, and starts scene moves, mostly by
 * forwarding to the link classes, the GCS globals and the platform layer. Level arithmetic turns a
 * name such as "1-3" into a number and builds the neighbouring names from that number and the
 * current world. The seasonal checks fetch a local date and pass it to the rules that take one, so
 * both ways share the same test. Answers are worked out at each call and follow whatever the
 * globals hold then.
 */
#include "foundation/qor_base.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "foundation/gcs.h"
#include "foundation/kv_constants.h"
#include "foundation/kv_file.h"
#include "foundation/kv_string.h"
#include "foundation/kv_utils.h"
#include "foundation/later_layers.h"
#include "foundation/persistence.h"
#include "platform/audio/audio_engine.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/render/device.h"
#include "platform/tween/tween.h"

using namespace zt::platform;

namespace zt {

namespace {

// Scene moves stop tweens without completing them: no callback may act on the
// scene that is going away.
void killAllTweens() { Tweens::killAll(false); }

struct LocalDate {
    int month, day;
};
// ZENTORRA_DATE=MM-DD stands in for the clock's date, so tests can meet the
// seasonal looks on any day.
LocalDate today() {
    // Both numbers must parse and lie in range: "10-31" gives {10, 31}, while "13-01" or plain
    // text logs a warning and falls through to the clock.
    if (const char* fake = std::getenv("ZENTORRA_DATE")) {
        int m = 0, d = 0;
        if (std::sscanf(fake, "%d-%d", &m, &d) == 2 && m >= 1 && m <= 12 && d >= 1 && d <= 31) return {m, d};
        platform::Log::warning(std::string("ZENTORRA_DATE=") + fake + " is not MM-DD; using today's date");
    }
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm_mon counts from 0, so adding 1 gives October as 10, the numbering the seasonal rules
    // expect.
    return {tm.tm_mon + 1, tm.tm_mday};
}

}  // namespace

std::string QorBase::levelPath() {
    return LevelLink::customLevelPath();
}

KvConstants& QorBase::gc() { return KvConstants::data(); }
const std::map<std::string, int>& QorBase::worldIndex() { return GCNS::worldIndex(); }

bool QorBase::isLevelEditor() { return SceneLink::editorExists(); }
bool QorBase::isMobileMenu() { return SceneLink::phoneMenuExists(); }
bool QorBase::isCustomLevel() { return !GCS::customLevelPaths.empty(); }
// An existing editor is not enough: GCS::standaloneLevelMode turns the answer off even while one
// is there.
bool QorBase::isEditingLevel() { return isLevelEditor() && !GCS::standaloneLevelMode; }
bool QorBase::vx() { return GCS::vx; }

std::string QorBase::currentLevel() {
    return ControllerLink::levelName();
}

std::string QorBase::sceneName() {
    // The first open scene other than the loading scene gives the name; with no such scene the
    // result is empty.
    for (Scene* s : SceneManager::loadedScenes())
        if (s->name() != GCNS::sceneLoading) return s->name();
    return {};
}

float QorBase::d_speed() { return ControllerLink::getDebugSpeed(); }
void QorBase::set_d_speed(float s) {
    ControllerLink::setDebugSpeed(s);
}

float QorBase::xGlobal() const { return transform().position().x; }
void QorBase::setXGlobal(float v) { KvExtensions::MoveX(transform(), v); }
float QorBase::yGlobal() const { return transform().position().y; }
void QorBase::setYGlobal(float v) { KvExtensions::MoveY(transform(), v); }
float QorBase::x() const { return transform().localPosition().x; }
void QorBase::setX(float v) { KvExtensions::LocalMoveX(transform(), v); }
float QorBase::y() const { return transform().localPosition().y; }
void QorBase::setY(float v) { KvExtensions::LocalMoveY(transform(), v); }

// Splits at the first dash, so "1-12" gives 12. "X" gives the world's levelCount, which places the
// boss after the numbered levels; a negative count becomes 0. A name without a dash, or with
// nothing after it, gives 0.
int QorBase::GetLevelNumber(const std::optional<std::string>& levelName) {
    std::string name = levelName ? *levelName : currentLevel();
    size_t dash = name.find('-');
    if (dash == std::string::npos) return 0;
    std::string world = name.substr(0, dash), part = name.substr(dash + 1);
    if (part == "X") return std::max(GCNS::world(world).levelCount, 0);
    // Level names are built by the game itself; anything else counts as 0.
    int n = 0;
    for (char c : part) {
        // The size test runs before the multiplication, so n can reach at most 1000009 and int
        // cannot overflow; one more digit after that makes the result 0.
        if (c < '0' || c > '9' || n > 100000) return 0;
        n = n * 10 + (c - '0');
    }
    return part.empty() ? 0 : n;
}

// The number comes from the given name but the world from the controller. With a levelCount of 5,
// "1-X" counts as 5 and leads to "1-4"; "1-1" stays "1-1", because the number never drops below 1.
std::string QorBase::GetPreviousLevelName(const std::optional<std::string>& levelName) {
    int n = GetLevelNumber(levelName);
    printes("levelname: " + (levelName ? *levelName : currentLevel()) + " number: " + std::to_string(n));
    std::string world = ControllerLink::currentWorldString();
    return world + "-" + std::to_string(std::max(n - 1, 1));
}

std::string QorBase::GetNextLevelName(const std::optional<std::string>& levelName) {
    std::string world = ControllerLink::currentWorldString();
    int count = GCNS::world(world).levelCount;
    int n = GetLevelNumber(levelName);
    // The last number of a world belongs to the boss and is written as X. With a levelCount of 5,
    // "1-3" leads to "1-4", and "1-4" gives 4 + 1 == 5 and so "1-X".
    if (n + 1 == count) return world + "-X";
    return world + "-" + std::to_string(std::min(n + 1, count));
}

bool QorBase::IsCurrentLevelBossLevel() { return currentLevel().find("-X") != std::string::npos; }

std::string QorBase::GetLocalizedLevelName(const std::string& scene) {
    return scene + " " + KvString::Get(scene + ".title");
}

// Gives nothing both when the file cannot be read and when its text yields no caption, so a caller
// cannot tell the two apart.
std::optional<std::string> QorBase::GetCustomLevelName(const std::string& path) {
    auto text = KvFile::ReadAllText(path);
    if (!text) return std::nullopt;
    auto caption = LevelLink::captionFromLevelText(*text);
    if (!caption) return std::nullopt;
    return KvUtils::RemoveRichTags(*caption);
}

void QorBase::GoToLevelSelect() {
    killAllTweens();
    SceneManager::loadScene(GCNS::sceneLevelSelect, LoadMode::Single);
}

void QorBase::GoToCalibration() {
    killAllTweens();
    // Time scale, audio pause and the GCS fields are global and are not tied to a scene, so they
    // are put back to normal here before calibration loads.
    Time::setTimeScale(1);
    AudioListener::setPause(false);
    GCS::standaloneLevelMode = false;
    GCS::currentSpeedRun = 1.0f;
    GCS::nextSpeedRun = 1.0f;
    SceneManager::loadScene(GCNS::sceneCalibration, LoadMode::Single);
}

void QorBase::RestartScene() {
    printes("killing all tweens");
    killAllTweens();
    // Reloads by name whatever scene is active; without an active scene only the tweens are
    // stopped.
    if (Scene* s = SceneManager::activeScene()) SceneManager::loadScene(s->name(), LoadMode::Single);
}

void QorBase::GoToLevelEditor() {
    killAllTweens();
    SceneManager::loadScene(GCNS::sceneEditor, LoadMode::Single);
}

bool QorBase::IsAprilFoolsOn(int month, int day) {
    return month == 4 && day == 1 && Persistence::IsWorldComplete(0);
}

bool QorBase::IsHalloweenWeekOn(int month, int day) {
    // The range crosses a month end and includes both limits: 24 October and 2 November are in, 3
    // November is out.
    bool inWeek = (month == 10 && day >= 24) || (month == 11 && day <= 2);
    return inWeek && Persistence::IsWorldComplete(0);
}

bool QorBase::IsAprilFools() {
    auto d = today();
    return IsAprilFoolsOn(d.month, d.day);
}

bool QorBase::IsHalloweenWeek() {
    auto d = today();
    return IsHalloweenWeekOn(d.month, d.day);
}

int QorBase::GetDisplayWidth() { return Screen::desktopMode().width; }
int QorBase::GetDisplayHeight() { return Screen::desktopMode().height; }

Platform QorBase::DetectPlatform() {
#if defined(__APPLE__)
    return Platform::Mac;
#elif defined(__ANDROID__)
    return Platform::Android;
#elif defined(__EMSCRIPTEN__)
    return Platform::WebGL;
#else
    return Platform::Windows;
#endif
}

}  // namespace zt

#include "foundation/player_notice.h"

#include <vector>

#include "foundation/gcs.h"
#include "foundation/kv_string.h"
#include "foundation/later_layers.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace zt {

namespace {

std::vector<std::string>& waiting() {
    static std::vector<std::string> w;
    return w;
}

// The splash and the loading scene are gone before a notice could be read.
bool sceneCanShow() {
    platform::Scene* s = platform::SceneManager::activeScene();
    return s && s->isLoaded() && s->name() != GCNS::sceneSplash && s->name() != GCNS::sceneLoading &&
           SceneLink::levelNotice;
}

// The same words again while they are still on screen (the save file and the
// preference store failing together) are not shown twice.
constexpr double kOnScreenSeconds = 6;
std::string lastShown;
double lastShownAt = -1e9;

void show(const std::string& text) {
    const double now = platform::Time::realtimeSinceStartup();
    if (text == lastShown && now - lastShownAt < kOnScreenSeconds) return;
    lastShown = text;
    lastShownAt = now;
    SceneLink::levelNotice(text);
}

}  // namespace

void PlayerNotice::Post(const std::string& text) {
    if (sceneCanShow()) {
        show(text);
        return;
    }
    for (const std::string& w : waiting())
        if (w == text) return;
    platform::Log::warning("Notice (waiting for a scene to show it): " + text);
    waiting().push_back(text);
}

void PlayerNotice::ShowWaiting() {
    if (waiting().empty() || !sceneCanShow()) return;
    std::vector<std::string> now = std::move(waiting());
    waiting().clear();
    for (const std::string& text : now) show(text);
}

std::string PlayerNotice::ReasonFor(platform::WriteProblem problem) {
    switch (problem) {
    case platform::WriteProblem::DiskFull: return KvString::Get("notice.reason.diskFull");
    case platform::WriteProblem::ReadOnly: return KvString::Get("notice.reason.readOnly");
    case platform::WriteProblem::NoPermission: return KvString::Get("notice.reason.noPermission");
    default: return KvString::Get("notice.reason.other");
    }
}

}  // namespace zt

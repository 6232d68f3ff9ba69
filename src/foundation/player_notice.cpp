/*
 * Shows short messages to the player at once when the scene can, and otherwise keeps them in a
 * queue. Post and PostForNextScene fill that queue, and ShowWaiting empties it, putting back what
 * must not appear in the current scene. Whatever is shown goes through show, which drops a quick
 * repeat and hands the text to SceneLink::levelNotice. The other functions build the wording from
 * translated texts.
 */
#include "foundation/player_notice.h"

#include <vector>

#include "foundation/gcs.h"
#include "foundation/kv_string.h"
#include "foundation/kv_utils.h"
#include "foundation/later_layers.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace zt {

namespace {

struct Waiting {
    std::string text;
    std::string notIn;  // a scene it must not be shown in (the one being left)
};

std::vector<Waiting>& waiting() {
    static std::vector<Waiting> w;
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
// Far in the past, so that nothing counts as a repeat at start-up.
double lastShownAt = -1e9;

// Calls levelNotice unchecked, so sceneCanShow must have been true just before.
void show(const std::string& text) {
    const double now = platform::Time::realtimeSinceStartup();
    // A dropped repeat does not renew the time: words shown at 10 s are dropped at 14 s and shown
    // again from 16 s. Only the latest text is remembered, so another notice in between lets the
    // first return at once.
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
    // A fault that repeats while no scene can show it would otherwise pile up copies of one
    // notice.
    for (const Waiting& w : waiting())
        if (w.text == text) return;
    platform::Log::warning("Notice (waiting for a scene to show it): " + text);
    waiting().push_back({text, {}});
}

void PlayerNotice::PostForNextScene(const std::string& text) {
    platform::Scene* s = platform::SceneManager::activeScene();
    platform::Log::warning("Notice (for the next scene): " + text);
    // Without an active scene notIn stays empty, which bars no scene.
    waiting().push_back({text, s ? s->name() : std::string()});
}

void PlayerNotice::ShowWaiting() {
    if (waiting().empty() || !sceneCanShow()) return;
    const std::string here = platform::SceneManager::activeScene()->name();
    // The queue is taken out whole because the loop pushes entries back into it; iterating over
    // the same vector would break when it grows. The clear is needed since a moved-from vector has
    // no guaranteed content.
    std::vector<Waiting> now = std::move(waiting());
    waiting().clear();
    for (Waiting& w : now) {
        if (!w.notIn.empty() && w.notIn == here) waiting().push_back(std::move(w));
        else show(w.text);
    }
}

// Gigabytes are used only for exact multiples, so 1.5 GB reads "1536 MB". The rest is rounded to
// the nearest unit: 1.5 MB gives "2 MB", and 100 bytes give "0 KB".
std::string PlayerNotice::Size(uint64_t bytes) {
    constexpr uint64_t kMB = uint64_t(1) << 20, kGB = uint64_t(1) << 30;
    if (bytes >= kGB && bytes % kGB == 0) return std::to_string(bytes / kGB) + " GB";
    if (bytes >= kMB) return std::to_string((bytes + kMB / 2) / kMB) + " MB";
    return std::to_string((bytes + 512) / 1024) + " KB";
}

std::string PlayerNotice::PackageReason(const platform::archive::Outcome& o, const std::string& file) {
    using platform::archive::Problem;
    // The words for any problem the switch does not name.
    const char* key = "notice.package.damaged";
    std::string size;
    switch (o.problem) {
    case Problem::Missing: key = "notice.package.missing"; break;
    case Problem::NotAZip: key = "notice.package.notAZip"; break;
    case Problem::TooManyEntries:
        key = "notice.package.tooManyFiles";
        size = std::to_string(o.limit);
        break;
    case Problem::TooLarge:
        key = "notice.package.tooLarge";
        size = Size(o.limit);
        break;
    case Problem::Bomb: key = "notice.package.bomb"; break;
    case Problem::Unsafe: key = "notice.package.unsafe"; break;
    case Problem::Encrypted: key = "notice.package.encrypted"; break;
    // Returns on its own because only this text has a [reason], worked out from the system error.
    case Problem::WriteFailed: {
        const std::string why = ReasonFor(platform::writeProblemOf(o.sysError));
        return KvUtils::ReplaceAll(KvUtils::ReplaceAll(KvString::Get("notice.package.writeFailed"), "[file]", file),
                                   "[reason]", why);
    }
    default: break;
    }
    std::string text = KvUtils::ReplaceAll(KvString::Get(key), "[file]", file);
    text = KvUtils::ReplaceAll(text, "[size]", size);
    return KvUtils::ReplaceAll(text, "[entry]", o.entry);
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

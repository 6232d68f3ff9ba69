/*
 * Feeds key presses to the input layer from a list of times or at a fixed offset from each floor.
 * A hook at the start of each frame releases the last frame's keys, notices a new controller,
 * gives the start press if asked, and then presses for whatever has come due on the audio clock.
 * It also notes when the end state was first seen, which ended() needs, so ended() turns true only
 * while frames are running.
 */
#include "core/press_script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "core/scr_conductor.h"
#include "core/scr_controller.h"
#include "core/scr_floor.h"
#include "core/scr_level_maker.h"
#include "foundation/gcs.h"
#include "platform/core/time.h"
#include "foundation/kv_constants.h"
#include "platform/audio/audio_engine.h"
#include "platform/core/engine.h"
#include "platform/core/paths.h"
#include "platform/input/input.h"

namespace zt {

using namespace platform;

namespace {

// Presses take turns over a few keys, so that two presses in successive
// frames are two key-downs.
constexpr Key kKeys[] = {Key::Space, Key::Z, Key::X, Key::C, Key::V, Key::B};

// Strips '\r' as well, so files with Windows line ends parse the same.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

}  // namespace

// On failure `out` still holds the times read before the bad line.
bool PressScript::parseTimes(const std::string& text, std::vector<double>& out, std::string& error) {
    out.clear();
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        const std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        char* end = nullptr;
        // strtod sets errno but never clears it, so an old error would reject a good line. The
        // checks below refuse "abc" (nothing read), "1.5x" (text left over), "1e999" (out of
        // range) and "inf" or "nan" (not finite).
        errno = 0;
        const double v = std::strtod(line.c_str(), &end);
        if (errno || end == line.c_str() || *end != '\0' || !std::isfinite(v)) {
            error = "line " + std::to_string(lineNo) + ": '" + line + "' is not a time in seconds";
            return false;
        }
        // beginFrame stops at the first time not yet due, so the list must be in order. Equal
        // times are allowed and give two presses.
        if (!out.empty() && v < out.back()) {
            error = "line " + std::to_string(lineNo) + ": " + line + " comes before the time above it";
            return false;
        }
        out.push_back(v);
    }
    return true;
}

bool PressScript::loadTimes(const std::string& path, std::vector<double>& out, std::string& error) {
    std::string text;
    if (!readFile(path, text)) {
        error = "cannot read " + path;
        return false;
    }
    if (!parseTimes(text, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// The hook captures `this`, which is why the class cannot be copied and the destructor removes the
// hook.
PressScript::PressScript(Config c) : config_(std::move(c)) {
    hook_ = Engine::addHook(FramePhase::BeginFrame, [this] { beginFrame(); });
}

PressScript::~PressScript() {
    Engine::removeHook(hook_);
    // Keys pressed in the last frame would otherwise stay down in the input layer.
    for (int k : releaseNextFrame_) Input::keyEvent(Key(k), false);
}

void PressScript::press() {
    const Key k = kKeys[size_t(keyIndex_)];
    keyIndex_ = (keyIndex_ + 1) % int(std::size(kKeys));
    Input::keyEvent(k, true);
    releaseNextFrame_.push_back(int(k));
}

bool PressScript::ended() const {
    scrController* c = scrController::instance();
    if (!c) return false;
    const States s = c->GetState();
    // The 1e-6 allows for rounding in summed frame times, so a hold of 1.0 is met at 0.9999999.
    if (s != States::Won && s != States::Fail2) return false;
    // The end screen stands a moment before the run stops, so that its last
    // frame (a screenshot) shows what a player reads there.
    return endSeenAt_ >= 0 && Time::unscaledTime() - endSeenAt_ >= config_.holdSeconds - 1e-6;
}

void PressScript::beginFrame() {
    // Releasing before pressing keeps each key down for one frame.
    for (int k : releaseNextFrame_) Input::keyEvent(Key(k), false);
    releaseNextFrame_.clear();

    scrController* ctl = scrController::instance();
    if (!ctl) return;
    if (config_.autoplay) KvC::setAuto(true);
    if (tracked_.get() != ctl) {
        // A new attempt (a reload): the script starts over for it.
        tracked_ = ctl;
        nextTime_ = 0;
        // Floor 0 is where play starts, so its first press is for floor 1; from checkpoint 8 it is
        // for floor 9.
        nextFloor_ = GCS::checkpointNum() + 1;
    }
    if (config_.pressToStart && ctl->waitingForFirstPress && started_.get() != ctl) {
        // Remembering the controller limits this to one start press per attempt, even if it goes
        // on waiting for some frames.
        started_ = ctl;
        press();
        return;
    }

    scrConductor* cond = scrConductor::instance();
    scrLevelMaker* lm = scrLevelMaker::instance();
    if (!cond || !lm || !cond->songScheduled() || ctl->waitingForFirstPress) return;
    const States s = ctl->GetState();
    if (s == States::Won || s == States::Fail2) {
        if (endSeenAt_ < 0) endSeenAt_ = Time::unscaledTime();
    } else {
        endSeenAt_ = -1;
    }
    if (s == States::Start || s == States::Fail || s == States::Fail2 || s == States::Won) return;

    const double now = AudioEngine::dspTime();
    const double p = cond->pitch();
    // The offset is in song seconds, so it is divided by pitch to get clock seconds: 0.5 at pitch
    // 2 is 0.25 s.
    const double zero = cond->dspTimeSong + double(scrConductor::calibration_i()) + cond->addoffset / p;
    if (config_.offsetMs) {
        const double off = *config_.offsetMs / 1000.0;
        // A loop, because a long frame can pass several floors. With offsetMs -20, a floor due at
        // 2.0 s is pressed from 1.98 s.
        while (nextFloor_ < lm->floorCount()) {
            scrFloor* prev = lm->floorAt(nextFloor_ - 1);
            scrFloor* f = lm->floorAt(nextFloor_);
            if (prev && prev->midSpin) {
                ++nextFloor_;
                continue;
            }
            if (now < zero + f->entryTimePitchAdj + off) break;
            press();
            ++fed_;
            ++nextFloor_;
        }
    } else {
        while (nextTime_ < config_.times.size() && now >= zero + config_.times[nextTime_]) {
            press();
            ++fed_;
            ++nextTime_;
        }
    }
}

}  // namespace zt

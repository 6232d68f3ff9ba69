// Scripted play for checks by hand and in CI: presses fed to the input layer at
// chosen times on the audio clock, so that under a fixed frame step the same
// script always gives the same grades. It also presses to start the level
// and keeps auto-play on when asked.
//
// Times: `times` are audio-clock seconds counted from the song's zero (where
// the song position reads 0, the first countdown tick). `offsetMs` presses
// that many milliseconds after each floor's exact time instead (negative is
// early); a floor reached by a midspin takes no press of its own.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace zt {

class scrController;

class PressScript {
public:
    struct Config {
        bool autoplay = false;
        std::vector<double> times;
        std::optional<double> offsetMs;
        bool pressToStart = true;
        // How long the end screen (Won, Fail2) stands before the run ends, in unscaled seconds.
        double holdSeconds = 1.0;
    };

    // One time per line; blank lines and lines starting with '#' are skipped.
    // False with a message naming the line on anything else.
    static bool parseTimes(const std::string& text, std::vector<double>& out, std::string& error);
    static bool loadTimes(const std::string& path, std::vector<double>& out, std::string& error);

    explicit PressScript(Config c);
    ~PressScript();
    PressScript(const PressScript&) = delete;
    PressScript& operator=(const PressScript&) = delete;

    // The current scene's play reached its end (Won, or Fail2 after a fall)
    // and its end screen has stood for `holdSeconds`.
    bool ended() const;
    // Presses fed so far (the start press not included).
    int pressesFed() const { return fed_; }

private:
    void beginFrame();
    void press();

    Config config_;
    int hook_ = 0;
    int fed_ = 0;
    size_t nextTime_ = 0;
    int nextFloor_ = 1;
    int keyIndex_ = 0;
    std::vector<int> releaseNextFrame_;
    double endSeenAt_ = -1;
    platform::Handle<scrController> started_;  // the controller already given its start press
    platform::Handle<scrController> tracked_;
};

}  // namespace zt

/*
 * Turns the argument list into an Options value, or into an error message and no value. One pass
 * from left to right matches each argument against an if chain; an option with a value moves the
 * loop index past it, and numbers go through helpers that accept a string only as a whole. Rules
 * that involve two options are checked after the loop, so they hold in whichever order the options
 * came. The usage text is separate from the parser, so a new option has to be added to both.
 */
#include "app/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace zt::app {

namespace {

// Accepts a string only when strtol consumes it to the end: "12x" stops at the x and is refused.
// The output is written on success alone, so a caller's default survives a failure.
bool toLong(const std::string& s, long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not reset it on success, so a stale value would make
    // a good number fail.
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (errno || *end) return false;
    out = v;
    return true;
}

// Same contract as toLong. strtod also reads "inf" and "nan" without an error, so each caller has
// to refuse those with its own range check.
bool toDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    if (errno || *end) return false;
    out = v;
    return true;
}

// Options a scene reads for itself (test scenes take a path and a tempo).
bool isSceneOption(const std::string& k) { return k == "--path" || k == "--bpm"; }

}  // namespace

std::string usage() {
    return "usage: zentorra [options] [LEVEL_FILE]\n"
           "  --headless            no window and no sound device\n"
           "  --frames N            quit after N frames\n"
           "  --fixed-step SECONDS  advance time by a fixed step per frame, audio clock included\n"
           "  --edit [FILE]         open the level editor on FILE (a new level saved as FILE when it does\n"
           "                        not exist yet), or on a new level\n"
           "  --scene NAME          start in this scene\n"
           "  --speed-trial X       play the level as a speed trial at multiplier X (0.5 to 3)\n"
           "  --screenshot FILE     write the last frame as a PNG\n"
           "  --audio-out FILE      write everything the null audio device mixed as a WAV\n"
           "  --frame-times FILE    write how long each frame took (milliseconds, one frame a line)\n"
           "  --autoplay            let the game press for you\n"
           "  --metronome           click on every beat of a level's song\n"
           "  --benchmark           play the level by itself and search for the largest resolution that\n"
           "                        keeps 45 frames a second; logs the figure it settles on\n"
           "  --presses FILE        press at these times (one per line: audio-clock seconds from the song's\n"
           "                        first countdown tick); prints the result at the end\n"
           "  --press-offset-ms N   press N ms after each floor's exact time (negative is early); prints the\n"
           "                        result at the end\n"
           "  --input FILE          play this script of timed input, one event a line: SECONDS key NAME,\n"
           "                        SECONDS down NAME, SECONDS up NAME, SECONDS click X Y, SECONDS text \"...\",\n"
           "                        SECONDS press X Y, SECONDS move X Y, SECONDS release X Y (a drag),\n"
           "                        SECONDS wheel DY, SECONDS answer PATH, SECONDS quit; with --autoplay or\n"
           "                        --presses, play goes on past a level's end until the script has played out\n"
           "  --size WxH            window size (default 1280x720)\n"
           "  --help                show this text\n";
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like, which is what lets "--press-offset-ms
        // -20" work. Advancing i here makes the loop skip the value; the reference a still names
        // the option itself.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--metronome") {
            o.metronome = true;
        } else if (a == "--benchmark") {
            o.benchmark = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--input") {
            if (!value(o.input)) return std::nullopt;
        } else if (a == "--presses") {
            if (!value(o.presses)) return std::nullopt;
        } else if (a == "--press-offset-ms") {
            if (!value(v)) return std::nullopt;
            double ms = 0;
            // The isfinite test is needed for nan, since abs(nan) > 10000 is false and would let
            // it through.
            if (!toDouble(v, ms) || !std::isfinite(ms) || std::abs(ms) > 10000) {
                error = "--press-offset-ms needs a number of milliseconds between -10000 and 10000, not '" + v + "'";
                return std::nullopt;
            }
            // An offset of 0 still counts as given, because the optional is tested for presence
            // and not for its value.
            o.pressOffsetMs = ms;
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            // Zero frames is accepted; the default of -1, which means no limit, cannot be typed.
            // The number goes straight into the result, which is dropped when the check fails.
            if (!toLong(v, o.frames) || o.frames < 0) {
                error = "--frames needs a whole number of frames, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--fixed-step") {
            if (!value(v)) return std::nullopt;
            // Written as !(x > 0) because a comparison with nan is false: x <= 0 would accept nan,
            // this form refuses it. Infinity fails the upper bound.
            if (!toDouble(v, o.fixedStep) || !(o.fixedStep > 0) || o.fixedStep > 1) {
                error = "--fixed-step needs a number of seconds above 0 and at most 1, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--speed-trial") {
            if (!value(v)) return std::nullopt;
            // The lower bound is negated for nan here too. It also keeps a given multiplier apart
            // from 0, which means no speed trial.
            if (!toDouble(v, o.speedTrial) || !(o.speedTrial >= 0.5) || o.speedTrial > 3) {
                error = "--speed-trial needs a multiplier from 0.5 to 3, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--edit") {
            o.edit = true;
            // The file is optional, so the next argument is taken only when it is not empty and
            // does not start with a dash. In "--edit --headless" the editor opens without a file
            // and --headless is parsed as usual.
            if (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-') o.editFile = args[++i];
        } else if (a == "--scene") {
            if (!value(o.scene)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return std::nullopt;
        } else if (a == "--audio-out") {
            if (!value(o.audioOut)) return std::nullopt;
        } else if (a == "--frame-times") {
            if (!value(o.frameTimes)) return std::nullopt;
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            // For "1920x1080" the x is at index 4, so the parts are "1920" and "1080". The npos
            // test has to come first in the condition below, as npos + 1 wraps to 0 and would
            // parse the whole string as the height.
            size_t x = v.find('x');
            long w = 0, h = 0;
            if (x == std::string::npos || !toLong(v.substr(0, x), w) || !toLong(v.substr(x + 1), h) || w < 64 ||
                h < 64 || w > 16384 || h > 16384) {
                error = "--size needs WIDTHxHEIGHT, not '" + v + "'";
                return std::nullopt;
            }
            // The range check has already limited both to 64 to 16384, so the casts to int lose
            // nothing.
            o.width = int(w);
            o.height = int(h);
        } else if (isSceneOption(a)) {
            if (!value(v)) return std::nullopt;
            // Stored without the dashes and unchecked: "--bpm 120" becomes the pair "bpm" and
            // "120". Repeats are all kept in order, unlike the other options that take a value,
            // where the last one wins.
            o.extra.emplace_back(a.substr(2), v);
        } else if (a.size() > 1 && a[0] == '-') {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        } else if (o.levelFile.empty()) {
            // A lone "-" also arrives here, since the test for unknown options asks for more than
            // one character.
            o.levelFile = a;
        } else {
            error = "only one level file can be given ('" + o.levelFile + "' and '" + a + "')";
            return std::nullopt;
        }
    }
    // Lets the file stand anywhere when editing: "my.level --edit" first lands in levelFile and is
    // moved to editFile here. Clearing levelFile leaves the name in one place; a file in both
    // places is an error.
    if (o.edit && !o.levelFile.empty()) {
        if (o.editFile) {
            error = "only one level file can be given ('" + *o.editFile + "' and '" + o.levelFile + "')";
            return std::nullopt;
        }
        o.editFile = o.levelFile;
        o.levelFile.clear();
    }
    if (!o.presses.empty() && o.pressOffsetMs) {
        error = "--presses and --press-offset-ms cannot be used together";
        return std::nullopt;
    }
    return o;
}

}  // namespace zt::app

/*
 * Turns a level file into the timetable a song is composed to. readLevelPlan checks the JSON, then
 * walks the floors in order to gather speed, twirl direction, tempo changes and checkpoints.
 * holdsBeside adds hold lengths from worlds.json, and computeFloorTimes combines them all with the
 * geometry from layOut, turning each angle between entry and exit into beats and then seconds. The
 * vectors passed between these steps are indexed by floor, so countFloors and layOut have to agree
 * on which characters build one.
 */
#include "level_plan.h"

#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/json/reader.h"

namespace zt::songs {

namespace {

namespace json = zt::platform::json;

// The path maker works in single precision; these are its constants widened.
constexpr double kPi = 3.1415927410125732;
constexpr double k2Pi = 6.2831854820251465;
// Compared with a floor's time in seconds, not with its angle.
constexpr double kZeroTurn = 9.999999974752427e-7;
constexpr double k3HalfPi = 4.71238898038469;  // floor 0's entry angle

constexpr double kLongestSong = 600;  // seconds
constexpr const char* kFloorLetters = "UDLRQEZCthTFGByjHJMN!56789[qWVYAxop";

// fmod keeps the sign of its dividend, so adding a turn lifts negatives: -1.5708 becomes 4.7124.
// The outer fmod brings a sum that reaches k2Pi back to 0, which keeps results in [0, k2Pi).
double mod2Pi(double x) { return std::fmod(std::fmod(x, k2Pi) + k2Pi, k2Pi); }

// Radians clockwise from screen-up of the absolute letters.
bool absoluteRadians(char c, double& r) {
    struct L { char c; double r; };
    static const L table[] = {
        {'R', 1.5707963705062866}, {'p', 1.3089969158172607}, {'J', 1.0471975803375244},
        {'E', 0.7853981852531433}, {'T', 0.5235987901687622}, {'o', 0.2617993950843811},
        {'U', 0.0},                {'q', 6.021385669708252},  {'G', 5.759586334228516},
        {'Q', 5.4977874755859375}, {'H', 5.235987663269043},  {'W', 4.974188327789307},
        {'L', 4.71238899230957},   {'x', 4.450589656829834},  {'N', 4.188790321350098},
        {'Z', 3.9269909858703613}, {'F', 3.665191411972046},  {'V', 3.4033920764923096},
        {'D', 3.1415927410125732}, {'Y', 2.879793167114258},  {'B', 2.6179938316345215},
        {'C', 2.356194496154785},  {'M', 2.094395160675049},  {'A', 1.832595705986023},
    };
    for (const L& l : table)
        if (l.c == c) {
            r = l.r;
            return true;
        }
    // r stays untouched here; layOut then treats c as a midspin or as a letter relative to the
    // entry angle.
    return false;
}

// strchr also matches the terminator, so without the first test a NUL inside the path would count
// as a floor.
bool isFloorLetter(char c) { return c != '\0' && std::strchr(kFloorLetters, c) != nullptr; }

// Both angles are clockwise radians from screen-up. entry points back to the previous floor and
// exit on to the next, so after an "R" (1.5708) the new floor's entry is 4.7124, to the left.
struct Floor {
    double entry = 0, exit = 0;
    bool midspin = false;
};

// Directions of the chain, as the path maker lays it out.
std::vector<Floor> layOut(const std::string& path) {
    std::vector<Floor> floors(1);
    floors[0].entry = 4.71238899230957;
    bool pathTwirled = false;  // "/" in the path string itself, for t and y
    for (size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        // The first character builds a floor whatever it is; countFloors repeats this rule.
        if (i > 0 && !isFloorLetter(c)) {
            if (c == '/') pathTwirled = !pathTwirled;
            continue;
        }
        Floor& last = floors.back();
        double h = 0;
        if (absoluteRadians(c, h)) {
        } else if (c == '!') {
            // Leaving the way it came makes the turn about zero. Narrowing to float can put it a
            // hair to either side, so it may also wrap to almost 2 pi; computeFloorTimes handles
            // both ends.
            h = double(float(last.entry));
            last.midspin = true;
        } else {
            double off = 0;
            switch (c) {
                case '5': off = 1.8849555253982544; break;
                case '6': off = -1.8849555253982544; break;
                case '7': off = 2.243994951248169; break;
                case '8': off = -2.243994951248169; break;
                case '9': off = 3.665191411972046; break;
                case 'h': off = 2.094395160675049; break;
                case 'j': off = -2.094395160675049; break;
                case 't': off = pathTwirled ? -1.0471975803375244 : 1.0471975803375244; break;
                case 'y': off = pathTwirled ? 1.0471975803375244 : -1.0471975803375244; break;
                default: break;  // "[" and any other first character: straight up
            }
            // For a relative letter the offset is itself the clockwise turn: "5" gives 1.885 / pi
            // = 0.6 of a beat, and "6" wraps to 1.4 beats.
            h = (c == '[' || !std::strchr("56789hjty", c)) ? 0.0 : mod2Pi(last.entry + off);
        }
        // Written before the push_back below, which may reallocate the vector and leave last
        // dangling.
        last.exit = h;
        Floor f;
        f.entry = mod2Pi(h + kPi);
        floors.push_back(f);
    }
    // No letter leaves the last floor, so it gets a straight exit; the timing loop stops before
    // using it.
    floors.back().exit = floors.back().entry + kPi;
    return floors;
}

const json::Value* member(const json::Value& obj, const char* key) { return obj.find(key); }

// The holds a built-in level's index lists for it: "<worlds>/<level>/main.qorvan"
// is named "<level>" in "<worlds>/worlds.json". A level no index lists has none.
bool holdsBeside(const std::string& levelPath, int floors, std::vector<int>& holds, std::string* error) {
    namespace fs = std::filesystem;
    holds.assign(size_t(floors), 0);
    const fs::path folder = fs::path(levelPath).parent_path();
    const fs::path index = folder.parent_path() / "worlds.json";
    std::error_code ec;
    // Having no index is normal and leaves all holds at 0.
    if (!fs::exists(index, ec)) return true;
    json::ReadResult read = json::readFile(index.string());
    if (!read.value.isObject()) {
        if (error) *error = index.string() + ": " + (read.problem ? read.problem->describe() : "not an object");
        return false;
    }
    for (const json::Value& entry : read.value["levels"].items()) {
        if (entry["name"].asString() != folder.filename().string()) continue;
        for (const json::Value& h : entry["holds"].items()) {
            const int64_t floor = h["floor"].asInt(-1), length = h["length"].asInt(0);
            // computeFloorTimes adds holds only for floors 1 to floors - 2, so one on floor 0 or
            // the last floor would be lost without a word. The fallbacks -1 and 0 fail here too.
            if (floor <= 0 || floor >= floors - 1 || length < 1 || length > 64) {
                if (error) *error = "worlds.json holds floor " + std::to_string(floor) + " for " + std::to_string(length);
                return false;
            }
            holds[size_t(floor)] = int(length);
        }
    }
    return true;
}

}  // namespace

int countFloors(const std::string& pathData) {
    int n = 1;
    for (size_t i = 0; i < pathData.size(); ++i)
        if (i == 0 || isFloorLetter(pathData[i])) ++n;
    return n;
}

FloorTimes computeFloorTimes(const std::string& pathData, const std::vector<double>& speeds,
                             const std::vector<bool>& ccw, double bpm, int countdownTicks,
                             const std::vector<int>& holds) {
    std::vector<Floor> floors = layOut(pathData);
    const size_t n = floors.size();
    FloorTimes out;
    out.entryTimes.assign(n, 0.0);
    out.midspin.assign(n, false);
    for (size_t k = 0; k < n; ++k) out.midspin[k] = floors[k].midspin;
    // Negated so that a NaN bpm also returns here, with zero times but the midspin flags set.
    if (n <= 1 || !(bpm > 0)) return out;

    auto speedOf = [&](size_t k) { return k < speeds.size() && speeds[k] > 0 ? speeds[k] : 1.0; };
    // A twirl swaps the turn for its complement: entering at 4.7124 and leaving at 0 is 1.5708
    // clockwise, half a beat, but 4.7124 the other way, a beat and a half.
    auto turnOf = [&](size_t k) {
        const bool back = k < ccw.size() && ccw[k];
        return mod2Pi((floors[k].exit - floors[k].entry) * (back ? -1.0 : 1.0));
    };
    const double crotchet = double(60.0f / float(bpm));
    floors[0].entry = k3HalfPi;
    // Floor 0's own turn stands for one countdown tick, hence the minus 1. At 120 bpm and speed 1,
    // four ticks and a first "R" give 0.5 + 3 * 0.5 = 2 s. The other ticks ignore the floor's
    // speed.
    double t = 60.0 / bpm / speedOf(0) * (turnOf(0) / kPi) + crotchet * (countdownTicks - 1);
    out.entryTimes[1] = t;
    for (size_t k = 1; k + 1 < n; ++k) {
        const double s = speedOf(k);
        double e = 60.0 / bpm / s * (turnOf(k) / kPi);
        const double twoBeats = double(float(crotchet * 2.0 / s - 1e-6));
        // A turn of zero and one of a full circle are the same angle, and rounding may land on
        // either side. A midspin then takes no time, while a floor that doubles back, such as
        // floor 1 of "RL", takes the whole two beats.
        if (e <= kZeroTurn || e >= twoBeats) e = floors[k].midspin ? 0.0 : 60.0 / bpm / s * 2.0;
        t += e;
        // Two beats of the level's tempo a hold unit, whatever the floor's speed.
        if (k < holds.size() && holds[k] > 0) t += crotchet * (2 * holds[k]);
        out.entryTimes[k + 1] = t;
    }
    return out;
}

bool readLevelPlan(const std::string& path, LevelPlan& plan, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    json::ReadResult read = json::readFile(path);
    if (!read.value.isObject()) return fail(read.problem ? read.problem->describe() : "not a level object");
    const json::Value& root = read.value;
    const json::Value* settings = member(root, "settings");
    const json::Value* actions = member(root, "actions");
    const json::Value* pathData = member(root, "pathData");
    if (!settings || !settings->isObject()) return fail("no \"settings\" object");
    if (!actions || !actions->isArray()) return fail("no \"actions\" list");
    if (!pathData || !pathData->isString()) return fail("no \"pathData\" text");

    // Failures above leave the caller's plan as it was; those below leave it partly filled.
    plan = LevelPlan{};
    plan.levelPath = path;
    const json::Value& s = *settings;
    plan.songFilename = s["songFilename"].asString();
    plan.artist = s["artist"].asString();
    plan.song = s["song"].asString();
    plan.author = s["author"].asString();
    plan.bpm = s["bpm"].asDouble(100);
    plan.offsetMs = int(s["offset"].asInt(0));
    plan.countdownTicks = int(s["countdownTicks"].asInt(4));
    plan.pitch = int(s["pitch"].asInt(100));
    plan.separateCountdown = s["separateCountdownTime"].asString("Enabled") == "Enabled";
    if (plan.songFilename.empty()) return fail("the level names no song file");
    if (!(plan.bpm > 0) || plan.bpm > 1000) return fail("bpm out of range");
    if (plan.pitch != 100) return fail("songs are composed for pitch 100 only");
    if (plan.countdownTicks < 0 || plan.countdownTicks > 16) return fail("countdown ticks out of range");

    const std::string& letters = pathData->asString();
    const int n = countFloors(letters);
    if (n < 2) return fail("the path has no floor after floor 0");

    // The core events, floor by floor in list order, as the level player applies them.
    auto byFloor = std::vector<std::vector<const json::Value*>>(size_t(n));
    // The stored pointers refer into read.value, so read must outlive byFloor.
    for (const json::Value& a : actions->items()) {
        if (!a.isObject()) return fail("an action is not an object");
        const int64_t floor = a["floor"].asInt(-1);
        if (floor < 0 || floor >= n) return fail("an action lies outside the path");
        byFloor[size_t(floor)].push_back(&a);
    }
    std::vector<double> speeds(size_t(n), 1.0);
    std::vector<bool> ccw(size_t(n), false);
    double speed = 1.0;
    bool back = false;
    plan.tempo.push_back({0.0, plan.bpm});
    std::vector<std::pair<int, double>> bpmChanges;  // floor, new song tempo
    // Speed and direction carry over from floor to floor, and a floor's own events already apply
    // to the turn that leaves it.
    for (int k = 0; k < n; ++k) {
        for (const json::Value* a : byFloor[size_t(k)]) {
            const std::string& type = (*a)["eventType"].asString();
            if (type == "SetSpeed") {
                if ((*a)["speedType"].asString("Bpm") == "Multiplier") {
                    speed *= (*a)["bpmMultiplier"].asDouble(1);
                } else {
                    const double b = (*a)["beatsPerMinute"].asDouble(plan.bpm);
                    // Replaces earlier multipliers instead of stacking on them: at 120 bpm, a
                    // multiplier of 2 followed by a change to 180 gives 1.5, not 3.
                    speed = b / plan.bpm;
                    // Kept by floor for now, since entry times are known only once every speed is.
                    bpmChanges.push_back({k, b});
                }
                if (!(speed > 0)) return fail("a speed change stops the level");
            } else if (type == "Twirl") {
                back = !back;
            } else if (type == "Checkpoint") {
                plan.checkpoints.push_back(k);
            }
        }
        speeds[size_t(k)] = speed;
        ccw[size_t(k)] = back;
    }
    std::string holdError;
    if (!holdsBeside(path, n, plan.holds, &holdError)) return fail(holdError);
    FloorTimes times = computeFloorTimes(letters, speeds, ccw, plan.bpm, plan.countdownTicks, plan.holds);
    plan.entryTimes = std::move(times.entryTimes);
    plan.midspin = std::move(times.midspin);
    plan.speeds = std::move(speeds);
    // A song is held whole in memory while it is made: refuse what no song should be.
    if (!(plan.lastEntryTime() <= kLongestSong)) return fail("the level is longer than ten minutes");
    // The changes were gathered in floor order, so they follow the opening tempo in that order.
    // One on floor 0 shares its time of 0 and comes after it.
    for (auto [floor, b] : bpmChanges) plan.tempo.push_back({plan.entryTimes[size_t(floor)], b});
    return true;
}

}  // namespace zt::songs

// The pieces a built-in level names in worlds.json, as a player meets them:
// one fixture boss level (a straight path to a shipped boss song), each piece
// added to it in turn, shot through the shipped binary and compared with the
// same level without the piece. A set piece on floor 12 (landed at about
// frame 540) shows nothing before its floor and its change after; scenery
// shows throughout, and what moves, moves.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/stage_shots.h"

namespace {

using zt::platform::Texture2D;
using Shot = std::shared_ptr<Texture2D>;

constexpr int kFloor = 12;
const std::string kLowQuality = "\xEF\xBB\xBF{\n\"version\":70,\n\"visualQuality\":10\n}";

// What the case must show.
enum class Check {
    Appears,  // the picture is the plain level's before the floor, and not after
    Moves,    // with the view standing still, it changes where the plain level does not
    Shows,    // scenery: the picture is not the plain level's
};

struct PieceCase {
    const char* name;      // a test name
    const char* scenery;   // worlds.json scenery entries
    const char* pieces;    // set pieces on floor 12 (names, comma separated)
    Check check;
    int before, after;     // frames
    bool lowQuality = false;
    int atLeast = 60;      // pixels of the 320x180 shot
};
void PrintTo(const PieceCase& c, std::ostream* os) { *os << c.name; }

const PieceCase kCases[] = {
    // The view and the ground.
    {"cameraSnap", "", "cameraSnap", Check::Appears, 530, 545},
    {"cameraLeanAhead", "", "cameraLeanAhead", Check::Appears, 530, 600},
    {"groundDusk", "", "groundDusk", Check::Appears, 530, 600, false, 3000},
    // Flashes.
    {"flashWhite", "", "flashWhite", Check::Appears, 530, 552, false, 3000},
    {"flashDim", "", "flashDim", Check::Appears, 530, 600, false, 3000},
    {"flashWarm", "", "flashWarm", Check::Appears, 530, 556, false, 3000},
    // Filters.
    {"glitchStart", "", "glitchStart", Check::Appears, 530, 556},
    {"blizzardIn", "", "blizzardIn", Check::Appears, 530, 620},
    {"blizzardInAtLowQuality", "", "blizzardIn", Check::Appears, 530, 620, true, 3000},
    // Beacons and objects beside the path and in the view.
    {"beaconFadeIn", "", "beaconFadeIn", Check::Appears, 530, 570},
    {"beaconFadeInTimed", "", "beaconFadeInTimed", Check::Appears, 530, 570},
    {"beaconFlashTimed", "", "beaconFlashTimed", Check::Appears, 530, 556},
    {"beaconTint", "", "beaconTint", Check::Moves, 530, 580},
    {"beaconShudder", "", "beaconShudder", Check::Moves, 530, 556, false, 20},
    {"beaconOrbit", "", "beaconOrbit", Check::Moves, 530, 580, false, 20},
    {"crossTurns", "", "crossTurns", Check::Moves, 530, 580, false, 20},
    {"cometPass", "", "cometPass", Check::Appears, 530, 620},
    {"signShow", "", "signShow", Check::Appears, 530, 600},
    // The track.
    {"tileFlash", "", "tileFlash", Check::Appears, 530, 552},
    {"tilesCrumble", "", "tilesCrumble", Check::Appears, 530, 640},
    {"tilesCrumbleAtLowQuality", "", "tilesCrumble", Check::Appears, 530, 600, true},
    {"sceneryRush", R"("scrollingHills")", "sceneryRush", Check::Appears, 530, 640},
    // Scenery.
    {"pressBars", R"("pressBars")", "", Check::Shows, 0, 556},
    {"bassGlow", R"("bassGlow")", "", Check::Moves, 490, 640},
    {"scrollingHills", R"("scrollingHills")", "", Check::Shows, 0, 556},
    {"skyGlow", R"("skyGlow")", "", Check::Shows, 0, 556, false, 3000},
    {"gears", R"("gears")", "", Check::Moves, 490, 640},
    {"flipCards", R"("flipCards")", "", Check::Moves, 490, 640, false, 20},
    {"beatLights", R"("beatLights")", "", Check::Shows, 0, 548, false, 300},
    {"driftingMotes", R"("driftingMotes")", "", Check::Moves, 490, 640, false, 20},
    {"spinningCoins", R"("spinningCoins")", "", Check::Moves, 490, 640, false, 20},
    {"flipbookStars", R"("flipbookStars")", "", Check::Moves, 490, 640, false, 20},
    {"balloons", R"("balloons")", "", Check::Moves, 490, 640, false, 20},
    {"mist", R"("mist")", "", Check::Moves, 490, 640, false, 20},
    {"optionsDots", R"("optionsDots")", "", Check::Moves, 490, 640, false, 20},
    {"lightStream", R"("lightStream")", "", Check::Moves, 490, 640},
    {"confetti", R"("confetti")", "", Check::Shows, 0, 556, false, 20},
    {"volumeAndSpectrumBars", R"("spectrumBarsGold")", "", Check::Moves, 490, 640},
};

// From floor 10 the view stands still over floors 12 to 14.
const char* kStillView =
    R"({ "floor": 10, "eventType": "MoveCamera", "duration": 0, "relativeTo": "Global", "position": [13, 0], "rotation": 0, "zoom": 100, "ease": "Linear", "angleOffset": 0, "eventTag": "" })";

// A long straight path with a speed change at floor 30, with these actions.
std::string level(const std::string& actions, bool still) {
    std::string a = R"({ "floor": 30, "eventType": "SetSpeed", "speedType": "Multiplier", "bpmMultiplier": 2 })";
    if (still) a += std::string(",\n") + kStillView;
    if (!actions.empty()) a += ",\n" + actions;
    return zt::test::stageLevel(std::string(120, 'R'), a, "song.ogg", 108);
}

std::string onFloor(const std::string& names, int floor) {
    std::string out;
    size_t at = 0;
    while (at <= names.size() && !names.empty()) {
        const size_t end = std::min(names.find(',', at), names.size());
        if (!out.empty()) out += ", ";
        out += R"({ "piece": ")" + names.substr(at, end - at) + R"(", "floor": )" + std::to_string(floor) + " }";
        at = end + 1;
    }
    return out;
}

class StagePieces : public ::testing::TestWithParam<PieceCase> {
protected:
    static inline std::map<std::string, Shot> plain_;

    // The level without the piece (with the scenery a set piece acts on) in
    // the same quality and view, at a frame.
    Shot plain(const zt::test::BossFixture& f, const PieceCase& c, int frame) {
        const std::string scenery = *c.pieces ? c.scenery : "";
        const bool still = c.check == Check::Moves;
        const std::string key = std::to_string(frame) + scenery + (c.lowQuality ? "low" : "") + (still ? "still" : "");
        if (!plain_.count(key)) {
            f.write(level("", still), scenery, "");
            plain_[key] = f.shot("plain-" + std::to_string(frame), frame, c.lowQuality ? kLowQuality : "");
        }
        return plain_[key];
    }
};

TEST_P(StagePieces, ShowsAtItsMoment) {
    const PieceCase c = GetParam();
    const zt::test::BossFixture f(std::string("pieces-") + c.name);
    const Shot plainAfter = plain(f, c, c.after);
    const Shot plainBefore = c.before > 0 ? plain(f, c, c.before) : nullptr;
    const std::string save = c.lowQuality ? kLowQuality : "";
    f.write(level("", c.check == Check::Moves), c.scenery, onFloor(c.pieces, kFloor));
    std::string log;
    const Shot after = f.shot("after", c.after, save, &log);
    ASSERT_TRUE(after && plainAfter);
    EXPECT_EQ(log.find("[Error]"), std::string::npos) << log;
    switch (c.check) {
        case Check::Shows:
            EXPECT_GE(zt::test::differingPixels(*after, *plainAfter), c.atLeast);
            break;
        case Check::Appears: {
            const Shot before = f.shot("before", c.before, save);
            ASSERT_TRUE(before && plainBefore);
            EXPECT_LT(zt::test::differingPixels(*before, *plainBefore), 10) << "before its floor";
            EXPECT_GE(zt::test::differingPixels(*after, *plainAfter), c.atLeast) << "after its floor";
            break;
        }
        case Check::Moves: {
            const Shot before = f.shot("before", c.before, save);
            ASSERT_TRUE(before && plainBefore);
            const int moved = zt::test::countPixels(*after, 0, after->height(), [&](int x, int y) {
                return zt::test::colourDistance(plainBefore->getPixel(x, y), plainAfter->getPixel(x, y)) < 0.02f &&
                       zt::test::colourDistance(before->getPixel(x, y), after->getPixel(x, y)) > 0.1f;
            });
            EXPECT_GE(moved, c.atLeast);
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pieces, StagePieces, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

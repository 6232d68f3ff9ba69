// Path strings to floors: directions, positions, twirls, midspins, speeds, the
// end portal; and the letter flips and rotations.
#include <cmath>

#include "rhythm_fixture.h"
#include "support/still_controller.h"

using namespace zt;
using namespace zt::test;

namespace {

// Directions in radians, clockwise from up, each a single-precision value widened to double. The
// digits matter: angles are compared within 1e-12, while pi rounded to float is already about 9e-8
// off.
constexpr double R = 1.5707963705062866, L = 4.71238899230957, U = 0, D = 3.1415927410125732;
// Arriving from the left: the way back is the direction plus pi, not the float 3pi/2.
const double ER = R + D;
// Entry of the floor after a midspin. The midspin's exit is ER rounded to float, so that rounding
// has to be repeated before pi is added: about 4.712 + 3.142 = 7.854, wrapped to 1.571. Unrounded
// ER would miss by about 1e-7.
const double MID_BACK = scrMisc::mod(double(float(ER)) + D, k2Pi);

struct FloorWant {
    double entry, exit;
    float speed;
    bool ccw, midspin;
    FloorIcon icon;
};

struct PathCase {
    const char* path;
    std::vector<FloorWant> floors;  // from floor 1 on
};

// A direction letter adds a floor, while a speed or twirl character after it changes that floor
// and carries on to later ones. In "R%R-R" floor 1 gets 0.25 and floor 2 gets 0.25 x 0.75 =
// 0.1875, which floor 3 keeps. The last floor has no next direction, so it exits straight on at
// entry plus pi, unwrapped: ER + D is about 7.854.
const PathCase kPaths[] = {
    {"RRRR", {{ER, R, 1, false, false, FloorIcon::None}, {ER, R, 1, false, false, FloorIcon::None},
              {ER, R, 1, false, false, FloorIcon::None}, {ER, ER + D, 1, false, false, FloorIcon::None}}},
    {"RU", {{ER, U, 1, false, false, FloorIcon::None}, {D, D + D, 1, false, false, FloorIcon::None}}},
    {"R>RR", {{ER, R, 2, false, false, FloorIcon::Rabbit}, {ER, R, 2, false, false, FloorIcon::None},
              {ER, ER + D, 2, false, false, FloorIcon::None}}},
    {"R>R<R", {{ER, R, 2, false, false, FloorIcon::Rabbit}, {ER, R, 1, false, false, FloorIcon::Snail},
               {ER, ER + D, 1, false, false, FloorIcon::None}}},
    {"R*_R", {{ER, R, 4.0f / 0.75f, false, false, FloorIcon::Rabbit}, {ER, ER + D, 4.0f / 0.75f, false, false, FloorIcon::None}}},
    {"R%R-R", {{ER, R, 0.25f, false, false, FloorIcon::DoubleSnail}, {ER, R, 0.1875f, false, false, FloorIcon::Snail},
               {ER, ER + D, 0.1875f, false, false, FloorIcon::None}}},
    {"R/RR", {{ER, R, 1, true, false, FloorIcon::Swirl}, {ER, R, 1, true, false, FloorIcon::None},
              {ER, ER + D, 1, true, false, FloorIcon::None}}},
    {"R/R/R", {{ER, R, 1, true, false, FloorIcon::Swirl}, {ER, R, 1, false, false, FloorIcon::Swirl},
               {ER, ER + D, 1, false, false, FloorIcon::None}}},
    // Midspin: floor 2 turns back the way it came and floor 3 lies where floor 1 is.
    {"RR!", {{ER, R, 1, false, false, FloorIcon::None}, {ER, double(float(ER)), 1, false, true, FloorIcon::None},
             {MID_BACK, MID_BACK + D, 1, false, false, FloorIcon::None}}},
    // Ignored characters change nothing.
    {"RSXOPR", {{ER, R, 1, false, false, FloorIcon::None}, {ER, ER + D, 1, false, false, FloorIcon::None}}},
};

struct PathMaker : RhythmTest {
    // The path has to be stored before build(), because the scene callback copies it into the path
    // maker during the load.
    void buildPath(const std::string& p) {
        path = p;
        build();
        lm->MakeLevel();
    }
};

}  // namespace

TEST_F(PathMaker, PathStringsBecomeTheirFloors) {
    // One scene serves the whole table: each row swaps leveldata and calls MakeLevel again, so
    // leftovers of the previous row would show up too.
    build();
    for (const auto& c : kPaths) {
        SCOPED_TRACE(c.path);
        lm->leveldata = c.path;
        auto& floors = lm->MakeLevel();
        // Floor 0 is the start and has no row, hence the extra one.
        ASSERT_EQ(floors.size(), c.floors.size() + 1);
        EXPECT_DOUBLE_EQ(floors[0]->entryangle, L);
        EXPECT_TRUE(floors[0]->hasLit);
        for (size_t k = 0; k < c.floors.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "floor " << k + 1);
            const scrFloor& f = *floors[k + 1];
            const FloorWant& w = c.floors[k];
            EXPECT_EQ(f.seqID, int(k + 1));
            EXPECT_NEAR(f.entryangle, w.entry, 1e-12);
            EXPECT_NEAR(f.exitangle, w.exit, 1e-12);
            EXPECT_FLOAT_EQ(f.speed, w.speed);
            EXPECT_EQ(f.isCCW, w.ccw);
            EXPECT_EQ(f.midSpin, w.midspin);
            EXPECT_EQ(f.floorIcon, w.icon);
            EXPECT_EQ(f.isportal, k + 1 == c.floors.size());
        }
    }
}

TEST_F(PathMaker, FloorsLieOneStepApartAlongTheirDirections) {
    // Floors 1 to 5 lie at (1.5, 0), (3, 0), (3, 1.5), (3, 0) and (4.5, 0), so the last R sets off
    // from the spot of floor 2.
    buildPath("RRU!R");
    auto& f = lm->listFloors;
    const float step = 1.5f;  // big tiles
    auto pos = [&](int i) { return f[size_t(i)]->transform().position(); };
    EXPECT_NEAR(pos(1).x, step, 1e-6f);
    EXPECT_NEAR(pos(2).x, 2 * step, 1e-6f);
    EXPECT_NEAR(pos(3).y, step, 1e-6f);
    EXPECT_NEAR(pos(4).y, 0, 1e-6f);  // the midspin comes back
    EXPECT_NEAR(pos(5).x, 3 * step, 1e-6f);
    // The name joins the floor's number and its character. The midspin character gets a floor of
    // its own, but the midSpin flag sits on the floor before it.
    EXPECT_EQ(f[1]->gameObject()->name(), "1/FloorR");
    EXPECT_EQ(f[4]->gameObject()->name(), "4/Floor!");
    EXPECT_TRUE(f[3]->midSpin);
    EXPECT_EQ(f[2]->nextfloor.get(), f[3].get());
    EXPECT_FALSE(f[5]->nextfloor);
}

TEST_F(PathMaker, SmallTilesAreOneUnitApart) {
    path = "RR";
    build();
    test::stillController()->isbigtiles = false;  // built with the scene, which the load would clear
    lm->MakeLevel();
    EXPECT_NEAR(lm->listFloors[2]->transform().position().x, 2.0f, 1e-6f);
}

TEST_F(PathMaker, RelativeLettersTurnFromTheWayBack) {
    // t: 60 degrees clockwise of the way back while the path turns clockwise.
    buildPath("RRt");
    // Copied out because the next MakeLevel replaces the floors. It still holds for the second
    // string, as a twirl on floor 2 leaves that floor's entry alone.
    const double back = lm->listFloors[2]->entryangle;
    EXPECT_NEAR(lm->listFloors[2]->exitangle, scrMisc::mod(back + 1.0471975803375244, k2Pi), 1e-12);
    lm->leveldata = "RR/t";
    lm->MakeLevel();
    EXPECT_NEAR(lm->listFloors[2]->exitangle, scrMisc::mod(back - 1.0471975803375244, k2Pi), 1e-12);
    struct Rel { char letter; double offset; };
    // Offsets are added to floor 1's way back, positive clockwise. Sums past a full turn wrap: for
    // 9, 4.712 + 3.665 = 8.378 becomes 2.094.
    for (Rel r : {Rel{'5', 1.8849555253982544}, Rel{'6', -1.8849555253982544}, Rel{'7', 2.243994951248169},
                  Rel{'8', -2.243994951248169}, Rel{'9', 3.665191411972046}, Rel{'h', 2.094395160675049},
                  Rel{'j', -2.094395160675049}, Rel{'y', -1.0471975803375244}}) {
        lm->leveldata = std::string("R") + r.letter;
        lm->MakeLevel();
        EXPECT_NEAR(lm->listFloors[1]->exitangle, scrMisc::mod(ER + r.offset, k2Pi), 1e-12) << r.letter;
    }
}

TEST_F(PathMaker, EdgeCasesOfTheString) {
    buildPath("");
    ASSERT_EQ(lm->listFloors.size(), 1u);
    EXPECT_DOUBLE_EQ(lm->listFloors[0]->exitangle, L + D);  // floor 0's own way back
    // A leading modifier starts a floor pointing up, with no speed change.
    lm->leveldata = "<RR";
    lm->MakeLevel();
    // Floor 0, the modifier and the two letters: with no letter before it to change, the modifier
    // becomes a floor itself.
    ASSERT_EQ(lm->listFloors.size(), 4u);
    EXPECT_EQ(lm->listFloors[1]->direction, '<');
    EXPECT_DOUBLE_EQ(lm->listFloors[0]->exitangle, 0.0);
    EXPECT_FLOAT_EQ(lm->listFloors[1]->speed, 1.0f);
    // Rebuilding replaces the old floors.
    EXPECT_EQ(platform::GameObject::find("Floor Container")->transform().childCount(), 4);
}

TEST_F(PathMaker, OutsideAGameWorldTheLastFloorIsNoPortal) {
    path = "RR";
    build();
    test::stillController()->gameworld = false;  // built with the scene, which the load would clear
    lm->MakeLevel();
    EXPECT_FALSE(lm->listFloors[2]->isportal);
    EXPECT_EQ(lm->listFloors[2]->levelnumber, 999);
}

TEST(PathLetters, FlipsAndRotations) {
    // Pairs are checked both ways, so flipping twice gives the letter back. The digit pairs swap
    // in both tables because they are relative turns, and a mirror on either axis reverses the
    // sense of a turn.
    const char* hPairs[] = {"Ax", "BF", "CZ", "EQ", "GT", "HJ", "LR", "MN", "VY", "Wp", "oq", "56", "78"};
    for (const char* p : hPairs) {
        EXPECT_EQ(scrLevelMaker::GetHFlippedDirection(p[0]), p[1]) << p;
        EXPECT_EQ(scrLevelMaker::GetHFlippedDirection(p[1]), p[0]) << p;
    }
    const char* vPairs[] = {"Ap", "BT", "CE", "DU", "FG", "HN", "JM", "QZ", "Vq", "Wx", "Yo", "56", "78"};
    for (const char* p : vPairs) {
        EXPECT_EQ(scrLevelMaker::GetVFlippedDirection(p[0]), p[1]) << p;
        EXPECT_EQ(scrLevelMaker::GetVFlippedDirection(p[1]), p[0]) << p;
    }
    EXPECT_EQ(scrLevelMaker::GetHFlippedDirection('R'), 'L');
    EXPECT_EQ(scrLevelMaker::GetVFlippedDirection('R'), 'R');
    EXPECT_EQ(scrLevelMaker::GetRotDirection('E', true), 'C');
    EXPECT_EQ(scrLevelMaker::GetRotDirection('E', false), 'Q');
    EXPECT_EQ(scrLevelMaker::GetRotDirection('U', true), 'R');
    // Characters without a fixed direction survive a rotation unchanged. 5 is left out of the flip
    // check because it flips to 6.
    for (char c : {'t', '9', 'h', 'j', 'y', '!', '>', '5'}) {
        EXPECT_EQ(scrLevelMaker::GetRotDirection(c, true), c);
        if (c != '5') {
            EXPECT_EQ(scrLevelMaker::GetHFlippedDirection(c), c);
        }
    }
    bool exists = true;
    // Degrees here run counterclockwise from the right, unlike the radians above. A relative
    // letter yields 0 with the flag cleared, so the flag has to be read before the angle is used.
    EXPECT_EQ(scrLevelMaker::GetAngleFromFloorCharDirectionWithCheck('Q', exists), 135.0f);
    EXPECT_TRUE(exists);
    EXPECT_EQ(scrLevelMaker::GetAngleFromFloorCharDirectionWithCheck('5', exists), 0.0f);
    EXPECT_FALSE(exists);
}

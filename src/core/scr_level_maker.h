// scrLevelMaker: the path maker. It owns the scene's chain of floors in path
// order and builds it from a path string (one letter per floor for the
// direction from the previous floor, followed by speed and twirl modifiers),
// and turns the chain's geometry into angle lengths and entry times
// (level_maker_times.cpp).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/scr_floor.h"
#include "foundation/qor_base.h"
#include "platform/core/math.h"
#include "platform/render/sprite.h"

namespace zt {

// The tile sprites floors pick by their turn, and the tile colour.
class scrLevelMaker2 : public platform::Component {
public:
    using Sprites = std::vector<std::shared_ptr<platform::Sprite>>;
    bool BigTiles = true;
    Sprites arrStraight, arrBend, arr0, arr15, arr30, arr45, arr60, arr75, arr90, arr105, arr108, arr120, arr128,
        arr135, arr150, arr165, arr180, arrMidspin;
    // Glows of the same turns, drawn under and over the tiles.
    Sprites glowStraight, glowBend, glow0, glow15, glow30, glow45, glow60, glow75, glow90, glow105, glow108, glow120,
        glow128, glow135, glow150, glow165, glow180;
    platform::Color tilecolor = platform::Color::fromBytes(236, 232, 222);

    // Fills the arrays from the project's tile art ("tiles/<style>_<turn>"),
    // sized for a step of `step` world units. Missing sprites leave arrays empty.
    void LoadTileArt(const std::string& style = "standard", float step = 1.5f);

    // The tile sprite array for a turn of `degrees` (whole degrees, 0..180).
    const Sprites& TilesFor(int degrees, bool midspin) const;
    const Sprites& GlowsFor(int degrees) const;
};

class scrLevelMaker : public QorBase {
public:
    static scrLevelMaker* instance();

    // Floor letters: one of these starts a floor; anything else after a letter
    // is a modifier of that floor.
    static constexpr const char* kFloorLetters = "UDLRQEZCthTFGByjHJMN!56789[qWVYAxop";

    std::string floorTemplate = "Floor";  // template instantiated once per floor
    std::vector<platform::Handle<scrFloor>> listFloors;
    std::string leveldata;
    bool isgameworld = true;
    platform::Handle<scrLevelMaker2> lm2;
    bool is3D = false;
    float highestBPM = 0;

    std::vector<platform::Handle<scrFloor>>& MakeLevel();
    // Floors of the current chain the next MakeLevel takes up again in place
    // of new ones: by index in the new chain, the index in the current chain
    // of the floor that stands for it, or -1 for a new floor. Only floors that
    // were neither the first nor the last of the old chain may stand for ones
    // that are neither in the new (a floor sets up its look once it starts),
    // each once, in path order. They are laid out like new floors; the rest
    // of the old chain goes. MakeLevel empties the list.
    std::vector<int> floorsToKeep;
    void CalculateFloorAngleLengths();
    void CalculateFloorEntryTimes();
    // The floor at index i, or nothing.
    scrFloor* floorAt(int i) const;
    int floorCount() const { return int(listFloors.size()); }

    // Degrees counter-clockwise from screen-right for the 24 absolute letters.
    static float GetAngleFromFloorCharDirectionWithCheck(char letter, bool& exists);
    static float GetAngleFromFloorCharDirection(char letter);
    static char GetHFlippedDirection(char letter);
    static char GetVFlippedDirection(char letter);
    static char GetRotDirection(char letter, bool CW);
    // Radians clockwise from screen-up of an absolute letter, as the builder
    // uses them; false for every other character.
    static bool AbsoluteLetterRadians(char letter, double& radians);

    // Floors near the play head do their per-frame and per-beat work and the
    // rest sleep (scrFloor::SetSleeping), so a frame costs the same on a level
    // of any length. The window reaches this many floors behind and ahead of
    // the floor the planets are on; it is wide enough for what a zoomed-out
    // camera shows of a winding path.
    int floorsAwakeBehind = 64;
    int floorsAwakeAhead = 96;
    // Wakes the floors around `seqID` and puts the rest to sleep, touching
    // only the floors that change state. The path maker follows the play
    // controller's floor every frame; the editor may call it after a scrub.
    void SetPlayWindow(int seqID);
    // Every floor awake: edit mode and scenes without a play controller.
    void WakeAllFloors();
    // Runs the starts of floors still waiting for theirs, for a caller that
    // has finished setting the floors up: a long level's first frame after
    // its load then costs what any frame does.
    void StartFloorsNow();
    // The floors awake now, first and last index (the whole list while all are).
    int firstAwakeFloor() const { return awakeFirst_; }
    int lastAwakeFloor() const { return awakeLast_; }

    void awake() override;
    void update() override;

private:
    // Hands the song clock the scene's other per-beat receivers and the awake
    // floors, so a beat visits only those.
    void publishBeatReceivers();

    platform::Handle<platform::GameObject> container_;  // the floors' parent
    int awakeFirst_ = 0, awakeLast_ = -1;
    bool allAwake_ = true;
    bool windowKnown_ = false;  // false: the floors' states are not known (a new list)
    std::vector<platform::Handle<QorBase>> otherBeatReceivers_;
    bool receiversKnown_ = false;
};

}  // namespace zt

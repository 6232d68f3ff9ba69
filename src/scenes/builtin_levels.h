// The built-in levels of the world table, each a scene named by its level.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/qor_base.h"
#include "platform/core/object.h"

namespace zt {
class scrFloor;
}
namespace zt::platform {
class Camera;
}

namespace zt::scenes {

struct BuiltinLevelHold {
    int floor = 0;
    int length = 1;  // the planet circles the floor this many more whole turns
};

// A piece that starts on one floor: when a planet lands there (or, for a
// timed piece, at that floor's time).
struct BuiltinLevelPiece {
    std::string piece;
    int floor = 0;
};

struct BuiltinLevelInfo {
    std::string file;                        // its level file
    std::vector<std::string> scenery;        // pieces its scene shows throughout
    std::vector<BuiltinLevelPiece> setPieces;  // pieces placed on its floors
    // Level files have no hold event: a built-in level's holds are listed
    // beside it and given to its floors before their times are worked out.
    std::vector<BuiltinLevelHold> holds;
};

// "1-1" ... "1-X", "2-1" ..., in the world table's order.
std::vector<std::string> builtinLevelNames();
std::string builtinLevelFile(const std::string& level);
const std::map<std::string, BuiltinLevelInfo>& builtinLevels();

// The pieces the levels name in assets/levels/worlds/worlds.json, each made
// by a builder registered under its name. A level naming a piece that no
// builder makes is reported when its scene is built. Both kinds are added
// once the path is laid and its events applied, before the timeline is
// gathered; fields may be set before the components wake.
class LevelPieceHub;
struct SetPiecePlace {
    scrFloor* floor = nullptr;  // the set piece's floor; none for scenery
    const std::vector<platform::Handle<scrFloor>>* floors = nullptr;  // the whole path
    platform::Camera* camera = nullptr;
    LevelPieceHub* hub = nullptr;
};

// Made with each built-in level's scene, before its path. Scenery along the
// path sleeps with the floors it stands by (awake in the same window round
// the planet's floor), so a frame costs what is near, not the level's length.
// And the song clock learns its beat receivers when the path is laid, before
// the pieces exist: pieces that move on the beat hear it through the hub
// (tagged "Beat"), only while awake.
class LevelPieceHub : public QorBase {
public:
    // `g` sleeps unless the planet is near floor `floor`; `beat`, when given,
    // hears the song's beats while it is awake.
    void keepNear(int floor, platform::GameObject* g, QorBase* beat = nullptr);
    // Hears every beat (a piece that is always in view).
    void hearBeat(QorBase* beat);

    void update() override;
    void OnBeat() override;

    // Pieces kept by floors, and how many of them are awake now.
    size_t nearCount() const { return near_.size(); }
    size_t awakeCount() const { return hi_ - lo_; }

private:
    struct Entry {
        int floor = 0;
        platform::Handle<platform::GameObject> object;
        platform::Handle<QorBase> beat;
    };
    std::vector<Entry> near_;  // by floor
    std::vector<platform::Handle<QorBase>> always_;
    size_t lo_ = 0, hi_ = 0;  // the awake entries
    int seq_ = -1;
    bool sorted_ = false;
};
using PieceBuilder = std::function<void(const SetPiecePlace&)>;
// Scenery: there for the whole level, along its path or in the view.
void registerScenery(const std::string& name, PieceBuilder build);
bool hasScenery(const std::string& name);
// Set pieces and landing effects: on one floor, so a landing piece runs when
// a planet lands there and a timed one (added to the floor's plusEffects) at
// the floor's time.
void registerSetPiece(const std::string& name, PieceBuilder build);
bool hasSetPiece(const std::string& name);

// Registers one scene per built-in level.
void registerBuiltinLevels();

}  // namespace zt::scenes

// The built-in levels of the world table, each a scene named by its level.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zt::scenes {

struct BuiltinLevelInfo {
    std::string file;                     // its level file
    std::vector<std::string> setPieces;  // names of the set pieces its scene shows
};

// "1-1" ... "1-X", "2-1" ..., in the world table's order.
std::vector<std::string> builtinLevelNames();
std::string builtinLevelFile(const std::string& level);
const std::map<std::string, BuiltinLevelInfo>& builtinLevels();

struct LevelSceneParts;

// Set pieces: a builder per name adds its objects to a level's scene (the
// levels name theirs in assets/levels/worlds/worlds.json). A level naming a
// set piece that no builder makes is reported when its scene is built.
using SetPieceBuilder = std::function<void(const LevelSceneParts&)>;
void registerSetPiece(const std::string& name, SetPieceBuilder build);
bool hasSetPiece(const std::string& name);

// Registers one scene per built-in level.
void registerBuiltinLevels();

}  // namespace zt::scenes

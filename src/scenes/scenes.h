// Every scene of the game, registered by name with the scene manager.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace zt::scenes {

void registerAll();

// The scene a plain start opens.
std::string firstScene();

// Values given on the command line for scenes that read them (--path, --bpm).
void setSceneArguments(std::vector<std::pair<std::string, std::string>> args);
const std::string* sceneArgument(const std::string& key);

}  // namespace zt::scenes

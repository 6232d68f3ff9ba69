// The game's process: options in, frame loop, exit status out.
#pragma once
#include <string>
#include <vector>

namespace zt::app {

// Exit status: 0 on success, 1 on a failure during the run, 2 on a bad command line.
int run(const std::vector<std::string>& args);

}  // namespace zt::app

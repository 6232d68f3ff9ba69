// The composition root: installGame() fills every service slot of the game
// once, layer by layer (foundation, core, effects, levels, scenes), and
// registers the scenes. The app calls it once at start; tests and benchmarks
// that need the game's services call the same function (calling it again
// puts back every slot a test replaced).
#pragma once

namespace zt {

// The slots the scene layer fills: which scene controllers exist, the
// editor's caption and the error report.
void installScenes();

void installGame();

}  // namespace zt

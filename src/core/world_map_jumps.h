// Jumps of the desktop world map: the planet moves straight to a world's
// portal (its jump position in the world table), to the home spot or to the
// crown gems, with the camera following. The level select on phones has its
// own selection and ignores them.
#pragma once
#include <string>

namespace zt {

class scrController;

class WorldMapJumps {
public:
    // Keys: 0 home, 1 to 7 worlds (1 to 6 the lower row's 7 to 12 when the
    // planet is there), 50 and 51 the crown gems.
    static void JumpWithKey(scrController& c, int key);
    static void JumpToWorldPortal(scrController& c, const std::string& world, bool instant, bool wipeFirst);
    static void GoToCheatIsland(scrController& c) { JumpWithKey(c, 51); }
    // The world a key chooses at the planet's position; empty for home or an ignored key.
    static std::string WorldForKey(int key, float planetX, float planetY, bool& wipeFirst, bool& ignored);
};

}  // namespace zt

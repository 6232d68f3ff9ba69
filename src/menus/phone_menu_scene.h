// The level select's scene "scnMobileMenu", built in code.
#pragma once
#include <string>

namespace zt {

// Call inside a scene builder: the components wake when the build ends.
void buildPhoneMenuScene();

// The road's second song, faded in by its speed floor.
std::string menuRushLayerPath();

// The song the level select plays in Halloween week.
std::string halloweenMenuMusicPath();

}  // namespace zt

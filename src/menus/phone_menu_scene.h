// The level select's scene "scnMobileMenu", built in code.
#pragma once

namespace zt {

// Call inside a scene builder: the components wake when the build ends.
void buildPhoneMenuScene();

}  // namespace zt

// Builds a scene's in-level interface: the HUD canvas with its texts, the
// difficulty selector, and the full-screen transition panel on a canvas of
// its own above every other one. Level scenes, menus and the small scenes
// between them call it from their builders.
#pragma once

namespace zt {

class scrUIController;

struct InterfaceOptions {
    // The HUD texts and the components that fill them (levels want them;
    // the splash and the loading-free scenes only need the panel).
    bool hud = true;
    // The screen starts covered and is uncovered as the scene opens.
    bool wipeInOnStart = true;
};

// Call inside a scene builder: the components wake when the build ends.
scrUIController* BuildInLevelInterface(const InterfaceOptions& options = {});

}  // namespace zt

// Portal travel: how the play controller moves the player between scenes.
// Every move out of a level, and every entry into one from a menu, goes
// through Action with a destination code: it picks the next scene, adjusts
// the speed-trial state and starts the wipe after which the loading scene
// opens GCS::sceneToLoad. A controller travels once; later requests in the
// same scene do nothing.
//
// These are the controller's travel operations, kept beside it so the
// controller's own files stay about play.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/scr_ui_controller.h"

namespace zt {

class scrController;

class PortalTravel {
public:
    // Destination -999 uses the controller's stored portalDestination; any
    // other code is stored into it first.
    static void Action(scrController& c, int forceDestination);
    // Starts the move to GCS::sceneToLoad: a wipe to black, then the loading
    // scene (at once in the low-spec build). A scene without an interface
    // goes to the loading scene without a wipe.
    static void StartLoadingScene(WipeDirection direction);
    // Back to the level select (the custom-level select after custom levels).
    static void QuitToMainMenu();
    // Open level files in the play-and-edit scene in standalone level mode.
    static void LoadCustomLevel(const std::string& levelPath);
    static void LoadCustomWorld(const std::string& levelPath);
    // The files of a world: "sub1.qorvan", "sub2.qorvan" ... beside the given
    // file up to the first missing number, then the file itself.
    static std::vector<std::string> WorldPaths(const std::string& levelPath, bool excludeMain = false,
                                               bool forceSubPrefix = true);

    static void GoToNextLevel(scrController& c);
    static void GoToPrevLevel(scrController& c);
    static void SkipLevel(scrController& c) { Action(c, -999); }

    // Settings: the hidden level opened by the argument "?", and the store
    // page of KvSteamPage with the way it is opened (replaced in tests).
    static inline std::string hiddenLevelScene = "XH-X";
    static inline std::string storePageUrl = "https://zentorra.example.org/store";
    static inline Service<void(const std::string& url)> openStorePage{"core.openStorePage"};

private:
    static void EndOfLevel(scrController& c);
};

}  // namespace zt

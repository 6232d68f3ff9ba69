// The play side of a level scene: the two planets with their ring, the play
// controller with its results, overload bar and d-pad checker, the follow
// camera on the scene's camera, and the templates of the hit labels and miss
// markers. A level scene builds its floors and song clock, then calls
// buildPlayRig; the controller takes it from there.
#pragma once
#include <string>

namespace zt::platform {
class Camera;
class GameObject;
class TextMesh;
}  // namespace zt::platform

namespace zt {

class scrController;
class scrPlanet;
class scrCamera;

// Registers the "HitText", "MissIndicator" and "LetterPress" templates (installCore does).
void registerPlayTemplates();

// A world text centred on its object, in the default font at `fontSize`
// pixels, a tenth of a unit per pixel.
platform::TextMesh* AddWorldLabel(platform::GameObject* go, int fontSize);

struct PlayRigOptions {
    bool gameworld = true;
    bool isbigtiles = true;
    bool isbosslevel = false;
    bool forceNoCountdown = false;
    // The camera to follow with; when empty the scene's main camera (or a new one).
    platform::Camera* camera = nullptr;
};

struct PlayRig {
    scrController* controller = nullptr;
    scrPlanet* red = nullptr;
    scrPlanet* blue = nullptr;
    scrCamera* camera = nullptr;
};

// Call inside a scene builder (or a BuildScope): the components wake when the
// build ends, with the values set here.
PlayRig buildPlayRig(const PlayRigOptions& options = {});

}  // namespace zt

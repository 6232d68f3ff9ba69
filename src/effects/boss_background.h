// The backdrop of a boss level: "BG", slowly turning rings behind a row of
// swinging lanterns, and "BG Lofi", one still picture that stands in for it
// below High visual quality (the play controller picks one when it wakes).
#pragma once

namespace zt {

namespace platform {
class Camera;
}
class scrController;

// Call inside the scene builder: both backdrops hang from the camera, hidden
// until the controller (given them as its background and lofiBackground)
// shows one.
void BuildBossBackground(platform::Camera& camera, scrController& controller);

}  // namespace zt

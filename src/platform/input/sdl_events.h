// Feeds SDL window events into Input.
#pragma once

union SDL_Event;

namespace zt::platform {

// Returns false for events that are not input (the caller handles those).
// The screen size turns touches into pixels, and SDL's top-left pixel origin into Input's bottom-left one.
bool feedSdlEvent(const SDL_Event& e, int screenWidth, int screenHeight);

}  // namespace zt::platform

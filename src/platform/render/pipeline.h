// The frame's drawing: every camera in depth order (each through its image
// passes), then the screen overlays, then requested captures. Display runs it
// in the Render phase of the frame loop and presents after it.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zt::platform {

class Camera;
class Texture2D;

class RenderPipeline {
public:
    static void renderFrame();
    static void renderCamera(Camera& camera);
    static int64_t framesRendered();

    struct Stats {
        int cameras = 0;
        int renderersDrawn = 0;
        int imagePasses = 0;
        int drawCalls = 0;
    };
    static const Stats& lastFrameStats();
};

class ScreenCapture {
public:
    using Done = std::function<void(bool ok, const std::string& error)>;
    // Writes the next rendered frame (after overlays) to a PNG file, atomically.
    static void captureScreenshot(const std::string& path, Done done = {});
    // The screen as it is now (between drawing and presenting); empty without GL.
    static std::shared_ptr<Texture2D> captureScreenshotAsTexture();
    // Runs pending captures (called by the pipeline at the end of a frame).
    static void flushPending();
    static bool hasPending();
};

}  // namespace zt::platform

// Display backends: a window (SDL2 + GL 3.3 core), offscreen (SDL's "offscreen"
// video driver over EGL: same GL, no display) and null (no GL at all, for logic
// tests). Display opens one and plugs the renderer into the frame loop;
// Screen is the game's view of its size and modes.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;

namespace zt::platform {

enum class DisplayKind { Null, Offscreen, Window };

struct DisplayMode {
    int width = 0, height = 0, refreshRate = 0;
    bool operator==(const DisplayMode&) const = default;
};

struct DisplayOptions {
    int width = 1280, height = 720;
    bool fullScreen = false;
    bool resizable = true;
    std::string title = "Zentorra";
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    virtual DisplayKind kind() const = 0;
    virtual bool hasGL() const = 0;
    // Drawable size in pixels.
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual bool setResolution(int width, int height, bool fullScreen) = 0;
    virtual bool fullScreen() const = 0;
    virtual void setVSync(int count) {}
    // The GL framebuffer that counts as the screen (0 for a window).
    virtual unsigned screenFramebuffer() const { return 0; }
    virtual void present() {}
    virtual void pumpEvents(const std::function<void(const SDL_Event&)>& handler) {}
    virtual std::vector<DisplayMode> displayModes() const;
    virtual DisplayMode currentDisplayMode() const;

    static std::unique_ptr<RenderDevice> create(DisplayKind kind, const DisplayOptions& options,
                                                std::string* error = nullptr);
};

class Display {
public:
    // Opens a device (closing any open one), installs the texture and sprite
    // loaders and the frame-loop hooks: events and vsync at the start of a
    // frame, drawing and presenting in the Render phase. On failure the
    // previous state is kept and false returned.
    static bool open(DisplayKind kind, const DisplayOptions& options = {}, std::string* error = nullptr);
    static void close();
    static bool isOpen();
    // The open device; a null device of 1280x720 when none is open.
    static RenderDevice& device();
    static DisplayKind kind() { return device().kind(); }

    // Receives every SDL event of the window (after the display has seen
    // resizes). Without a handler a quit event asks the engine to quit.
    using EventHandler = std::function<void(const SDL_Event&)>;
    static void setEventHandler(EventHandler handler);
    // Draw and present without the frame loop (tools, tests).
    static void renderNow();
};

class Screen {
public:
    static int width();
    static int height();
    static bool setResolution(int width, int height, bool fullScreen);
    static bool fullScreen();
    static void setFullScreen(bool on);
    // The display's modes, smallest first, and the current one.
    static std::vector<DisplayMode> resolutions();
    static DisplayMode currentResolution();
    // The main display's refresh rates in hertz, each once, highest first.
    static std::vector<int> refreshRates();
    // The main display's desktop mode (its size in pixels); without a video
    // system, the open device's own size.
    static DisplayMode desktopMode();
};

}  // namespace zt::platform

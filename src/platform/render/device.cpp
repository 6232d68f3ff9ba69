/*
 * Provides the surface that frames are drawn to, as an SDL window, an offscreen framebuffer or a
 * plain size without GL, and drives it from the engine's frame loop. Opening a display creates the
 * device and installs two hooks: one applies vsync and pumps events at the start of a frame, the
 * other renders and presents. One shared state holds the device, the hooks and the event handler.
 * The screen functions ask the current device, or a fixed-size fallback while none is open, so
 * they can be called at any time.
 */
#include "platform/render/device.h"

#include <SDL.h>

#include <algorithm>
#include <tuple>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/gl.h"
#include "platform/render/graphics.h"
#include "platform/render/pipeline.h"
#include "platform/render/render_texture.h"
#include "platform/render/sprite.h"

namespace zt::platform {

namespace {

std::vector<DisplayMode> fallbackModes() {
    return {{640, 360, 60}, {1280, 720, 60}, {1600, 900, 60}, {1920, 1080, 60}};
}

// Remembers a size and a full-screen flag and draws nothing. The constructor raises sizes below 1
// to 1, while setResolution refuses them and keeps the old size.
class NullDevice : public RenderDevice {
public:
    NullDevice(int w, int h, bool fs) : w_(std::max(1, w)), h_(std::max(1, h)), fs_(fs) {}
    DisplayKind kind() const override { return DisplayKind::Null; }
    bool hasGL() const override { return false; }
    int width() const override { return w_; }
    int height() const override { return h_; }
    bool setResolution(int w, int h, bool fs) override {
        if (w <= 0 || h <= 0) return false;
        w_ = w;
        h_ = h;
        fs_ = fs;
        return true;
    }
    bool fullScreen() const override { return fs_; }

private:
    int w_, h_;
    bool fs_;
};

// Window and offscreen share everything but where "the screen" is: a window
// draws to its back buffer; offscreen draws to a framebuffer of the requested
// size behind a 1x1 surface, so resolution changes need no new surface.
class SdlDevice : public RenderDevice {
public:
    // GL objects must go while their context still exists. screen_ is therefore reset by hand: as
    // a member it would otherwise be destroyed after this body, when the context is already gone.
    // Each step checks what was acquired, because this also runs after an open() that failed
    // halfway.
    ~SdlDevice() override {
        if (ctx_) {
            RenderTexture::clearPool();
            Graphics::releaseGL();
            screen_.reset();
            gl::setActive(false);
            SDL_GL_DeleteContext(ctx_);
        }
        if (win_) SDL_DestroyWindow(win_);
        if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // On failure err is filled and whatever was acquired so far stays in the members for the
    // destructor to release.
    bool open(DisplayKind kind, const DisplayOptions& o, std::string& err) {
        kind_ = kind;
        // SDL picks its video driver during initialisation, so the hint has to come first.
        if (kind == DisplayKind::Offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            err = std::string("cannot start SDL video: ") + SDL_GetError();
            return false;
        }
        videoInit_ = true;
        // Context attributes take effect only if set before the window and context are created.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        Uint32 flags = SDL_WINDOW_OPENGL;
        int w = std::max(1, o.width), h = std::max(1, o.height);
        if (kind == DisplayKind::Window) {
            flags |= SDL_WINDOW_ALLOW_HIGHDPI;
            if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
            if (o.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
            win_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        } else {
            // The window exists only to carry the context; the requested size goes to the
            // framebuffer created below.
            win_ = SDL_CreateWindow(o.title.c_str(), 0, 0, 1, 1, flags | SDL_WINDOW_HIDDEN);
        }
        if (!win_) {
            err = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        ctx_ = SDL_GL_CreateContext(win_);
        if (!ctx_) {
            err = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
            return false;
        }
        SDL_GL_MakeCurrent(win_, ctx_);
        const char* missing = nullptr;
        // Needs the context made current above, and must succeed before any GL call such as the
        // version query below.
        if (!gl::load(&missing)) {
            err = std::string("OpenGL entry point missing: ") + (missing ? missing : "?");
            return false;
        }
        gl::setActive(true);
        Log::info(std::string("OpenGL ") + reinterpret_cast<const char*>(gl::GetString(GL_VERSION)) + " (" +
                  reinterpret_cast<const char*>(gl::GetString(GL_RENDERER)) + ")");
        fs_ = o.fullScreen;
        if (kind == DisplayKind::Offscreen) {
            screen_ = std::make_unique<RenderTexture>(w, h);
            screen_->setName("offscreen screen");
            if (!screen_->create()) {
                err = "cannot create the offscreen framebuffer";
                return false;
            }
        } else {
            updateSize();
        }
        return true;
    }

    DisplayKind kind() const override { return kind_; }
    bool hasGL() const override { return ctx_ != nullptr; }
    int width() const override { return screen_ ? screen_->width() : w_; }
    int height() const override { return screen_ ? screen_->height() : h_; }
    // Framebuffer 0 is the window's own back buffer. Offscreen, create() is called before the
    // framebuffer is handed out.
    unsigned screenFramebuffer() const override {
        if (screen_) {
            screen_->create();
            return screen_->framebuffer();
        }
        return 0;
    }

    // Offscreen only the texture is resized. In a window, full screen takes the desktop's size, so
    // w and h matter only when windowed, and full screen is left before the size is set. The size
    // is then read back in pixels: on a display with a scale of 2, asking for 1280 can give a
    // width() of 2560.
    bool setResolution(int w, int h, bool fs) override {
        if (w <= 0 || h <= 0) return false;
        if (screen_) {
            screen_->resize(w, h);
            fs_ = fs;
            return screen_->create();
        }
        if (fs != fs_) SDL_SetWindowFullscreen(win_, fs ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        fs_ = fs;
        if (!fs) SDL_SetWindowSize(win_, w, h);
        updateSize();
        return true;
    }
    bool fullScreen() const override { return fs_; }

    void setVSync(int count) override {
        if (kind_ != DisplayKind::Window) return;
        // A count the driver refuses falls back to syncing every frame.
        if (count > 0) {
            if (SDL_GL_SetSwapInterval(count) != 0) SDL_GL_SetSwapInterval(1);
        } else {
            SDL_GL_SetSwapInterval(0);
        }
    }

    void present() override {
        if (kind_ == DisplayKind::Window) SDL_GL_SwapWindow(win_);
        else gl::Finish();  // keeps frame timing honest without a swap
    }

    void pumpEvents(const std::function<void(const SDL_Event&)>& handler) override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // The stored size is refreshed before the handler runs, so a handler asking for the
            // screen size gets the new one.
            if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                              e.window.event == SDL_WINDOWEVENT_RESIZED))
                updateSize();
            // An installed handler receives the quit event too and must act on it itself; the
            // engine is asked to quit here only when there is none.
            if (handler) handler(e);
            else if (e.type == SDL_QUIT) Engine::requestQuit();
        }
    }

    // Lists the first display's modes in ascending order. SDL can report the same size and rate
    // several times with different pixel formats, hence the duplicate check. An error gives a
    // negative count, which skips the loop and ends in the fallback list.
    std::vector<DisplayMode> displayModes() const override {
        std::vector<DisplayMode> out;
        int n = SDL_GetNumDisplayModes(0);
        for (int i = 0; i < n; ++i) {
            SDL_DisplayMode m;
            if (SDL_GetDisplayMode(0, i, &m) == 0) {
                DisplayMode d{m.w, m.h, m.refresh_rate};
                if (std::find(out.begin(), out.end(), d) == out.end()) out.push_back(d);
            }
        }
        if (out.empty()) return RenderDevice::displayModes();
        std::sort(out.begin(), out.end(), [](auto& a, auto& b) {
            return std::tie(a.width, a.height, a.refreshRate) < std::tie(b.width, b.height, b.refreshRate);
        });
        return out;
    }
    // Offscreen, the answer is the framebuffer's own size at 60 Hz, not the mode of a monitor.
    DisplayMode currentDisplayMode() const override {
        SDL_DisplayMode m;
        if (kind_ == DisplayKind::Window && SDL_GetCurrentDisplayMode(0, &m) == 0) return {m.w, m.h, m.refresh_rate};
        return RenderDevice::currentDisplayMode();
    }

private:
    // Uses the drawable size, which on high-DPI displays differs from the window size. The minimum
    // of 1 keeps later divisions by width or height away from zero.
    void updateSize() {
        if (win_) SDL_GL_GetDrawableSize(win_, &w_, &h_);
        w_ = std::max(1, w_);
        h_ = std::max(1, h_);
    }
    DisplayKind kind_ = DisplayKind::Window;
    SDL_Window* win_ = nullptr;
    SDL_GLContext ctx_ = nullptr;
    bool videoInit_ = false;
    bool fs_ = false;
    int w_ = 1, h_ = 1;
    std::unique_ptr<RenderTexture> screen_;
};

// A hook value of 0 means not installed. appliedVSync of -1 means nothing has been applied yet, so
// a count of 0 is still passed on in the first frame.
struct DisplayState {
    std::unique_ptr<RenderDevice> device;
    NullDevice fallback{1280, 720, false};
    Display::EventHandler handler;
    int beginHook = 0, renderHook = 0;
    int appliedVSync = -1;
};
DisplayState& state() {
    static DisplayState s;
    return s;
}

// Compares the wanted vsync count with the last applied one, so the driver is called only on a
// change.
void beginFrame() {
    DisplayState& s = state();
    if (!s.device) return;
    if (Time::vSyncCount() != s.appliedVSync) {
        s.appliedVSync = Time::vSyncCount();
        s.device->setVSync(s.appliedVSync);
    }
    s.device->pumpEvents(s.handler);
}

}  // namespace

std::vector<DisplayMode> RenderDevice::displayModes() const { return fallbackModes(); }
DisplayMode RenderDevice::currentDisplayMode() const { return {width(), height(), 60}; }

// Returns null on failure and writes the error only then; the half-opened device is destroyed on
// the way out. The null kind has no step that can fail.
std::unique_ptr<RenderDevice> RenderDevice::create(DisplayKind kind, const DisplayOptions& o, std::string* error) {
    if (kind == DisplayKind::Null) return std::make_unique<NullDevice>(o.width, o.height, o.fullScreen);
    auto d = std::make_unique<SdlDevice>();
    std::string err;
    if (!d->open(kind, o, err)) {
        if (error) *error = err;
        return nullptr;
    }
    return d;
}

bool Display::open(DisplayKind kind, const DisplayOptions& o, std::string* error) {
    DisplayState& s = state();
    // One GL context at a time: the old one goes before the new one is made.
    close();
    // If this fails the previous display is already closed, and the fallback device answers until
    // another open succeeds.
    auto d = RenderDevice::create(kind, o, error);
    if (!d) return false;
    s.device = std::move(d);
    // The new device has had no vsync setting yet, so the first frame must apply it even if the
    // count is unchanged.
    s.appliedVSync = -1;
    installRenderResourceLoaders();
    s.beginHook = Engine::addHook(FramePhase::BeginFrame, beginFrame);
    s.renderHook = Engine::addHook(FramePhase::Render, [] { Display::renderNow(); });
    return true;
}

// Hooks go before the device they use. Clearing their ids makes a second call harmless, which
// open() relies on when nothing was open.
void Display::close() {
    DisplayState& s = state();
    if (s.beginHook) Engine::removeHook(s.beginHook);
    if (s.renderHook) Engine::removeHook(s.renderHook);
    s.beginHook = s.renderHook = 0;
    s.device.reset();
}

bool Display::isOpen() { return state().device != nullptr; }
// The reference is good only until the next open() or close(), so fetch it anew instead of keeping
// it.
RenderDevice& Display::device() {
    DisplayState& s = state();
    return s.device ? *s.device : s.fallback;
}
void Display::setEventHandler(EventHandler h) { state().handler = std::move(h); }

void Display::renderNow() {
    RenderPipeline::renderFrame();
    device().present();
}

int Screen::width() { return Display::device().width(); }
int Screen::height() { return Display::device().height(); }
bool Screen::setResolution(int w, int h, bool fs) { return Display::device().setResolution(w, h, fs); }
bool Screen::fullScreen() { return Display::device().fullScreen(); }
void Screen::setFullScreen(bool on) { Display::device().setResolution(width(), height(), on); }
std::vector<DisplayMode> Screen::resolutions() { return Display::device().displayModes(); }
DisplayMode Screen::currentResolution() { return Display::device().currentDisplayMode(); }

// Drops unknown rates (0) and repeats, then sorts through reverse iterators to get the highest
// first: 60, 144, 60, 0 becomes 144, 60.
std::vector<int> Screen::refreshRates() {
    std::vector<int> rates;
    for (const DisplayMode& m : resolutions())
        if (m.refreshRate > 0 && std::find(rates.begin(), rates.end(), m.refreshRate) == rates.end())
            rates.push_back(m.refreshRate);
    std::sort(rates.rbegin(), rates.rend());
    return rates;
}

// Asks SDL only while its video part is running; otherwise, or if the query fails, the current
// device's mode stands in.
DisplayMode Screen::desktopMode() {
    SDL_DisplayMode m;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &m) == 0) return {m.w, m.h, m.refresh_rate};
    return Display::device().currentDisplayMode();
}

}  // namespace zt::platform

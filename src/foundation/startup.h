// QorStartup: the game's one-time initialisation, run by the first component
// that can open a scene (QorBase::Startup), whichever scene that is.
#pragma once
#include <functional>
#include <string>

#include "platform/core/log.h"
#include "platform/core/object.h"

namespace zt {

class ErrorCanvas;

class QorStartup {
public:
    static bool startup() { return startup_; }
    // How many times the sequence has begun in this process (1 after start-up).
    static int runs() { return runs_; }
    static ErrorCanvas* errorCanvas();

    static void Startup();

    // The log hook: errors, assertions and exceptions open the error panel.
    static void LogMessageReceived(const std::string& logString, const std::string& stackTrace,
                                   platform::LogType type);
    static void InstallLogHook();
    // The phone menu calls this when it first starts.
    static void RemoveLogHook();
    static bool logHookInstalled() { return hook_ != 0; }

    // The steps, in their order.
    static void SetBuildDate();
    static void SetLocale();
    static void GetPlatform();
    static void FixResolution();
    static void SetupLevelEventsInfo();
    static void SetSettings();
    static void LoadCalibration();
    static void LoadLevelEventSprites();

    // Forgets that start-up ran and closes the panel, so a test can run it again.
    static void ResetForTesting();

private:
    static inline bool startup_ = false;
    static inline int runs_ = 0;
    static inline int hook_ = 0;
    static inline platform::Handle<ErrorCanvas> errorCanvas_;
};

}  // namespace zt

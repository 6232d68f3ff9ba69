#include "foundation/foundation_setup.h"

#include "foundation/calibration_preset.h"
#include "foundation/persistence.h"
#include "foundation/platform_bridges.h"
#include "foundation/player_notice.h"
#include "platform/core/engine.h"
#include "platform/audio/audio_engine.h"

namespace zt {

void installFoundation() {
    QorvanToolsAndroid::deviceNameSource = [] { return platform::AudioEngine::defaultOutputName(); };
    CalibrationPresets::outputSource = [] { return QorvanToolsAndroid::CurrentOutput(); };
    // The desktop build has no web page to call into.
    scrKongAPI::pageCall = [](const std::string&, const std::string&, int) {};
    // Settings and progress reach the disk soon after they change, not only at exit.
    static int saveHook = 0;
    if (!saveHook) saveHook = platform::Engine::addHook(platform::FramePhase::EndFrame, [] {
        Persistence::SaveChanges();
        PlayerNotice::ShowWaiting();
    });
}

}  // namespace zt

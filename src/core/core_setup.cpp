#include "core/core_setup.h"

#include "core/ffx_base.h"
#include "core/scr_conductor.h"
#include "core/scr_floor.h"
#include "core/scr_level_maker.h"
#include "core/scr_vfx.h"
#include "foundation/scene_singleton.h"
#include "platform/core/scene.h"

namespace zt {

void installCore() {
    static bool done = false;
    if (done) return;
    done = true;
    installSceneSingleton<scrConductor>();
    installSceneSingleton<scrLevelMaker>();
    installSceneSingleton<scrVfx>();
    installSceneSingleton<scrVfxPlus>();
    if (!platform::Templates::has("Floor"))
        platform::Templates::registerTemplate("Floor", [](platform::Transform* parent) {
            return scrFloor::MakeTemplateObject(parent);
        });
}

}  // namespace zt

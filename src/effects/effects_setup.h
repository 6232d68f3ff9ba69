// Makes the floor effects' scene singletons findable and registers their templates.
#pragma once

namespace zt {

void installEffects();

}  // namespace zt

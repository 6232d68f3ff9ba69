// GLSL of the camera filters, the bloom and the hall of mirrors. Each filter is
// a one-pass image shader reading "_MainTex" and its strength from "_Param";
// animated looks read _Time.y, which follows the game clock (fixed step in
// headless runs, so screenshots repeat).
#pragma once
#include <memory>

#include "foundation/level_enums.h"

namespace zt::platform { class Shader; }

namespace zt {

// The filter's shader, made and registered ("Hidden/Filter/<kind>") on first use.
std::shared_ptr<platform::Shader> filterShader(Filter kind);

// Five passes: 0 blur step, 1 last blur step weighted by _Param2, 2 threshold,
// 3 additive composite, 4 screen composite.
std::shared_ptr<platform::Shader> videoBloomShader();

// Keeps "_History" where the new picture shows only the clear colour "_BgColor".
std::shared_ptr<platform::Shader> hallOfMirrorsShader();

}  // namespace zt

// Fills the slots the rhythm core provides (what the foundation reads of the
// play controller, the scene loads, restarts and store page) and registers the
// core's templates. Called by installGame, after installFoundation.
#pragma once

namespace zt {

void installCore();

}  // namespace zt

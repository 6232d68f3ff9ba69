// Kept in its own file: a program that never starts the game (a test of one
// service) need not link the start-up sequence.
#include "foundation/qor_base.h"

namespace zt {

void QorBase::Startup() { RunQorStartup(); }

}  // namespace zt

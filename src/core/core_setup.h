// Makes the rhythm core's controllers findable by type and registers its
// templates. Safe to call any number of times; every core controller calls it
// when it wakes.
#pragma once

namespace zt {

void installCore();

}  // namespace zt

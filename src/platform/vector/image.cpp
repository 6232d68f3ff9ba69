/*
 * Tests whether an image holds only greys, ignoring fully transparent pixels.
 */
#include "platform/vector/image.h"

namespace zt::platform::vec {

bool Image::isGrey() const {
    for (const Rgba8& p : px_)
        if (p.a != 0 && (p.r != p.g || p.g != p.b)) return false;
    return true;
}

}  // namespace zt::platform::vec

// The PNG and JPEG decoders, with the limits a level's images get, and the
// promise that a decoded image is as large as it says.
#include "fuzz_support.h"
#include "platform/render/image_codec.h"
#include "platform/vector/png.h"

using namespace zt::platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes = zt::fuzz::input(data, size);
    ImageLimits limits;
    limits.maxSide = 4096;
    limits.maxPixels = 4 << 20;
    DecodedImage img = decodeImage(bytes, limits);
    if (img.ok && img.rgba.size() != size_t(img.width) * size_t(img.height) * 4)
        zt::fuzz::broken("a decoded image holds width x height pixels", std::to_string(img.width) + "x" + std::to_string(img.height));
    int w = 0, h = 0;
    (void)readImageSize(bytes, w, h);
    vec::Image art;
    (void)vec::decodePng(bytes, art);
    return 0;
}

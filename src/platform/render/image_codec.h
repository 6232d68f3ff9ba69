// PNG and JPEG decoding and PNG encoding (libpng, libjpeg-turbo). Images come
// from downloaded levels, so the header is checked against limits before any
// pixel is decoded and every decoder error comes back as a message.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/texture.h"

namespace zt::platform {

enum class ImageKind { Unknown, Png, Jpeg };

struct DecodedImage {
    bool ok = false;
    std::string error;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows top-down, as stored in the file
};

ImageKind detectImageKind(const std::string& bytes);
// Reads only the header; false with an error when unreadable.
bool readImageSize(const std::string& bytes, int& width, int& height, std::string* error = nullptr);
DecodedImage decodeImage(const std::string& bytes, const ImageLimits& limits = {});
// rgba rows top-down. Empty string on failure.
std::string encodePNG(const uint8_t* rgba, int width, int height, std::string* error = nullptr);

}  // namespace zt::platform

// PNG encoding of vector art (libpng). Grey-only images are stored as grey +
// alpha, which keeps white sprites small.
#pragma once
#include <string>

#include "platform/vector/image.h"

namespace zt::platform::vec {

// PNG file bytes, or empty (with `error` set) on failure.
std::string encodePng(const Image& img, std::string* error = nullptr);
// Encodes and writes atomically (temporary file, then rename).
bool writePng(const Image& img, const std::string& path, std::string* error = nullptr);
// Decodes PNG bytes into RGBA8; false with `error` for anything broken.
// Sides over 16384 pixels or 64 megapixels are refused before decoding.
bool decodePng(const std::string& bytes, Image& out, std::string* error = nullptr);

}  // namespace zt::platform::vec

// The level's thumbnail: its preview image centred in a square over a
// gradient of the preview icon's colour, written as "thumbnail.png" in the
// scratch folder. A level without a readable preview image gets the plain
// gradient with a ring where the portal would be.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "editor/scn_editor.h"
#include "foundation/persistence.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/render/texture.h"

namespace zt {

namespace fs = std::filesystem;
using namespace zt::platform;

namespace {

constexpr int kThumbSize = 512;

std::string compose(const Texture2D* image, Color bg) {
    Texture2D out(kThumbSize, kThumbSize, Color::black());
    for (int y = 0; y < kThumbSize; ++y) {
        // Darker towards the bottom, so a light image still stands out.
        const float k = 0.55f + 0.45f * float(y) / (kThumbSize - 1);
        for (int x = 0; x < kThumbSize; ++x) out.setPixel(x, y, {bg.r * k, bg.g * k, bg.b * k, 1});
    }
    const float r = kThumbSize * 0.4f, c = kThumbSize * 0.5f;
    for (int y = 0; y < kThumbSize; ++y)
        for (int x = 0; x < kThumbSize; ++x) {
            const float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
            if (image && image->width() > 0) {
                if (d > r) continue;
                // The image fills the circle, cropped to its middle square.
                const float side = float(std::min(image->width(), image->height()));
                const float u = (0.5f * (image->width() - side) + (x + 0.5f - (c - r)) / (2 * r) * side) / image->width();
                const float v = (0.5f * (image->height() - side) + (y + 0.5f - (c - r)) / (2 * r) * side) / image->height();
                Color p = image->getPixelBilinear(u, v);
                const Color under = out.getPixel(x, y);
                out.setPixel(x, y, {p.r * p.a + under.r * (1 - p.a), p.g * p.a + under.g * (1 - p.a),
                                    p.b * p.a + under.b * (1 - p.a), 1});
            } else if (std::abs(d - r) < 6) {
                out.setPixel(x, y, Color::white());
            }
        }
    return out.encodeToPNG();
}

}  // namespace

std::string scnEditor::MakeThumbnail() {
    std::shared_ptr<Texture2D> image;
    const std::string name = levelData().previewImage();
    if (!name.empty() && !levelPath().empty()) {
        const fs::path p = fs::path(levelPath()).parent_path() / name;
        std::error_code ec;
        std::string why;
        if (fs::exists(p, ec)) image = Texture2D::loadFile(p.string(), {}, &why);
        if (!image && !why.empty()) Log::warning("Editor: The preview image " + p.string() + " cannot be read: " + why);
    }
    const fs::path dir = fs::path(Persistence::DataPath()) / "Temp";
    std::error_code ec;
    fs::create_directories(dir, ec);
    const std::string out = (dir / "thumbnail.png").string();
    std::string error;
    if (!writeFileAtomic(out, compose(image.get(), levelData().previewIconColor()), &error)) {
        Log::error("Editor: Cannot write the thumbnail " + out + ": " + error);
        return {};
    }
    Log::info("Editor: Thumbnail made at " + out);
    return out;
}

}  // namespace zt

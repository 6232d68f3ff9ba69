// The package export and the editor's interface through the shipped binary:
// an exported example level unpacks and plays, only files of the level's
// folder go in, and the file menu and a popup look as they should at 1280x720.
#include <gtest/gtest.h>

#include <algorithm>

#include "editor_fixture.h"
#include "platform/archive/zip.h"
#include "platform/render/texture.h"
#include "zt_build_paths.h"

using namespace zt::test;
namespace archive = zt::platform::archive;

namespace {

const fs::path kPreview = fs::path(ZT_SOURCE_DIR) / "tests/app/fixtures/images/bg2.png";

void replaceIn(const fs::path& file, const std::string& from, const std::string& to) {
    std::string s = slurp(file);
    const size_t at = s.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    s.replace(at, from.size(), to);
    spit(file, s);
}

// The pixel at window coordinates (origin top left) of a screenshot.
zt::platform::Color pixel(const zt::platform::Texture2D& shot, int x, int y) {
    return shot.getPixel(x, shot.height() - 1 - y);
}

bool near(zt::platform::Color c, float r, float g, float b) {
    const float tol = 6 / 255.0f;
    return std::abs(c.r - r) < tol && std::abs(c.g - g) < tol && std::abs(c.b - b) < tol;
}

}  // namespace

TEST(EditorExport, AnExportedExampleLevelUnpacksAndPlays) {
    const fs::path dir = scratchDir("export");
    const fs::path level = copyExample("01-first-light", dir);
    fs::copy_file(kPreview, level / "preview.png");
    spit(dir / "outside.png", slurp(kPreview));
    replaceIn(level / "main.qorvan", "\"previewImage\": \"\"", "\"previewImage\": \"preview.png\"");
    // A name that leads out of the level's folder stays out of the package.
    replaceIn(level / "main.qorvan", "\"previewIcon\": \"\"", "\"previewIcon\": \"../outside.png\"");
    const fs::path zip = dir / "first.qorvanzip";
    Script s;
    s.line(kAccept).line(kFileButton).line(kExportEntry).step(0.8).wait(0.6).answer(zip).line(kAccept);
    const GameRun r = runEditor(dir, s, {"--edit", (level / "main.qorvan").string()});
    ASSERT_EQ(r.status, 0) << r.output();
    ASSERT_TRUE(fs::exists(zip)) << r.log;
    EXPECT_NE(r.log.find("Editor: Package exported"), std::string::npos) << r.log;

    EXPECT_EQ(packageEntries(zip), (std::vector<std::string>{"first_light.ogg", "main.qorvan", "preview.png"}));

    const fs::path unpacked = dir / "unpacked";
    ASSERT_TRUE(archive::unpack(zip.string(), unpacked.string()));
    EXPECT_EQ(slurp(unpacked / "main.qorvan"), slurp(level / "main.qorvan"));
    const GameRun play = runGame(dir / "data-play",
                                 {"--headless", "--fixed-step", "0.0166666667", "--autoplay",
                                  (unpacked / "main.qorvan").string()},
                                 kEditorEnv);
    EXPECT_EQ(play.status, 0) << play.output();
    EXPECT_NE(play.out.find("result: state Won"), std::string::npos) << play.output();
}

TEST(EditorExport, TheFileMenuAndTheMissingFieldsPopupAreShown) {
    const fs::path dir = scratchDir("shots");
    const fs::path level = copyExample("01-first-light", dir) / "main.qorvan";
    const fs::path menuShot = dir / "file-menu.png", popupShot = dir / "popup.png";
    {
        Script s;
        s.line(kAccept).line(kFileButton).wait(0.6);
        const GameRun r = runEditor(dir, s, {"--edit", level.string()}, menuShot.string());
        ASSERT_EQ(r.status, 0) << r.output();
    }
    {
        // The example level has no preview image: export asks for it.
        Script s;
        s.line(kAccept).line(kFileButton).line(kExportEntry).step(0.8).wait(0.6);
        const GameRun r = runEditor(dir, s, {"--edit", level.string()}, popupShot.string());
        ASSERT_EQ(r.status, 0) << r.output();
    }
    auto menu = zt::platform::Texture2D::loadFile(menuShot.string());
    auto popup = zt::platform::Texture2D::loadFile(popupShot.string());
    ASSERT_TRUE(menu && popup);
    EXPECT_EQ(menu->width(), 1280);
    EXPECT_EQ(menu->height(), 720);
    // The export entry of the open menu, and the popup's pale window over its dimmed backdrop.
    EXPECT_TRUE(near(pixel(*menu, 250, 259), 0.86f, 0.88f, 0.93f));
    EXPECT_TRUE(near(pixel(*popup, 370, 220), 0.95f, 0.96f, 0.98f));
    EXPECT_FALSE(near(pixel(*popup, 100, 600), 0.95f, 0.96f, 0.98f));
    if (const char* keep = std::getenv("ZT_KEEP_SHOTS")) {
        fs::copy_file(menuShot, fs::path(keep) / "editor-file-menu.png", fs::copy_options::overwrite_existing);
        fs::copy_file(popupShot, fs::path(keep) / "editor-popup.png", fs::copy_options::overwrite_existing);
    }
}

TEST(EditorExport, ExitLeavesForTheLevelSelect) {
    const fs::path dir = scratchDir("exit");
    Script s;
    s.line(kAccept).line(kFileButton).wait(0.4).line("click 133 335").wait(2.5);
    const GameRun r = runEditor(dir, s, {"--headless", "--edit"});
    ASSERT_EQ(r.status, 0) << r.output();
    EXPECT_EQ(sceneLines(r.out), (std::vector<std::string>{"scnEditor", "scnLoading", "scnMobileMenu"}));
}

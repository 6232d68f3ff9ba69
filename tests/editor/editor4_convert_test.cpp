// The export of a level whose song is an MP3, through the shipped binary: the
// song is converted to Ogg Vorbis beside the level, and the package made
// afterwards holds the Ogg song and plays to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <regex>

#include "editor_fixture.h"
#include "platform/archive/zip.h"
#include "zt_build_paths.h"

using namespace zt::test;
namespace archive = zt::platform::archive;

namespace {

// The test cuts the first example down to a short level with an MP3 song and a preview image, then
// exports it through scripted clicks in the editor. The log and the files on disk show whether the
// conversion worked, and the exported package is unpacked and played without a window. Each stage
// needs the files of the one before, so the steps between them are asserted.
const fs::path kPreview = fs::path(ZT_SOURCE_DIR) / "tests/app/fixtures/images/bg2.png";

}  // namespace

TEST(EditorConvert, AnMp3SongBecomesOggAndThePackagePlays) {
    const fs::path dir = scratchDir("convert");
    const fs::path level = copyExample("01-first-light", dir);
    writeToneWav(dir / "tone.wav", 10);
    const std::string lame = "lame --quiet '" + (dir / "tone.wav").string() + "' '" + (level / "song.mp3").string() + "'";
    ASSERT_EQ(std::system(lame.c_str()), 0) << "lame (tools/install-deps.sh) makes the MP3 song";
    // With the example's own Ogg song gone, an Ogg file found later can only come from the
    // conversion.
    fs::remove(level / "first_light.ogg");
    fs::copy_file(kPreview, level / "preview.png");
    std::string s = slurp(level / "main.qorvan");
    // A pattern that finds nothing leaves the text as it was, so these must match the spelling in
    // the example file. At 240 bpm a beat lasts 0.25 s, so the ten-second tone outlasts the short
    // path.
    s = std::regex_replace(s, std::regex("\"pathData\": \"[A-Z]*\""), "\"pathData\": \"RRRRRRRRRRRRRRRR\"");
    s = std::regex_replace(s, std::regex("\"bpm\": 100"), "\"bpm\": 240");
    s = std::regex_replace(s, std::regex("first_light\\.ogg"), "song.mp3");
    s = std::regex_replace(s, std::regex("\"previewImage\": \"\""), "\"previewImage\": \"preview.png\"");
    const size_t a = s.find("\"actions\""), end = s.rfind(']');
    ASSERT_TRUE(a != std::string::npos && end > a);
    s.replace(a, end + 1 - a, "\"actions\": []");
    spit(level / "main.qorvan", s);

    // Export asks for the conversion; Convert, then OK on the result, then export again.
    const fs::path zip = dir / "song.qorvanzip";
    // The first export stops at the conversion question and gets no file name; the six-second wait
    // leaves time for the encoding. The second export is the one answered with the package path.
    Script sc;
    sc.line(kAccept).line(kFileButton).line(kExportEntry).step(0.8).wait(0.6).line(kAccept).wait(6);
    sc.line("click 640 441").line(kFileButton).line(kExportEntry).wait(0.6).answer(zip).line(kAccept);
    const GameRun r = runEditor(dir, sc, {"--edit", (level / "main.qorvan").string()});
    ASSERT_EQ(r.status, 0) << r.output();
    EXPECT_NE(r.log.find("Editor: Song converted to " + (level / "song.ogg").string()), std::string::npos) << r.log;
    ASSERT_TRUE(fs::exists(level / "song.ogg"));
    // Ogg data starts with these four bytes, so a renamed MP3 would not pass.
    EXPECT_EQ(slurp(level / "song.ogg").substr(0, 4), "OggS");
    EXPECT_TRUE(fs::exists(level / "song.mp3"));
    ASSERT_TRUE(fs::exists(zip)) << r.log;

    // The whole list is compared, so the MP3 that stays in the level folder must not be packed.
    EXPECT_EQ(packageEntries(zip), (std::vector<std::string>{"main.qorvan", "preview.png", "song.ogg"}));
    const fs::path unpacked = dir / "unpacked";
    ASSERT_TRUE(archive::unpack(zip.string(), unpacked.string()));
    const GameRun play = runGame(dir / "data-play",
                                 {"--headless", "--fixed-step", "0.0166666667", "--autoplay",
                                  (unpacked / "main.qorvan").string()},
                                 kEditorEnv);
    EXPECT_NE(play.out.find("result: state Won"), std::string::npos) << play.output();
}

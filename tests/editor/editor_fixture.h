// Runs the shipped binary in the editor on files in a scratch folder, with an
// input script that first accepts the music agreement.
#pragma once
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/archive/zip.h"
#include "support/game_run.h"
#include "zt_build_paths.h"

namespace zt::test {

namespace fs = std::filesystem;

inline const fs::path kExampleLevels = fs::path(ZT_ASSET_DIR) / "levels";
inline const std::vector<std::string> kEditorEnv{"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                                                 "LP_NUM_THREADS=2", "ZENTORRA_FILE_DIALOG=none"};

// Window pixels at 1280x720: the agreement's accept button (also the export
// dialog's export button), the file menu's button and its export entry.
constexpr const char* kAccept = "click 730 441";
constexpr const char* kFileButton = "click 64 21";
constexpr const char* kExportEntry = "click 133 297";

inline fs::path scratchDir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("zt-editor-" + std::to_string(::getpid())) / name;
    std::error_code ec;
    fs::remove_all(d, ec);
    fs::create_directories(d);
    return d;
}

inline std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

inline void spit(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// A copy of an example level's folder.
inline fs::path copyExample(const std::string& level, const fs::path& into) {
    fs::path to = into / level;
    fs::copy(kExampleLevels / level, to, fs::copy_options::recursive);
    return to;
}

// A script: timed lines, one second apart from `start` unless a line starts
// with a time of its own. Control+key is written "ctrl K", Control+Shift+key "ctrl+shift K".
class Script {
public:
    Script& at(double t) { t_ = t; return *this; }
    Script& line(const std::string& l) { text_ += std::to_string(t_) + " " + l + "\n"; t_ += step_; return *this; }
    Script& ctrl(const std::string& key, bool shift = false) {
        text_ += std::to_string(t_) + " down Left Ctrl\n";
        if (shift) text_ += std::to_string(t_) + " down Left Shift\n";
        text_ += std::to_string(t_ + 0.02) + " key " + key + "\n";
        if (shift) text_ += std::to_string(t_ + 0.04) + " up Left Shift\n";
        text_ += std::to_string(t_ + 0.04) + " up Left Ctrl\n";
        t_ += step_;
        return *this;
    }
    Script& answer(const fs::path& p) { return line("answer " + p.string()); }
    Script& step(double s) { step_ = s; return *this; }
    Script& wait(double s) { t_ += s; return *this; }
    double time() const { return t_; }
    // The script ends with a quit half a second after its last line.
    fs::path write(const fs::path& file) const {
        spit(file, text_ + std::to_string(t_ + 0.5) + " quit\n");
        return file;
    }

private:
    std::string text_;
    double t_ = 0.3;
    double step_ = 0.2;
};

// `seconds` of a 440 Hz tone, 16-bit stereo at 44.1 kHz.
inline void writeToneWav(const fs::path& p, uint32_t seconds) {
    const uint32_t rate = 44100, frames = rate * seconds;
    std::string b;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b += char((v >> (8 * i)) & 0xff); };
    auto u16 = [&](uint16_t v) { b += char(v & 0xff); b += char(v >> 8); };
    b += "RIFF"; u32(36 + frames * 4); b += "WAVEfmt "; u32(16); u16(1); u16(2); u32(rate); u32(rate * 4); u16(4);
    u16(16); b += "data"; u32(frames * 4);
    for (uint32_t i = 0; i < frames; ++i) {
        const auto s = int16_t(8000 * std::sin(2 * M_PI * 440 * i / rate));
        u16(uint16_t(s));
        u16(uint16_t(s));
    }
    spit(p, b);
}

// The entry names of a package, sorted (empty when it cannot be read).
inline std::vector<std::string> packageEntries(const fs::path& zip) {
    std::vector<platform::archive::EntryInfo> entries;
    std::vector<std::string> names;
    if (!platform::archive::list(zip.string(), entries)) return names;
    for (const auto& e : entries) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    return names;
}

inline GameRun runEditor(const fs::path& dir, const Script& s, std::vector<std::string> args,
                         const std::string& screenshot = "") {
    std::vector<std::string> a{"--fixed-step", "0.0166666667", "--input", s.write(dir / "script.txt").string()};
    if (!screenshot.empty()) {
        a.push_back("--screenshot");
        a.push_back(screenshot);
    }
    a.insert(a.end(), args.begin(), args.end());
    return runGame(dir / "data", a, kEditorEnv);
}

}  // namespace zt::test

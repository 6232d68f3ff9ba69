// Level folders and packages for the custom level select's tests, made from
// the example levels under assets/levels with a few settings changed.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "levels/level_data.h"
#include "platform/core/paths.h"
#include "platform/render/texture.h"
#include "zt_build_paths.h"

namespace zt::test {

namespace fs = std::filesystem;

// What a test level differs in from its example.
struct TestLevel {
    std::string example = "01-first-light";
    std::string song, artist, author, description, links, previewImage;
    // A tile icon: its left half red, its right half blue; and its colour (hex).
    std::string previewIcon, previewIconColor;
    std::string path;  // when set: the level's path, and no events
    int difficulty = -1;
    bool seizureWarning = false;
};

// Writes the example's files into `dir` with the given settings; needs the
// event schema loaded (installGame and start-up).
inline void makeLevel(const fs::path& dir, const TestLevel& s) {
    const fs::path from = fs::path(ZT_ASSET_DIR) / "levels" / s.example;
    fs::create_directories(dir);
    for (const auto& f : fs::directory_iterator(from))
        fs::copy_file(f.path(), dir / f.path().filename(), fs::copy_options::overwrite_existing);
    LevelData level;
    level.Setup();
    ASSERT_TRUE(level.LoadLevel((dir / "main.qorvan").string())) << dir;
    auto set = [&](const char* key, const std::string& v) {
        if (!v.empty()) level.levelSettings.Set(key, v);
    };
    set("song", s.song);
    set("artist", s.artist);
    set("author", s.author);
    set("levelDesc", s.description);
    set("artistLinks", s.links);
    set("previewImage", s.previewImage);
    set("previewIcon", s.previewIcon);
    set("previewIconColor", s.previewIconColor);
    if (!s.path.empty()) {
        level.pathData = s.path;
        level.levelEvents.clear();
    }
    if (s.difficulty >= 0) level.levelSettings.Set("difficulty", int32_t(s.difficulty));
    if (s.seizureWarning) {
        EnumValue v = std::get<EnumValue>(*level.levelSettings.data.find("seizureWarning"));
        v.value = 0;  // Enabled
        level.levelSettings.Set("seizureWarning", v);
    }
    std::string err;
    ASSERT_TRUE(level.SaveLevel((dir / "main.qorvan").string(), &err)) << err;
    if (!s.previewImage.empty()) {
        // A wide two-colour picture: the left half orange, the right half teal.
        platform::Texture2D img(320, 160);
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 320; ++x)
                img.setPixel(x, y, x < 160 ? platform::Color{1, 0.55f, 0.1f, 1} : platform::Color{0.1f, 0.7f, 0.7f, 1});
        ASSERT_TRUE(img.writePNG((dir / s.previewImage).string()));
    }
    if (!s.previewIcon.empty()) {
        platform::Texture2D icon(64, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                icon.setPixel(x, y, x < 32 ? platform::Color{0.95f, 0.1f, 0.1f, 1} : platform::Color{0.1f, 0.2f, 0.95f, 1});
        ASSERT_TRUE(icon.writePNG((dir / s.previewIcon).string()));
    }
}

// A raw archive entry, for packages our packer would never make.
struct RawEntry {
    std::string name;
    std::string data;
    bool symlink = false;
    uint64_t zeros = 0;  // when set: this many zero bytes instead of data
};

inline void buildZip(const fs::path& path, const std::vector<RawEntry>& entries) {
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    std::vector<fs::path> sparse;
    for (const auto& e : entries) {
        zip_source_t* src = nullptr;
        if (e.zeros) {
            // A sparse file reads as zeros without taking the disk space.
            fs::path f = path.string() + "." + std::to_string(sparse.size()) + ".zeros";
            { std::ofstream touch(f); }
            fs::resize_file(f, e.zeros);
            sparse.push_back(f);
            src = zip_source_file(z, f.c_str(), 0, -1);
        } else {
            src = zip_source_buffer(z, e.data.data(), e.data.size(), 0);
        }
        zip_int64_t i = zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_RAW);
        ASSERT_GE(i, 0) << zip_strerror(z);
        if (e.symlink) zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
        if (e.zeros) zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_DEFLATE, 1);
    }
    ASSERT_EQ(zip_close(z), 0);
    for (const auto& f : sparse) fs::remove(f);
}

// Every file of a level folder as archive entries at the root.
inline std::vector<RawEntry> entriesOf(const fs::path& dir) {
    std::vector<RawEntry> out;
    for (const auto& f : fs::directory_iterator(dir)) {
        std::string bytes;
        platform::readFile(f.path().string(), bytes);
        out.push_back({f.path().filename().string(), bytes});
    }
    return out;
}

// Every path under root, relative, sorted.
inline std::vector<std::string> tree(const fs::path& root) {
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::exists(root, ec)) return out;
    for (const auto& e : fs::recursive_directory_iterator(root)) out.push_back(fs::relative(e.path(), root).string());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace zt::test

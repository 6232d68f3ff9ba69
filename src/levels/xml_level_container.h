// The legacy list of levels kept as XML: worlds of levels, each a name, a path
// string and a few song numbers. Nothing in the game reads it any more; it is
// kept so that such a file can still be opened and written.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zt {

struct XMLLevel {
    std::string levelname;
    std::string leveldata;
    float multiplier = 0;
    float volume = 0;
    int32_t songnumber = 0;
    float addoffset = 0;
    float bpm = 0;
    bool operator==(const XMLLevel&) const = default;
};

struct XMLWorld {
    std::vector<XMLLevel> Levels;
    bool operator==(const XMLWorld&) const = default;
};

struct XMLLevelContainer {
    std::vector<XMLWorld> Worlds;
    bool operator==(const XMLLevelContainer&) const = default;

    // The container as XML text, and that text written to a file through a
    // temporary one (an existing file is replaced); false with *error on failure.
    std::string ToText() const;
    bool Save(const std::string& path, std::string* error = nullptr) const;
    // Nothing when the file cannot be read, is not well-formed XML, or holds
    // another record than a level container.
    static std::optional<XMLLevelContainer> Load(const std::string& path);
    static std::optional<XMLLevelContainer> LoadFromText(const std::string& text);
};

}  // namespace zt

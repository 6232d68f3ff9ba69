/*
 * Reads and writes the sprite manifest text. parseManifest works line by line: a line that breaks
 * a rule adds one message to errors and is skipped, so the others still load. It keeps names
 * unique, so find can stop at its first match. formatManifest writes the fields in the order
 * parseManifest reads them.
 */
#include "platform/vector/manifest.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>

namespace zt::platform::vec {

// The pointer goes into sprites and is valid only until that vector changes.
const SpriteInfo* Manifest::find(const std::string& name) const {
    for (const auto& s : sprites)
        if (s.name == name) return &s;
    return nullptr;
}

namespace {

bool toFloat(const std::string& s, float& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole field must be consumed, so "1.5x" fails; from_chars accepts "inf" and "nan", which
    // isfinite then rejects.
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v);
}

bool toBorder(const std::string& s, int& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && v >= 0 && v <= 16384;
}

}  // namespace

Manifest parseManifest(const std::string& text) {
    Manifest m;
    std::set<std::string> seen;
    std::istringstream in(text);
    std::string line;
    int no = 0;
    while (std::getline(in, line)) {
        ++no;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream ls(line);
        std::vector<std::string> f;
        for (std::string w; ls >> w;) f.push_back(w);
        auto fail = [&](const std::string& why) { m.errors.push_back("line " + std::to_string(no) + ": " + why); };
        if (f.size() != 8) { fail("expected 8 fields, found " + std::to_string(f.size())); continue; }
        SpriteInfo s;
        s.name = f[0];
        // Refuses ".." anywhere, even inside "a..b". front() is valid because >> yields no empty
        // words.
        if (s.name.find("..") != std::string::npos || s.name.front() == '/') { fail("bad name"); continue; }
        if (!toFloat(f[1], s.pixelsPerUnit) || s.pixelsPerUnit <= 0) { fail("bad pixels per unit"); continue; }
        if (!toFloat(f[2], s.pivotX) || !toFloat(f[3], s.pivotY)) { fail("bad pivot"); continue; }
        if (!toBorder(f[4], s.borderLeft) || !toBorder(f[5], s.borderBottom) ||
            !toBorder(f[6], s.borderRight) || !toBorder(f[7], s.borderTop)) {
            fail("bad border");
            continue;
        }
        // Checked last, so a line rejected for another reason doesn't claim its name; among valid
        // duplicates the first wins.
        if (!seen.insert(s.name).second) { fail("duplicate name " + s.name); continue; }
        m.sprites.push_back(std::move(s));
    }
    return m;
}

std::string formatManifest(const std::vector<SpriteInfo>& sprites) {
    std::string out = "# name ppu pivotX pivotY left bottom right top\n";
    char buf[128];
    for (const auto& s : sprites) {
        std::snprintf(buf, sizeof buf, " %g %g %g %d %d %d %d\n", s.pixelsPerUnit, s.pivotX, s.pivotY,
                      s.borderLeft, s.borderBottom, s.borderRight, s.borderTop);
        // The name is appended outside buf, so its length is not limited.
        out += s.name + buf;
    }
    return out;
}

}  // namespace zt::platform::vec

// Shared helpers for the text tests: fonts found on the machine, and the
// lines of a layout read back as strings.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/text/font.h"
#include "platform/text/text_layout.h"
#include "platform/core/utf8.h"

namespace zt::platform::testing {

inline std::shared_ptr<FontFace> systemFace(const std::string& file) {
    std::string path = Fonts::findFontFile({file});
    return path.empty() ? nullptr : Fonts::face(path);
}

// The text of each shown line, tags left out.
inline std::vector<std::string> lineTexts(std::string_view src, const TextLayout& l) {
    auto cps = decodeUtf8(src);
    std::vector<std::string> out;
    for (const auto& line : l.lines) {
        std::string s;
        for (int i = line.firstChar; i < line.endChar; ++i)
            if (!l.chars[size_t(i)].tag) appendUtf8(s, cps[size_t(i)].cp);
        out.push_back(s);
    }
    return out;
}

// A font of DejaVu Sans Mono alone, so every advance is the same and widths are exact.
class MonoText : public ::testing::Test {
protected:
    void SetUp() override {
        face = systemFace("DejaVuSansMono.ttf");
        if (!face) GTEST_SKIP() << "DejaVu Sans Mono not installed (fonts-dejavu-core)";
        font = std::make_shared<Font>("test-mono", std::vector{face});
        settings.font = font;
        settings.fontSize = 20;
        adv = face->glyphAdvance(face->glyphIndex('a')) * settings.fontSize;
        lineHeight = (face->ascender() + face->descender()) * settings.fontSize;
    }
    TextLayout layout(std::string_view s, GlyphAtlas* atlas = nullptr) { return layoutText(s, settings, atlas); }

    std::shared_ptr<FontFace> face;
    std::shared_ptr<Font> font;
    TextSettings settings;
    float adv = 0, lineHeight = 0;
};

}  // namespace zt::platform::testing

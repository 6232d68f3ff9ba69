// Internal to the text layout: rich text turned into shaped characters in
// ems, independent of the font size, so one shaping serves every size best
// fit tries.
#pragma once
#include <string_view>
#include <vector>

#include "platform/text/font.h"
#include "platform/text/rich_text.h"

namespace zt::platform::textdetail {

struct ShapedChar {
    char32_t cp = 0;
    int source = 0;        // index in the source's characters
    int face = -1;         // index in the font's chain
    float emAdvance = 0;   // its share of its cluster's advance
    int glyphBegin = 0, glyphCount = 0;  // glyphs it owns (the first character of a cluster owns them)
};

struct ShapedGlyphRef {
    const FontFace* face = nullptr;
    uint32_t glyph = 0;
    float emX = 0, emY = 0;  // from the owning character's pen position
};

struct ShapedText {
    RichText rich;
    std::vector<ShapedChar> chars;  // the displayed characters (no tags), line breaks included
    std::vector<ShapedGlyphRef> glyphs;
};

// Character classes for wrapping.
bool isBreakSpace(char32_t c);
bool canBreakBetween(char32_t before, char32_t after);

ShapedText shapeText(std::string_view text, const Font& font, bool rich);

}  // namespace zt::platform::textdetail

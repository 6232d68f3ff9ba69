// Text layout: UTF-8 text with rich tags, shaped by font runs, wrapped,
// aligned in a rectangle and turned into glyph quads over a GlyphAtlas.
//
// Coordinates: x to the right, y up, in pixels of the font size; the layout
// rectangle's (x, y) is its lower-left corner. A rectangle of zero size is a
// point to align around (what a world-space text mesh uses with its anchor).
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace zt::platform {

class Font;
class GlyphAtlas;

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };
enum class FontStyle { Normal, Bold, Italic, BoldItalic };

struct TextSettings {
    std::shared_ptr<Font> font;  // null: Fonts::defaultFont()
    float fontSize = 14;         // pixels per em
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1;       // multiplies the distance between baselines
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;  // wraps only when rect.width > 0
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;    // truncates only when rect.height > 0
    Rect rect;
    // Best fit: the largest whole size in [minSize, maxSize] whose layout fits
    // the rectangle (the smallest when none does); fontSize is then ignored.
    bool bestFit = false;
    int minSize = 10, maxSize = 40;
    Color color = Color::white();
    // Typewriter effects: quads only for the first N visible characters (-1: all).
    int maxVisibleCharacters = -1;
};

struct GlyphQuad {
    Vec2 min, max;      // bottom-left and top-right corners
    Vec2 uvMin, uvMax;  // matching atlas coordinates
    Color color;
    int page = 0;       // atlas page
    int charIndex = 0;  // into TextLayout::chars
    // Synthetic italics are sheared in the bitmap; the quad stays a rectangle.
};

struct CharInfo {
    Vec2 cursor;          // pen position on the baseline where the character starts
    float advance = 0;    // width it takes on the line (0 for tags and line breaks)
    float size = 0;       // its font size in pixels
    int line = -1;        // -1: not laid out (cut off by truncation)
    int visibleIndex = -1;  // order among displayed characters; -1 for tags and cut-off ones
    uint32_t byteOffset = 0;
    bool tag = false;
    bool lineBreak = false;
    Color color;
    int link = -1;        // into TextLayout::links
    int face = -1;        // index in the font's chain of the face that drew it
};

struct LineInfo {
    int firstChar = 0;   // index in chars of the line's first character
    int endChar = 0;     // one past its last character (line break included)
    float x = 0;         // left end after alignment
    float width = 0;     // without trailing spaces
    float top = 0;       // y of the line's top
    float height = 0;    // ascent + descent of its largest character
    float baseline = 0;  // y of the baseline
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    std::vector<CharInfo> chars;     // one per source code point, tags included
    std::vector<LineInfo> lines;     // the lines shown (after truncation)
    std::vector<std::string> links;  // <link=...> ids
    float preferredWidth = 0;   // widest line with no wrapping
    float preferredHeight = 0;  // height of every line at the rectangle's width
    float fontSizeUsed = 0;     // fontSize, or what best fit chose
    int visibleCharacterCount = 0;  // displayed characters, line breaks and spaces included
    Rect bounds;                // the lines' box (alignment applied); zero when empty
    bool truncated = false;     // some lines did not fit the rectangle
    uint64_t atlasGeneration = 0;  // the atlas generation the quads refer to

    // Caret position (on the baseline) before character `index`; index ==
    // chars.size() is the end of the text. Hidden characters take the next shown position.
    Vec2 caret(int index) const;
    // Height of the caret at `index` (its line's height).
    float caretHeight(int index) const;
    // The line at a height; -1 above the first line, lines.size() below the last.
    int lineAt(float y) const;
    // The character whose box holds `p`; -1 when none.
    int charAt(Vec2 p) const;
    // Index for a caret nearest to `p` (for clicks in an input field).
    int caretIndexAt(Vec2 p) const;
    // Link id under `p`, empty when none.
    std::string linkAt(Vec2 p) const;

    Vec2 firstLineStart;  // caret of an empty text
    float emptyLineHeight = 0;
};

// Lays out `text`. With an atlas the quads are made (glyphs rendered into it
// as needed); without one only the measurements are.
TextLayout layoutText(std::string_view text, const TextSettings& settings, GlyphAtlas* atlas = nullptr);

// Preferred size (width unwrapped, height wrapped at settings.rect.width).
Vec2 preferredTextSize(std::string_view text, const TextSettings& settings);

}  // namespace zt::platform

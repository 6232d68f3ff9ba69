// Rich-text tags: <b>, <i>, <color=#RRGGBB[AA]> / <color=#RGB[A]> / <color=name>,
// <size=N> (pixels) / <size=N%>, <alpha=#AA>, <link=id> (also written <a href="id">), each closed by its
// </name>. Tags nest. Between <noparse> and </noparse> nothing is a tag. Anything that is not a well-formed known tag, and a
// closing tag with nothing open to close, stays in the text as written.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace zt::platform {

struct RichChar {
    char32_t cp = 0;
    uint32_t byteOffset = 0;
    bool tag = false;        // part of a tag's markup: not drawn
    bool bold = false, italic = false;
    bool hasColor = false;
    Color color;             // tag colour (when hasColor)
    float alpha = -1;        // <alpha> value 0..1, -1 when none
    float size = -1;         // absolute size in pixels, -1 for the base size
    float sizeScale = 1;     // from <size=N%>, multiplies the base size
    int link = -1;           // index into RichText::links
};

struct RichText {
    std::vector<RichChar> chars;     // one per code point of the source
    std::vector<std::string> links;  // ids of <link=...> tags in order
};

// Parses `text`; with `rich` false every character is plain text.
RichText parseRichText(std::string_view text, bool rich = true);

// Colours by name as the tags accept them ("red", "white", "#ff000080").
std::optional<Color> parseTagColor(std::string_view value);

// Text from outside (a player's or a level author's name) made safe to put
// into rich text: it reads exactly as written, whatever tags it spells.
std::string escapeRichText(std::string_view text);

// The text with every valid tag removed (what the player reads).
std::string stripRichTags(std::string_view text);

}  // namespace zt::platform

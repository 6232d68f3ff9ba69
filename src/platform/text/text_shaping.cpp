#include "platform/text/text_shaping.h"

#include <algorithm>

namespace zt::platform::textdetail {

namespace {

bool isCombining(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) ||
           c == 0x200C || c == 0x200D || c == 0x3099 || c == 0x309A || (c >= 0xE0100 && c <= 0xE01EF);
}

// Ideographs, kana and full-width forms: a line may break between any two.
bool isCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x2FFF) || (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3100 && c <= 0x31FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

bool inList(char32_t c, std::u32string_view list) { return list.find(c) != std::u32string_view::npos; }

// Punctuation that must not start a line, and openers that must not end one.
constexpr std::u32string_view kNoBreakBefore =
    U",.!?;:)]}%\u3001\u3002\uFF0C\uFF0E\uFF01\uFF1F\uFF1B\uFF1A\uFF09\u300D\u300F\u3011\u3015\u3009\u300B"
    U"\u30FC\uFF5E\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087\u308E\u30A1\u30A3\u30A5\u30A7\u30A9"
    U"\u30C3\u30E3\u30E5\u30E7\u30EE\u30F5\u30F6\u3005\u30FB\u2026";
constexpr std::u32string_view kNoBreakAfter = U"([{\uFF08\u300C\u300E\u3010\u3014\u3008\u300A";

}  // namespace

bool isBreakSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0x200B; }

bool canBreakBetween(char32_t a, char32_t b) {
    if (isBreakSpace(b)) return false;  // spaces stay at the end of the line they follow
    if (inList(b, kNoBreakBefore) || inList(a, kNoBreakAfter)) return false;
    if (isBreakSpace(a)) return true;
    if (a == '-' && b != '-') return true;
    return isCjk(a) || isCjk(b);
}

ShapedText shapeText(std::string_view text, const Font& font, bool rich) {
    ShapedText st;
    st.rich = parseRichText(text, rich);
    const auto& rc = st.rich.chars;
    // What HarfBuzz sees: control characters become zero-width spaces, tabs spaces.
    std::vector<char32_t> seq;
    seq.reserve(rc.size());
    for (size_t i = 0; i < rc.size(); ++i) {
        if (rc[i].tag) continue;
        ShapedChar c;
        c.cp = rc[i].cp;
        c.source = int(i);
        st.chars.push_back(c);
        char32_t s = c.cp;
        if (s == '\t') s = ' ';
        else if (s < 0x20 || s == 0x7F) s = 0x200B;
        seq.push_back(s);
    }
    std::vector<ShapedGlyph> shaped;
    const size_t n = seq.size();
    size_t p0 = 0;
    while (p0 <= n) {
        size_t p1 = p0;
        while (p1 < n && st.chars[p1].cp != '\n') ++p1;
        // Face per character: the first in the chain that has it; spaces and
        // combining marks keep the face of what precedes them.
        int prev = -1;
        for (size_t k = p0; k < p1; ++k) {
            const char32_t c = seq[k];
            int f;
            if (isCombining(c) && prev >= 0) f = prev;
            else if (isBreakSpace(c) || c == 0x200B) f = font.faceFor(c, prev >= 0 ? prev : 0);
            else f = font.faceFor(c);
            st.chars[k].face = f;
            prev = f;
        }
        // Runs of one face, shaped with the whole paragraph as context.
        size_t r0 = p0;
        while (r0 < p1) {
            size_t r1 = r0 + 1;
            while (r1 < p1 && st.chars[r1].face == st.chars[r0].face) ++r1;
            const FontFace* face = font.faces()[size_t(st.chars[r0].face)].get();
            shaped.clear();
            face->shape(seq.data() + p0, p1 - p0, r0 - p0, r1 - r0, shaped);
            // Glyphs come in cluster order (left to right); each cluster's
            // glyphs belong to its first character and its advance is shared.
            size_t g = 0;
            while (g < shaped.size()) {
                const size_t cl = p0 + shaped[g].cluster;
                size_t g1 = g;
                float pen = 0;
                const int first = int(st.glyphs.size());
                while (g1 < shaped.size() && p0 + shaped[g1].cluster == cl) {
                    st.glyphs.push_back({face, shaped[g1].glyph, pen + shaped[g1].xOffset, shaped[g1].yOffset});
                    pen += shaped[g1].xAdvance;
                    ++g1;
                }
                size_t clEnd = g1 < shaped.size() ? p0 + shaped[g1].cluster : r1;
                clEnd = std::clamp(clEnd, cl + 1, r1);
                if (cl < r1) {
                    st.chars[cl].glyphBegin = first;
                    st.chars[cl].glyphCount = int(st.glyphs.size()) - first;
                    const float share = pen / float(clEnd - cl);
                    for (size_t k = cl; k < clEnd; ++k) st.chars[k].emAdvance = share;
                }
                g = g1;
            }
            for (size_t k = r0; k < r1; ++k)
                if (st.chars[k].cp == '\t') st.chars[k].emAdvance *= 4;
            r0 = r1;
        }
        if (p1 < n) st.chars[p1].face = prev >= 0 ? prev : 0;  // the line break itself
        p0 = p1 + 1;
    }
    return st;
}

}  // namespace zt::platform::textdetail

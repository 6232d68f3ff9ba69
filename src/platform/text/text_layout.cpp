/*
 * Lays out styled text in a rectangle with y running up and answers caret and hit-test queries on
 * the result. Shaping gives the displayed characters; arrange() sizes them and breaks them into
 * lines, several times when best fit searches for a size. layoutText() then drops lines that do
 * not fit, aligns the rest, writes positions back to the source characters and, given an atlas,
 * builds quads. Two index spaces are in play: st.chars holds displayed characters only, while
 * out.chars has one entry per source code point, tags included; `source` maps the first to the
 * second.
 */
#include "platform/text/text_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/text/font.h"
#include "platform/text/glyph_atlas.h"
#include "platform/text/text_shaping.h"

namespace zt::platform {

using textdetail::ShapedText;

namespace {

// Slack for rounding in summed advances, so text exactly as wide or high as its box still counts
// as fitting.
constexpr float kEps = 0.01f;
constexpr float kMaxSize = 4096;

// Values are per unit of font size and get multiplied by the character size.
struct Metrics {
    float ascender = 0.8f, descender = 0.2f, lineGap = 0;
};

struct LineBuild {
    int begin = 0, end = 0;  // displayed-character range, line break included
    float width = 0;         // without trailing spaces
    float asc = 0, desc = 0, gap = 0;
    float baselineDown = 0;  // from the text's top
};

// One arrangement of the shaped text at a base size: per-character sizes and
// advances, the lines, and the text's height.
struct Arrangement {
    // size and advance are indexed by displayed character, not by source character.
    std::vector<float> size, advance;
    std::vector<LineBuild> lines;
    float height = 0;      // all lines
    float widest = 0;      // widest wrapped line
    float natural = 0;     // widest paragraph unwrapped
};

// An absolute size ignores `base`, so best fit cannot shrink it; a percentage follows it: base 20
// at 150% gives 30.
float charSize(const RichChar& rc, float base) {
    const float s = rc.size >= 0 ? rc.size : base * rc.sizeScale;
    return std::clamp(s, 0.0f, kMaxSize);
}

bool isBold(const RichChar& rc, const TextSettings& s) {
    return rc.bold || s.fontStyle == FontStyle::Bold || s.fontStyle == FontStyle::BoldItalic;
}
bool isItalic(const RichChar& rc, const TextSettings& s) {
    return rc.italic || s.fontStyle == FontStyle::Italic || s.fontStyle == FontStyle::BoldItalic;
}

// Overwrites all of `a`, so one Arrangement can be reused for trial sizes. Each paragraph is
// broken greedily, then the baselines are stacked. A wrapWidth of 0 or less turns wrapping off.
void arrange(const ShapedText& st, const TextSettings& set, const Metrics& m, float base, float wrapWidth,
             Arrangement& a) {
    const auto& chars = st.chars;
    const int n = int(chars.size());
    a.size.resize(size_t(n));
    a.advance.resize(size_t(n));
    a.lines.clear();
    a.height = a.widest = a.natural = 0;
    for (int k = 0; k < n; ++k) {
        const RichChar& rc = st.rich.chars[size_t(chars[k].source)];
        const float s = charSize(rc, base);
        a.size[k] = s;
        float adv = chars[k].emAdvance * s;
        // Leaves room for the thickened strokes; characters without glyphs of their own get no
        // extra width.
        if (isBold(rc, set) && chars[k].glyphCount > 0) adv += s * FontFace::boldStrength();
        a.advance[k] = chars[k].cp == '\n' ? 0 : adv;
    }
    // Spaces are held back in `trailing` and counted only when something follows. With letters 5
    // wide and spaces 3, "ab c " measures 5 + 5 + 3 + 5 = 18. This keeps centred and right-aligned
    // lines from shifting by invisible spaces.
    auto trimmedWidth = [&](int b, int e) {
        float w = 0, trailing = 0;
        for (int k = b; k < e; ++k) {
            if (chars[k].cp == '\n') continue;
            if (textdetail::isBreakSpace(chars[k].cp)) trailing += a.advance[k];
            else { w += trailing + a.advance[k]; trailing = 0; }
        }
        return w;
    };
    auto emit = [&](int b, int e) {
        LineBuild l;
        l.begin = b;
        l.end = e;
        l.width = trimmedWidth(b, e);
        float big = 0;
        for (int k = b; k < e; ++k) big = std::max(big, a.size[k]);
        // The size comes from the character before, here the line break, so a caret on that line
        // keeps the height of the text just typed.
        if (e == b) big = b > 0 ? a.size[b - 1] : std::clamp(base, 0.0f, kMaxSize);  // empty last line
        l.asc = big * m.ascender;
        l.desc = big * m.descender;
        l.gap = big * m.lineGap;
        a.lines.push_back(l);
    };
    const bool wrap = wrapWidth > 0;
    int p0 = 0;
    while (p0 <= n) {
        int p1 = p0;
        while (p1 < n && chars[p1].cp != '\n') ++p1;
        const int end = p1 < n ? p1 + 1 : p1;  // the break belongs to the line it ends
        a.natural = std::max(a.natural, trimmedWidth(p0, p1));
        int lineStart = p0, lastBreak = -1;
        float pen = 0;
        for (int k = p0; k < p1; ++k) {
            // lastBreak is the first character of the line to come, not the last of the current
            // one.
            if (k > lineStart && textdetail::canBreakBetween(chars[k - 1].cp, chars[k].cp)) lastBreak = k;
            const float adv = a.advance[k];
            // Spaces never start a new line; they hang past the edge. Requiring k > lineStart
            // leaves at least one character on every line, so a width narrower than a single
            // character still makes progress.
            if (wrap && k > lineStart && !textdetail::isBreakSpace(chars[k].cp) && pen + adv > wrapWidth + kEps) {
                // Without a break opportunity on this line, the word is split right before the
                // character that overflows.
                const int brk = lastBreak > lineStart ? lastBreak : k;
                emit(lineStart, brk);
                lineStart = brk;
                lastBreak = -1;
                pen = 0;
                // Characters from the break up to k move to the new line, so their advances are
                // counted again. With width 30 and advances of 10, "ab cd" overflows at 'c'; if
                // the break is right before it, nothing is carried over and pen restarts at 0.
                for (int j = lineStart; j < k; ++j) pen += a.advance[j];
            }
            pen += adv;
        }
        // Emits the rest of the paragraph together with its line break; an empty paragraph yields
        // a line holding just the break.
        emit(lineStart, end);
        if (p1 >= n) break;
        p0 = p1 + 1;
        if (p0 == n) {  // text ends with a line break: one more, empty line
            emit(n, n);
            break;
        }
    }
    // Baselines: the distance between two is the lower descent, the gap and the
    // next ascent, times the line spacing.
    const float spacing = std::isfinite(set.lineSpacing) ? set.lineSpacing : 1.0f;
    // With ascent 8, descent 2, no gap and spacing 1, the baselines lie 8 and 18 below the top and
    // two lines are 20 high. At spacing 2 the second moves to 28: the first ascent and the last
    // descent are not scaled.
    for (size_t i = 0; i < a.lines.size(); ++i) {
        LineBuild& l = a.lines[i];
        if (i == 0) l.baselineDown = l.asc;
        else {
            const LineBuild& p = a.lines[i - 1];
            l.baselineDown = p.baselineDown + (p.desc + p.gap + l.asc) * spacing;
        }
        a.widest = std::max(a.widest, l.width);
    }
    // Negative line spacing can lift the last line above the first, so the height is held at zero
    // or more.
    if (!a.lines.empty()) a.height = std::max(0.0f, a.lines.back().baselineDown + a.lines.back().desc);
    if (n == 0) a.lines.clear();  // empty text has no lines
    if (n == 0) a.height = 0;
}

// Both helpers depend on TextAnchor running row by row, upper to lower, with left, centre and
// right in each row.
int hAlign(TextAnchor t) { return int(t) % 3; }  // 0 left, 1 centre, 2 right
int vAlign(TextAnchor t) { return int(t) / 3; }  // 0 upper, 1 middle, 2 lower

float alignX(const Rect& r, TextAnchor t, float width) {
    switch (hAlign(t)) {
        case 1: return r.x + (r.width - width) * 0.5f;
        case 2: return r.x + r.width - width;
        default: return r.x;
    }
}
// Returns the top edge of the text. For a rectangle from y 0 to 100 and text 40 high, that is 100
// for upper, 70 for middle and 40 for lower.
float alignTop(const Rect& r, TextAnchor t, float height) {
    switch (vAlign(t)) {
        case 1: return r.y + (r.height + height) * 0.5f;
        case 2: return r.y + height;
        default: return r.y + r.height;
    }
}

// An alpha tag replaces the alpha of a colour tag rather than multiplying it: 0.5 over a base
// alpha of 0.8 gives 0.4 whatever the tag colour's own alpha is.
Color charColor(const RichChar& rc, const Color& base) {
    Color c = base;
    if (rc.hasColor) c = Color(rc.color.r, rc.color.g, rc.color.b, rc.color.a * base.a);
    // The base alpha multiplies tag colours so a fading text fades its coloured words too.
    if (rc.alpha >= 0) c.a = rc.alpha * base.a;
    return c;
}

}  // namespace

// With a null atlas everything but the quads is computed, which is enough for measuring and for
// caret queries.
TextLayout layoutText(std::string_view text, const TextSettings& settings, GlyphAtlas* atlas) {
    TextLayout out;
    std::shared_ptr<Font> font = settings.font ? settings.font : Fonts::defaultFont();
    if (!font || font->empty()) {
        // No font at all: nothing can be measured; every character still gets an entry.
        RichText rt = parseRichText(text, settings.richText);
        out.chars.resize(rt.chars.size());
        for (size_t i = 0; i < rt.chars.size(); ++i) {
            out.chars[i].byteOffset = rt.chars[i].byteOffset;
            out.chars[i].tag = rt.chars[i].tag;
        }
        return out;
    }
    Metrics m{font->primary()->ascender(), font->primary()->descender(), font->primary()->lineGap()};
    const ShapedText st = textdetail::shapeText(text, *font, settings.richText);
    const Rect& r = settings.rect;
    // A rectangle without width cannot wrap, so its text is laid out in unbroken paragraphs.
    const float wrapWidth =
        settings.horizontalOverflow == HorizontalWrapMode::Wrap && r.width > 0 ? r.width : 0;

    float base = std::clamp(std::isfinite(settings.fontSize) ? settings.fontSize : 0.0f, 0.0f, kMaxSize);
    Arrangement a;
    if (settings.bestFit) {
        int lo = std::clamp(settings.minSize, 1, int(kMaxSize));
        // Bounding by lo keeps the range from being empty when maxSize lies below minSize.
        int hi = std::clamp(settings.maxSize, lo, int(kMaxSize));
        // Each trial overwrites `a`, and the last one tried need not be the best, so the text is
        // arranged again after the search. A zero width or height places no limit on that side.
        auto fits = [&](int size) {
            arrange(st, settings, m, float(size), wrapWidth, a);
            if (r.height > 0 && a.height > r.height + kEps) return false;
            if (r.width > 0 && a.widest > r.width + kEps) return false;
            return true;
        };
        // Largest fitting size; the smallest when none fits.
        int best = lo;
        while (lo <= hi) {
            // Halving the range relies on smaller sizes fitting whenever a larger one does. From
            // 10..40 the first trial is 25; if it fits the search goes on in 26..40, otherwise in
            // 10..24.
            const int mid = lo + (hi - lo) / 2;
            if (fits(mid)) { best = mid; lo = mid + 1; }
            else hi = mid - 1;
        }
        base = float(best);
    }
    arrange(st, settings, m, base, wrapWidth, a);
    out.fontSizeUsed = base;
    // The width is that of the widest paragraph without wrapping, while the height counts all
    // lines as wrapped, including any cut off below.
    out.preferredWidth = a.natural;
    out.preferredHeight = a.height;
    out.links = st.rich.links;

    // Lines that fit when truncating.
    size_t shown = a.lines.size();
    if (settings.verticalOverflow == VerticalWrapMode::Truncate && r.height > 0) {
        // Counts whole lines from the top and stops at the first that sticks out. If lines end 10,
        // 20 and 30 below the top and the box is 25 high, two are shown.
        shown = 0;
        while (shown < a.lines.size() && a.lines[shown].baselineDown + a.lines[shown].desc <= r.height + kEps)
            ++shown;
        out.truncated = shown < a.lines.size();
    }
    // Alignment uses only the shown lines, so truncated text is still centred or bottom-aligned in
    // its box.
    const float shownHeight = shown ? a.lines[shown - 1].baselineDown + a.lines[shown - 1].desc : 0;
    const float top = alignTop(r, settings.alignment, shownHeight);

    // An empty text still has a caret where its first line would start.
    const float emptyAsc = base * m.ascender, emptyH = base * (m.ascender + m.descender);
    out.firstLineStart = {alignX(r, settings.alignment, 0), alignTop(r, settings.alignment, emptyH) - emptyAsc};
    out.emptyLineHeight = emptyH;

    const auto& rc = st.rich.chars;
    out.chars.resize(rc.size());
    // Style data is filled in for every source character, including those on cut-off lines;
    // positions follow only for shown lines.
    for (size_t i = 0; i < rc.size(); ++i) {
        CharInfo& c = out.chars[i];
        c.byteOffset = rc[i].byteOffset;
        c.tag = rc[i].tag;
        c.color = charColor(rc[i], settings.color);
        c.link = rc[i].link;
        c.size = charSize(rc[i], base);
        c.lineBreak = !rc[i].tag && rc[i].cp == '\n';
    }
    const int endIndex = int(rc.size());
    int visible = 0;
    for (size_t li = 0; li < shown; ++li) {
        const LineBuild& lb = a.lines[li];
        LineInfo line;
        // Maps the range to source indices, so it may enclose tags. In "<b>a</b>" followed by a
        // line break and "b", the first line runs from 3 to 9 and contains the closing tag; users
        // of the range must skip tags.
        line.firstChar = lb.begin < int(st.chars.size()) ? st.chars[size_t(lb.begin)].source : endIndex;
        line.endChar = lb.end < int(st.chars.size()) ? st.chars[size_t(lb.end)].source : endIndex;
        line.width = lb.width;
        line.x = alignX(r, settings.alignment, lb.width);
        line.baseline = top - lb.baselineDown;
        line.top = line.baseline + lb.asc;
        line.height = lb.asc + lb.desc;
        float pen = line.x;
        for (int k = lb.begin; k < lb.end; ++k) {
            CharInfo& c = out.chars[size_t(st.chars[size_t(k)].source)];
            c.cursor = {pen, line.baseline};
            c.advance = a.advance[size_t(k)];
            c.line = int(li);
            // Counts displayed characters in order, spaces and line breaks included.
            // maxVisibleCharacters is compared with this number, so revealing text step by step
            // does not move it.
            c.visibleIndex = visible++;
            c.face = st.chars[size_t(k)].face;
            pen += c.advance;
        }
        out.lines.push_back(line);
    }
    out.visibleCharacterCount = visible;
    // Tags (and cut-off characters) take the position of what follows them.
    {
        // Walking backwards gives a run of adjacent tags the position of the first displayed
        // character after them, or the end caret when none follows.
        Vec2 next = out.caret(endIndex);
        int nextLine = out.lines.empty() ? -1 : int(out.lines.size()) - 1;
        for (int i = endIndex - 1; i >= 0; --i) {
            CharInfo& c = out.chars[size_t(i)];
            if (c.line >= 0) { next = c.cursor; nextLine = c.line; continue; }
            if (c.tag) { c.cursor = next; c.line = nextLine; }
        }
    }
    if (shown) {
        float x0 = out.lines[0].x, x1 = out.lines[0].x + out.lines[0].width;
        for (auto& l : out.lines) {
            x0 = std::min(x0, l.x);
            x1 = std::max(x1, l.x + l.width);
        }
        // With y running up, the lower edge is the top minus the shown height.
        out.bounds = {x0, top - shownHeight, x1 - x0, shownHeight};
    }

    if (!atlas) return out;
    // Quads. If the atlas has to clear itself midway, the earlier quads point at
    // lost pixels: start over once on the fresh atlas.
    for (int attempt = 0; attempt < 2; ++attempt) {
        out.quads.clear();
        const uint64_t gen = atlas->generation();
        for (const auto& sc : st.chars) {
            const CharInfo& c = out.chars[size_t(sc.source)];
            // Skips characters on cut-off lines, those without glyphs, and those of size zero.
            if (c.line < 0 || sc.glyphCount == 0 || c.size <= 0) continue;
            if (settings.maxVisibleCharacters >= 0 && c.visibleIndex >= settings.maxVisibleCharacters) continue;
            const RichChar& rich = rc[size_t(sc.source)];
            const bool bold = isBold(rich, settings), italic = isItalic(rich, settings);
            // Glyphs are rendered at whole sizes up to the limit, and the quad makes up the
            // difference: size 300 is rendered at 256 and scaled by about 1.17.
            const int raster = std::clamp(int(std::lround(c.size)), 1, GlyphAtlas::kMaxRasterSize);
            const float scale = c.size / float(raster);
            for (int g = sc.glyphBegin; g < sc.glyphBegin + sc.glyphCount; ++g) {
                const auto& gr = st.glyphs[size_t(g)];
                // Taken by value because the next glyph() call may clear the atlas and destroy the
                // entry.
                const AtlasGlyph ag = atlas->glyph(*gr.face, gr.glyph, raster, bold, italic);
                if (ag.page < 0) continue;
                GlyphQuad q;
                // Glyph offsets are relative to the font size and use c.size, whereas the bitmap's
                // own placement is in raster pixels and uses scale.
                q.min.x = c.cursor.x + gr.emX * c.size + float(ag.left) * scale;
                q.max.y = c.cursor.y + gr.emY * c.size + float(ag.top) * scale;
                q.max.x = q.min.x + float(ag.width) * scale;
                q.min.y = q.max.y - float(ag.height) * scale;
                q.uvMin = ag.uvMin;
                q.uvMax = ag.uvMax;
                q.color = c.color;
                q.page = ag.page;
                q.charIndex = sc.source;
                out.quads.push_back(q);
            }
        }
        // An unchanged generation means no clear happened during this pass. The limit of two
        // passes keeps text that needs more than the whole atlas from looping forever. The stored
        // value lets a caller notice a later clear.
        out.atlasGeneration = atlas->generation();
        if (out.atlasGeneration == gen) break;
    }
    return out;
}

// The height still depends on the rectangle's width when wrapping is on, but the returned width
// does not take wrapping into account.
Vec2 preferredTextSize(std::string_view text, const TextSettings& settings) {
    TextLayout l = layoutText(text, settings, nullptr);
    return {l.preferredWidth, l.preferredHeight};
}

// ---------------------------------------------------------------- queries

Vec2 TextLayout::caret(int index) const {
    const int n = int(chars.size());
    index = std::clamp(index, 0, n);
    // Characters placed on a line, and tags that were given a position, answer directly.
    if (index < n && chars[size_t(index)].line >= 0) return chars[size_t(index)].cursor;
    // The end of the text, or a character that was cut off: after the last shown one.
    for (int i = index - 1; i >= 0; --i) {
        const CharInfo& c = chars[size_t(i)];
        if (c.line < 0 || c.tag) continue;
        // After a line break the caret belongs at the start of the next line. If that line is not
        // shown, it stays at the end of this one.
        if (c.lineBreak && c.line + 1 < int(lines.size()))
            return {lines[size_t(c.line) + 1].x, lines[size_t(c.line) + 1].baseline};
        return {c.cursor.x + c.advance, c.cursor.y};
    }
    return lines.empty() ? firstLineStart : Vec2{lines[0].x, lines[0].baseline};
}

float TextLayout::caretHeight(int index) const {
    if (lines.empty()) return emptyLineHeight;
    const Vec2 p = caret(index);
    // Finds the caret's line by its baseline, since the caret may stand on the line after the
    // character it was derived from.
    for (const auto& l : lines)
        if (std::fabs(l.baseline - p.y) < 1e-3f) return l.height;
    return lines.back().height;
}

// Returns -1 above the text and lines.size() below it, so callers must check or clamp before
// indexing.
int TextLayout::lineAt(float y) const {
    if (lines.empty() || y > lines[0].top) return -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Gaps and overlaps both go to the lower line. With a line from 100 down to 90 and the
        // next top at 88, y = 89 gives the second line; with the next top at 92, so does y = 91.
        const float bottom = i + 1 < lines.size() ? std::max(lines[i + 1].top, lines[i].top - lines[i].height)
                                                  : lines[i].top - lines[i].height;
        if (y >= bottom) return int(i);
    }
    return int(lines.size());
}

int TextLayout::charAt(Vec2 p) const {
    const int li = lineAt(p.y);
    if (li < 0 || li >= int(lines.size())) return -1;
    const LineInfo& l = lines[size_t(li)];
    for (int i = l.firstChar; i < l.endChar && i < int(chars.size()); ++i) {
        const CharInfo& c = chars[size_t(i)];
        if (c.tag || c.line != li) continue;
        // The right edge is excluded, so neighbours never both match, and a line break, having no
        // advance, is never hit.
        if (p.x >= c.cursor.x && p.x < c.cursor.x + c.advance) return i;
    }
    return -1;
}

int TextLayout::caretIndexAt(Vec2 p) const {
    if (lines.empty()) return 0;
    // Points above or below the text snap to the first or last line, unlike in charAt().
    const int li = std::clamp(lineAt(p.y), 0, int(lines.size()) - 1);
    const LineInfo& l = lines[size_t(li)];
    int last = l.firstChar;
    for (int i = l.firstChar; i < l.endChar && i < int(chars.size()); ++i) {
        const CharInfo& c = chars[size_t(i)];
        if (c.tag || c.line != li) continue;
        if (c.lineBreak) return i;  // before the line break
        // The middle of a character decides: for one 10 wide starting at x = 0, x = 4 gives the
        // index before it, while x = 6 moves on to the next.
        if (p.x < c.cursor.x + c.advance * 0.5f) return i;
        last = i + 1;
    }
    return last;
}

// Returns an empty string when the point hits no character or one outside a link.
std::string TextLayout::linkAt(Vec2 p) const {
    const int i = charAt(p);
    if (i < 0 || chars[size_t(i)].link < 0 || chars[size_t(i)].link >= int(links.size())) return {};
    return links[size_t(chars[size_t(i)].link)];
}

}  // namespace zt::platform

// Fonts: one FreeType/HarfBuzz face per file (FontFace), and named fonts that
// are a fallback chain of faces (Font). A character is drawn by the first face
// in the chain that has a glyph for it, so Latin, Cyrillic, Greek and CJK text
// mix in one string.
//
// Faces are shaped in font units (size-independent): the layout multiplies by
// the wanted size, so best fit can try many sizes without shaping again.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zt::platform {

// One glyph shaped by HarfBuzz; advances and offsets are in ems (units / upem).
struct ShapedGlyph {
    uint32_t glyph = 0;
    uint32_t cluster = 0;  // index of the first input character it came from
    float xAdvance = 0, xOffset = 0, yOffset = 0;
};

// A rendered glyph, 8-bit coverage, rows top to bottom.
struct GlyphBitmap {
    int width = 0, height = 0;
    int left = 0, top = 0;  // pen to the bitmap's left edge / top edge (y up), pixels
    std::vector<uint8_t> pixels;
};

class FontFace {
public:
    // Loads a font file (TrueType, OpenType, or one face of a collection). On
    // failure returns null and says why in `error`.
    static std::shared_ptr<FontFace> loadFile(const std::string& path, int faceIndex = 0,
                                              std::string* error = nullptr);
    static std::shared_ptr<FontFace> loadMemory(std::string bytes, int faceIndex = 0,
                                                std::string* error = nullptr, std::string label = "memory");
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    int id() const { return id_; }
    const std::string& source() const { return source_; }  // path or label
    const std::string& familyName() const { return family_; }
    int unitsPerEm() const { return upem_; }
    // Vertical metrics in ems; descender is positive (distance below the baseline).
    float ascender() const { return ascender_; }
    float descender() const { return descender_; }
    float lineGap() const { return lineGap_; }

    bool hasGlyph(char32_t cp) const;
    uint32_t glyphIndex(char32_t cp) const;  // 0 (the missing-glyph box) when absent
    // Advance of a glyph in ems, unshaped.
    float glyphAdvance(uint32_t glyph) const;

    // Shapes text[offset, offset + length) left to right, with the rest of
    // `text` as context; clusters are indices into `text`. Appends to `out`.
    void shape(const char32_t* text, size_t textLength, size_t offset, size_t length,
               std::vector<ShapedGlyph>& out) const;

    // Renders a glyph at `pixelSize` with synthetic bold (outline grown by
    // boldStrength() of the size) and italic (sheared). Empty for blank glyphs.
    GlyphBitmap rasterize(uint32_t glyph, int pixelSize, bool bold, bool italic) const;
    // Extra advance synthetic bold adds, in ems.
    static constexpr float boldStrength() { return 1.0f / 24.0f; }
    static constexpr float italicShear() { return 0.2f; }

private:
    FontFace() = default;
    static std::shared_ptr<FontFace> create(void* blob, int faceIndex, std::string source, std::string* error);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int id_ = 0;
    std::string source_, family_;
    int upem_ = 1000;
    float ascender_ = 0.8f, descender_ = 0.2f, lineGap_ = 0;
    mutable std::mutex rasterMutex_;  // FreeType faces are not thread-safe
};

// A named fallback chain. The first face sets the line metrics.
class Font {
public:
    Font(std::string name, std::vector<std::shared_ptr<FontFace>> faces);

    const std::string& name() const { return name_; }
    const std::vector<std::shared_ptr<FontFace>>& faces() const { return faces_; }
    const FontFace* primary() const { return faces_.empty() ? nullptr : faces_.front().get(); }
    bool empty() const { return faces_.empty(); }

    // Index in faces() of the face that draws `cp`: the first that has it, or
    // `preferred` when that one has it too (keeps spaces and marks in the run
    // they sit in); the primary face when none has it.
    int faceFor(char32_t cp, int preferred = -1) const;
    bool covers(char32_t cp) const;

private:
    std::string name_;
    std::vector<std::shared_ptr<FontFace>> faces_;
};

// Named fonts and where their files are found.
//
// Built-in names: "latin" (also "default"; Noto Sans or DejaVu Sans), "mono"
// (DejaVu Sans Mono), "chinese", "japanese", "korean" (Noto CJK in the
// language's variant when installed, else WenQuanYi Micro Hei). Every built-in
// font falls back to the Latin and CJK faces, so no script goes blank. Any
// other name is looked up as assets/fonts/<name>.ttf, .otf or .ttc, with the
// same fallbacks behind it.
class Fonts {
public:
    static std::shared_ptr<Font> get(const std::string& name);
    static std::shared_ptr<Font> defaultFont() { return get("latin"); }
    static void add(const std::string& name, std::shared_ptr<Font> font);
    static void remove(const std::string& name);

    // A face by path, cached: the same file and index load once.
    static std::shared_ptr<FontFace> face(const std::string& path, int faceIndex = 0);

    // Candidate system font folders (Debian's), searched after assets/fonts.
    static void setSystemDirs(std::vector<std::string> dirs);
    static const std::vector<std::string>& systemDirs();
    // The first existing file of `fileNames` in assets/fonts or the system folders.
    static std::string findFontFile(const std::vector<std::string>& fileNames);

    // The CJK face for a language ("chinese", "japanese", "korean"); null when
    // no CJK font is installed.
    static std::shared_ptr<FontFace> cjkFace(const std::string& language);

    // Makes Resources::load<Font>(name) go through get().
    static void registerResourceLoader();
    // Drops named fonts and cached faces (tests).
    static void reset();
};

}  // namespace zt::platform

// Text: a label laid out by the text module in its rectangle (wrapping, rich
// tags, best fit, alignment, overflow) and drawn from the shared glyph atlas.
#pragma once
#include <memory>
#include <string>

#include "platform/text/text_layout.h"
#include "platform/ui/graphic.h"

namespace zt::platform {
class Font;
class Texture2D;
}

namespace zt::platform::ui {

class Text : public Graphic, public LayoutSource {
public:
    const std::string& text() const { return text_; }
    void setText(std::string t) { if (t != text_) { text_ = std::move(t); setVerticesDirty(); } }

    // Null: the default font.
    const std::shared_ptr<Font>& font() const { return font_; }
    void setFont(std::shared_ptr<Font> f) { font_ = std::move(f); setVerticesDirty(); }
    // By name through the font registry ("latin", "mono", "japanese", a file in assets/fonts).
    void setFontName(const std::string& name);
    int fontSize() const { return fontSize_; }
    void setFontSize(int s) { fontSize_ = s < 1 ? 1 : s; setVerticesDirty(); }
    FontStyle fontStyle() const { return style_; }
    void setFontStyle(FontStyle s) { style_ = s; setVerticesDirty(); }
    float lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(float s) { lineSpacing_ = s; setVerticesDirty(); }
    TextAnchor alignment() const { return alignment_; }
    void setAlignment(TextAnchor a) { alignment_ = a; setVerticesDirty(); }
    bool supportRichText() const { return rich_; }
    void setSupportRichText(bool on) { rich_ = on; setVerticesDirty(); }
    bool resizeTextForBestFit() const { return bestFit_; }
    void setResizeTextForBestFit(bool on) { bestFit_ = on; setVerticesDirty(); }
    int resizeTextMinSize() const { return minSize_; }
    int resizeTextMaxSize() const { return maxSize_; }
    void setResizeTextMinSize(int s) { minSize_ = s; setVerticesDirty(); }
    void setResizeTextMaxSize(int s) { maxSize_ = s; setVerticesDirty(); }
    HorizontalWrapMode horizontalOverflow() const { return hWrap_; }
    void setHorizontalOverflow(HorizontalWrapMode m) { hWrap_ = m; setVerticesDirty(); }
    VerticalWrapMode verticalOverflow() const { return vWrap_; }
    void setVerticalOverflow(VerticalWrapMode m) { vWrap_ = m; setVerticesDirty(); }
    // Typewriter reveal: only the first N characters are drawn (-1: all).
    int maxVisibleCharacters() const { return maxVisible_; }
    void setMaxVisibleCharacters(int n) { maxVisible_ = n; setVerticesDirty(); }

    // Unwrapped width and the height wrapped at the current width (no best fit).
    float preferredWidth() const override;
    float preferredHeight() const override;

    // The layout in the rectangle's local space, as drawn (glyph quads included).
    const TextLayout& layout();
    // Settings the layout uses, for callers measuring other strings alike.
    TextSettings settings() const;

    bool hasGeometry() const override { return !text_.empty(); }

protected:
    void populateMesh(UIMesh& mesh) override;
    bool meshStale() const override;
    bool colorInMesh() const override { return true; }

private:
    bool layoutCurrent() const;
    std::string text_;
    std::shared_ptr<Font> font_;
    int fontSize_ = 14;
    FontStyle style_ = FontStyle::Normal;
    float lineSpacing_ = 1;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool rich_ = true, bestFit_ = false;
    int minSize_ = 10, maxSize_ = 40;
    HorizontalWrapMode hWrap_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode vWrap_ = VerticalWrapMode::Truncate;
    int maxVisible_ = -1;

    TextLayout layout_;
    bool layoutValid_ = false;
    std::string layoutText_;
    TextSettings layoutSettings_;
    uint64_t layoutGeneration_ = 0;
    Color meshColor_;
};

// The shared glyph atlas's page as a texture (white, coverage as alpha).
const Texture* glyphAtlasTexture(int page);
// Brings every page texture up to date; canvases call it after emitting, as
// later texts may have added glyphs to pages earlier texts refer to.
void refreshGlyphAtlasTextures();

}  // namespace zt::platform::ui

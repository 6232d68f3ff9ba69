// World-space text: a renderer that lays its text out with the text layout and
// draws the glyph quads from the shared glyph atlas.
//
// Size: the text is laid out at fontSize pixels (the raster resolution), and
// one pixel of that is characterSize / 10 world units, so a text with
// fontSize 10 and characterSize 1 is one unit per em.
// The anchor says which point of the text block sits at the object's origin;
// the alignment lines up the lines inside the block.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/render/renderer.h"
#include "platform/text/text_layout.h"

namespace zt::platform {

enum class TextAlignment { Left, Center, Right };

class TextMesh : public Renderer {
public:
    static constexpr float kWorldUnitsPerPixel = 0.1f;  // at characterSize 1

    const std::string& text() const { return text_; }
    void setText(std::string t);
    const std::shared_ptr<Font>& font() const { return font_; }
    void setFont(std::shared_ptr<Font> f);
    int fontSize() const { return fontSize_; }
    void setFontSize(int s);
    float characterSize() const { return characterSize_; }
    void setCharacterSize(float s);
    float lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(float s);
    TextAnchor anchor() const { return anchor_; }
    void setAnchor(TextAnchor a);
    TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment a);
    FontStyle fontStyle() const { return fontStyle_; }
    void setFontStyle(FontStyle s);
    bool richText() const { return richText_; }
    void setRichText(bool on);
    Color color() const { return color_; }
    void setColor(Color c);
    // Typewriter effects: only the first N displayed characters are drawn (-1: all).
    int maxVisibleCharacters() const { return maxVisible_; }
    void setMaxVisibleCharacters(int n);

    // The current layout (in pixels of fontSize; multiply by pixelScale() for
    // local units), rebuilt when anything changed.
    const TextLayout& layout();
    float pixelScale() const { return characterSize_ * kWorldUnitsPerPixel; }
    // Local-space box of the text.
    Rect localRect();

    Bounds bounds() const override;
    void emit(DrawList& out, const RenderView& view) override;

    // Local-space triangles of one atlas page (tests and custom drawing).
    void buildGeometry(int page, std::vector<Vertex>& verts, std::vector<uint32_t>& indices);

private:
    void touch() { dirty_ = true; }
    bool rebuild();

    std::string text_;
    std::shared_ptr<Font> font_;
    int fontSize_ = 32;
    float characterSize_ = 1;
    float lineSpacing_ = 1;
    TextAnchor anchor_ = TextAnchor::UpperLeft;
    TextAlignment alignment_ = TextAlignment::Left;
    FontStyle fontStyle_ = FontStyle::Normal;
    bool richText_ = true;
    Color color_ = Color::white();
    int maxVisible_ = -1;

    bool dirty_ = true;
    TextLayout layout_;
    std::vector<Vertex> verts_;
    std::vector<uint32_t> indices_;
};

}  // namespace zt::platform

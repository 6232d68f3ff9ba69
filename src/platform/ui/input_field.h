// Single- or multi-line text entry. While focused it takes the typed text
// (Input::inputString), editing keys (Backspace, Delete, arrows, Home, End,
// with Shift to select), Ctrl+A/C/X/V, and ends editing on Enter (single
// line), Escape (restoring the text) or losing the selection; onEndEdit then
// reports the text.
#pragma once
#include <functional>
#include <string>

#include "platform/input/keycode.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace zt::platform::ui {

class InputField : public Selectable,
                   public PointerClickHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Password };
    enum class LineType { SingleLine, MultiLineSubmit, MultiLineNewline };

    void onEnable() override;
    void onDisable() override;
    void update() override;

    const std::string& text() const { return text_; }
    // Sets the text (cut to the limit and the content type) and notifies.
    void setText(const std::string& t) { assign(t, true); }
    void setTextWithoutNotify(const std::string& t) { assign(t, false); }
    // Characters (code points) allowed; 0 for no limit.
    int characterLimit() const { return limit_; }
    void setCharacterLimit(int n);
    ContentType contentType() const { return contentType_; }
    void setContentType(ContentType c) { contentType_ = c; }
    LineType lineType() const { return lineType_; }
    void setLineType(LineType l) { lineType_ = l; }
    bool multiLine() const { return lineType_ != LineType::SingleLine; }
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool on) { readOnly_ = on; }

    Text* textComponent() const { return textComponent_.get(); }
    void setTextComponent(Text* t);
    // Shown while the text is empty.
    Graphic* placeholder() const { return placeholder_.get(); }
    void setPlaceholder(Graphic* g) { placeholder_ = g; updateLabel(); }
    Color caretColor() const { return caretColor_; }
    void setCaretColor(Color c) { caretColor_ = c; }
    Color selectionColor() const { return selectionColor_; }
    void setSelectionColor(Color c) { selectionColor_ = c; }
    float caretBlinkRate() const { return blinkRate_; }
    void setCaretBlinkRate(float r) { blinkRate_ = r; }
    float caretWidth() const { return caretWidth_; }
    void setCaretWidth(float w) { caretWidth_ = w; }

    // Caret and selection in characters (code points): the selection runs
    // between the anchor and the focus (the caret).
    int caretPosition() const { return focus_; }
    void setCaretPosition(int p) { anchor_ = focus_ = clampIndex(p); caretMoved(); }
    int selectionAnchorPosition() const { return anchor_; }
    int selectionFocusPosition() const { return focus_; }
    void setSelection(int anchor, int focus) { anchor_ = clampIndex(anchor); focus_ = clampIndex(focus); caretMoved(); }
    std::string selectedText() const;

    bool isFocused() const { return focused_; }
    // Starts editing (selecting the field); the whole text is selected.
    void activateInputField();
    // Ends editing: onEndEdit fires with the text.
    void deactivateInputField();
    bool wasCanceled() const { return canceled_; }

    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;
    // Filters each typed character: return 0 to drop it, or the character to insert.
    std::function<char32_t(const std::string& text, int pos, char32_t c)> onValidateInput;

    void onPointerDown(PointerEventData& e) override;
    void onPointerClick(PointerEventData& e) override {}
    void onBeginDrag(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;
    void onEndDrag(PointerEventData& e) override {}
    void onSelect(EventData& e) override;
    void onDeselect(EventData& e) override;

    // Caret and selection quads in the text component's local space (drawn by
    // the field's caret graphic).
    void buildCaretMesh(UIMesh& mesh);

    // Clipboard: the SDL one when a video subsystem runs, else one of our own.
    static void setClipboard(const std::string& s);
    static std::string clipboard();

private:
    void assign(const std::string& t, bool notify);
    void insert(const std::string& utf8);
    bool deleteSelection();
    void changed();
    void caretMoved();
    void updateLabel();
    void handleKeys();
    bool keyRepeat(Key k);
    int clampIndex(int i) const;
    int length() const;
    int indexAt(Vec2 screen, Camera* cam);
    char32_t validate(int pos, char32_t c) const;
    void ensureCaret();

    std::string text_, original_;
    int limit_ = 0;
    ContentType contentType_ = ContentType::Standard;
    LineType lineType_ = LineType::SingleLine;
    bool readOnly_ = false;
    Handle<Text> textComponent_;
    Handle<Graphic> placeholder_;
    Handle<Graphic> caret_;
    Color caretColor_{0.2f, 0.2f, 0.2f, 1};
    Color selectionColor_{0.66f, 0.81f, 1, 0.75f};
    float blinkRate_ = 0.85f, caretWidth_ = 1;
    int anchor_ = 0, focus_ = 0;
    bool focused_ = false, canceled_ = false, deactivating_ = false;
    double blinkStart_ = 0;
    Key repeatKey_ = Key::None;
    double repeatNext_ = 0;
};

}  // namespace zt::platform::ui

/*
 * Edits a line or block of text from keyboard, pointer and clipboard input, and draws its caret
 * and selection. The text is kept as UTF-8 in text_, while anchor_ (the fixed end of a selection)
 * and focus_ (the moving end, where the caret is) count code points; equal values mean no
 * selection. Selecting the field activates it and saves the text for a cancel, update then handles
 * keys while it is focused, and deactivating reports the result through onEndEdit. Typed and
 * pasted characters go through insert, set text through assign, and both ask validate about each
 * one.
 */
#include "platform/ui/input_field.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/core/utf8.h"
#include "platform/ui/canvas.h"

namespace zt::platform::ui {

namespace {

// One element per code point lets the edits use caret positions directly as indices; a byte offset
// could land inside a character.
std::u32string decode(const std::string& s) {
    std::u32string out;
    for (auto& d : decodeUtf8(s)) out.push_back(d.cp);
    return out;
}

std::string encode(const std::u32string& s) { return encodeUtf8(s); }

std::string& localClipboard() {
    static std::string s;
    return s;
}

// Draws the caret and the selection of its field, in the text's local space.
class CaretGraphic : public Graphic {
public:
    Handle<InputField> field;
    void awake() override { setRaycastTarget(false); }

protected:
    void populateMesh(UIMesh& m) override {
        // The field is held through a handle and looked up at each build; without it the mesh
        // stays empty.
        if (InputField* f = field.get()) f->buildCaretMesh(m);
    }
    // Blinks and follows every edit: cheap enough to rebuild each frame.
    bool meshStale() const override { return true; }
};

}  // namespace

void InputField::setClipboard(const std::string& s) {
    // The local copy keeps copy and paste working within the program when SDL's video part is not
    // running.
    localClipboard() = s;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetClipboardText(s.c_str());
}

std::string InputField::clipboard() {
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_HasClipboardText()) {
        if (char* c = SDL_GetClipboardText()) {
            std::string s = c;
            // SDL hands over a buffer that the caller must free, so the text is copied out first.
            // An empty result falls through to the local copy.
            SDL_free(c);
            if (!s.empty()) return s;
        }
    }
    return localClipboard();
}

void InputField::onEnable() {
    Selectable::onEnable();
    updateLabel();
}

void InputField::onDisable() {
    // Ending the edit comes before the base class is disabled, so onEndEdit still fires for a
    // field switched off while typing.
    deactivateInputField();
    Selectable::onDisable();
}

void InputField::setTextComponent(Text* t) {
    textComponent_ = t;
    if (t) t->setSupportRichText(false);  // typed angle brackets are text
    updateLabel();
}

void InputField::setCharacterLimit(int n) {
    limit_ = std::max(0, n);
    // Running the present text through assign again cuts it to the new limit; 0 means no limit.
    assign(text_, true);
}

int InputField::length() const { return int(decode(text_).size()); }
int InputField::clampIndex(int i) const { return std::clamp(i, 0, length()); }

std::string InputField::selectedText() const {
    std::u32string u = decode(text_);
    int lo = std::min(anchor_, focus_), hi = std::max(anchor_, focus_);
    lo = std::clamp(lo, 0, int(u.size()));
    hi = std::clamp(hi, 0, int(u.size()));
    return encode(u.substr(size_t(lo), size_t(hi - lo)));
}

// Returns the character to insert, possibly replaced by the callback, or 0 to drop it. The
// callback goes first, so what it returns must still pass the line break, control character and
// content type rules.
char32_t InputField::validate(int pos, char32_t c) const {
    if (onValidateInput) {
        c = onValidateInput(text_, pos, c);
        if (!c) return 0;
    }
    if (c == '\n') return multiLine() ? c : 0;
    if (c < 0x20 || c == 0x7f) return 0;
    bool digit = c >= '0' && c <= '9';
    switch (contentType_) {
        case ContentType::IntegerNumber:
            if (digit) return c;
            if (c == '-' && pos == 0 && (text_.empty() || text_[0] != '-')) return c;
            return 0;
        case ContentType::DecimalNumber:
            if (digit) return c;
            if (c == '-' && pos == 0 && (text_.empty() || text_[0] != '-')) return c;
            // This looks at text_ as it stands, so callers must keep text_ up to date between
            // characters.
            if (c == '.' && text_.find('.') == std::string::npos) return c;
            return 0;
        case ContentType::Alphanumeric:
            return digit || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ? c : 0;
        default: return c;
    }
}

void InputField::assign(const std::string& t, bool notify) {
    // Validate as if typed from the start, so limits and content types hold for set text too.
    std::string old = text_;
    text_.clear();
    std::u32string in = decode(t), out;
    for (char32_t c : in) {
        if (limit_ > 0 && int(out.size()) >= limit_) break;
        char32_t v = validate(int(out.size()), c);
        if (!v) continue;
        out.push_back(v);
        // validate reads text_, so it has to grow with each accepted character. For a decimal
        // field "1.2.3" becomes "1.23": the second point finds the first one already in text_.
        text_ = encode(out);
    }
    text_ = encode(out);
    // The new text may be shorter than the old, so both ends of the selection are pulled back into
    // range before anyone is told.
    anchor_ = clampIndex(anchor_);
    focus_ = clampIndex(focus_);
    updateLabel();
    if (text_ != old && notify) onValueChanged.invoke(text_);
}

void InputField::updateLabel() {
    if (Text* t = textComponent_.get()) {
        // One asterisk per code point keeps caret positions the same in the hidden and the real
        // text.
        if (contentType_ == ContentType::Password) t->setText(std::string(size_t(length()), '*'));
        else t->setText(text_);
    }
    if (Graphic* p = placeholder_.get()) p->setEnabled(text_.empty());
}

void InputField::changed() {
    updateLabel();
    // Restarting the blink shows the caret at once after an edit.
    blinkStart_ = Time::unscaledTime();
    onValueChanged.invoke(text_);
}

void InputField::caretMoved() { blinkStart_ = Time::unscaledTime(); }

// Removes the selected text and reports whether there was a selection. It neither refreshes the
// label nor notifies; callers follow up with changed, so replacing a selection gives one
// notification, not two.
bool InputField::deleteSelection() {
    if (anchor_ == focus_) return false;
    std::u32string u = decode(text_);
    int lo = std::clamp(std::min(anchor_, focus_), 0, int(u.size()));
    int hi = std::clamp(std::max(anchor_, focus_), 0, int(u.size()));
    u.erase(size_t(lo), size_t(hi - lo));
    text_ = encode(u);
    anchor_ = focus_ = lo;
    return true;
}

void InputField::insert(const std::string& utf8) {
    if (readOnly_ || utf8.empty()) return;
    // The selection goes first, which frees room under the character limit. It stays removed even
    // if every new character is then refused, and that still counts as a change.
    bool modified = deleteSelection();
    for (char32_t c : decode(utf8)) {
        std::u32string u = decode(text_);
        if (limit_ > 0 && int(u.size()) >= limit_) break;
        char32_t v = validate(focus_, c);
        if (!v) continue;
        u.insert(u.begin() + std::clamp(focus_, 0, int(u.size())), v);
        text_ = encode(u);
        anchor_ = ++focus_;
        modified = true;
    }
    if (modified) changed();
}

void InputField::activateInputField() {
    if (focused_ || !isActiveAndEnabled() || !isInteractable()) return;
    // focused_ is set before select() at the end, so if that leads back here through onSelect, the
    // second call returns at once.
    focused_ = true;
    canceled_ = false;
    original_ = text_;
    // The whole text starts out selected, so typing replaces it.
    anchor_ = 0;
    focus_ = length();
    blinkStart_ = Time::unscaledTime();
    repeatKey_ = Key::None;
    ensureCaret();
    select();
}

void InputField::deactivateInputField() {
    if (!focused_ || deactivating_) return;
    deactivating_ = true;
    // Clearing focused_ before the callback, together with deactivating_, keeps an onEndEdit
    // handler that disables or deselects the field from ending the edit twice.
    focused_ = false;
    if (canceled_) {
        // After a cancel, onEndEdit receives the text from before the edit.
        text_ = original_;
        updateLabel();
    }
    anchor_ = focus_ = clampIndex(focus_);
    onEndEdit.invoke(text_);
    deactivating_ = false;
}

void InputField::onSelect(EventData& e) {
    Selectable::onSelect(e);
    activateInputField();
}

void InputField::onDeselect(EventData& e) {
    deactivateInputField();
    Selectable::onDeselect(e);
}

int InputField::indexAt(Vec2 screen, Camera* cam) {
    Text* t = textComponent_.get();
    // Without a text component or a usable point, the caret stays where it is.
    if (!t) return focus_;
    Vec2 local;
    if (!t->rectTransform()->screenToLocal(screen, cam, local)) return focus_;
    return clampIndex(t->layout().caretIndexAt(local));
}

void InputField::onPointerDown(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    // Must be read before the base class runs, which may select the field and so activate it;
    // otherwise the first press would look like a later one.
    bool wasFocused = focused_;
    Selectable::onPointerDown(e);
    if (!focused_) activateInputField();
    // The first press selects everything; later ones place the caret.
    if (focused_ && wasFocused) {
        focus_ = indexAt(e.position, e.pressEventCamera());
        // With shift held the anchor stays, so the press extends the selection.
        if (!Input::shift()) anchor_ = focus_;
        caretMoved();
    }
}

void InputField::onBeginDrag(PointerEventData& e) { onDrag(e); }

void InputField::onDrag(PointerEventData& e) {
    if (!focused_ || e.button != PointerButton::Left) return;
    // Only the moving end follows the pointer; the anchor stays where the press put it.
    focus_ = indexAt(e.position, e.pressEventCamera());
    caretMoved();
}

// True on the press, again after 0.4 seconds, then every 0.05 seconds at most while held. One key
// is remembered, so a newly pressed key takes over the repeat. The next time counts from now, so a
// slow frame gives one repeat, not a burst.
bool InputField::keyRepeat(Key k) {
    double now = Time::unscaledTime();
    if (Input::getKeyDown(k)) {
        repeatKey_ = k;
        repeatNext_ = now + 0.4;
        return true;
    }
    if (repeatKey_ == k && Input::getKey(k) && now >= repeatNext_) {
        repeatNext_ = now + 0.05;
        return true;
    }
    return false;
}

void InputField::update() {
    Selectable::update();
    if (!focused_) return;
    // A field that stops being interactable while focused ends its edit instead of taking more
    // keys.
    if (!isInteractable()) {
        deactivateInputField();
        return;
    }
    handleKeys();
}

void InputField::handleKeys() {
    bool submit = false, typedNewline = false;
    std::string pending;
    for (char32_t c : decode(Input::inputString())) {
        if (c == '\b' || c == 0x7f) {
            // Text gathered so far goes in before the deletion, to keep the typing order: "ab",
            // backspace, "c" must give "ac".
            insert(pending);
            pending.clear();
            if (readOnly_) continue;
            if (!deleteSelection()) {
                std::u32string u = decode(text_);
                int at = c == '\b' ? focus_ - 1 : focus_;
                if (at < 0 || at >= int(u.size())) continue;
                u.erase(size_t(at), 1);
                text_ = encode(u);
                anchor_ = focus_ = at;
            }
            changed();
        } else if (c == '\n' || c == '\r') {
            // Remembers that the line break came as text, so the Return key check further down
            // does not handle it a second time.
            typedNewline = true;
            if (lineType_ == LineType::MultiLineNewline) appendUtf8(pending, '\n');
            else {
                submit = true;
                // Whatever was typed after the submitting line break is dropped; what came before
                // it is still inserted below.
                break;
            }
        } else {
            appendUtf8(pending, c);
        }
    }
    insert(pending);
    if (submit) {
        deactivateInputField();
        return;
    }

    bool ctrl = Input::control() || Input::command();
    bool shift = Input::shift();
    int len = length();
    if (ctrl && Input::getKeyDown(Key::A)) {
        anchor_ = 0;
        focus_ = len;
    }
    // Password text is never put on the clipboard from here. A cut in a read-only field only
    // copies.
    if (ctrl && (Input::getKeyDown(Key::C) || Input::getKeyDown(Key::X)) && anchor_ != focus_ &&
        contentType_ != ContentType::Password) {
        setClipboard(selectedText());
        if (Input::getKeyDown(Key::X) && !readOnly_ && deleteSelection()) changed();
    }
    if (ctrl && Input::getKeyDown(Key::V) && !readOnly_) {
        std::string clip = clipboard();
        // validate would drop line breaks in a single-line field and join the words, so "a\nb" is
        // pasted as "a b".
        if (!multiLine()) std::replace_if(clip.begin(), clip.end(), [](char ch) { return ch == '\n' || ch == '\r'; }, ' ');
        insert(clip);
    }
    if (keyRepeat(Key::Backspace) && !readOnly_) {
        if (!deleteSelection()) {
            if (focus_ > 0) {
                std::u32string u = decode(text_);
                u.erase(size_t(focus_ - 1), 1);
                text_ = encode(u);
                anchor_ = --focus_;
                changed();
            }
        } else {
            changed();
        }
    }
    if (keyRepeat(Key::Delete) && !readOnly_) {
        if (!deleteSelection()) {
            std::u32string u = decode(text_);
            if (focus_ < int(u.size())) {
                u.erase(size_t(focus_), 1);
                text_ = encode(u);
                // The caret does not move, since the removed character was after it.
                changed();
            }
        } else {
            changed();
        }
    }
    // The edits above may have changed the length, and moveTo clamps to this value.
    len = length();
    auto moveTo = [&](int p) {
        focus_ = std::clamp(p, 0, len);
        if (!shift) anchor_ = focus_;
        caretMoved();
    };
    if (keyRepeat(Key::LeftArrow)) {
        // Without shift an arrow key first collapses the selection to its near edge: with 2 to 5
        // selected, left goes to 2 and right to 5.
        if (anchor_ != focus_ && !shift) moveTo(std::min(anchor_, focus_));
        else moveTo(focus_ - 1);
    }
    if (keyRepeat(Key::RightArrow)) {
        if (anchor_ != focus_ && !shift) moveTo(std::max(anchor_, focus_));
        else moveTo(focus_ + 1);
    }
    // A single line has nowhere to go up or down, so those keys act as Home and End.
    if (Input::getKeyDown(Key::Home) || (!multiLine() && Input::getKeyDown(Key::UpArrow))) moveTo(0);
    if (Input::getKeyDown(Key::End) || (!multiLine() && Input::getKeyDown(Key::DownArrow))) moveTo(len);

    if (!typedNewline && (Input::getKeyDown(Key::Return) || Input::getKeyDown(Key::KeypadEnter))) {
        if (lineType_ == LineType::MultiLineNewline) {
            insert("\n");
        } else {
            deactivateInputField();
            return;
        }
    }
    if (Input::getKeyDown(Key::Escape)) {
        // Must be set before deactivating, which reads it to decide whether to restore the old
        // text.
        canceled_ = true;
        deactivateInputField();
    }
}

void InputField::ensureCaret() {
    Text* t = textComponent_.get();
    // The caret is made once and reused. With no text component yet, nothing is made and the next
    // activation tries again.
    if (caret_ || !t) return;
    GameObject* go = GameObject::create("Caret", &t->transform());
    auto* rt = RectTransform::of(go);
    rt->stretchToParent();
    // The caret's rectangle covers the text's with the same pivot, so positions from the text
    // layout can be used unchanged in the caret's mesh.
    rt->setPivot(t->rectTransform()->pivot());
    auto* g = go->addComponent<CaretGraphic>();
    g->field = this;
    g->setRaycastTarget(false);
    caret_ = g;
}

void InputField::buildCaretMesh(UIMesh& m) {
    Text* t = textComponent_.get();
    if (!focused_ || !t) return;
    const TextLayout& l = t->layout();
    auto lineOf = [&](int index) -> const LineInfo* {
        if (l.lines.empty()) return nullptr;
        if (index >= 0 && index < int(l.chars.size()) && l.chars[size_t(index)].line >= 0)
            return &l.lines[std::min(size_t(l.chars[size_t(index)].line), l.lines.size() - 1)];
        // An index past the last character, where the caret stands at the end of the text, belongs
        // to the last line.
        return &l.lines.back();
    };
    int lo = std::min(anchor_, focus_), hi = std::max(anchor_, focus_);
    if (lo != hi) {
        for (const LineInfo& line : l.lines) {
            int s = std::max(lo, line.firstChar), e = std::min(hi, line.endChar);
            if (s >= e) continue;
            float x0 = l.caret(s).x;
            // When the selection runs to the line's end, position e may already belong to the next
            // line, so the line's own right edge is used.
            float x1 = e < line.endChar ? l.caret(e).x : line.x + line.width;
            // A selected line with no visible width, such as a lone line break, still gets a strip
            // 2 units wide.
            if (x1 <= x0) x1 = x0 + 2;
            m.addQuad({x0, line.top - line.height}, {x1, line.top}, {0, 0}, {1, 1}, selectionColor_);
        }
        return;
    }
    if (blinkRate_ > 0) {
        double phase = std::fmod(Time::unscaledTime() - blinkStart_, double(blinkRate_));
        // blinkRate_ is the full period in seconds, and the caret shows in the first half: at 1 it
        // is visible for 0.5 seconds, then hidden for 0.5. A rate of 0 or less keeps it steady.
        if (phase >= blinkRate_ * 0.5) return;
    }
    Vec2 p = l.caret(focus_);
    float top, bottom;
    if (const LineInfo* line = lineOf(focus_)) {
        top = line->top;
        bottom = line->top - line->height;
        if (focus_ >= int(l.chars.size()) && !l.chars.empty() && l.caret(focus_).y < line->baseline - 1) {
            // The caret sits after a final line break: one line lower.
            top = p.y + line->height * 0.8f;
            bottom = top - line->height;
        }
    } else {
        // Text without lines has no line to measure, so the height comes from the layout's empty
        // line or else the font size. At a height of 20 the caret reaches 16 above the start point
        // and 4 below.
        float h = l.emptyLineHeight > 0 ? l.emptyLineHeight : float(t->fontSize());
        p = l.firstLineStart;
        top = p.y + h * 0.8f;
        bottom = top - h;
    }
    m.addQuad({p.x, bottom}, {p.x + caretWidth_, top}, {0, 0}, {1, 1}, caretColor_);
}

}  // namespace zt::platform::ui

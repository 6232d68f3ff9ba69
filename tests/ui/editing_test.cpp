// Input fields and dropdowns: typing, limits, end of editing, picking options.
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace zt::platform::ui::testing {

namespace {

// The base set-up must run first, since root() needs the canvas it makes. Both listeners append to
// vectors, so a test can check how often an event fired as well as its text. The last frame()
// comes before any click, because focus() takes its target from the field's world corners.
struct FieldTest : UiFixture {
    InputField* field = nullptr;
    std::vector<std::string> ended, changed;
    void SetUp() override {
        UiFixture::SetUp();
        field = controls::inputField(root(), "Name", "Enter a name", {300, 40});
        field->onEndEdit.addListener([this](const std::string& s) { ended.push_back(s); });
        field->onValueChanged.addListener([this](const std::string& s) { changed.push_back(s); });
        frame();
    }
    // ASSERT_TRUE returns from this helper only: when it fails the test is marked failed, but its
    // body carries on after the call.
    void focus() {
        click(centreOf(field));
        ASSERT_TRUE(field->isFocused());
    }
};

TEST_F(FieldTest, EnterEndsEditingWithTypedText) {
    focus();
    type("hello");
    EXPECT_EQ(field->text(), "hello");
    EXPECT_EQ(field->textComponent()->text(), "hello");
    EXPECT_FALSE(field->placeholder()->enabled());
    EXPECT_TRUE(ended.empty());
    tapKey(Key::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"hello"}));
    EXPECT_EQ(changed.size(), 1u) << "one change for one frame of typing";
}

TEST_F(FieldTest, CharacterLimitCutsTypingAndPaste) {
    field->setCharacterLimit(4);
    focus();
    type("abcdef");
    EXPECT_EQ(field->text(), "abcd");
    // Backspace takes abcd down to abc, which leaves room for one character under the limit of 4,
    // so the pasted xyz is cut to x.
    InputField::setClipboard("xyz");
    tapKey(Key::Backspace);
    // Control stays down across both frames of tapKey, so the V press arrives as a paste.
    Input::keyEvent(Key::LeftControl, true);
    tapKey(Key::V);
    Input::keyEvent(Key::LeftControl, false);
    EXPECT_EQ(field->text(), "abcx");
    type("\xc3\xa9");  // a limit counts characters, not bytes
    EXPECT_EQ(field->text(), "abcx");
    field->setText("0123456789");
    EXPECT_EQ(field->text(), "0123");
}

TEST_F(FieldTest, EditingKeysMoveCaretAndDelete) {
    focus();
    type("abcd");
    // The caret stands after d. Two steps left put it between b and c, so Backspace takes the
    // character before it and Delete the one after it.
    tapKey(Key::LeftArrow);
    tapKey(Key::LeftArrow);
    tapKey(Key::Backspace);  // removes b
    EXPECT_EQ(field->text(), "acd");
    tapKey(Key::Delete);  // removes c
    EXPECT_EQ(field->text(), "ad");
    tapKey(Key::Home);
    type("X");
    tapKey(Key::End);
    type("Y");
    EXPECT_EQ(field->text(), "XadY");
    // The caret is at the end after Y, so Home with Shift held selects back to the start. Shift is
    // released before z is typed.
    Input::keyEvent(Key::LeftShift, true);
    tapKey(Key::Home);
    Input::keyEvent(Key::LeftShift, false);
    EXPECT_EQ(field->selectedText(), "XadY");
    type("z");
    EXPECT_EQ(field->text(), "z") << "typing replaces the selection";
}

TEST_F(FieldTest, ContentTypesFilterTyping) {
    struct Case {
        InputField::ContentType type;
        const char* typed;
        // What must be left of typed. The integer case loses the letter, the second minus and the
        // dot; the decimal case loses the second dot and the letter; Standard loses just the tab.
        const char* kept;
    } cases[] = {
        {InputField::ContentType::IntegerNumber, "-12a3-4.5", "-12345"},
        {InputField::ContentType::DecimalNumber, "-1.2.3x", "-1.23"},
        {InputField::ContentType::Alphanumeric, "a b_c9!", "abc9"},
        {InputField::ContentType::Standard, "a <b>\t", "a <b>"},
    };
    for (const Case& c : cases) {
        field->setContentType(c.type);
        // The field may still be focused from the case before, so its old text is cleared before
        // the new type is tried.
        field->setText("");
        if (!field->isFocused()) focus();
        type(c.typed);
        EXPECT_EQ(field->text(), c.kept) << c.typed;
    }
}

TEST_F(FieldTest, FocusLossAndEscapeEndEditing) {
    focus();
    type("kept");
    click({20, 20});  // empty space deselects
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"kept"}));
    // This second session starts from kept, which is what Escape brings back. Escape still fires
    // the end event, hence two entries.
    focus();
    type("more");
    tapKey(Key::Escape);
    EXPECT_EQ(field->text(), "kept") << "escape restores the text from before editing";
    EXPECT_EQ(ended.size(), 2u);
}

TEST_F(FieldTest, NotInteractableFieldTakesNoFocus) {
    field->setInteractable(false);
    click(centreOf(field));
    EXPECT_FALSE(field->isFocused());
    type("x");
    EXPECT_EQ(field->text(), "");
}

struct DropdownTest : UiFixture {
    Dropdown* dd = nullptr;
    std::vector<int> picks;
    void SetUp() override {
        UiFixture::SetUp();
        dd = controls::dropdown(root(), "Choice", {"Low", "Medium", "High"}, {200, 30});
        dd->onValueChanged.addListener([this](int v) { picks.push_back(v); });
        frame();
    }
};

TEST_F(DropdownTest, PickingAnOptionFiresOnceWithItsIndex) {
    EXPECT_EQ(dd->captionText()->text(), "Low");
    click(centreOf(dd));
    ASSERT_TRUE(dd->isExpanded());
    // Indices start at 0, so 2 is High. The null check guards centreOf, which dereferences its
    // argument.
    Toggle* high = dd->itemToggle(2);
    ASSERT_NE(high, nullptr);
    click(centreOf(high));
    EXPECT_FALSE(dd->isExpanded());
    EXPECT_EQ(picks, (std::vector<int>{2}));
    EXPECT_EQ(dd->value(), 2);
    EXPECT_EQ(dd->captionText()->text(), "High");
    frame();
    EXPECT_EQ(GameObject::find("Dropdown List"), nullptr);
}

TEST_F(DropdownTest, OutsideClickClosesWithoutChange) {
    click(centreOf(dd));
    ASSERT_TRUE(dd->isExpanded());
    click({10, 590});
    EXPECT_FALSE(dd->isExpanded());
    EXPECT_TRUE(picks.empty());
}

TEST_F(DropdownTest, PickingTheCurrentOptionAndSettingFromCode) {
    click(centreOf(dd));
    click(centreOf(dd->itemToggle(0)));
    EXPECT_TRUE(picks.empty()) << "the same option is no change";
    // The caption follows this call but the listener stays silent, as the last check shows: picks
    // holds only the later 2.
    dd->setValueWithoutNotify(1);
    EXPECT_EQ(dd->captionText()->text(), "Medium");
    // The listener receives the clamped index 2, not the 7 passed in.
    dd->setValue(7);
    EXPECT_EQ(dd->value(), 2) << "out of range is clamped";
    EXPECT_EQ(picks, (std::vector<int>{2}));
}

}  // namespace
}  // namespace zt::platform::ui::testing

// Dropdown: shows the chosen option and, when clicked, a list of every option
// over the rest of the canvas. Picking an option, clicking outside the list or
// Escape closes it.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace zt::platform {
class Font;
}

namespace zt::platform::ui {

class Image;

struct DropdownOption {
    std::string text;
    std::shared_ptr<Sprite> image;
};

// How the opened list looks; the defaults suit a plain grey skin.
struct DropdownStyle {
    float itemHeight = 28;
    float maxListHeight = 240;
    float padding = 4;
    Color listColor{0.95f, 0.95f, 0.95f, 1};
    Color itemColor{1, 1, 1, 0};
    Color itemHighlight{0.82f, 0.88f, 1, 1};
    Color checkedItemColor{0.9f, 0.93f, 1, 1};
    Color textColor{0.1f, 0.1f, 0.1f, 1};
    int fontSize = 0;              // 0: the caption's size
    std::shared_ptr<Font> font;    // null: the caption's font
    std::shared_ptr<Sprite> listSprite, itemSprite;
};

class Dropdown : public Selectable, public PointerClickHandler {
public:
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void onDestroy() override;

    const std::vector<DropdownOption>& options() const { return options_; }
    void setOptions(std::vector<DropdownOption> o);
    void addOptions(const std::vector<std::string>& texts);
    void addOptions(const std::vector<DropdownOption>& o);
    void clearOptions();

    int value() const { return value_; }
    void setValue(int v) { set(v, true); }
    void setValueWithoutNotify(int v) { set(v, false); }
    // Shows the current option in the caption.
    void refreshShownValue();

    Text* captionText() const { return caption_.get(); }
    void setCaptionText(Text* t) { caption_ = t; refreshShownValue(); }
    Image* captionImage() const { return captionImage_.get(); }
    void setCaptionImage(Image* i) { captionImage_ = i; refreshShownValue(); }
    DropdownStyle& style() { return style_; }

    void show();
    void hide();
    bool isExpanded() const { return list_.alive(); }
    // The opened list's object (null when closed), for tests and skins.
    GameObject* listObject() const { return list_.get(); }
    // The toggle of option `i` in the opened list.
    Toggle* itemToggle(int i) const;

    UIEvent<int> onValueChanged;
    void onPointerClick(PointerEventData& e) override;

private:
    void set(int v, bool notify);
    void pick(int i);
    std::vector<DropdownOption> options_;
    int value_ = 0;
    Handle<Text> caption_;
    Handle<Image> captionImage_;
    DropdownStyle style_;
    Handle<GameObject> list_, blocker_;
    std::vector<Handle<Toggle>> items_;
};

}  // namespace zt::platform::ui

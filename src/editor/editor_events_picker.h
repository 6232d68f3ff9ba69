// The event picker: one button per placeable event type (ChangeTrack aside),
// seven to a page, sliding up from the bottom edge while one floor other than
// floor 0 is selected. A click adds that event to the selected floor.
#pragma once
#include "foundation/qor_base.h"
#include "levels/level_keys.h"
#include "platform/core/object.h"
#include "platform/ui/event_system.h"

namespace zt::platform::ui {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace zt::platform::ui

namespace zt {

class LevelEventButton : public QorBase,
                         public platform::ui::PointerEnterHandler,
                         public platform::ui::PointerExitHandler {
public:
    platform::Handle<platform::ui::Button> button;
    platform::Handle<platform::ui::Image> icon;
    platform::Handle<platform::ui::Text> caption;  // the picker's caption, shared by its buttons
    int page = 0;
    LevelEventType type = LevelEventType::None;
    void Init(LevelEventType eventType, int pageNum);
    void onPointerEnter(platform::ui::PointerEventData&) override;
    void onPointerExit(platform::ui::PointerEventData&) override;
};

struct EventPicker {
    platform::Handle<platform::ui::RectTransform> rect;
    platform::Handle<platform::ui::Text> eventPickerText;
    platform::Handle<platform::ui::Button> nextPage, prevPage;
    std::vector<platform::Handle<LevelEventButton>> buttons;
    float height = 0;
};

}  // namespace zt

// Builders for ready-made controls with a plain look (what a scene file's
// default objects would hold). Each returns the control; its parts are named
// children ("Background", "Text", "Checkmark", "Handle", "Placeholder", ...).
#pragma once
#include <string>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace zt::platform::ui::controls {

// A root canvas (with a scaler) on a new object.
Canvas* canvas(const std::string& name = "Canvas", RenderMode mode = RenderMode::ScreenSpaceOverlay);
EventSystem* eventSystem();
// An element with a rectangle (size, centred on its parent).
RectTransform* element(Transform* parent, const std::string& name, Vec2 size = {100, 100});
Image* panel(Transform* parent, const std::string& name, Vec2 size, Color color = {1, 1, 1, 1});
Text* label(Transform* parent, const std::string& name, const std::string& text, int fontSize = 14,
            Vec2 size = {160, 30});
// A label placed at `pos` on its parent, aligned and coloured, that takes no clicks.
Text* placedLabel(Transform* parent, const std::string& name, const std::string& text, int fontSize, Vec2 size,
                  Vec2 pos, TextAnchor align = TextAnchor::MiddleCenter, Color color = Color::white());
Button* button(Transform* parent, const std::string& name, const std::string& text, Vec2 size = {160, 30});
Toggle* toggle(Transform* parent, const std::string& name, const std::string& text, Vec2 size = {160, 20});
Slider* slider(Transform* parent, const std::string& name, Vec2 size = {160, 20});
Scrollbar* scrollbar(Transform* parent, const std::string& name, SliderDirection dir, Vec2 size = {20, 160});
Dropdown* dropdown(Transform* parent, const std::string& name, const std::vector<std::string>& options,
                   Vec2 size = {160, 30});
InputField* inputField(Transform* parent, const std::string& name, const std::string& placeholder = "",
                       Vec2 size = {160, 30});
// A view with a masked viewport and a content element anchored to its top
// (add children to content()).
ScrollRect* scrollView(Transform* parent, const std::string& name, Vec2 size = {200, 200});

}  // namespace zt::platform::ui::controls

// Texts on screen that do not fit their box: lines cut off below, lines
// running on below it, or a one-line text running past its sides. Each as
// "object name: text".
#pragma once
#include <string>
#include <vector>

#include "platform/core/gameobject.h"
#include "platform/ui/rect_transform.h"
#include "platform/text/text_layout.h"
#include "platform/ui/text.h"

namespace zt::test {

inline std::vector<std::string> textsThatDoNotFit(platform::GameObject* root) {
    using namespace platform;
    using platform::ui::Text;
    std::vector<std::string> cut;
    if (!root) return cut;
    for (Text* t : root->getComponentsInChildren<Text>()) {
        if (!t->gameObject()->activeInHierarchy() || !t->enabled() || t->text().empty()) continue;
        const TextLayout& l = t->layout();
        const Rect box = t->rectTransform()->rect();
        const bool oneLine = t->horizontalOverflow() == HorizontalWrapMode::Overflow;
        const bool runsOn = t->verticalOverflow() == VerticalWrapMode::Overflow;
        if (l.truncated || (oneLine && l.bounds.width > box.width + 0.5f) ||
            (runsOn && l.bounds.height > box.height + 0.5f))
            cut.push_back(t->gameObject()->name() + ": " + t->text());
    }
    return cut;
}

}  // namespace zt::test

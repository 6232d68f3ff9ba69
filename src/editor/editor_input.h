// The editor's pointer state between frames: what a press started (a pan, a
// floor drag, an angle-marker drag, or nothing over the interface) and the
// click-cycling memory for stacked floors.
#pragma once
#include <map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/ui/event_system.h"

namespace zt {

class scrFloor;
class EventIndicator;
class FloorDirectionButton;

struct EditorPointer {
    platform::Vec3 mousePosition0, cameraPositionAtDragStart, evIndPosAtDragStart;
    bool dragging = false, cancelDrag = false, isDraggingTiles = false, hoveringFileActions = false;
    platform::Handle<EventIndicator> draggedEvIndicator;
    platform::Handle<FloorDirectionButton> pressedKey;  // the path key the press began on
    std::map<int, platform::Vec3> floorPositionsAtDragStart;  // by floor index
    std::vector<platform::Handle<scrFloor>> previouslyFoundObjects;
};

// On every scroll view of the editor: while the pointer is inside one, the
// wheel scrolls it and does not zoom.
class ScrollEvent : public platform::Component,
                    public platform::ui::PointerEnterHandler,
                    public platform::ui::PointerExitHandler {
public:
    static inline bool inside = false;
    void onPointerEnter(platform::ui::PointerEventData&) override { inside = true; }
    void onPointerExit(platform::ui::PointerEventData&) override { inside = false; }
};

// The floors under the pointer, topmost first; empty when there is none.
std::vector<scrFloor*> ObjectsAtMouse();

}  // namespace zt

// Pointer events and selection. One EventSystem per scene reads the mouse
// each frame, finds the topmost element under it (canvas order, then drawing
// order, honouring raycast targets, canvas groups and masks) and sends the
// events below to the components that take them, searching up from the hit
// element to the first object that has a receiver.
#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/core/gameobject.h"
#include "platform/core/math.h"

namespace zt::platform {
class Camera;
}

namespace zt::platform::ui {

class Canvas;
class Graphic;
class EventSystem;

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    int depth = 0;  // drawing order within the canvas
    Vec2 screenPosition;
    bool valid() const { return gameObject != nullptr; }
};

struct EventData {
    EventSystem* eventSystem = nullptr;
    bool used = false;
    void use() { used = true; }
};

struct PointerEventData : EventData {
    PointerButton button = PointerButton::Left;
    Vec2 position, delta, pressPosition, scrollDelta;
    int clickCount = 0;
    double clickTime = -1;
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    Handle<GameObject> pointerEnter;      // element the pointer is over
    Handle<GameObject> pointerPress;      // receiver of the press
    Handle<GameObject> rawPointerPress;   // element hit by the press
    Handle<GameObject> pointerDrag;       // receiver of the drag
    Handle<GameObject> lastPress;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Handle<GameObject>> hovered;
    // The camera to map positions into the hit element's space (null: screen pixels).
    Camera* enterEventCamera() const;
    Camera* pressEventCamera() const;
    bool isPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

// Receivers: components implement the ones they need.
struct PointerEnterHandler { virtual ~PointerEnterHandler() = default; virtual void onPointerEnter(PointerEventData& e) = 0; };
struct PointerExitHandler { virtual ~PointerExitHandler() = default; virtual void onPointerExit(PointerEventData& e) = 0; };
struct PointerDownHandler { virtual ~PointerDownHandler() = default; virtual void onPointerDown(PointerEventData& e) = 0; };
struct PointerUpHandler { virtual ~PointerUpHandler() = default; virtual void onPointerUp(PointerEventData& e) = 0; };
struct PointerClickHandler { virtual ~PointerClickHandler() = default; virtual void onPointerClick(PointerEventData& e) = 0; };
// Told at the press on an element that might be dragged (before any movement).
struct InitializePotentialDragHandler { virtual ~InitializePotentialDragHandler() = default; virtual void onInitializePotentialDrag(PointerEventData& e) = 0; };
struct BeginDragHandler { virtual ~BeginDragHandler() = default; virtual void onBeginDrag(PointerEventData& e) = 0; };
struct DragHandler { virtual ~DragHandler() = default; virtual void onDrag(PointerEventData& e) = 0; };
struct EndDragHandler { virtual ~EndDragHandler() = default; virtual void onEndDrag(PointerEventData& e) = 0; };
struct DropHandler { virtual ~DropHandler() = default; virtual void onDrop(PointerEventData& e) = 0; };
struct ScrollHandler { virtual ~ScrollHandler() = default; virtual void onScroll(PointerEventData& e) = 0; };
struct SelectHandler { virtual ~SelectHandler() = default; virtual void onSelect(EventData& e) = 0; };
struct DeselectHandler { virtual ~DeselectHandler() = default; virtual void onDeselect(EventData& e) = 0; };

namespace events {
// Whether `go` has an active, enabled receiver of kind H.
template <class H> bool canHandle(GameObject* go) {
    if (!go || go->isDestroying() || !go->activeInHierarchy()) return false;
    for (auto& c : go->components())
        if (c->enabled() && dynamic_cast<H*>(c.get())) return true;
    return false;
}
// The first object from `go` up that has a receiver of kind H.
template <class H> GameObject* handlerFor(GameObject* go) {
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
        if (canHandle<H>(t->gameObject())) return t->gameObject();
    return nullptr;
}
// Calls every receiver of kind H on `go`; false when there was none.
template <class H, class E, class A> bool execute(GameObject* go, A& e, void (H::*fn)(E&)) {
    if (!canHandle<H>(go)) return false;
    std::vector<Handle<Component>> targets;
    for (auto& c : go->components())
        if (c->enabled() && dynamic_cast<H*>(c.get())) targets.emplace_back(c.get());
    for (auto& h : targets)
        if (Component* c = h.get(); c && c->isActiveAndEnabled()) (dynamic_cast<H*>(c)->*fn)(e);
    return true;
}
// Sends to the first receiver from `go` up; returns the object that took it.
template <class H, class E, class A> GameObject* executeHierarchy(GameObject* go, A& e, void (H::*fn)(E&)) {
    GameObject* target = handlerFor<H>(go);
    if (target) execute<H>(target, e, fn);
    return target;
}
}  // namespace events

class EventSystem : public Component {
public:
    EventSystem();
    ~EventSystem() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

    // The event system of the frame: the last one enabled that still is.
    static EventSystem* current();

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void setSelectedGameObject(GameObject* go);
    bool alreadySelecting() const { return selecting_; }
    // Selected when the event system starts.
    void setFirstSelectedGameObject(GameObject* go) { first_ = go; }

    // Pixels the pointer must move after a press before a drag begins.
    int pixelDragThreshold() const { return dragThreshold_; }
    void setPixelDragThreshold(int px) { dragThreshold_ = px; }

    // Every element under a screen point, topmost first.
    std::vector<RaycastResult> raycastAll(Vec2 screen) const;
    // Whether the mouse is over an element that takes the pointer.
    bool isPointerOverGameObject();

    // The state of a mouse button's pointer (for receivers and tests).
    const PointerEventData& pointerData(PointerButton b) const { return data_[int(b)]; }

private:
    void start() override;
    void processPress(PointerEventData& d, bool pressed, bool released);
    void processMove(PointerEventData& d);
    void processDrag(PointerEventData& d);
    void exitAndEnter(PointerEventData& d, GameObject* newEnter);
    void deselectIfSelectionChanged(GameObject* over);

    Handle<GameObject> selected_, first_;
    bool selecting_ = false;
    int dragThreshold_ = 10;
    PointerEventData data_[3];
    Vec2 lastPosition_;
    bool havePosition_ = false;
    int64_t overFrame_ = -1;
    Vec2 overPosition_;
    bool overResult_ = false;
};

}  // namespace zt::platform::ui

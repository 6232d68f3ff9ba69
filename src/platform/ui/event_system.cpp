/*
 * Turns the mouse state of each frame into hover, press, click, drag, drop, scroll and selection
 * callbacks on UI objects. update() brings the canvases up to date, raycasts once, and passes the
 * topmost hit through the press, move and drag steps for three button records, which carry state
 * from frame to frame. Hover and scrolling belong to the left button's record alone. Enabled
 * systems share one list, and only the latest active one handles the pointer. The raycast's
 * outcome is also cached for code that asks whether the pointer is over the UI.
 */
#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace zt::platform::ui {

namespace {

// Holds raw pointers, so a system must be erased before it dies. As a function-local static, the
// list is built on first use, whatever the order of static initialisation.
std::vector<EventSystem*>& systems() {
    static std::vector<EventSystem*> v;
    return v;
}

// Looks up the current system at each call, so the hook given to Input does not depend on the
// system that installed it.
bool overUIQuery() {
    EventSystem* es = EventSystem::current();
    return es && es->isPointerOverGameObject();
}

Camera* cameraOf(const RaycastResult& r) { return r.canvas ? r.canvas->eventCamera() : nullptr; }

// Finds the nearest object that is an ancestor of both, where either may itself be the answer: for
// two buttons in one panel, the panel. Null when they share no ancestor or one is null.
GameObject* commonRoot(GameObject* a, GameObject* b) {
    if (!a || !b) return nullptr;
    for (Transform* t = &a->transform(); t; t = t->parent())
        for (Transform* u = &b->transform(); u; u = u->parent())
            if (t == u) return t->gameObject();
    return nullptr;
}

// Longest gap in seconds between two presses that still count as a multiple click.
constexpr double kDoubleClickTime = 0.3;

}  // namespace

Camera* PointerEventData::enterEventCamera() const { return cameraOf(pointerCurrentRaycast); }
Camera* PointerEventData::pressEventCamera() const { return cameraOf(pointerPressRaycast); }

EventSystem::EventSystem() {
    // The array index is the button's enum value, which pointerData() relies on.
    for (int i = 0; i < 3; ++i) data_[i].button = PointerButton(i);
}

EventSystem::~EventSystem() { std::erase(systems(), this); }

void EventSystem::onEnable() {
    // Erasing first avoids duplicates and moves a re-enabled system to the end, where current()
    // looks first.
    std::erase(systems(), this);
    systems().push_back(this);
    Input::setPointerOverUIQuery(&overUIQuery);
    Canvas::installHooks();
}

void EventSystem::onDisable() {
    std::erase(systems(), this);
    // The pointer leaves whatever it was over.
    for (auto& d : data_) {
        // Exits are the only events sent here; press and drag state is then dropped without
        // further calls.
        exitAndEnter(d, nullptr);
        d.pointerPress.reset();
        d.pointerDrag.reset();
        d.dragging = false;
    }
}

EventSystem* EventSystem::current() {
    auto& v = systems();
    for (auto it = v.rbegin(); it != v.rend(); ++it)
        if ((*it)->isActiveAndEnabled()) return *it;
    return nullptr;
}

void EventSystem::start() {
    if (first_ && !selected_) setSelectedGameObject(first_.get());
}

void EventSystem::setSelectedGameObject(GameObject* go) {
    // A select or deselect handler that tries to change the selection is ignored, which prevents
    // recursion.
    if (selecting_) return;
    if (go == selected_.get()) return;
    selecting_ = true;
    EventData e;
    e.eventSystem = this;
    if (GameObject* old = selected_.get()) events::execute<DeselectHandler>(old, e, &DeselectHandler::onDeselect);
    // Switched between the two calls: onDeselect still sees the old object as selected, onSelect
    // the new one.
    selected_ = go;
    if (go) events::execute<SelectHandler>(go, e, &SelectHandler::onSelect);
    selecting_ = false;
}

std::vector<RaycastResult> EventSystem::raycastAll(Vec2 screen) const {
    std::vector<RaycastResult> out;
    for (Canvas* canvas : Canvas::rootsFrontToBack()) {
        Camera* cam = canvas->eventCamera();
        // A canvas drawn by a camera cannot be hit outside that camera's part of the screen; a
        // null camera skips the test.
        if (cam && !cam->pixelRect().contains(screen)) continue;
        std::vector<RaycastResult> hits;
        int depth = 0;
        canvas->forEachGraphic([&](Graphic& g, float) {
            // Counted before any filtering, so depth is the true drawing position even when
            // graphics in between take no raycasts.
            int d = depth++;
            if (!g.raycastTarget()) return;
            GameObject* go = g.gameObject();
            RectTransform* rt = g.rectTransform();
            Vec2 local;
            if (!rt->screenToLocal(screen, cam, local)) return;
            Rect r = rt->rect();
            if (local.x < r.x || local.y < r.y || local.x > r.x + r.width || local.y > r.y + r.height) return;
            if (!g.raycastHit(local)) return;
            if (!CanvasGroup::blocksRaycastsAt(go)) return;
            if (!passesMasks(go, screen, cam)) return;
            hits.push_back({go, &g, canvas, d, screen});
        });
        // Later drawing means nearer the viewer. Sorting within a canvas is enough, because the
        // canvases already come front to back.
        std::sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) { return a.depth > b.depth; });
        out.insert(out.end(), hits.begin(), hits.end());
    }
    return out;
}

bool EventSystem::isPointerOverGameObject() {
    Vec2 p = Input::mousePosition();
    // The cached answer holds for one frame and one position, so repeated questions cost a single
    // raycast. update() refreshes the same cache.
    if (overFrame_ != Time::frameCount() || p != overPosition_) {
        Canvas::forceUpdateCanvases();
        overResult_ = !raycastAll(p).empty();
        overFrame_ = Time::frameCount();
        overPosition_ = p;
    }
    return overResult_;
}

void EventSystem::update() {
    // With two about (one kept across scene loads), only the frame's one
    // reads the pointer, so no click is delivered twice.
    if (current() != this) return;
    Canvas::forceUpdateCanvases();
    Vec2 pos = Input::mousePosition();
    // The first frame has no earlier position, and a zero delta keeps it from looking like a jump.
    Vec2 delta = havePosition_ ? pos - lastPosition_ : Vec2{};
    lastPosition_ = pos;
    havePosition_ = true;
    std::vector<RaycastResult> hits = raycastAll(pos);
    RaycastResult top = hits.empty() ? RaycastResult{} : hits.front();
    overFrame_ = Time::frameCount();
    overPosition_ = pos;
    overResult_ = top.valid();

    for (int b = 0; b < 3; ++b) {
        PointerEventData& d = data_[b];
        d.eventSystem = this;
        d.used = false;
        d.position = pos;
        d.delta = delta;
        // One record carries the wheel, so a scroll is not delivered three times.
        d.scrollDelta = b == 0 ? Input::mouseScrollDelta() : Vec2{};
        d.pointerCurrentRaycast = top;
        // The order matters: a press records the drag receiver that processDrag reads, and a
        // release clears it first, so no onDrag follows onEndDrag.
        processPress(d, Input::getMouseButtonDown(b), Input::getMouseButtonUp(b));
        if (b == 0) processMove(d);
        processDrag(d);
    }
    PointerEventData& left = data_[0];
    if (left.scrollDelta.x != 0 || left.scrollDelta.y != 0)
        events::executeHierarchy<ScrollHandler>(top.gameObject, left, &ScrollHandler::onScroll);
}

// Pressing the selected object or a child that leads to it keeps the selection; pressing anything
// else, or empty space, clears it. This runs before onPointerDown, so the pressed element can then
// select itself.
void EventSystem::deselectIfSelectionChanged(GameObject* over) {
    GameObject* selectable = events::handlerFor<SelectHandler>(over);
    if (selectable != selected_.get()) setSelectedGameObject(nullptr);
}

void EventSystem::processPress(PointerEventData& d, bool pressed, bool released) {
    GameObject* over = d.pointerCurrentRaycast.gameObject;
    if (pressed) {
        d.eligibleForClick = true;
        // With no delta, processDrag does nothing in the frame of the press.
        d.delta = {};
        d.dragging = false;
        d.useDragThreshold = true;
        d.pressPosition = d.position;
        d.pointerPressRaycast = d.pointerCurrentRaycast;
        deselectIfSelectionChanged(over);
        GameObject* press = events::executeHierarchy<PointerDownHandler>(over, d, &PointerDownHandler::onPointerDown);
        // An element that takes clicks but not presses still becomes the press target, otherwise
        // it could never be clicked.
        if (!press) press = events::handlerFor<PointerClickHandler>(over);
        double now = Time::unscaledTime();
        // Each gap is measured from the previous press on the same object: presses at 0, 0.2 and
        // 0.4 seconds count 1, 2, 3, and one at 0.9 starts again at 1.
        if (press && press == d.lastPress.get() && now - d.clickTime < kDoubleClickTime) ++d.clickCount;
        else d.clickCount = 1;
        d.clickTime = now;
        d.pointerPress = press;
        d.lastPress = press;
        d.rawPointerPress = over;
        d.pointerDrag = events::handlerFor<DragHandler>(over);
        if (GameObject* drag = d.pointerDrag.get())
            events::execute<InitializePotentialDragHandler>(drag, d, &InitializePotentialDragHandler::onInitializePotentialDrag);
    }
    if (released) {
        // The release goes to whoever took the press, wherever the pointer is now. A click also
        // needs the pointer to be over that same object.
        if (GameObject* press = d.pointerPress.get()) events::execute<PointerUpHandler>(press, d, &PointerUpHandler::onPointerUp);
        GameObject* clickTarget = events::handlerFor<PointerClickHandler>(over);
        // Read again because the onPointerUp handler may have destroyed the object.
        GameObject* press = d.pointerPress.get();
        if (press && press == clickTarget && d.eligibleForClick)
            events::execute<PointerClickHandler>(press, d, &PointerClickHandler::onPointerClick);
        else if (d.pointerDrag && d.dragging)
            events::executeHierarchy<DropHandler>(over, d, &DropHandler::onDrop);
        d.eligibleForClick = false;
        d.pointerPress.reset();
        d.rawPointerPress.reset();
        // Comes after the drop, so onDrop runs while the drag is still marked as active.
        if (GameObject* drag = d.pointerDrag.get(); drag && d.dragging)
            events::execute<EndDragHandler>(drag, d, &EndDragHandler::onEndDrag);
        d.dragging = false;
        d.pointerDrag.reset();
    }
}

void EventSystem::processMove(PointerEventData& d) { exitAndEnter(d, d.pointerCurrentRaycast.gameObject); }

void EventSystem::processDrag(PointerEventData& d) {
    GameObject* drag = d.pointerDrag.get();
    if (!drag || !d.isPointerMoving()) return;
    if (!d.dragging) {
        Vec2 moved = d.position - d.pressPosition;
        float threshold = float(dragThreshold_);
        // Compares squares to avoid a root: with a threshold of 10, a move of (6, 8) gives 100 and
        // begins the drag. A receiver can clear useDragThreshold in onInitializePotentialDrag to
        // start at the first movement.
        if (!d.useDragThreshold || moved.dot(moved) >= threshold * threshold) {
            events::execute<BeginDragHandler>(drag, d, &BeginDragHandler::onBeginDrag);
            d.dragging = true;
        }
    }
    if (!d.dragging) return;
    // A drag that another element took cancels the press (no click on release).
    if (GameObject* press = d.pointerPress.get(); press && press != d.pointerDrag.get()) {
        events::execute<PointerUpHandler>(press, d, &PointerUpHandler::onPointerUp);
        d.eligibleForClick = false;
        d.pointerPress.reset();
        d.rawPointerPress.reset();
    }
    // Begins and first moves in the same frame; the handle is read again in case a handler above
    // destroyed the receiver.
    if (GameObject* dr = d.pointerDrag.get()) events::execute<DragHandler>(dr, d, &DragHandler::onDrag);
}

// Sends exits from the old element upwards and enters from the new one upwards, both stopping
// below their common ancestor. Moving between two buttons of one panel leaves the panel hovered
// with no event.
void EventSystem::exitAndEnter(PointerEventData& d, GameObject* newEnter) {
    GameObject* old = d.pointerEnter.get();
    if (!newEnter || !old) {
        // Walks a copy, since a handler may change the hovered list. When the old element is gone,
        // its surviving ancestors get their exits here and are entered afresh below if still under
        // the pointer.
        auto hovered = d.hovered;
        for (auto& h : hovered)
            if (GameObject* go = h.get()) events::execute<PointerExitHandler>(go, d, &PointerExitHandler::onPointerExit);
        d.hovered.clear();
        if (!newEnter) {
            d.pointerEnter.reset();
            return;
        }
    }
    if (old == newEnter) return;
    GameObject* root = commonRoot(old, newEnter);
    if (old) {
        for (Transform* t = &old->transform(); t && t->gameObject() != root; t = t->parent()) {
            GameObject* go = t->gameObject();
            events::execute<PointerExitHandler>(go, d, &PointerExitHandler::onPointerExit);
            std::erase_if(d.hovered, [go](const Handle<GameObject>& h) { return h.get() == go || !h; });
        }
    }
    // Set before the enter calls, so handlers already see the new element.
    d.pointerEnter = newEnter;
    for (Transform* t = &newEnter->transform(); t && t->gameObject() != root; t = t->parent()) {
        events::execute<PointerEnterHandler>(t->gameObject(), d, &PointerEnterHandler::onPointerEnter);
        d.hovered.emplace_back(t->gameObject());
    }
}

}  // namespace zt::platform::ui

/*
 * Builds ready-made interface controls from game objects, graphics and control components. Most
 * builders start from element() or panel() for the root, add children with stretched(), then hand
 * the parts to the control component, which needs those references to drive them. Each returns the
 * main component, so callers can go on to adjust it. Decorative parts mostly have raycasts turned
 * off, leaving the pointer to the graphic behind them.
 */
#include "platform/ui/controls.h"

namespace zt::platform::ui::controls {

namespace {
// Shared default colours; callers can recolour the returned parts.
const Color kText{0.2f, 0.2f, 0.2f, 1};
const Color kField{1, 1, 1, 1};
const Color kTrack{0.8f, 0.8f, 0.8f, 1};
const Color kAccent{0.25f, 0.5f, 0.9f, 1};

// Creates a child that fills its parent and follows its size. Offsets move the lower-left and
// upper-right corners, so an inset takes positive values in offMin and negative ones in offMax:
// {6, 2} and {-6, -2} shrink a 160x30 parent to 148x26.
RectTransform* stretched(Transform* parent, const std::string& name, Vec2 offMin = {}, Vec2 offMax = {}) {
    GameObject* go = GameObject::create(name, parent);
    auto* rt = RectTransform::of(go);
    rt->stretchToParent();
    rt->setOffsetMin(offMin);
    rt->setOffsetMax(offMax);
    return rt;
}
}  // namespace

Canvas* canvas(const std::string& name, RenderMode mode) {
    GameObject* go = GameObject::create(name);
    RectTransform::of(go);
    auto* c = go->addComponent<Canvas>();
    // Only stores the mode; the pose for it comes with the next fitToScreen. The scaler added
    // below starts at a constant scale of 1, one unit per pixel.
    c->setRenderMode(mode);
    go->addComponent<CanvasScaler>();
    return c;
}

// Makes a new object on each call and does not look for an existing event system.
EventSystem* eventSystem() { return GameObject::create("EventSystem")->addComponent<EventSystem>(); }

// The common base for fixed-size parts, placed at its anchors with no offset. `size` is the real
// size only while the anchors meet in a point, since sizeDelta adds to their span.
RectTransform* element(Transform* parent, const std::string& name, Vec2 size) {
    GameObject* go = GameObject::create(name, parent);
    auto* rt = RectTransform::of(go);
    rt->setSizeDelta(size);
    rt->setAnchoredPosition({});
    return rt;
}

Image* panel(Transform* parent, const std::string& name, Vec2 size, Color color) {
    auto* img = element(parent, name, size)->gameObject()->addComponent<Image>();
    img->setColor(color);
    return img;
}

// Leaves alignment and raycasts at the Text defaults; placedLabel sets both.
Text* label(Transform* parent, const std::string& name, const std::string& s, int fontSize, Vec2 size) {
    auto* t = element(parent, name, size)->gameObject()->addComponent<Text>();
    t->setText(s);
    t->setFontSize(fontSize);
    t->setColor(kText);
    return t;
}

Text* placedLabel(Transform* parent, const std::string& name, const std::string& s, int fontSize, Vec2 size, Vec2 pos,
                  TextAnchor align, Color color) {
    Text* t = label(parent, name, s, fontSize, size);
    t->rectTransform()->setAnchoredPosition(pos);
    t->setAlignment(align);
    t->setColor(color);
    // Keeps the text from catching pointer events meant for a control beneath it.
    t->setRaycastTarget(false);
    return t;
}

Button* button(Transform* parent, const std::string& name, const std::string& s, Vec2 size) {
    Image* bg = panel(parent, name, size, kField);
    auto* b = bg->gameObject()->addComponent<Button>();
    // The background is both the graphic the button tints and the one the pointer hits, as the
    // caption opts out of raycasts.
    b->setTargetGraphic(bg);
    auto* t = stretched(&bg->transform(), "Text")->gameObject()->addComponent<Text>();
    t->setText(s);
    t->setColor(kText);
    t->setAlignment(TextAnchor::MiddleCenter);
    t->setRaycastTarget(false);
    return b;
}

Toggle* toggle(Transform* parent, const std::string& name, const std::string& s, Vec2 size) {
    RectTransform* root = element(parent, name, size);
    auto* tg = root->gameObject()->addComponent<Toggle>();
    // The box is a square as high as the control. With a size of {160, 20} it is 20x20 with its
    // centre 10 from the left edge, the checkmark is 12x12 and the label begins at 26, a gap of 6.
    Image* box = panel(&root->transform(), "Background", {size.y, size.y}, kField);
    auto* brt = box->rectTransform();
    brt->setAnchors({0, 0.5f}, {0, 0.5f});
    brt->setAnchoredPosition({size.y / 2, 0});
    Image* check = panel(&box->transform(), "Checkmark", {size.y * 0.6f, size.y * 0.6f}, kAccent);
    check->setRaycastTarget(false);
    auto* t = stretched(&root->transform(), "Label", {size.y + 6, 0}, {})->gameObject()->addComponent<Text>();
    t->setText(s);
    t->setColor(kText);
    t->setAlignment(TextAnchor::MiddleLeft);
    tg->setTargetGraphic(box);
    // The box is the target graphic, while the checkmark is the graphic that stands for the on
    // state.
    tg->setGraphic(check);
    return tg;
}

Slider* slider(Transform* parent, const std::string& name, Vec2 size) {
    RectTransform* root = element(parent, name, size);
    auto* s = root->gameObject()->addComponent<Slider>();
    // A quarter of the height is cut from top and bottom, so a slider 20 high has a track 10 high.
    // The fill area uses the same insets to lie exactly over it.
    Image* bg = stretched(&root->transform(), "Background", {0, size.y * 0.25f}, {0, -size.y * 0.25f})
                    ->gameObject()->addComponent<Image>();
    bg->setColor(kTrack);
    RectTransform* fillArea = stretched(&root->transform(), "Fill Area", {0, size.y * 0.25f}, {0, -size.y * 0.25f});
    Image* fill = stretched(&fillArea->transform(), "Fill")->gameObject()->addComponent<Image>();
    fill->setColor(kAccent);
    // Inset by half the handle's width at both ends, so a handle centred on either end of the area
    // stays inside the control.
    RectTransform* handleArea = stretched(&root->transform(), "Handle Slide Area", {size.y / 2, 0}, {-size.y / 2, 0});
    RectTransform* handle = stretched(&handleArea->transform(), "Handle");
    // The handle is stretched, so 0 in y keeps the full height of its area, while size.y is width
    // added to the span of its anchors.
    handle->setSizeDelta({size.y, 0});
    Image* h = handle->gameObject()->addComponent<Image>();
    h->setColor(kField);
    s->setFillRect(fill->rectTransform());
    s->setHandleRect(handle);
    s->setTargetGraphic(h);
    return s;
}

// The background carries the Scrollbar itself. The handle begins by filling the sliding area, and
// the bar gets its rectangle to drive.
Scrollbar* scrollbar(Transform* parent, const std::string& name, SliderDirection dir, Vec2 size) {
    Image* bg = panel(parent, name, size, kTrack);
    auto* sb = bg->gameObject()->addComponent<Scrollbar>();
    RectTransform* area = stretched(&bg->transform(), "Sliding Area");
    Image* handle = stretched(&area->transform(), "Handle")->gameObject()->addComponent<Image>();
    handle->setColor(kField);
    sb->setDirection(dir);
    sb->setHandleRect(handle->rectTransform());
    sb->setTargetGraphic(handle);
    return sb;
}

Dropdown* dropdown(Transform* parent, const std::string& name, const std::vector<std::string>& options, Vec2 size) {
    Image* bg = panel(parent, name, size, kField);
    auto* d = bg->gameObject()->addComponent<Dropdown>();
    d->setTargetGraphic(bg);
    // The 24 units kept free on the right hold the arrow, which is 10 wide and placed 12 in from
    // that edge.
    auto* caption = stretched(&bg->transform(), "Label", {8, 0}, {-24, 0})->gameObject()->addComponent<Text>();
    caption->setColor(kText);
    caption->setAlignment(TextAnchor::MiddleLeft);
    caption->setRaycastTarget(false);
    Image* arrow = panel(&bg->transform(), "Arrow", {10, 10}, kText);
    arrow->rectTransform()->setAnchors({1, 0.5f}, {1, 0.5f});
    arrow->rectTransform()->setAnchoredPosition({-12, 0});
    arrow->setRaycastTarget(false);
    d->setCaptionText(caption);
    d->addOptions(options);
    return d;
}

InputField* inputField(Transform* parent, const std::string& name, const std::string& placeholder, Vec2 size) {
    Image* bg = panel(parent, name, size, kField);
    auto* f = bg->gameObject()->addComponent<InputField>();
    f->setTargetGraphic(bg);
    // Placeholder and typed text share the same inset rectangle, so one appears exactly where the
    // other would.
    auto* ph = stretched(&bg->transform(), "Placeholder", {6, 2}, {-6, -2})->gameObject()->addComponent<Text>();
    ph->setText(placeholder);
    ph->setColor(kText.withAlpha(0.5f));
    ph->setFontStyle(FontStyle::Italic);
    ph->setAlignment(TextAnchor::MiddleLeft);
    ph->setRaycastTarget(false);
    auto* t = stretched(&bg->transform(), "Text", {6, 2}, {-6, -2})->gameObject()->addComponent<Text>();
    t->setColor(kText);
    t->setAlignment(TextAnchor::MiddleLeft);
    t->setRaycastTarget(false);
    // Lets a long entry run on in one line instead of wrapping inside the field.
    t->setHorizontalOverflow(HorizontalWrapMode::Overflow);
    f->setTextComponent(t);
    f->setPlaceholder(ph);
    return f;
}

// Nests content in a viewport in a background: the mask on the viewport clips the content, and the
// ScrollRect on the background moves it. Callers add their items under the content.
ScrollRect* scrollView(Transform* parent, const std::string& name, Vec2 size) {
    Image* bg = panel(parent, name, size, {1, 1, 1, 0.4f});
    auto* sr = bg->gameObject()->addComponent<ScrollRect>();
    RectTransform* viewport = stretched(&bg->transform(), "Viewport");
    viewport->gameObject()->addComponent<RectMask>();
    auto* vimg = viewport->gameObject()->addComponent<Image>();
    // Invisible, yet still a graphic, so forEachGraphic passes it on and the viewport can take the
    // pointer between items.
    vimg->setColor(Color::clear());
    RectTransform* content = stretched(&viewport->transform(), "Content");
    // Anchored along the viewport's top edge with a top-left pivot, so the width follows the
    // viewport and a greater height extends downwards. The height starts equal to the view's,
    // leaving nothing to scroll until it is enlarged.
    content->setAnchors({0, 1}, {1, 1});
    content->setPivot({0, 1});
    content->setSizeDelta({0, size.y});
    content->setAnchoredPosition({});
    sr->setViewport(viewport);
    sr->setContent(content);
    return sr;
}

}  // namespace zt::platform::ui::controls

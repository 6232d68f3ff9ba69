/*
 * Keeps a list of options and a chosen index, mirrors the choice in a caption, and builds a
 * temporary popup of toggles under the topmost canvas on a click. Picks, the public setters and
 * option replacement go through set(), which clamps the index, refreshes the caption and then
 * notifies if asked. There is no separate open flag: the dropdown counts as expanded while its
 * list object is alive. show() creates a blocker and then the list, and hide() destroys both.
 */
#include "platform/ui/dropdown.h"

#include <algorithm>

#include "platform/input/input.h"
#include "platform/text/font.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/scroll_rect.h"

namespace zt::platform::ui {

void Dropdown::onEnable() {
    Selectable::onEnable();
    refreshShownValue();
}

// The popup hangs from the canvas rather than from this object, so it would stay on screen if it
// were not closed here.
void Dropdown::onDisable() {
    hide();
    Selectable::onDisable();
}

void Dropdown::onDestroy() { hide(); }

void Dropdown::update() {
    Selectable::update();
    if (isExpanded() && Input::getKeyDown(Key::Escape)) hide();
}

// Keeps the old index where it still fits and clamps it otherwise, without an event: index 4 with
// three new options becomes 2.
void Dropdown::setOptions(std::vector<DropdownOption> o) {
    options_ = std::move(o);
    set(value_, false);
    refreshShownValue();
}

void Dropdown::addOptions(const std::vector<std::string>& texts) {
    for (auto& t : texts) options_.push_back({t, nullptr});
    refreshShownValue();
}

void Dropdown::addOptions(const std::vector<DropdownOption>& o) {
    options_.insert(options_.end(), o.begin(), o.end());
    refreshShownValue();
}

void Dropdown::clearOptions() {
    options_.clear();
    value_ = 0;
    refreshShownValue();
}

void Dropdown::set(int v, bool notify) {
    int n = int(options_.size());
    // An empty list is handled apart because clamp needs its low bound no higher than its high
    // one, and here the range would be 0 to -1. With three options, 7 becomes 2.
    int nv = n == 0 ? 0 : std::clamp(v, 0, n - 1);
    if (nv == value_ && n > 0) {
        refreshShownValue();
        return;
    }
    bool changed = nv != value_;
    value_ = nv;
    refreshShownValue();
    // Listeners run last, so they already see the new value and caption.
    if (changed && notify) onValueChanged.invoke(value_);
}

void Dropdown::refreshShownValue() {
    // With no options the index is 0 but out of range, so the pointer is null and the caption is
    // blanked.
    const DropdownOption* o = value_ >= 0 && value_ < int(options_.size()) ? &options_[size_t(value_)] : nullptr;
    if (Text* t = caption_.get()) t->setText(o ? o->text : "");
    if (Image* i = captionImage_.get()) {
        i->setSprite(o ? o->image : nullptr);
        i->setEnabled(o && o->image);
    }
}

void Dropdown::onPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left || !isActiveAndEnabled() || !isInteractable()) return;
    if (isExpanded()) hide();
    else show();
}

// Gives null for an index out of range, and for any index while the list is closed, since hide()
// empties the items.
Toggle* Dropdown::itemToggle(int i) const {
    return i >= 0 && i < int(items_.size()) ? items_[size_t(i)].get() : nullptr;
}

// Listeners run while the list is still open. Picking the current option sends no event but still
// closes the list.
void Dropdown::pick(int i) {
    set(i, true);
    hide();
}

void Dropdown::show() {
    if (isExpanded() || options_.empty() || !isActiveAndEnabled()) return;
    Canvas* canvas = nullptr;
    // The climb does not stop at the first match, so the outermost enabled canvas wins over nested
    // ones.
    for (Transform* t = &transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->getComponent<Canvas>(); c && c->enabled()) canvas = c;
    if (!canvas) return;
    RectTransform* root = canvas->rectTransform();
    Transform* rootT = &canvas->transform();
    Text* caption = caption_.get();
    std::shared_ptr<Font> font = style_.font ? style_.font : (caption ? caption->font() : nullptr);
    int fontSize = style_.fontSize > 0 ? style_.fontSize : (caption ? caption->fontSize() : 14);

    // Everything below goes on top of the canvas, outside any mask the dropdown is in.
    GameObject* blocker = GameObject::create("Blocker", rootT);
    RectTransform::of(blocker)->stretchToParent();
    auto* blockImg = blocker->addComponent<Image>();
    blockImg->setColor(Color::clear());
    // The blocker covers the canvas behind the list, so a click outside the list lands on this
    // button and closes it. The handle guards against the dropdown having been destroyed
    // meanwhile.
    auto* blockBtn = blocker->addComponent<Button>();
    blockBtn->setTransition(Transition::None);
    blockBtn->onClick.addListener([h = Handle<Dropdown>(this)] { if (h) h->hide(); });
    blocker_ = blocker;

    // Place the list under the dropdown (above it when there is no room below).
    Vec3 corners[4];
    rectTransform()->getWorldCorners(corners);
    // The list will be a child of the root canvas, so the dropdown's corners are brought into that
    // space before measuring.
    Mat4 toRoot = rootT->worldToLocal();
    Vec3 bl = toRoot.transformPoint(corners[0]), tr = toRoot.transformPoint(corners[2]);
    float width = tr.x - bl.x;
    // With the default style, three options need 28 * 3 + 8 = 92 units; ten need 288, are cut to
    // 240 and scroll.
    float contentHeight = style_.itemHeight * float(options_.size()) + style_.padding * 2;
    float height = std::min(contentHeight, style_.maxListHeight);
    Rect rr = root->rect();
    // Opens above only if the list does not fit below and does fit above; when neither side has
    // room it stays below. For a canvas spanning -300 to 300, a bottom edge at -250 and height 92
    // reach -342, so the list goes above if the top side has room.
    bool below = bl.y - height >= rr.y || tr.y + height > rr.y + rr.height;

    GameObject* list = GameObject::create("Dropdown List", rootT);
    list_ = list;
    auto* lrt = RectTransform::of(list);
    lrt->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // The pivot is the edge touching the dropdown, so the list grows away from it in either
    // direction.
    lrt->setPivot({0, below ? 1.0f : 0.0f});
    lrt->setSizeDelta({width, height});
    lrt->setAnchoredPosition({bl.x, below ? bl.y : tr.y});
    auto* bg = list->addComponent<Image>();
    bg->setColor(style_.listColor);
    if (style_.listSprite) {
        bg->setSprite(style_.listSprite);
        bg->setType(ImageType::Sliced);
    }

    GameObject* viewport = GameObject::create("Viewport", &list->transform());
    auto* vrt = RectTransform::of(viewport);
    vrt->stretchToParent();
    // Padding is taken off the viewport, which is why the content's height below counts rows only.
    vrt->setOffsetMin({0, style_.padding});
    vrt->setOffsetMax({0, -style_.padding});
    viewport->addComponent<RectMask>();
    GameObject* content = GameObject::create("Content", &viewport->transform());
    auto* crt = RectTransform::of(content);
    crt->setAnchors({0, 1}, {1, 1});
    crt->setPivot({0.5f, 1});
    crt->setSizeDelta({0, style_.itemHeight * float(options_.size())});
    crt->setAnchoredPosition({0, 0});
    if (contentHeight > height) {
        auto* sr = list->addComponent<ScrollRect>();
        sr->setContent(crt);
        sr->setViewport(vrt);
        sr->setHorizontal(false);
        sr->setMovementType(ScrollRect::MovementType::Clamped);
    }

    items_.clear();
    for (size_t i = 0; i < options_.size(); ++i) {
        GameObject* item = GameObject::create("Item " + std::to_string(i) + ": " + options_[i].text, &content->transform());
        auto* irt = RectTransform::of(item);
        irt->setAnchors({0, 1}, {1, 1});
        irt->setPivot({0.5f, 1});
        irt->setSizeDelta({0, style_.itemHeight});
        // Rows hang from the content's top edge: with height 28, row 2 sits at -56.
        irt->setAnchoredPosition({0, -style_.itemHeight * float(i)});
        auto* ibg = item->addComponent<Image>();
        bool current = int(i) == value_;
        ibg->setColor(Color::white());
        if (style_.itemSprite) {
            ibg->setSprite(style_.itemSprite);
            ibg->setType(ImageType::Sliced);
        }
        auto* toggle = item->addComponent<Toggle>();
        ColorBlock cb;
        cb.normalColor = current ? style_.checkedItemColor : style_.itemColor;
        cb.highlightedColor = style_.itemHighlight;
        cb.pressedColor = style_.itemHighlight;
        cb.selectedColor = cb.normalColor;
        cb.fadeDuration = 0;
        toggle->setTargetGraphic(ibg);
        toggle->setColors(cb);
        // Set silently and before the listener is added, so building the list cannot itself pick
        // an option.
        toggle->setIsOnWithoutNotify(current);
        // The toggle's new state is ignored: clicking the row that is already on must also pick it
        // and close the list.
        toggle->onValueChanged.addListener([h = Handle<Dropdown>(this), i](bool) { if (h) h->pick(int(i)); });
        items_.emplace_back(toggle);

        GameObject* label = GameObject::create("Item Label", &item->transform());
        auto* lrt2 = RectTransform::of(label);
        lrt2->stretchToParent();
        lrt2->setOffsetMin({8, 0});
        lrt2->setOffsetMax({-8, 0});
        auto* text = label->addComponent<Text>();
        text->setText(options_[i].text);
        text->setFont(font);
        text->setFontSize(fontSize);
        text->setColor(style_.textColor);
        text->setAlignment(TextAnchor::MiddleLeft);
        text->setRaycastTarget(false);
        text->setHorizontalOverflow(HorizontalWrapMode::Overflow);
    }
    // Show the chosen option when the list scrolls.
    if (auto* sr = list->getComponent<ScrollRect>(); sr && options_.size() > 1)
        sr->setVerticalNormalizedPosition(1 - float(value_) / float(options_.size() - 1));
}

// Harmless to repeat, since dead handles give null. Resetting the handles makes isExpanded() false
// at once, whenever the objects actually go.
void Dropdown::hide() {
    if (GameObject* l = list_.get()) GameObject::destroy(l);
    if (GameObject* b = blocker_.get()) GameObject::destroy(b);
    list_.reset();
    blocker_.reset();
    items_.clear();
}

}  // namespace zt::platform::ui

/*
 * Builds interface and world texts and attaches the components that make them clickable or keep
 * them current. The credits lines take their addresses from the constants, have the bracketed
 * words of a translated line wrapped in link tags by linkedWords, and leave the clicks to the
 * component added last. The countdown asks halloweenWeekAhead once, while it is being built,
 * whether it is due. An empty address means no link, so the address lookup gives back an empty
 * string instead of an error.
 */
#include "menus/text_components_menu.h"

#include "core/scr_ui_controller.h"
#include "foundation/kv_constants.h"
#include "foundation/kv_file.h"
#include "foundation/kv_string.h"
#include "foundation/kv_utils.h"
#include "menus/conditional_visibility.h"
#include "menus/text_components.h"
#include "platform/core/gameobject.h"
#include "platform/json/reader.h"
#include "platform/text/text_mesh.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace zt {

using namespace platform;

namespace {

constexpr const char* kLinkColour = "#8FD3FF";
constexpr std::chrono::days kCountdownLead{14};

}  // namespace

// Loads and parses the asset again on each call, so it suits set-up code better than a frame loop.
// A missing asset, a root that is not an object, an absent name and a value that is not a string
// all come out as an empty string.
std::string constantsString(const std::string& name) {
    const auto text = LoadTextResource("KvConstants");
    if (!text) return {};
    const json::Value v = json::read(*text).value;
    const json::Value* s = v.isObject() ? v.find(name) : nullptr;
    return s && s->isString() ? s->asString() : std::string();
}

std::optional<std::chrono::sys_seconds> halloweenWeekAhead(std::chrono::sys_seconds now) {
    using namespace std::chrono;
    const year y = year_month_day{floor<days>(now)}.year();
    // The window runs from 10 October 00:00 UTC (24 less 14 days) up to, but not including, 24
    // October 00:00. It lies within one calendar year, so the year of `now` is enough.
    const sys_seconds start{sys_days{y / October / 24}};
    if (now < start && now >= start - kCountdownLead) return start;
    return std::nullopt;
}

std::string linkedWords(const std::string& line, const std::string& address, bool hyperlink) {
    // The address goes in quoted; a quote of its own would end it early.
    const std::string safe = KvUtils::ReplaceAll(address, "\"", "%22");
    const std::string open = (hyperlink ? "<a href=\"" + safe + "\">" : "<link=\"" + safe + "\">") +
                             "<color=" + kLinkColour + ">";
    // Closes in the reverse order of `open`, colour first, so that the two tags nest.
    const std::string close = std::string("</color>") + (hyperlink ? "</a>" : "</link>");
    return KvUtils::ReplaceAll(KvUtils::ReplaceAll(line, "[", open), "]", close);
}

void addCreditsLinkTexts(Transform* parent) {
    const std::string site = constantsString("websiteUrl");
    // Stays empty without an address: the bare prefix would pass the emptiness test below and add
    // a line that leads nowhere.
    const std::string mail = KvConstants::data().supportEmail.empty() ? std::string()
                                                                      : "mailto:" + KvConstants::data().supportEmail;
    auto line = [&](const char* name, float y, std::string text) {
        ui::Text* t = ui::controls::label(parent, name, std::move(text), 20, {900, 34});
        t->rectTransform()->setAnchoredPosition({0, y});
        t->setAlignment(TextAnchor::MiddleCenter);
        t->setColor({0.78f, 0.82f, 0.95f, 1});
        SetLocalizedFont(*t);
        return t->gameObject();
    };
    // The site through the rich text's own links, the mail through an <a href>
    // found around the clicked character.
    if (!site.empty())
        line("WebsiteLink", -14, linkedWords(KvString::Get("credits.website"), site, false))
            ->addComponent<scrClickableTextmesh>();
    if (!mail.empty())
        line("FeedbackLink", -44, linkedWords(KvString::Get("credits.feedback"), mail, true))
            ->addComponent<TextHyperlinks>();
}

scrTextWithLink* addTextWithLink(ui::Text& text, const std::string& url) {
    if (url.empty()) return nullptr;
    // The width of 10 is provisional, as the component fits the button to the words after layout;
    // the height is the text's own.
    ui::Button* b = ui::controls::button(&text.transform(), "Link", "", {10, text.rectTransform()->sizeDelta().y});
    // Measured from the text's left edge, where its first character starts.
    b->rectTransform()->setAnchors({0, 0.5f}, {0, 0.5f});
    b->rectTransform()->setPivot({0, 0.5f});
    if (auto* img = b->gameObject()->getComponent<ui::Image>()) img->setColor({1, 1, 1, 0});
    if (ui::Text* caption = b->gameObject()->getComponentInChildren<ui::Text>()) caption->gameObject()->setActive(false);
    auto* link = text.gameObject()->addComponent<scrTextWithLink>();
    link->text = &text;
    link->button = b;
    link->url = url;
    link->color = {0.25f, 0.55f, 0.95f, 1};
    return link;
}

// The root is returned in either case, inactive outside the two weeks. `text` must return a text,
// since its results are used unchecked.
GameObject* addHalloweenCountdown(Transform* parent, float y, const WorldTextMaker& text) {
    GameObject* root = GameObject::create("HalloweenSoon", parent);
    root->transform().setLocalPosition({0, y, 0});
    TextMesh* caption = text(&root->transform(), "Caption", 0.35f, 0.22f);
    auto* lines = caption->gameObject()->addComponent<scrTextChangerMultiline>();
    lines->localizationTokens = {"levelSelect.halloweenSoon", "levelSelect.halloweenSoonHint"};
    lines->scales = {1.0f, 0.75f};
    TextMesh* clock = text(&root->transform(), "Countdown", -0.45f, 0.3f);
    clock->setColor({1, 0.62f, 0.25f, 1});
    auto* countdown = clock->gameObject()->addComponent<scrDateCountdown>();
    const auto ahead = halloweenWeekAhead(scrDateCountdown::Now());
    // Without a week ahead `until` keeps its default, and the root is switched off below.
    if (ahead) countdown->until = *ahead;
    // The week's looks come with the first world's completion; so does this.
    root->addComponent<scrDisableIfWorldNotComplete>()->world = 0;
    root->setActive(ahead.has_value());
    return root;
}

}  // namespace zt

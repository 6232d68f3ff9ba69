/*
 * Decides when to ask for a rating, builds the prompt's widgets in code and handles the two
 * answers. addRatingPrompt creates the hidden panel and wires its buttons. PerformRatingCheck then
 * reads the saved state, books the next allowed day and shows the panel. Cancel only hides it, so
 * the booked day decides when it can return, while Submit also saves the rated flag that stops
 * later checks for good.
 */
#include "menus/rating_prompt.h"

#include <chrono>
#include <ctime>

#include "core/portal_travel.h"
#include "foundation/kv_constants.h"
#include "foundation/kv_string.h"
#include "foundation/persistence.h"
#include "platform/core/gameobject.h"
#include "platform/ui/controls.h"

namespace zt {

using namespace platform;

int RatingPrompt::DaysSince2020Now() {
    // A function set in today replaces the clock entirely, so the weekly rule can be run against a
    // chosen day.
    if (today) return today();
    // Local calendar time, counted as if it were UTC: whole days between dates.
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    using namespace std::chrono;
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections. 2 January 2021
    // arrives as 121, 0, 2 and gives 367, as 2020 had 366 days.
    const sys_days date{year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday};
    return int((date - sys_days{year{2020} / 1 / 1}).count());
}

RatingPrompt* RatingPrompt::instance() { return Registered<RatingPrompt>::get(); }
void RatingPrompt::awake() { Registered<RatingPrompt>::set(this); }
void RatingPrompt::onDestroy() { Registered<RatingPrompt>::clearIf(this); }

void RatingPrompt::PerformRatingCheck() {
    if (KvConstants::data().ratingStoreUrl.empty()) return;
    if (Persistence::HasRatedGame() || !Persistence::IsWorldComplete(0)) return;
    const int days = DaysSince2020Now();
    const int next = Persistence::GetNextRatingPromptDay();
    // A negative stored day sets no waiting time. Otherwise the prompt may return on the stored
    // day itself: shown on day 367, it stays away through 373 and is due on 374.
    if (next >= 0 && days < next) return;
    // Booked and saved before the panel appears, so the week counts even if the player quits
    // without answering.
    Persistence::SetNextRatingPromptDay(days + 7);
    Persistence::Save();
    ShowRatingPrompt(true);
}

void RatingPrompt::ShowRatingPrompt(bool show) {
    if (GameObject* c = ratingPromptCanvas.get()) c->setActive(show);
    if (onShow) onShow(show);
}

// The flag is saved before the store page opens, so it holds even if the game does not come back
// from there.
void RatingPrompt::GoToReviewPage() {
    ShowRatingPrompt(false);
    Persistence::SetRatedGame(true);
    Persistence::Save();
    PortalTravel::openStorePage(KvConstants::data().ratingStoreUrl);
}

RatingPrompt* addRatingPrompt(GameObject* canvas) {
    if (!canvas) return nullptr;
    Transform* parent = &canvas->transform();
    GameObject* root = GameObject::create("RatingPrompt", parent);
    ui::RectTransform::of(root)->stretchToParent();
    // The component sits on the root, which stays active; only the dim panel below it is switched,
    // and the box with its texts and buttons goes with it.
    auto* prompt = root->addComponent<RatingPrompt>();
    ui::Image* dim = ui::controls::panel(&root->transform(), "RatingPromptCanvas", {0, 0}, Color{0, 0, 0, 0.6f});
    dim->rectTransform()->stretchToParent();
    ui::Image* box = ui::controls::panel(&dim->transform(), "Box", {620, 260}, Color::fromBytes(38, 40, 52));
    Transform* b = &box->transform();
    auto label = [&](const char* name, const char* key, int size, float y) {
        ui::Text* t = ui::controls::label(b, name, KvString::Get(key), size, {580, float(size) * 2.4f});
        t->rectTransform()->setAnchoredPosition({0, y});
        t->setAlignment(TextAnchor::MiddleCenter);
        t->setColor(Color::white());
    };
    label("Title", "ratingPrompt.title", 28, 80);
    label("Body", "ratingPrompt.body", 18, 20);
    auto button = [&](const char* name, const char* key, float x, Color fill) {
        ui::Button* btn = ui::controls::button(b, name, KvString::Get(key), {200, 48});
        btn->rectTransform()->setAnchoredPosition({x, -80});
        if (auto* img = btn->gameObject()->getComponent<ui::Image>()) img->setColor(fill);
        ui::Text* t = btn->gameObject()->getComponentInChildren<ui::Text>(true);
        t->setFontSize(20);
        t->setColor(Color::white());
        return btn;
    };
    ui::Button* cancel = button("Cancel", "ratingPrompt.cancel", -120, Color::fromBytes(90, 92, 104));
    ui::Button* submit = button("Submit", "ratingPrompt.submit", 120, Color::fromBytes(52, 110, 200));
    prompt->ratingPromptCanvas = dim->gameObject();
    prompt->ratingPromptCancel = cancel;
    prompt->ratingPromptSubmit = submit;
    cancel->onClick.addListener([prompt] { prompt->ShowRatingPrompt(false); });
    submit->onClick.addListener([prompt] { prompt->GoToReviewPage(); });
    dim->gameObject()->setActive(false);
    return prompt;
}

}  // namespace zt

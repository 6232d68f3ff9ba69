// The rating prompt: asks a player who has finished world "1" to rate the
// game in the store, at most once a week, until they have gone to the store
// page. Without a store address (KvConstants "ratingStoreUrl") it never shows.
#pragma once
#include <functional>

#include "foundation/qor_base.h"
#include "platform/core/object.h"

namespace zt::platform::ui { class Button; }

namespace zt {

class RatingPrompt : public QorBase {
public:
    static RatingPrompt* instance();

    platform::Handle<platform::GameObject> ratingPromptCanvas;
    platform::Handle<platform::ui::Button> ratingPromptCancel, ratingPromptSubmit;
    // The menu moves its camera and bars out of the prompt's way (true) and back.
    std::function<void(bool shown)> onShow;

    // Whole days from 1 January 2020 to the local date and time now.
    static inline int (*today)() = nullptr;
    static int DaysSince2020Now();

    // When the player comes back from a world's level.
    void PerformRatingCheck();
    void ShowRatingPrompt(bool show);
    void GoToReviewPage();

    void awake() override;
    void onDestroy() override;
};

// Puts the (hidden) prompt on a canvas; returns it.
RatingPrompt* addRatingPrompt(platform::GameObject* canvas);

}  // namespace zt

// Listener lists for control events (clicks, value changes, end of editing).
#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace zt::platform::ui {

template <class... Args>
class UIEvent {
public:
    using Fn = std::function<void(Args...)>;
    int addListener(Fn fn) {
        listeners_.push_back({next_, std::move(fn)});
        return next_++;
    }
    void removeListener(int id) {
        std::erase_if(listeners_, [id](const L& l) { return l.id == id; });
    }
    void removeAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    // Runs over a copy: a listener may add or remove listeners, or destroy the
    // control that owns this event.
    void invoke(Args... args) const {
        auto copy = listeners_;
        for (auto& l : copy) l.fn(args...);
    }

private:
    struct L {
        int id;
        Fn fn;
    };
    std::vector<L> listeners_;
    int next_ = 1;
};

}  // namespace zt::platform::ui

// A state machine over an enumeration: every frame the current state's update
// runs; a change runs the old state's exit, then the new state's enter.
// States without a handler simply have none.
#pragma once
#include <functional>
#include <map>

namespace zt::platform {

template <class E>
class StateMachine {
public:
    struct Handlers {
        std::function<void()> enter, update, exit;
    };
    void define(E state, Handlers h) { handlers_[state] = std::move(h); }
    void init(E initial) {
        state_ = initial;
        started_ = true;
        run(state_, &Handlers::enter);
    }
    E state() const { return state_; }
    E previous() const { return previous_; }
    bool changing() const { return changing_; }
    void changeState(E next) {
        // A change requested from inside enter/exit is applied after it.
        if (changing_) {
            queued_ = true;
            queuedState_ = next;
            return;
        }
        changing_ = true;
        previous_ = state_;
        if (started_) run(state_, &Handlers::exit);
        state_ = next;
        started_ = true;
        run(state_, &Handlers::enter);
        changing_ = false;
        if (queued_) {
            queued_ = false;
            changeState(queuedState_);
        }
    }
    void update() {
        if (started_) run(state_, &Handlers::update);
    }

private:
    void run(E s, std::function<void()> Handlers::*which) {
        auto it = handlers_.find(s);
        if (it != handlers_.end() && it->second.*which) (it->second.*which)();
    }
    std::map<E, Handlers> handlers_;
    E state_{}, previous_{}, queuedState_{};
    bool started_ = false, changing_ = false, queued_ = false;
};

}  // namespace zt::platform

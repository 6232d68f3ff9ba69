// A component that runs a state machine over an enumeration: every frame the
// current state's update runs; a change runs the old state's exit, then the
// new state's enter. The deriving component defines the handlers it has; a
// state without one simply has none.
#pragma once
#include "foundation/qor_base.h"
#include "platform/core/statemachine.h"

namespace zt {

template <class E>
class StateBehaviour : public QorBase {
public:
    using Handlers = typename platform::StateMachine<E>::Handlers;

    E GetState() const { return machine_.state(); }
    E PreviousState() const { return machine_.previous(); }
    virtual void ChangeState(E next) { machine_.changeState(next); }

protected:
    void DefineState(E s, Handlers h) { machine_.define(s, std::move(h)); }
    void InitStates(E initial) { machine_.init(initial); }
    // The current state's update; the deriving component calls it from its own update.
    void UpdateState() { machine_.update(); }

private:
    platform::StateMachine<E> machine_;
};

}  // namespace zt

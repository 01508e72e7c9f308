#pragma once
// Services: the one way a module calls into a module of a later layer. The earlier module
// declares an interface I with a nested `using Default = ...;` (what answers until a later module
// registers, usually doing nothing) and calls `Services::Get<I>()`; the later module registers its
// implementation at start-up with `Services::Register<I>(...)`, or `Lend` for an object that
// registers itself while it lives. Registrations are process state (engine::ProcessState): the
// one reset drops them and the defaults answer again. Main thread.
#include <memory>

#include "engine/core/process_state.h"

namespace sol {

class Services {
public:
    // The registered implementation of I, else I's default.
    template <class I>
    static I& Get() {
        if (I* found = Find<I>()) return *found;
        return engine::ProcessState::Get<typename I::Default>();
    }

    // The registered implementation of I, or null (for an interface without a default).
    template <class I>
    static I* Find() {
        Slot<I>* slot = engine::ProcessState::Existing<Slot<I>>();
        if (!slot) return nullptr;
        return slot->owned ? slot->owned.get() : slot->lent;
    }

    // Registers impl as I (null: back to the default).
    template <class I>
    static void Register(std::shared_ptr<I> impl) {
        Slot<I>& slot = engine::ProcessState::Get<Slot<I>>();
        slot.owned = std::move(impl);
        slot.lent = nullptr;
    }

    // Registers an object that stays owned by its caller; it lends itself again with null before
    // it goes.
    template <class I>
    static void Lend(I* impl) {
        Slot<I>& slot = engine::ProcessState::Get<Slot<I>>();
        slot.owned.reset();
        slot.lent = impl;
    }

private:
    template <class I>
    struct Slot {
        std::shared_ptr<I> owned;
        I* lent = nullptr;
    };
};

}  // namespace sol

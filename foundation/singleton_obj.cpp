/*
 * Keeps a small list of type and component pairs inside the process state and searches it
 * linearly. CreateIns in the header goes through Get first and calls Put only when no usable
 * component is found, which keeps one entry per type.
 */
#include "foundation/singleton_obj.h"

#include <algorithm>

#include "engine/core/process_state.h"

namespace sol {
namespace {

// Dropped with the rest of the process state: its components go with it.
struct ComponentSingletons {
    std::vector<std::pair<std::type_index, engine::Ref<engine::Component>>> entries;
    ~ComponentSingletons() {
        for (auto& [t, ref] : entries) engine::Destroy(ref.get());
    }
};

}  // namespace

std::vector<std::pair<std::type_index, engine::Ref<engine::Component>>>& SingletonObj::Registry() {
    return engine::ProcessState::Get<ComponentSingletons>().entries;
}

engine::Component* SingletonObj::Get(std::type_index type) {
    for (auto& [t, ref] : Registry())
        if (t == type) return ref.get();
    return nullptr;
}

void SingletonObj::Put(std::type_index type, engine::Component* component) {
    for (auto& [t, ref] : Registry())
        if (t == type) {
            // Reusing the entry keeps its place, and so its turn in ReleaseAll.
            ref = component;
            return;
        }
    Registry().emplace_back(type, component);
}

void SingletonObj::Release(std::type_index type) {
    auto& reg = Registry();
    auto it = std::find_if(reg.begin(), reg.end(), [&](auto& e) { return e.first == type; });
    if (it == reg.end()) return;
    engine::Component* c = it->second.get();
    // The entry goes before the component, so code run by the destruction no longer finds it.
    reg.erase(it);
    engine::Destroy(c);
}

void SingletonObj::ReleaseAll() {
    // The list is moved out first, so a registry change during destruction cannot disturb this
    // loop.
    auto entries = std::move(Registry());
    Registry().clear();
    for (auto& [t, ref] : entries) engine::Destroy(ref.get());
}

size_t SingletonObj::Count() { return Registry().size(); }

}  // namespace sol

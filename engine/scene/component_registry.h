/*
 * Maps a class name to two type-erased functions, one that builds the component and one that tests
 * an existing component by dynamic_cast. Register<T> fixes T in both, so later callers need only
 * the string.
 */
#pragma once
// Component classes by name, so data (prefabs, view templates) can add and find them.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/scene/component.h"

namespace engine {

class ComponentRegistry {
public:
    struct Entry {
        std::function<std::unique_ptr<Component>()> create;
        std::function<bool(const Component*)> isA;
    };

    template <class T>
    static void Register(const std::string& name) {
        // Registering a name again overwrites its entry in place, so a pointer obtained earlier
        // from Find then sees the new functions.
        Entries()[name] = Entry{[] { return std::make_unique<T>(); },
                                [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; }};
    }
    static const Entry* Find(std::string_view name) {
        auto it = Entries().find(std::string(name));
        return it == Entries().end() ? nullptr : &it->second;
    }
    static bool IsRegistered(std::string_view name) { return Find(name) != nullptr; }

private:
    static std::unordered_map<std::string, Entry>& Entries() {
        static std::unordered_map<std::string, Entry> entries;
        return entries;
    }
};

}  // namespace engine

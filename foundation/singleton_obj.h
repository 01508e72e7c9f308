#pragma once
// SingletonObj: one component per type, each on a scene object of its own (named after the type)
// that survives screen changes. The registry is process state (engine::ProcessState): the one
// reset destroys its components with it. Main thread only.
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/scene/type_name.h"

namespace sol {

class SingletonObj {
public:
    // The registered live component of T, or a new one on a new object "<T's class name>", made a
    // child of moduleObj when given (its canvas position kept).
    template <class T>
    static T* CreateIns(engine::Node* moduleObj = nullptr) {
        if (T* existing = GetIns<T>()) return existing;
        engine::Node* holder = engine::Node::Create(engine::ShortTypeName<T>());
        engine::Scene::Instance().DontDestroyOnLoad(holder);
        T* component = holder->AddComponent<T>();
        if (moduleObj) holder->SetParent(moduleObj, true);
        // An entry whose component was destroyed by other means is stale: the new one replaces it.
        Put(typeid(T), component);
        return component;
    }

    // None when T is not registered, its component is gone, or the entry is not a T.
    template <class T>
    static T* GetIns() {
        return dynamic_cast<T*>(Get(typeid(T)));
    }

    // Destroys the registered component (its object stays, empty) and forgets it.
    static void Release(std::type_index type);
    template <class T>
    static void Release() {
        Release(typeid(T));
    }
    // Destroys every registered component in registration order, then empties the registry.
    static void ReleaseAll();
    static size_t Count();

private:
    static engine::Component* Get(std::type_index type);
    static void Put(std::type_index type, engine::Component* component);
    static std::vector<std::pair<std::type_index, engine::Ref<engine::Component>>>& Registry();
};

}  // namespace sol

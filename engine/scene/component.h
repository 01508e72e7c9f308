#pragma once
// Behaviour attached to a node. The scene calls the hooks: Awake when the component first exists
// on an active node, OnEnable/OnDisable as it becomes live or not, Start right before its first
// Update, LateUpdate after the schedulers ran, OnDestroy at the end of the frame it was destroyed.
#include <string>

#include "engine/core/lifetime.h"
#include "engine/scene/object.h"

namespace engine {

class Node;

class Component : public Object {
public:
    ~Component() override = default;

    Node* node() const { return node_; }
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on a node that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Owner key for routines, timers and tweens that must stop when this component is destroyed
    // (the Component subobject's address, whatever the derived class's base order).
    OwnerId ownerId() const { return this; }

    // The name the component's class was registered under (empty when created by type only).
    const std::string& className() const { return className_; }

    virtual void Awake() {}
    virtual void Start() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}

private:
    friend class Node;
    friend class Scene;
    Node* node_ = nullptr;
    std::string className_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable called and OnDisable not yet
};

}  // namespace engine

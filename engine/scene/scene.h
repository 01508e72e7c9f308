#pragma once
// The node tree of the running program and the order of its per-frame passes.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/math.h"
#include "engine/scene/node.h"
#include "engine/scene/object.h"

namespace engine {

class Scene {
public:
    static constexpr float kDesignWidth = 1242;
    static constexpr float kDesignHeight = 2208;

    static Scene& Instance();

    Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    // Destroys every node at once, persistent ones too (shutdown and tests).
    void Clear();

    Vec2 canvasSize() const { return canvasSize_; }
    void SetCanvasSize(Vec2 size) { canvasSize_ = size; }
    Rect CanvasRect() const { return {0, 0, canvasSize_.x, canvasSize_.y}; }

    const std::vector<std::unique_ptr<Node>>& roots() const { return roots_; }
    // "Root/child/grandchild"; a leading '/' is allowed.
    Node* Find(std::string_view path) const;
    Node* FindWithTag(std::string_view tag) const;
    std::vector<Node*> FindAllWithTag(std::string_view tag) const;

    void DontDestroyOnLoad(Node* node);
    // Requests the destruction of every root that is not persistent (a change of screen).
    void UnloadScene();

    // Frame passes, called by the frame loop in this order.
    void FixedUpdate();
    void Update();
    void LateUpdate();
    void FlushDestroyed();
    void BroadcastFocus(bool focused);
    void BroadcastPause(bool paused);

    // Depth-first over active nodes in draw order.
    void VisitActive(const std::function<void(Node&)>& visit) const;

    bool HasPendingDestroys() const { return !pendingNodes_.empty() || !pendingComponents_.empty(); }

private:
    friend class Node;
    friend class Component;
    friend void Destroy(Node*);
    friend void Destroy(Component*);

    void RequestDestroy(Node* node);
    void RequestDestroy(Component* component);
    void DestroyNow(Node* node);
    void RunDestroyHooks(Node* node);
    void UnlinkAll(const std::vector<Node*>& doomed);
    static bool InUnlinkedSubtree(const Node* n);
    static void CollectSubtree(Node& n, std::vector<Node*>& out);
    void DestroyComponentNow(Component* component);
    void CollectLive(std::vector<Component*>& out) const;

    // Lifecycle helpers used by nodes and components.
    static void Activate(Node& node);    // subtree became active in the hierarchy
    static void Deactivate(Node& node);  // subtree became inactive in the hierarchy
    static void Wake(Component& c);
    static void Enable(Component& c);
    static void Disable(Component& c);

    Vec2 canvasSize_{kDesignWidth, kDesignHeight};
    std::vector<std::unique_ptr<Node>> roots_;
    std::vector<Ref<Node>> pendingNodes_;
    std::vector<Ref<Component>> pendingComponents_;
    std::vector<Node*> subtreeScratch_;
    class LivePass;
    mutable std::deque<std::vector<Component*>> passLists_;  // stable: passes nest
    mutable size_t passDepth_ = 0;
    mutable std::vector<const Node*> walkStack_;
};

}  // namespace engine

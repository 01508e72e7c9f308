#pragma once
// A named object of the scene tree. Children are owned by their parent; the sibling order is the
// draw order (the last child is drawn on top). Every node carries a rect layout.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/math.h"
#include "engine/scene/object.h"
#include "engine/scene/rect_transform.h"

namespace engine {

class Scene;
class CanvasGroup;
class Graphic;

class Node final : public Object {
public:
    // Creates a node in the current scene, at the end of parent's children (or of the roots).
    static Node* Create(std::string name, Node* parent = nullptr);
    ~Node() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    // Owner key for routines, timers and tweens that must stop when this node is destroyed.
    OwnerId ownerId() const { return this; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // Survives UnloadScene (only roots can; a child is moved to the roots first).
    bool persistent() const;

    // --- hierarchy
    Node* parent() const { return parent_; }
    // worldPositionStays keeps the pivot where it is on the canvas.
    void SetParent(Node* parent, bool worldPositionStays = false);
    int childCount() const { return static_cast<int>(children_.size()); }
    Node* GetChild(int index) const;
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // Relative path of names, "a/b/c"; skips nodes whose destruction was requested.
    Node* Find(std::string_view path) const;
    // "Root/child/..." from the scene's roots.
    std::string Path() const;
    bool IsChildOf(const Node* ancestor) const;

    // --- components
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    // Adds a component of a class registered with ComponentRegistry; null for an unknown name.
    Component* AddComponentByName(std::string_view className);
    Component* GetComponentByName(std::string_view className) const;

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->IsDestroyRequested())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->IsDestroyRequested())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // What the node carries, kept up to date as components come and go, so the per-frame passes
    // (drawing, hit tests, pointer events) need no type lookups.
    // The first alpha group that is not being destroyed.
    CanvasGroup* canvasGroup() const;
    // Graphics in component order.
    const std::vector<Graphic*>& graphics() const { return graphics_; }
    // Union of PointerHandlerBit over the components (engine/scene/pointer_events.h).
    unsigned pointerHandlers() const { return pointerHandlers_; }

    // --- layout
    RectTransform& rect() { return rect_; }
    const RectTransform& rect() const { return rect_; }
    // The parent's own rectangle in its local space (the canvas for a root).
    Rect ParentRect() const;
    // This node's rectangle in its local space (origin at the pivot).
    Rect LocalRect() const { return rect_.LocalRect(ParentRect()); }
    Vec2 Size() const { return rect_.Size(ParentRect()); }
    void SetSize(Vec2 size) { rect_.SetSize(size, ParentRect()); }
    Vec2 LocalPosition() const { return rect_.LocalPosition(ParentRect()); }
    void SetLocalPosition(Vec2 p) { rect_.SetLocalPosition(p, ParentRect()); }
    Affine2D LocalMatrix() const { return rect_.LocalMatrix(ParentRect()); }
    Affine2D WorldMatrix() const;
    // Canvas position of the pivot.
    Vec2 Position() const { return WorldMatrix().Apply({0, 0}); }
    void SetPosition(Vec2 canvasPoint);
    Vec2 LocalToWorld(Vec2 local) const { return WorldMatrix().Apply(local); }
    Vec2 WorldToLocal(Vec2 canvasPoint) const { return WorldMatrix().Inverse().Apply(canvasPoint); }

private:
    friend class Scene;
    friend class Component;
    explicit Node(std::string name) : name_(std::move(name)) {}
    void Attach(std::unique_ptr<Component> component);
    void RefreshComponentCache();
    std::vector<std::unique_ptr<Node>>& SiblingList() const;

    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool persistent_ = false;
    bool unlinking_ = false;  // leaves its sibling list at the end of the destroy round
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    CanvasGroup* canvasGroup_ = nullptr;
    std::vector<Graphic*> graphics_;
    unsigned pointerHandlers_ = 0;
    RectTransform rect_;
};

template <class T>
T* Component::GetComponent() const {
    return node_ ? node_->GetComponent<T>() : nullptr;
}

// Destruction takes effect at the end of the current frame (Scene::FlushDestroyed).
void Destroy(Node* node);
void Destroy(Component* component);

}  // namespace engine

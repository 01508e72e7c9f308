/*
 * Keeps the node tree and drives the component lifecycle: the scene owns the roots, each node owns
 * its children and components, and changes of flags, parents or destroy requests become hook calls
 * through Wake, Enable and Disable. Every frame pass first lists the live components in tree
 * order, then rechecks each before calling it, which costs one epoch comparison while nothing has
 * changed. Destroy only marks and queues; FlushDestroyed, last in the frame, runs the hooks,
 * unlinks and frees. Hooks may call back into this code, so state flags are set before the hook
 * they belong to.
 */
#include "engine/scene/scene.h"

#include "engine/core/process_state.h"

#include <algorithm>
#include <string>

#include "engine/core/lifetime.h"
#include "engine/core/log.h"
#include "engine/scene/pointer_events.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/canvas_group.h"
#include "engine/scene/graphic.h"

namespace engine {

namespace {

// Grows whenever a component may stop being live (enable flags, active flags, parents,
// destruction), so a pass need not re-check every component after each hook.
uint64_t g_structureEpoch = 0;

// A request marks just the requested node, so a node counts as dying when it or an ancestor
// carries the mark.
bool IsDying(const Node* n) {
    for (; n; n = n->parent())
        if (n->IsDestroyRequested()) return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------- Component

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    ++g_structureEpoch;
    // Before Awake the flag is only stored; Activate or Attach reads it when the node becomes
    // active. Once awake, live_ records whether OnEnable has run without a matching OnDisable,
    // which keeps the two hooks paired.
    if (!node_ || !awoken_ || IsDestroyRequested()) return;
    if (enabled && !live_ && node_->activeInHierarchy()) Scene::Enable(*this);
    if (!enabled && live_) Scene::Disable(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && node_ && node_->activeInHierarchy(); }

// ---------------------------------------------------------------- Node

Node* Node::Create(std::string name, Node* parent) {
    std::unique_ptr<Node> owned(new Node(std::move(name)));
    Node* raw = owned.get();
    raw->parent_ = parent;
    // The list a node sits in owns it, while parent_ is a plain back pointer.
    if (parent) parent->children_.push_back(std::move(owned));
    else Scene::Instance().roots_.push_back(std::move(owned));
    return raw;
}

Node::~Node() = default;

bool Node::activeInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->activeSelf_) return false;
    return true;
}

// Only the flag on the root counts, so a descendant is kept or unloaded together with its whole
// tree.
bool Node::persistent() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return n->persistent_;
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active) return;
    ++g_structureEpoch;
    // Hooks depend on the state in the hierarchy, not on the node's own flag. Under an inactive
    // parent, was and now are both false, so the new flag is stored and no hook runs; it takes
    // effect when the parent is activated.
    bool was = activeInHierarchy();
    activeSelf_ = active;
    bool now = activeInHierarchy();
    if (was == now || IsDying(this)) return;
    if (now) Scene::Activate(*this);
    else Scene::Deactivate(*this);
}

std::vector<std::unique_ptr<Node>>& Node::SiblingList() const {
    return parent_ ? parent_->children_ : Scene::Instance().roots_;
}

bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* n = parent_; n; n = n->parent_)
        if (n == ancestor) return true;
    return false;
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // A cycle would cut the subtree off from the roots and leave its nodes owning each other.
    if (parent == this || (parent && parent->IsChildOf(this))) {
        LogError("Node::SetParent: '" + name_ + "' cannot become a child of its own subtree");
        return;
    }
    ++g_structureEpoch;
    // Taken before the move, because the same local offset gives another canvas point under
    // another parent.
    Vec2 world = Position();
    bool was = activeInHierarchy();
    auto& from = SiblingList();
    auto it = std::find_if(from.begin(), from.end(), [this](auto& p) { return p.get() == this; });
    // Ownership is moved out first, so erase removes an empty pointer and does not free the node.
    std::unique_ptr<Node> owned = std::move(*it);
    from.erase(it);
    parent_ = parent;
    // Persistence belongs to roots; under a parent, the node follows its new root.
    if (parent) persistent_ = false;
    SiblingList().push_back(std::move(owned));
    if (worldPositionStays) SetPosition(world);
    // Moving between two active parents, or two inactive ones, runs no enable or disable hooks.
    bool now = activeInHierarchy();
    if (was != now && !IsDying(this)) {
        if (now) Scene::Activate(*this);
        else Scene::Deactivate(*this);
    }
}

Node* Node::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)].get();
}

int Node::GetSiblingIndex() const {
    auto& list = SiblingList();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void Node::SetSiblingIndex(int index) {
    auto& list = SiblingList();
    int cur = GetSiblingIndex();
    int last = static_cast<int>(list.size()) - 1;
    index = std::clamp(index, 0, last);
    if (cur < 0 || cur == index) return;
    auto b = list.begin();
    // Rotating moves one entry and keeps the order of the others. With A B C D, moving D from 3 to
    // 1 rotates [1, 4) and gives A D B C; moving A from 0 to 2 rotates [0, 3) and gives B C A D.
    if (index < cur) std::rotate(b + index, b + cur, b + cur + 1);
    else std::rotate(b + cur, b + cur + 1, b + index + 1);
}

void Node::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(SiblingList().size()) - 1); }
void Node::SetAsFirstSibling() { SetSiblingIndex(0); }

// Walks down one segment at a time from this node's children. An empty path returns the node
// itself, and empty segments are skipped, so "a//b" equals "a/b". Among children of the same name
// the first one not marked for destruction is taken, with no return to a later one if the rest of
// the path fails.
Node* Node::Find(std::string_view path) const {
    const Node* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (seg.empty()) continue;
        const Node* next = nullptr;
        for (auto& ch : cur->children_)
            if (ch->name_ == seg && !ch->IsDestroyRequested()) {
                next = ch.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Node*>(cur);
}

std::string Node::Path() const { return parent_ ? parent_->Path() + "/" + name_ : name_; }

// The handler interfaces are not bases of Component, so this is a sideways cast that depends on
// the component's actual class.
template <class H>
unsigned HandlerBitOf(Component* c) {
    return dynamic_cast<H*>(c) ? PointerHandlerBit<H>() : 0u;
}

// Rebuilt from scratch whenever components_ gains or loses an entry, since the cache holds raw
// pointers into that list. The first CanvasGroup wins, while graphics keep their component order.
void Node::RefreshComponentCache() {
    canvasGroup_ = nullptr;
    graphics_.clear();
    pointerHandlers_ = 0;
    for (auto& owned : components_) {
        Component* c = owned.get();
        if (!canvasGroup_) canvasGroup_ = dynamic_cast<CanvasGroup*>(c);
        if (auto* g = dynamic_cast<Graphic*>(c)) graphics_.push_back(g);
        pointerHandlers_ |= HandlerBitOf<PointerDownHandler>(c) | HandlerBitOf<PointerUpHandler>(c) |
                            HandlerBitOf<PointerClickHandler>(c) | HandlerBitOf<PointerEnterHandler>(c) |
                            HandlerBitOf<PointerExitHandler>(c) | HandlerBitOf<BeginDragHandler>(c) |
                            HandlerBitOf<DragHandler>(c) | HandlerBitOf<EndDragHandler>(c) |
                            HandlerBitOf<DropHandler>(c);
    }
}

CanvasGroup* Node::canvasGroup() const {
    if (!canvasGroup_ || !canvasGroup_->IsDestroyRequested()) return canvasGroup_;
    return GetComponent<CanvasGroup>();  // the first one goes at the end of the frame: look past it
}

void Node::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.node_ = this;
    components_.push_back(std::move(component));
    // Done before Wake, so an Awake hook already finds the new component in the cache.
    RefreshComponentCache();
    if (activeInHierarchy() && !IsDying(this)) {
        Scene::Wake(c);
        // Awake may have disabled or destroyed the component or switched the node off, so all of
        // it is checked again. It may also have enabled the component through SetEnabled, in which
        // case live_ is set and OnEnable must not run twice.
        if (c.enabled_ && !c.live_ && !c.IsDestroyRequested() && activeInHierarchy()) Scene::Enable(c);
    }
}

Component* Node::AddComponentByName(std::string_view className) {
    const auto* entry = ComponentRegistry::Find(className);
    if (!entry) {
        LogError("Node::AddComponentByName: no component class named '" + std::string(className) + "'");
        return nullptr;
    }
    auto owned = entry->create();
    Component* raw = owned.get();
    // Set before Attach, because Attach may run Awake at once and the hook can then look the
    // component up by name.
    raw->className_ = std::string(className);
    Attach(std::move(owned));
    return raw;
}

// Matches the name recorded at creation or, for a registered class, whatever its isA test accepts.
// An unregistered name can still match a recorded one.
Component* Node::GetComponentByName(std::string_view className) const {
    const auto* entry = ComponentRegistry::Find(className);
    for (auto& c : components_) {
        if (c->IsDestroyRequested()) continue;
        if (c->className_ == className) return c.get();
        if (entry && entry->isA(c.get())) return c.get();
    }
    return nullptr;
}

Rect Node::ParentRect() const { return parent_ ? parent_->LocalRect() : Scene::Instance().CanvasRect(); }

Affine2D Node::WorldMatrix() const {
    // Computed up the parent chain on each call; nothing is cached, so a change to an ancestor
    // shows at once.
    return parent_ ? parent_->WorldMatrix() * LocalMatrix() : LocalMatrix();
}

void Node::SetPosition(Vec2 canvasPoint) {
    SetLocalPosition(parent_ ? parent_->WorldToLocal(canvasPoint) : canvasPoint);
}

// Null is ignored. The node stays in the tree until FlushDestroyed, so pointers to it still work
// for the rest of the pass.
void Destroy(Node* node) {
    if (node) Scene::Instance().RequestDestroy(node);
}
void Destroy(Component* component) {
    if (component) Scene::Instance().RequestDestroy(component);
}

// ---------------------------------------------------------------- Scene

Scene& Scene::Instance() {
    static Scene scene;
    // Kept, not remade: node destructors reach the scene while it empties.
    static const ProcessState::Kept kept("engine::Scene", [] { scene.Clear(); });
    return scene;
}

// At process exit other statics may already be gone: drop the tree without running hooks.
Scene::~Scene() = default;

void Scene::Wake(Component& c) {
    if (c.awoken_) return;
    // Set before the hook, so a nested Wake does nothing. It also records that OnDestroy is owed
    // later.
    c.awoken_ = true;
    c.Awake();
}
void Scene::Enable(Component& c) {
    // Set before the hook, so a component that disables itself in OnEnable still gets its
    // OnDisable.
    c.live_ = true;
    c.OnEnable();
}
void Scene::Disable(Component& c) {
    c.live_ = false;
    c.OnDisable();
}

// Wakes and enables components parent first. The loops use indices because a hook may add
// components or children and make the vectors reallocate. If a hook switches the node off again,
// the repeated activeInHierarchy checks keep the rest of the subtree from waking.
void Scene::Activate(Node& node) {
    for (size_t i = 0; i < node.components_.size(); ++i) {
        Component& c = *node.components_[i];
        if (c.IsDestroyRequested() || !node.activeInHierarchy()) continue;
        Wake(c);
        if (c.enabled_ && !c.live_ && !c.IsDestroyRequested() && node.activeInHierarchy()) Enable(c);
    }
    for (size_t i = 0; i < node.children_.size(); ++i)
        if (node.children_[i]->activeSelf_) Activate(*node.children_[i]);
}

// Leaves awoken_ set, so the next activation runs OnEnable without a second Awake. Children that
// are inactive by their own flag are passed over, as they were not active before either.
void Scene::Deactivate(Node& node) {
    for (size_t i = 0; i < node.components_.size(); ++i) {
        Component& c = *node.components_[i];
        if (c.live_) Disable(c);
    }
    for (size_t i = 0; i < node.children_.size(); ++i)
        if (node.children_[i]->activeSelf_) Deactivate(*node.children_[i]);
}

void Scene::Clear() {
    while (!roots_.empty()) DestroyNow(roots_.back().get());
    // The queued entries are weak references to objects that are gone by now.
    pendingNodes_.clear();
    pendingComponents_.clear();
}

// Unlike Node::Find, this tries every root with a matching name until one holds the rest of the
// path. For "/Menu/Title" the first part is "Menu" and the rest "Title"; for "Menu" the rest is
// empty and the root itself is returned.
Node* Scene::Find(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (auto& r : roots_)
        if (r->name() == first && !r->IsDestroyRequested()) {
            if (Node* n = r->Find(rest)) return n;
        }
    return nullptr;
}

namespace {
void CollectTagged(Node& n, std::string_view tag, std::vector<Node*>& out, bool firstOnly) {
    // Returning here leaves out the whole subtree, so an active child of an inactive node is not
    // found.
    if (!n.activeSelf() || n.IsDestroyRequested()) return;
    if (n.CompareTag(tag)) {
        out.push_back(&n);
        if (firstOnly) return;
    }
    for (auto& ch : n.children()) {
        CollectTagged(*ch, tag, out, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}
}  // namespace

Node* Scene::FindWithTag(std::string_view tag) const {
    std::vector<Node*> out;
    for (auto& r : roots_) {
        CollectTagged(*r, tag, out, true);
        if (!out.empty()) return out.front();
    }
    return nullptr;
}

std::vector<Node*> Scene::FindAllWithTag(std::string_view tag) const {
    std::vector<Node*> out;
    for (auto& r : roots_) CollectTagged(*r, tag, out, false);
    return out;
}

void Scene::DontDestroyOnLoad(Node* node) {
    if (!node) return;
    // Must become a root, since the flag is read from roots alone; the canvas position is kept.
    if (node->parent()) node->SetParent(nullptr, true);
    node->persistent_ = true;
}

// The old roots stay in the tree until the next flush, so roots created in the meantime exist
// beside them.
void Scene::UnloadScene() {
    std::vector<Node*> doomed;
    for (auto& r : roots_)
        if (!r->persistent_) doomed.push_back(r.get());
    for (Node* n : doomed) RequestDestroy(n);
}

void Scene::RequestDestroy(Node* node) {
    // A second request is ignored, so a node is queued once. Descendants are not marked; code that
    // needs to know asks IsDying.
    if (node->IsDestroyRequested()) return;
    ++g_structureEpoch;
    node->destroyRequested_ = true;
    pendingNodes_.emplace_back(node);
}

void Scene::RequestDestroy(Component* component) {
    if (component->IsDestroyRequested()) return;
    ++g_structureEpoch;
    component->destroyRequested_ = true;
    pendingComponents_.emplace_back(component);
}

void Scene::CollectLive(std::vector<Component*>& out) const {
    // The stack is shared between calls to save allocations, which works because no hook runs
    // during this walk.
    std::vector<const Node*>& stack = walkStack_;
    stack.clear();
    // Pushed in reverse so that the first sibling is popped first: with roots A and B, A and its
    // whole subtree come before B.
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        if (!n->activeSelf_ || n->IsDestroyRequested()) continue;
        for (auto& c : n->components_)
            if (c->live_ && !c->IsDestroyRequested()) out.push_back(c.get());
        for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it) stack.push_back(it->get());
    }
}

namespace {
bool StillLive(const Component* c) {
    return c->isActiveAndEnabled() && !c->IsDestroyRequested() && !IsDying(c->node());
}
}  // namespace

// The components a pass calls, in a list kept warm from frame to frame (one per nesting level: a
// hook may broadcast while a pass runs).
class Scene::LivePass {
public:
    explicit LivePass(const Scene& scene) : scene_(scene) {
        // passDepth_ counts the passes now running. Update at depth 0 uses list 0, and a broadcast
        // from one of its hooks uses list 1. The deque grows at its end without moving the lists
        // that outer passes point to.
        if (scene.passDepth_ >= scene.passLists_.size()) scene.passLists_.emplace_back();
        list_ = &scene.passLists_[scene.passDepth_++];
        list_->clear();
        scene.CollectLive(*list_);
        // Stays fixed for the pass: after the first structural change, each remaining component
        // gets the full StillLive check.
        epoch_ = g_structureEpoch;
    }
    ~LivePass() {
        list_->clear();
        // Passes are scoped objects that end in reverse order of their start, so the count leads
        // back to the outer pass's list.
        --scene_.passDepth_;
    }
    size_t size() const { return list_->size(); }
    Component* operator[](size_t i) const { return (*list_)[i]; }
    // Still enabled, active and not being destroyed: certain while no hook changed any of that.
    bool Live(const Component* c) const { return epoch_ == g_structureEpoch || StillLive(c); }

private:
    const Scene& scene_;
    std::vector<Component*>* list_;
    uint64_t epoch_;
};

void Scene::Update() {
    // Components added during the pass wait for the next frame; they get Start right before it.
    LivePass live(*this);
    for (size_t i = 0; i < live.size(); ++i) {
        Component* c = live[i];
        if (!live.Live(c)) continue;
        if (!c->started_) {
            // Set before Start, so it runs once even if a hook starts a nested pass.
            c->started_ = true;
            c->Start();
            // Start may have disabled or destroyed the component, which then must not get Update.
            if (!live.Live(c)) continue;
        }
        c->Update();
    }
}

// Components that have not had Start are skipped. As this pass comes before Update in the frame, a
// new component gets its first FixedUpdate in a later frame than its Start.
void Scene::FixedUpdate() {
    LivePass live(*this);
    for (size_t i = 0; i < live.size(); ++i)
        if (live[i]->started_ && live.Live(live[i])) live[i]->FixedUpdate();
}

void Scene::LateUpdate() {
    // A component added during Update is live and listed here, but started_ is still false, so its
    // first LateUpdate waits for its Start.
    LivePass live(*this);
    for (size_t i = 0; i < live.size(); ++i)
        if (live[i]->started_ && live.Live(live[i])) live[i]->LateUpdate();
}

// There is no started_ check here, so a component can hear of focus before its Start.
void Scene::BroadcastFocus(bool focused) {
    LivePass live(*this);
    for (size_t i = 0; i < live.size(); ++i)
        if (live.Live(live[i])) live[i]->OnApplicationFocus(focused);
}

void Scene::BroadcastPause(bool paused) {
    LivePass live(*this);
    for (size_t i = 0; i < live.size(); ++i)
        if (live.Live(live[i])) live[i]->OnApplicationPause(paused);
}

void Scene::VisitActive(const std::function<void(Node&)>& visit) const {
    // A local stack, because the visitor may start another walk.
    std::vector<Node*> stack;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        // Nodes marked for destruction are still visited, unlike in CollectLive, so they stay in
        // the walk until they are flushed.
        if (!n->activeSelf_) continue;
        visit(*n);
        for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it) stack.push_back(it->get());
    }
}

void Scene::FlushDestroyed() {
    // Hooks may destroy more objects; those go in the same flush.
    for (int round = 0; HasPendingDestroys(); ++round) {
        // Stops hooks that request new destruction in every round from hanging the frame. What is
        // still queued stays for the next flush.
        if (round == 100) {
            LogError(
                "Scene::FlushDestroyed: destroy hooks keep requesting destruction; giving up this frame");
            break;
        }
        // The lists are moved out, so requests made by hooks land in the members and form the next
        // round instead of changing the vectors being looped over.
        auto nodes = std::move(pendingNodes_);
        auto comps = std::move(pendingComponents_);
        pendingNodes_.clear();
        pendingComponents_.clear();
        std::vector<Node*> unlink;
        for (auto& ref : nodes) {
            Node* n = ref.get();
            // If parent and child were both requested and the parent came first, the child's hooks
            // ran with the parent's and it is skipped here. If the child came first,
            // CollectSubtree leaves it out when the parent's turn comes.
            if (!n || InUnlinkedSubtree(n)) continue;
            RunDestroyHooks(n);
            n->unlinking_ = true;
            unlink.push_back(n);
        }
        UnlinkAll(unlink);
        // Runs after the nodes are freed: components that went with their node now read as null,
        // leaving those whose node survives.
        for (auto& ref : comps)
            if (Component* c = ref.get()) DestroyComponentNow(c);
    }
}

bool Scene::InUnlinkedSubtree(const Node* n) {
    for (; n; n = n->parent())
        if (n->unlinking_) return true;
    return false;
}

// A subtree destroyed earlier in the same round has had its hooks.
void Scene::CollectSubtree(Node& n, std::vector<Node*>& out) {
    out.push_back(&n);
    for (auto& ch : n.children())
        if (!ch->unlinking_) CollectSubtree(*ch, out);
}

// Takes the round's destroyed nodes out of their sibling lists, one pass per list, and frees them
// once every list is done: the hooks of the round all ran on an intact tree.
void Scene::UnlinkAll(const std::vector<Node*>& doomed) {
    // Keeps swept nodes alive until the loop ends. If siblings A and B are both doomed, A's turn
    // takes both out of the list, and B's turn still reads B's flag.
    std::vector<std::unique_ptr<Node>> freed;
    for (Node* n : doomed) {
        if (!n->unlinking_) continue;  // its list was swept already
        auto& list = n->SiblingList();
        for (auto& p : list)
            if (p->unlinking_) {
                p->unlinking_ = false;
                freed.push_back(std::move(p));
            }
        // Drops the emptied entries in one pass and keeps the order of the surviving siblings.
        std::erase_if(list, [](const auto& p) { return !p; });
    }
    while (!freed.empty()) freed.pop_back();
}

void Scene::DestroyNow(Node* node) {
    RunDestroyHooks(node);
    auto& list = node->SiblingList();
    auto it = std::find_if(list.begin(), list.end(), [node](auto& p) { return p.get() == node; });
    if (it == list.end()) return;
    // Holds the node until the function returns, so its destructor runs after the list is whole
    // again.
    std::unique_ptr<Node> owned = std::move(*it);
    list.erase(it);
}

void Scene::RunDestroyHooks(Node* node) {
    ++g_structureEpoch;
    // With the mark set, SetActive, SetParent and Attach see a dying node and run no activation
    // hooks in this subtree.
    node->destroyRequested_ = true;
    // A scratch list kept warm; a hook that clears the scene nests a call above this one's share.
    const size_t from = subtreeScratch_.size();
    CollectSubtree(*node, subtreeScratch_);
    const size_t to = subtreeScratch_.size();
    // Gives the live components of the active subtree OnDisable before the first OnDestroy below.
    if (node->activeInHierarchy()) Deactivate(*node);
    // Indices are used because a nested call may grow the scratch list and move its storage.
    for (size_t k = from; k < to; ++k) {
        Node* n = subtreeScratch_[k];
        for (size_t i = 0; i < n->components_.size(); ++i) {
            Component& c = *n->components_[i];
            // Catches components that became live after Deactivate passed, such as one a hook
            // enabled: SetEnabled checks the component's own mark, not the node's.
            if (c.live_) Disable(c);
            // A component that never woke gets no OnDestroy. Clearing the flag first makes the
            // hook run once and stops SetEnabled from running hooks afterwards.
            if (c.awoken_) {
                c.awoken_ = false;
                c.OnDestroy();
            }
            NotifyOwnerDestroyed(&c);
        }
        NotifyOwnerDestroyed(n);
    }
    // Drops this call's share and leaves the entries of an outer call in place.
    subtreeScratch_.resize(from);
}

// Same hook order as for a whole node: OnDisable, OnDestroy, then the owner notice, all while the
// component is still attached.
void Scene::DestroyComponentNow(Component* c) {
    Node* n = c->node_;
    if (c->live_) Disable(*c);
    if (c->awoken_) {
        c->awoken_ = false;
        c->OnDestroy();
    }
    NotifyOwnerDestroyed(c);
    auto& list = n->components_;
    auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    if (it == list.end()) return;
    std::unique_ptr<Component> owned = std::move(*it);
    list.erase(it);
    // The removed component is still held by owned here, so the cache lets go of its pointer
    // before it is freed.
    n->RefreshComponentCache();
}

}  // namespace engine

/*
 * Queues pointer input and, on ProcessPending, turns it into handler calls on scene nodes. An
 * event is hit tested, updates what its pointer hovers, then drives a per-pointer state that
 * remembers the pressed, dragged and entered nodes between events. Handlers are searched from the
 * hit node upwards, so a child without one leaves the event to an ancestor.
 */
#include "engine/input/event_system.h"

#include "engine/core/process_state.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/scene/canvas_group.h"
#include "engine/scene/graphic.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {

// The handler bits are a cheap first test before the dynamic_cast over the components. A null node
// gives an empty list, which is why Execute can be called with a target that is gone.
template <class H>
std::vector<H*> HandlersOn(Node* n) {
    std::vector<H*> out;
    if (!n || !(n->pointerHandlers() & PointerHandlerBit<H>())) return out;
    if (n->IsDestroyRequested() || !n->activeInHierarchy()) return out;
    for (auto& c : n->components())
        if (c->isActiveAndEnabled() && !c->IsDestroyRequested())
            if (auto* h = dynamic_cast<H*>(c.get())) out.push_back(h);
    return out;
}

// Nearest node, from itself upwards, with a handler that is live now. A node whose only handlers
// of this kind are disabled is passed over and the search goes on above it.
template <class H>
Node* HandlerNode(Node* from) {
    for (Node* n = from; n; n = n->parent())
        if ((n->pointerHandlers() & PointerHandlerBit<H>()) && !HandlersOn<H>(n).empty()) return n;
    return nullptr;
}

template <class H, class F>
bool Execute(Node* target, F&& f) {
    auto hs = HandlersOn<H>(target);
    for (H* h : hs) f(*h);
    return !hs.empty();
}

// `passThrough`: an alpha group above lets pointer hits through (does not block raycasts).
void RaycastNode(const Node& n, const Affine2D& parentWorld, const Rect& parentRect, Vec2 p, bool passThrough,
                 const Node*& best) {
    // Returning here also hides the whole subtree from the hit test.
    if (!n.activeSelf() || n.IsDestroyRequested()) return;
    // A group that ignores its parents drops the inherited pass-through, then its own
    // blocksRaycasts decides. Under a parent that lets hits through, such a group with
    // blocksRaycasts true can be hit again.
    if (auto* g = n.canvasGroup(); g && g->enabled())
        passThrough = (g->ignoreParentGroups ? false : passThrough) || !g->blocksRaycasts;
    Affine2D world = parentWorld * n.rect().LocalMatrix(parentRect);
    Rect local = n.rect().LocalRect(parentRect);
    // A world matrix without an inverse, such as one with zero scale, cannot map the point back,
    // so the node's own graphics are skipped.
    if (!passThrough && !n.graphics().empty() && world.IsInvertible()) {
        Vec2 lp{};
        bool mapped = false;
        for (const Graphic* gr : n.graphics()) {
            if (!gr->enabled() || !gr->raycastTarget) continue;
            if (!mapped) {
                lp = world.Inverse().Apply(p);
                mapped = true;
            }
            if (gr->HitTest(lp, local)) {
                // Overwrites an earlier hit on purpose: nodes are visited parent first and
                // siblings in order, so the last hit is the topmost.
                best = &n;
                break;
            }
        }
    }
    // Children are tested even when the point misses the parent, so a child reaching outside its
    // parent's rect can be hit.
    for (auto& ch : n.children()) RaycastNode(*ch, world, local, p, passThrough, best);
}

std::vector<Node*> Chain(Node* n) {
    std::vector<Node*> out;
    for (; n; n = n->parent()) out.push_back(n);
    return out;
}

}  // namespace

bool GroupsAllowInteraction(const Node* node) {
    // The nearest enabled groups are asked first: one that is not interactable refuses, and one
    // that ignores its parents ends the walk before the groups above it count.
    for (const Node* n = node; n; n = n->parent()) {
        if (auto* g = n->canvasGroup(); g && g->enabled()) {
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) return true;
        }
    }
    return true;
}

EventSystem& EventSystem::Instance() {
    static EventSystem es;
    static const ProcessState::Kept kept("engine::EventSystem", [] { es.Reset(); });
    return es;
}

// Forgets queued input and held pointers without sending up, exit or end-drag events.
void EventSystem::Reset() {
    queue_.clear();
    pointers_.clear();
    dragThreshold = 10;
    enabled = true;
}

void EventSystem::InjectPointerDown(Vec2 p, int id) { queue_.push_back({Action::Down, p, id}); }
void EventSystem::InjectPointerMove(Vec2 p, int id) { queue_.push_back({Action::Move, p, id}); }
void EventSystem::InjectPointerUp(Vec2 p, int id) { queue_.push_back({Action::Up, p, id}); }
void EventSystem::InjectPointerCancel(int id) { queue_.push_back({Action::Cancel, {}, id}); }
void EventSystem::InjectClick(Vec2 p, int id) {
    InjectPointerDown(p, id);
    InjectPointerUp(p, id);
}

void EventSystem::ProcessPending() { ProcessPending(Scene::Instance()); }

void EventSystem::ProcessPending(const Scene& scene) {
    // Handlers may inject more input; that waits for the next frame.
    auto batch = std::move(queue_);
    // A moved-from vector has no guaranteed content, so it is emptied before handlers can add to
    // it.
    queue_.clear();
    // Input queued while disabled is dropped here, not kept until the system is enabled again.
    if (!enabled) return;
    for (size_t i = 0; i < batch.size(); ++i) {
        // For Move, Move, Up of one pointer, the first move is skipped and the second handled,
        // since its next event is the Up.
        if (batch[i].action == Action::Move && MovesAgainLater(batch, i)) continue;
        Handle(scene, batch[i]);
    }
}

// A move that the same pointer's next event replaces by another move: only a frame's last
// position counts (its delta covers the skipped ones).
bool EventSystem::MovesAgainLater(const std::vector<Pending>& batch, size_t i) {
    for (size_t j = i + 1; j < batch.size(); ++j)
        if (batch[j].id == batch[i].id) return batch[j].action == Action::Move;
    return false;
}

Node* EventSystem::Raycast(const Scene& scene, Vec2 p) const {
    const Node* best = nullptr;
    Rect canvas = scene.CanvasRect();
    for (auto& r : scene.roots()) RaycastNode(*r, Affine2D{}, canvas, p, false, best);
    return const_cast<Node*>(best);
}

bool EventSystem::IsPointerOverNode(int id) const {
    auto it = pointers_.find(id);
    return it != pointers_.end() && it->second.enter.get() != nullptr;
}

bool EventSystem::IsPointerDown(int id) const {
    auto it = pointers_.find(id);
    return it != pointers_.end() && it->second.pressed;
}

// Copies the current capture and hover nodes into the event data. Run it again after changing them
// and before calling handlers, or the handlers read the old nodes.
PointerEventData& EventSystem::Sync(PointerState& st) {
    st.data.pointerPress = st.press.get();
    st.data.pointerDrag = st.drag.get();
    st.data.pointerEnter = st.enter.get();
    return st.data;
}

void EventSystem::UpdateHover(PointerState& st, Node* hit) {
    Node* old = st.enter.get();
    if (old == hit) return;
    auto oldChain = Chain(old), newChain = Chain(hit);
    auto has = [](const std::vector<Node*>& v, Node* n) {
        return std::find(v.begin(), v.end(), n) != v.end();
    };
    st.enter = hit;
    PointerEventData& e = Sync(st);
    // Only nodes that differ between the two chains are told. Moving from a child to its sibling
    // sends exit to the first and enter to the second, and nothing to their common parent. Exits
    // run from the innermost node outwards, enters from the outermost inwards.
    for (Node* n : oldChain)
        if (!has(newChain, n)) Execute<PointerExitHandler>(n, [&](auto& h) { h.OnPointerExit(e); });
    for (auto it = newChain.rbegin(); it != newChain.rend(); ++it)
        if (!has(oldChain, *it)) Execute<PointerEnterHandler>(*it, [&](auto& h) { h.OnPointerEnter(e); });
}

void EventSystem::Handle(const Scene& scene, const Pending& p) {
    PointerState& st = pointers_[p.id];
    PointerEventData& e = st.data;
    e.pointerId = p.id;
    if (p.action == Action::Cancel) {
        e.hit = nullptr;
        if (st.pressed) {
            Sync(st);
            Execute<PointerUpHandler>(st.press.get(), [&](auto& h) { h.OnPointerUp(e); });
            if (e.dragging) Execute<EndDragHandler>(st.drag.get(), [&](auto& h) { h.OnEndDrag(e); });
        }
        UpdateHover(st, nullptr);
        // Must come last: st and e refer into this map entry.
        pointers_.erase(p.id);
        return;
    }
    // Injected mouse input shows in the polled state too, as real input does.
    if (p.id == kMousePointerId) {
        Input::OnMouseMove(p.point);
        if (p.action != Action::Move) Input::OnMouseButton(0, p.action == Action::Down);
    }
    // Measured from the last handled event, so it must be computed before position is overwritten.
    e.delta = p.point - e.position;
    e.position = p.point;
    Node* hit = Raycast(scene, p.point);
    e.hit = hit;
    e.used = false;
    // Hover is updated before the action, so a touch sends enter before its down.
    UpdateHover(st, hit);

    switch (p.action) {
        case Action::Down: {
            if (st.pressed) return;  // a second down without up: keep the first capture
            st.pressed = true;
            e.pressPosition = p.point;
            // A new touch has no earlier position, so the distance computed above means nothing
            // for a press.
            e.delta = {};
            e.dragging = false;
            e.eligibleForClick = true;
            Node* press = HandlerNode<PointerDownHandler>(hit);
            // A node that handles clicks but not downs still captures the press, or the Up could
            // not match it. It gets no OnPointerDown, as only the down handler's node is called
            // below.
            st.press = press ? press : HandlerNode<PointerClickHandler>(hit);
            st.drag = HandlerNode<DragHandler>(hit);
            Sync(st);
            Execute<PointerDownHandler>(press, [&](auto& h) { h.OnPointerDown(e); });
            break;
        }
        case Action::Move: {
            if (!st.pressed || !st.drag) break;
            // Measured from the press point, so small moves add up over frames. With a threshold
            // of 10, a press at (0,0) starts dragging at (10,0) but not at (9,0).
            if (!e.dragging && Distance(p.point, e.pressPosition) >= dragThreshold) {
                e.dragging = true;
                Sync(st);
                Execute<BeginDragHandler>(st.drag.get(), [&](auto& h) { h.OnBeginDrag(e); });
                // A drag taken by another node ends the press: no click for it.
                if (st.press.get() != st.drag.get()) {
                    Execute<PointerUpHandler>(st.press.get(), [&](auto& h) { h.OnPointerUp(e); });
                    e.eligibleForClick = false;
                    // This node has had its up; clearing the capture keeps the Up action from
                    // sending a second one.
                    st.press = nullptr;
                }
            }
            // Not an else: the move that begins a drag also sends its first OnDrag.
            if (e.dragging) {
                Sync(st);
                Execute<DragHandler>(st.drag.get(), [&](auto& h) { h.OnDrag(e); });
            }
            break;
        }
        case Action::Up: {
            if (!st.pressed) break;
            Sync(st);
            Node* press = st.press.get();
            Execute<PointerUpHandler>(press, [&](auto& h) { h.OnPointerUp(e); });
            Node* clickTarget = HandlerNode<PointerClickHandler>(hit);
            // A click needs press and release to resolve to the same node. If a child takes the
            // down and only its parent handles clicks, neither is clicked.
            if (press && press == clickTarget && e.eligibleForClick)
                Execute<PointerClickHandler>(press, [&](auto& h) { h.OnPointerClick(e); });
            if (e.dragging) {
                // The drop goes to the node under the release point, before the dragged node hears
                // that its drag ended.
                if (Node* drop = HandlerNode<DropHandler>(hit))
                    Execute<DropHandler>(drop, [&](auto& h) { h.OnDrop(e); });
                Execute<EndDragHandler>(st.drag.get(), [&](auto& h) { h.OnEndDrag(e); });
            }
            // Cleared after the handlers, so IsPointerDown is still true while they run.
            st.pressed = false;
            st.press = nullptr;
            st.drag = nullptr;
            e.dragging = false;
            e.eligibleForClick = false;
            // A finger that lifts leaves whatever it was over.
            if (p.id != kMousePointerId) {
                UpdateHover(st, nullptr);
                pointers_.erase(p.id);
            }
            break;
        }
        case Action::Cancel:
            break;
    }
}

}  // namespace engine

/*
 * Flips a stored flag on click, shows or hides the child at graphicPath to match, then tells the
 * listeners.
 */
#include "engine/ui/toggle.h"

#include "engine/input/event_system.h"
#include "engine/scene/node.h"

namespace engine {

void Toggle::SetIsOn(bool on, bool notify) {
    if (on == isOn_) return;
    isOn_ = on;
    Refresh();
    if (!notify) return;
    // The child is already updated here, and the copy lets a listener change the list during the
    // loop.
    auto listeners = listeners_;
    for (auto& [id, l] : listeners)
        if (l) l(isOn_);
}

int Toggle::AddListener(std::function<void(bool)> l) {
    listeners_.emplace_back(nextId_, std::move(l));
    return nextId_++;
}

bool Toggle::IsInteractable() const { return interactable && GroupsAllowInteraction(node()); }

void Toggle::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::Refresh() {
    if (!node() || graphicPath.empty()) return;
    if (Node* g = node()->Find(graphicPath)) g->SetActive(isOn_);
}

}  // namespace engine

#include "engine/ui/button.h"

#include "engine/input/event_system.h"
#include "engine/scene/graphic.h"
#include "engine/scene/node.h"

namespace engine {

int Button::AddListener(Listener l) {
    listeners_.emplace_back(nextId_, std::move(l));
    return nextId_++;
}

void Button::RemoveListener(int id) {
    std::erase_if(listeners_, [id](auto& p) { return p.first == id; });
}

void Button::RemoveAllListeners() { listeners_.clear(); }

bool Button::IsInteractable() const { return interactable && GroupsAllowInteraction(node()); }

void Button::Awake() {
    if (!targetGraphic) targetGraphic = node()->GetComponent<Graphic>();
    ApplyTint();
}

// Interactable may change from outside at any time; the tint follows once per frame.
void Button::LateUpdate() { ApplyTint(); }

void Button::OnDisable() {
    pressed_ = false;
    ApplyTint();
}

// The graphic may outlive the button: leave it untinted.
void Button::OnDestroy() {
    if (Graphic* g = targetGraphic.get()) g->tint = Color::White();
}

void Button::ApplyTint() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    g->tint = !IsInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor;
}

void Button::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    ApplyTint();
}

void Button::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    ApplyTint();
}

void Button::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    // Copy: a listener may remove listeners or destroy the button.
    auto ls = listeners_;
    for (auto& [id, l] : ls)
        if (l) l();
}

}  // namespace engine

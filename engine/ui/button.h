#pragma once
// A clickable node: tints its target graphic (Graphic::tint) while pressed and calls its listeners on click.
#include <functional>
#include <vector>

#include "engine/scene/pointer_events.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"
#include "engine/scene/object.h"

namespace engine {

class Graphic;

class Button : public Component,
               public PointerDownHandler,
               public PointerUpHandler,
               public PointerClickHandler,
               public PointerEnterHandler,
               public PointerExitHandler {
public:
    using Listener = std::function<void()>;

    bool interactable = true;
    Color normalColor = Color::White();
    Color pressedColor = Color::FromRGBA8(200, 200, 200);
    Color disabledColor = Color::FromRGBA8(200, 200, 200, 128);
    // The graphic that is tinted; the node's own graphic when null.
    Ref<Graphic> targetGraphic;

    int AddListener(Listener l);
    void RemoveListener(int id);
    void RemoveAllListeners();
    // Interactable here and allowed by every alpha group above.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData&) override {}
    void OnPointerExit(PointerEventData&) override {}

private:
    void ApplyTint();
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
    bool pressed_ = false;
};

}  // namespace engine

#pragma once
// An on/off control: a click flips it; its "graphic" child shows while it is on.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/pointer_events.h"
#include "engine/scene/component.h"

namespace engine {

class Toggle : public Component, public PointerClickHandler {
public:
    bool interactable = true;
    std::string graphicPath = "Checkmark";  // child shown while on; none when missing

    bool isOn() const { return isOn_; }
    // Notifies the listeners when the value changes (unless silently).
    void SetIsOn(bool on, bool notify = true);
    int AddListener(std::function<void(bool)> l);
    void RemoveAllListeners() { listeners_.clear(); }
    bool IsInteractable() const;

    void Awake() override { Refresh(); }
    void OnPointerClick(PointerEventData& e) override;

private:
    void Refresh();
    bool isOn_ = false;
    std::vector<std::pair<int, std::function<void(bool)>>> listeners_;
    int nextId_ = 1;
};

}  // namespace engine

#pragma once
// A one-line text entry: a click focuses it; while focused, the platform's text input (any
// language, input-method compositions included) types into it, Backspace drops the last
// character and Return or Escape ends the edit (Escape is then not the back key). Control characters and
// malformed UTF-8 never enter the text. The "Text" child shows the text (and a composition in progress), the
// "Placeholder" child shows while both are empty.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/pointer_events.h"
#include "engine/scene/component.h"

namespace engine {

class InputField : public Component, public PointerClickHandler {
public:
    bool interactable = true;
    int characterLimit = 0;  // characters; 0: no limit
    std::string textPath = "Text";
    std::string placeholderPath = "Placeholder";

    const std::string& text() const { return text_; }
    void SetText(std::string t, bool notify = true);
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    // Ends the edit and tells the end-edit listeners.
    void DeactivateInputField();
    void AddValueChangedListener(std::function<void(const std::string&)> l) {
        changed_.push_back(std::move(l));
    }
    void AddEndEditListener(std::function<void(const std::string&)> l) { endEdit_.push_back(std::move(l)); }

    void Awake() override { Refresh(); }
    void Update() override;
    void OnDisable() override;
    void OnPointerClick(PointerEventData& e) override;

private:
    void Refresh();
    void SetFocused(bool focused);
    std::string text_;
    std::string composition_;
    bool focused_ = false;
    std::vector<std::function<void(const std::string&)>> changed_, endEdit_;
};

}  // namespace engine

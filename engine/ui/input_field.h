#pragma once
// A one-line text entry: a click focuses it; while focused, letters, digits, space and backspace
// edit the text and Return ends the edit. The "Text" child shows the text, the "Placeholder"
// child shows while the text is empty.
#include <functional>
#include <string>
#include <vector>

#include "engine/input/pointer_events.h"
#include "engine/scene/component.h"

namespace engine {

class InputField : public Component, public PointerClickHandler {
 public:
  bool interactable = true;
  int characterLimit = 0;  // 0: no limit (bytes)
  std::string textPath = "Text";
  std::string placeholderPath = "Placeholder";

  const std::string& text() const { return text_; }
  void SetText(std::string t, bool notify = true);
  bool isFocused() const { return focused_; }
  void ActivateInputField() { focused_ = interactable; }
  // Ends the edit and tells the end-edit listeners.
  void DeactivateInputField();
  void AddValueChangedListener(std::function<void(const std::string&)> l) { changed_.push_back(std::move(l)); }
  void AddEndEditListener(std::function<void(const std::string&)> l) { endEdit_.push_back(std::move(l)); }

  void Awake() override { Refresh(); }
  void Update() override;
  void OnDisable() override { focused_ = false; }
  void OnPointerClick(PointerEventData& e) override;

 private:
  void Refresh();
  std::string text_;
  bool focused_ = false;
  std::vector<std::function<void(const std::string&)>> changed_, endEdit_;
};

}  // namespace engine

#include "engine/ui/input_field.h"

#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "engine/ui/text.h"

namespace engine {

void InputField::SetText(std::string t, bool notify) {
  if (characterLimit > 0 && static_cast<int>(t.size()) > characterLimit) t.resize(characterLimit);
  if (t == text_) return;
  text_ = std::move(t);
  Refresh();
  if (!notify) return;
  auto ls = changed_;
  for (auto& l : ls)
    if (l) l(text_);
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  focused_ = false;
  auto ls = endEdit_;
  for (auto& l : ls)
    if (l) l(text_);
}

void InputField::OnPointerClick(PointerEventData&) {
  if (interactable && GroupsAllowInteraction(node())) focused_ = true;
}

void InputField::Update() {
  if (!focused_) return;
  std::string t = text_;
  // The key state has no modifiers: letters come in lower case.
  for (int k = static_cast<int>(Key::A); k <= static_cast<int>(Key::Z); ++k)
    if (Input::GetKeyDown(static_cast<Key>(k))) t += static_cast<char>('a' + (k - static_cast<int>(Key::A)));
  for (int k = static_cast<int>(Key::Num0); k <= static_cast<int>(Key::Num9); ++k)
    if (Input::GetKeyDown(static_cast<Key>(k))) t += static_cast<char>('0' + (k - static_cast<int>(Key::Num0)));
  if (Input::GetKeyDown(Key::Space)) t += ' ';
  if (Input::GetKeyDown(Key::Backspace) && !t.empty()) {
    // Drop a whole UTF-8 sequence.
    size_t cut = t.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80) --cut;
    t.resize(cut);
  }
  SetText(std::move(t));
  if (Input::GetKeyDown(Key::Return)) DeactivateInputField();
}

void InputField::Refresh() {
  if (!node()) return;
  if (Node* n = node()->Find(textPath))
    if (auto* label = n->GetComponent<Text>()) label->SetText(text_);
  if (Node* p = node()->Find(placeholderPath)) p->SetActive(text_.empty());
}

}  // namespace engine

/*
 * Holds the committed text and the composition in progress as separate strings and shows them
 * joined. While focused, Update gathers the frame's input and passes it through SetText, which
 * filters, cuts and notifies, before it ends the edit if asked. Focus changes go through
 * SetFocused, which also switches the platform's text input.
 */
#include "engine/ui/input_field.h"

#include "engine/core/utf8.h"
#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "engine/ui/text.h"

namespace engine {

void InputField::SetText(std::string t, bool notify) {
    // Filtering comes before cutting, so dropped characters do not use up the limit.
    t = utf8::Printable(t);
    if (characterLimit > 0) t = std::string(utf8::Prefix(t, static_cast<size_t>(characterLimit)));
    if (t == text_) return;
    text_ = std::move(t);
    Refresh();
    if (!notify) return;
    // Iterates over a copy, so a listener may add another one during the call.
    auto ls = changed_;
    for (auto& l : ls)
        if (l) l(text_);
}

void InputField::SetFocused(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    composition_.clear();
    Input::SetTextInputWanted(focused);
    Refresh();
}

void InputField::ActivateInputField() {
    if (interactable) SetFocused(true);
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    SetFocused(false);
    auto ls = endEdit_;
    for (auto& l : ls)
        if (l) l(text_);
}

// Unlike DeactivateInputField, this does not call the end-edit listeners.
void InputField::OnDisable() { SetFocused(false); }

void InputField::OnPointerClick(PointerEventData&) {
    if (interactable && GroupsAllowInteraction(node())) SetFocused(true);
}

void InputField::Update() {
    if (!focused_) return;
    std::string t = text_ + Input::textInput();
    std::string composing = utf8::Printable(Input::compositionText());
    // While an input method composes, Backspace and Return belong to the composition.
    if (composing.empty() && composition_.empty() && Input::GetKeyDown(Key::Backspace)) utf8::PopBack(t);
    // Last frame's composition must be empty too, so the Return that commits a composition does
    // not also end the edit.
    bool endEdit = (composing.empty() && composition_.empty() && Input::GetKeyDown(Key::Return)) ||
                   Input::editEscapePressed();
    bool compositionChanged = composing != composition_;
    composition_ = std::move(composing);
    SetText(std::move(t));
    // SetText returns early when the committed text is unchanged, so a change in the composition
    // alone needs its own refresh.
    if (compositionChanged) Refresh();
    if (endEdit) DeactivateInputField();
}

void InputField::Refresh() {
    if (!node()) return;
    const std::string shown = text_ + composition_;
    if (Node* n = node()->Find(textPath))
        if (auto* label = n->GetComponent<Text>()) label->SetText(shown);
    if (Node* p = node()->Find(placeholderPath)) p->SetActive(shown.empty());
}

}  // namespace engine

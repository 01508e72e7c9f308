#pragma once
// Makes the engine's UI components available to prefabs by class name, with their properties:
// Text, Button, CanvasGroup, EventTrigger, Toggle, Slider, ScrollRect, InputField, LayoutGroup,
// Animator and VideoPlayer, and the particle systems of engine/fx. Safe to call more than once.
namespace engine {

void RegisterUIPrefabTypes();

}  // namespace engine

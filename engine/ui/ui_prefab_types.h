#pragma once
// Makes the engine's UI components available to prefabs by class name, with their properties:
<<<<<<< HEAD
// Text, Button, CanvasGroup, EventTrigger, Toggle, Slider, ScrollRect, InputField, LayoutGroup and
// Animator, and the particle systems of engine/fx. Safe to call more than once.
=======
// Text, Button, CanvasGroup, EventTrigger, Toggle, Slider, ScrollRect, InputField, LayoutGroup,
// Animator and VideoPlayer. Safe to call more than once.
>>>>>>> i27v
namespace engine {

void RegisterUIPrefabTypes();

}  // namespace engine

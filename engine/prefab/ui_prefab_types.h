#pragma once
// Makes the engine's UI components available to prefabs by class name, with their properties:
// Text, Button, CanvasGroup, EventTrigger, Toggle, Slider, ScrollRect, InputField, LayoutGroup,
// Animator, VideoPlayer and the particle systems of engine/fx. Safe to call more than once.
namespace engine {

void RegisterUIPrefabTypes();

// Registers "Animator" for prefabs: {"type": "Animator", "controller": {...}}.
void RegisterAnimatorPrefabType();

namespace fx {
// Registers "ParticleSystem" for prefabs (sprites through the prefab's context).
void RegisterParticlePrefabType();
}  // namespace fx

namespace video {
// Registers "VideoPlayer" for prefabs (url, loop, playOnAwake).
void RegisterVideoPrefabType();
}  // namespace video

}  // namespace engine

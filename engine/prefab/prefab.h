#pragma once
// Prefabs: JSON node trees instantiated under a parent.
//
//   {"name": "UIFoo", "active": true, "tag": "Untagged",
//    "rect": {"anchorMin": [x, y], "anchorMax": [x, y], "pivot": [x, y], "anchoredPosition": [x, y],
//             "sizeDelta": [w, h], "scale": [x, y], "rotation": deg},
//    "components": [{"type": "Image", "color": [r, g, b, a], "sprite": {"atlas": "ui_common", "name": "panel"},
//                    "imageType": "sliced"}],
//    "children": [ ...nodes... ]}
//
// Component types are classes registered with ComponentRegistry. When the root's name is a
// registered class, that class is added to the root first: this is how a view binds its code.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/ui/image.h"

namespace engine::prefab {

// How a prefab reaches the art it names; unresolved names leave the field empty.
struct PrefabContext {
  std::function<SpritePtr(std::string_view atlas, std::string_view sprite)> sprite;
  std::function<TexturePtr(std::string_view texture)> texture;
};

// Sets a component's fields from its JSON object.
using PropertyApplier = std::function<void(Component&, const nlohmann::json&, const PrefabContext&)>;

class Prefab {
 public:
  // Checks the whole tree first, so a bad prefab instantiates nothing.
  static std::optional<Prefab> FromJson(nlohmann::json document, std::string* error);
  static std::optional<Prefab> Parse(std::string_view text, std::string* error);

  // Property appliers by class name; the engine's images are registered by default.
  static void RegisterProperties(const std::string& className, PropertyApplier applier);

  const std::string& rootName() const;
  int nodeCount() const { return nodeCount_; }
  // The new root, last child of parent (or a scene root when parent is null).
  Node* Instantiate(Node* parent, const PrefabContext& context = {}) const;

 private:
  std::shared_ptr<const nlohmann::json> doc_;
  int nodeCount_ = 0;
};

}  // namespace engine::prefab

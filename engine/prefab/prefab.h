#pragma once
// Prefabs: JSON node trees instantiated under a parent.
//
//   {"name": "UIFoo", "active": true, "tag": "Untagged",
//    "rect": {"anchorMin": [x, y], "anchorMax": [x, y], "pivot": [x, y], "anchoredPosition": [x, y],
//             "sizeDelta": [w, h], "scale": [x, y], "rotation": deg},
//    "components": [{"type": "Image", "color": [r, g, b, a], "sprite": {"atlas": "ui_common", "name":
//    "panel"},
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
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"

namespace engine::prefab {

// How a prefab reaches the art it names; unresolved names leave the field empty.
struct PrefabContext {
    std::function<SpritePtr(std::string_view atlas, std::string_view sprite)> sprite;
    std::function<TexturePtr(std::string_view texture)> texture;
};

// Sets a component's fields from its JSON object (one that passed the type's schema).
using PropertyApplier = std::function<void(Component&, const nlohmann::json&, const PrefabContext&)>;

// What a member of a component's JSON body must be. Int: a whole number within int; Number: a
// finite number within float; Color: 3 or 4 numbers; Vec2 / Vec4: 2 / 4 numbers; Prefab: a
// nested node tree.
enum class FieldKind { Bool, Int, Number, Text, Color, Vec2, Vec4, Object, Prefab };
struct FieldSpec {
    std::string key;
    FieldKind kind;
};
// What a component type's body may hold: listed members must have their kind (absent ones keep
// the component's defaults, unlisted ones are ignored); `check` looks deeper where it must.
struct ComponentSchema {
    std::vector<FieldSpec> fields;
    std::function<bool(const nlohmann::json& body, std::string& error)> check;
};

class Prefab {
public:
    // Checks the whole tree first, so a bad prefab instantiates nothing.
    static std::optional<Prefab> FromJson(nlohmann::json document, std::string* error);
    static std::optional<Prefab> Parse(std::string_view text, std::string* error);

    // Property appliers and body schemas by class name; the engine's images are registered by
    // default.
    static void RegisterProperties(const std::string& className, PropertyApplier applier,
                                   ComponentSchema schema = {});
    // The tree's shape and every component body against its type's schema; the error names the
    // node and the member. Component types nobody registered pass (they warn when built).
    static bool Validate(const nlohmann::json& document, std::string* error);

    const std::string& rootName() const;
    int nodeCount() const { return nodeCount_; }
    // The new root, last child of parent (or a scene root when parent is null). Null when a
    // component refused its body: the part already built is destroyed, nothing stays half-made.
    Node* Instantiate(Node* parent, const PrefabContext& context = {}) const;

private:
    std::shared_ptr<const nlohmann::json> doc_;
    int nodeCount_ = 0;
};

}  // namespace engine::prefab

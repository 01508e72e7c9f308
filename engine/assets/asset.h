#pragma once
// Loaded assets. Every asset is shared: whoever received one keeps it alive, also after the
// bundle or cache it came from has been unloaded.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace engine::assets {

// Object is the general type: it matches an asset of any kind.
enum class AssetType { Object, Sprite, Texture, Atlas, Font, AudioClip, Text, Prefab, Clip, Animator, Video };

const char* AssetTypeName(AssetType type);
// Manifest names: "sprite", "texture", "atlas", "font", "audio", "text", "prefab", "clip",
// "animator", "video".
std::optional<AssetType> ParseAssetType(std::string_view name);
// The type a file of the built-in resources folder holds, by its extension.
std::optional<AssetType> AssetTypeOfFile(std::string_view fileName);

// Parses the JSON of an asset, a manifest or a template. Discarded when malformed or nested
// deeper than kMaxJsonDepth: documents are copied and walked recursively, so an absurd depth in
// a downloaded file would overflow the stack.
constexpr int kMaxJsonDepth = 256;
nlohmann::json ParseJson(std::string_view text);
// A JSON number that fits a float (finite, within its range).
bool JsonFloat(const nlohmann::json& v, float& out);

class Asset {
public:
    Asset(AssetType type, std::string name) : type_(type), name_(std::move(name)) {}
    virtual ~Asset() = default;
    AssetType type() const { return type_; }
    const std::string& name() const { return name_; }

private:
    AssetType type_;
    std::string name_;
};
using AssetPtr = std::shared_ptr<Asset>;

class TextureAsset : public Asset {
public:
    TextureAsset(std::string name, TexturePtr t)
        : Asset(AssetType::Texture, std::move(name)), texture(std::move(t)) {}
    TexturePtr texture;
};

class SpriteAsset : public Asset {
public:
    SpriteAsset(std::string name, SpritePtr s)
        : Asset(AssetType::Sprite, std::move(name)), sprite(std::move(s)) {}
    SpritePtr sprite;
};

// Named sprites cut from one texture, in the order the atlas lists them.
class SpriteAtlasAsset : public Asset {
public:
    SpriteAtlasAsset(std::string name, TexturePtr t)
        : Asset(AssetType::Atlas, std::move(name)), texture(std::move(t)) {}
    SpritePtr GetSprite(std::string_view spriteName) const;
    int spriteCount() const { return static_cast<int>(sprites.size()); }
    TexturePtr texture;
    std::vector<SpritePtr> sprites;
};

// Fonts, sounds and videos keep their encoded bytes; the modules that play or draw them decode.
class BytesAsset : public Asset {
public:
    BytesAsset(AssetType type, std::string name, std::vector<uint8_t> b)
        : Asset(type, std::move(name)), bytes(std::move(b)) {}
    std::vector<uint8_t> bytes;
};

class TextAsset : public Asset {
public:
    TextAsset(std::string name, std::string t)
        : Asset(AssetType::Text, std::move(name)), text(std::move(t)) {}
    std::string text;
};

// Prefabs, animation clips and animators: JSON documents.
class JsonAsset : public Asset {
public:
    JsonAsset(AssetType type, std::string name, nlohmann::json d)
        : Asset(type, std::move(name)), document(std::move(d)) {}
    nlohmann::json document;
};

template <class T>
std::shared_ptr<T> As(const AssetPtr& asset) {
    return std::dynamic_pointer_cast<T>(asset);
}

// Whether an asset stored as `stored` can answer a request for `wanted` (a texture also serves
// as a whole-texture sprite).
bool TypeServes(AssetType stored, AssetType wanted);

// Reads a file of `stored` type into an asset of the wanted type; none when the bytes do not
// decode or the types do not fit. `atlasTexture` resolves the texture an atlas names.
using TextureResolver = std::function<TexturePtr(const std::string& file)>;
AssetPtr DecodeAsset(AssetType stored, AssetType wanted, const std::string& name,
                     const std::vector<uint8_t>& bytes, const TextureResolver& atlasTexture,
                     std::string* error);

}  // namespace engine::assets

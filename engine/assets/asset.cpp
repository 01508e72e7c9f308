/*
 * Turns stored bytes into typed asset objects, and maps asset types to and from names and file
 * extensions. DecodeAsset is the way in: it runs Decode, which first checks that the stored type
 * can serve the wanted one and then builds the object. Failed checks and JSON exceptions both come
 * back as null, with a message if the caller passed an error string. JSON goes through ParseJson,
 * which limits nesting before the library parses it. An atlas gets its texture from a callback, so
 * loading that other asset is left to the caller.
 */
#include "engine/assets/asset.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace engine::assets {
namespace {

struct TypeName {
    AssetType type;
    const char* name;
};
// Read in both directions, by AssetTypeName and ParseAssetType, so a new type needs just one entry
// here. Without it the type prints as "unknown" and its name does not parse.
constexpr TypeName kTypeNames[] = {
    {AssetType::Object, "object"},     {AssetType::Sprite, "sprite"}, {AssetType::Texture, "texture"},
    {AssetType::Atlas, "atlas"},       {AssetType::Font, "font"},     {AssetType::AudioClip, "audio"},
    {AssetType::Text, "text"},         {AssetType::Prefab, "prefab"}, {AssetType::Clip, "clip"},
    {AssetType::Animator, "animator"}, {AssetType::Video, "video"}};

std::string Lower(std::string_view s) {
    std::string out(s);
    // The unsigned char matters: tolower is undefined for negative values, which bytes above 127
    // can be as plain char.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

}  // namespace

const char* AssetTypeName(AssetType type) {
    for (const auto& t : kTypeNames)
        if (t.type == type) return t.name;
    return "unknown";
}

std::optional<AssetType> ParseAssetType(std::string_view name) {
    for (const auto& t : kTypeNames)
        if (name == t.name) return t.type;
    return std::nullopt;
}

std::optional<AssetType> AssetTypeOfFile(std::string_view fileName) {
    // Only the part after the last dot counts, in any letter case: "card.PNG" is a texture. Images
    // are never reported as sprites here; TypeServes lets a texture stand in for one.
    auto dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    std::string ext = Lower(fileName.substr(dot + 1));
    if (ext == "png" || ext == "jpg" || ext == "jpeg" || ext == "bmp") return AssetType::Texture;
    if (ext == "spriteatlas") return AssetType::Atlas;
    if (ext == "ttf" || ext == "ttc" || ext == "otf") return AssetType::Font;
    if (ext == "wav" || ext == "ogg" || ext == "mp3") return AssetType::AudioClip;
    if (ext == "txt" || ext == "csv" || ext == "json") return AssetType::Text;
    if (ext == "prefab") return AssetType::Prefab;
    if (ext == "clip") return AssetType::Clip;
    if (ext == "animator") return AssetType::Animator;
    if (ext == "mp4" || ext == "webm") return AssetType::Video;
    return std::nullopt;
}

SpritePtr SpriteAtlasAsset::GetSprite(std::string_view spriteName) const {
    // The first match wins when names repeat.
    for (const auto& s : sprites)
        if (s->name == spriteName) return s;
    return nullptr;
}

// Counts open brackets before parsing and refuses text nested deeper than kMaxJsonDepth. The
// refusal is a discarded value, the same as for a syntax error, so callers need only one check.
// Brackets inside strings are not counted: ["[["] has depth 1.
nlohmann::json ParseJson(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return nlohmann::json(nlohmann::json::value_t::discarded);
        } else if (c == ']' || c == '}') {
            // A stray closing bracket can take the depth below zero; the parser then rejects such
            // text.
            --depth;
        }
    }
    // The false turns exceptions off: bad syntax gives a discarded value.
    return nlohmann::json::parse(text, nullptr, false);
}

bool JsonFloat(const nlohmann::json& v, float& out) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    // Checked as a double, since converting a value beyond float's range is undefined. 1e39 is
    // refused, and out keeps its old value on every failure.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

bool TypeServes(AssetType stored, AssetType wanted) {
    // Object as the wanted type accepts whatever is stored. A texture can serve as a sprite, but a
    // sprite cannot serve as a texture.
    if (wanted == AssetType::Object || wanted == stored) return true;
    return wanted == AssetType::Sprite && stored == AssetType::Texture;
}

namespace {

AssetPtr Decode(AssetType stored, AssetType wanted, const std::string& name,
                const std::vector<uint8_t>& bytes, const TextureResolver& atlasTexture, std::string* error) {
    auto fail = [&](std::string why) -> AssetPtr {
        if (error) *error = name + ": " + why;
        return nullptr;
    };
    if (!TypeServes(stored, wanted))
        return fail(std::string("is a ") + AssetTypeName(stored) + ", not a " + AssetTypeName(wanted));
    switch (stored) {
        case AssetType::Texture:
        case AssetType::Sprite: {
            TexturePtr tex = Texture::FromEncoded(bytes, name);
            if (!tex) return fail("image does not decode");
            // A texture becomes a sprite covering the whole image only when a sprite is asked for;
            // a request for Object gives the plain texture.
            if (wanted == AssetType::Sprite || stored == AssetType::Sprite)
                return std::make_shared<SpriteAsset>(name, Sprite::Whole(tex, name));
            return std::make_shared<TextureAsset>(name, tex);
        }
        case AssetType::Atlas: {
            auto doc = ParseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
            if (doc.is_discarded() || !doc.is_object() || !doc.contains("texture") ||
                !doc["texture"].is_string() || !doc.contains("sprites") || !doc["sprites"].is_array())
                return fail("atlas description is malformed");
            // An empty callback is treated like a texture that was not found.
            TexturePtr tex = atlasTexture ? atlasTexture(doc["texture"].get<std::string>()) : nullptr;
            if (!tex) return fail("atlas texture is missing");
            auto atlas = std::make_shared<SpriteAtlasAsset>(name, tex);
            for (const auto& s : doc["sprites"]) {
                if (!s.is_object() || !s.contains("name") || !s["name"].is_string())
                    return fail("atlas sprite without a name");
                auto sp = std::make_shared<Sprite>();
                sp->texture = tex;
                sp->name = s["name"].get<std::string>();
                // Missing fields read as 0, so a sprite without a width or height fails the check
                // below. A field of the wrong kind, such as "x": "5", throws and is caught in
                // DecodeAsset.
                sp->rect = {s.value("x", 0.f), s.value("y", 0.f), s.value("w", 0.f), s.value("h", 0.f)};
                // On a texture 64 wide, x = 60 with w = 8 ends at 68 and is refused. One bad
                // sprite fails the whole atlas.
                if (sp->rect.x < 0 || sp->rect.y < 0 || sp->rect.width <= 0 || sp->rect.height <= 0 ||
                    sp->rect.xMax() > tex->width() || sp->rect.yMax() > tex->height())
                    return fail("sprite " + sp->name + " lies outside its texture");
                // The order is left, bottom, right, top. A border that is not an array of four is
                // ignored, leaving the sprite's defaults.
                if (s.contains("border") && s["border"].is_array() && s["border"].size() == 4) {
                    sp->borderLeft = s["border"][0].get<float>();
                    sp->borderBottom = s["border"][1].get<float>();
                    sp->borderRight = s["border"][2].get<float>();
                    sp->borderTop = s["border"][3].get<float>();
                }
                atlas->sprites.push_back(std::move(sp));
            }
            return atlas;
        }
        case AssetType::Text:
            return std::make_shared<TextAsset>(name, std::string(bytes.begin(), bytes.end()));
        case AssetType::Prefab:
        case AssetType::Clip:
        case AssetType::Animator: {
            auto doc = ParseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
            // Only the syntax is checked; whoever uses the document has to check its fields.
            if (doc.is_discarded()) return fail("JSON does not parse");
            return std::make_shared<JsonAsset>(stored, name, std::move(doc));
        }
        case AssetType::Font:
        case AssetType::AudioClip:
        case AssetType::Video:
            // Passed on undecoded, so a damaged font, sound or video is not noticed at this point.
            return std::make_shared<BytesAsset>(stored, name, bytes);
        // Object is a type to ask for, not one to store, so it ends in the failure below.
        case AssetType::Object:
            break;
    }
    return fail("has no concrete type");
}

}  // namespace

AssetPtr DecodeAsset(AssetType stored, AssetType wanted, const std::string& name,
                     const std::vector<uint8_t>& bytes, const TextureResolver& atlasTexture,
                     std::string* error) {
    // Only JSON exceptions become a null result; others, such as running out of memory, go on to
    // the caller.
    try {
        return Decode(stored, wanted, name, bytes, atlasTexture, error);
    } catch (const nlohmann::json::exception& e) {  // a field of the wrong kind in a description
        if (error) *error = name + ": " + e.what();
        return nullptr;
    }
}

}  // namespace engine::assets

/*
 * Checks JSON node trees and builds live nodes from them. A document enters through Parse or
 * FromJson, is validated whole by ValidateNode and is then shared read-only, so Instantiate can
 * build from it repeatedly without checking again. Two process-wide tables keyed by class name
 * steer the component bodies: the schema is read at validation, the applier at building. A type
 * must therefore be registered before its prefabs are parsed, or their bodies pass with just their
 * color checked.
 */
#include "engine/prefab/prefab.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "engine/assets/asset.h"
#include "engine/core/log.h"
#include "engine/scene/component_registry.h"
#include "engine/ui/image.h"

namespace engine::prefab {
namespace {

using nlohmann::json;

// The root is depth 0 and the test is depth > 64, so 65 levels pass and the 66th is refused. This
// bounds the recursion of the check and, through it, of the build.
constexpr int kMaxDepth = 64;

// A function-local static is built on the first call, so a registration made during static
// initialisation finds the table ready.
std::map<std::string, PropertyApplier, std::less<>>& Appliers() {
    static std::map<std::string, PropertyApplier, std::less<>> appliers;
    return appliers;
}

std::map<std::string, ComponentSchema, std::less<>>& Schemas() {
    static std::map<std::string, ComponentSchema, std::less<>> schemas;
    return schemas;
}

// Declared early because the check is mutually recursive: ValidateNode calls ValidateBody, which
// calls Fits, and Fits comes back here for a nested prefab.
bool ValidateNode(const json& node, int depth, int& count, std::string& error);

// The limit is tested as a double, before narrowing: 1e39 is a finite double but exceeds float's
// maximum of about 3.4e38, so it is refused.
bool FloatNumber(const json& n) {
    return n.is_number() && std::isfinite(n.get<double>()) &&
           std::fabs(n.get<double>()) <= std::numeric_limits<float>::max();
}

bool Numbers(const json& v, size_t min, size_t max) {
    if (!v.is_array() || v.size() < min || v.size() > max) return false;
    return std::all_of(v.begin(), v.end(), FloatNumber);
}

// Tells whether one member has its declared kind. The Prefab case alone fills error, with the
// nested tree's own reason; the other kinds leave it empty and ValidateBody then names just the
// expected kind.
bool Fits(const json& v, FieldKind kind, int depth, std::string& error) {
    switch (kind) {
        case FieldKind::Bool:
            return v.is_boolean();
        case FieldKind::Int: {
            if (!v.is_number()) return false;
            double d = v.get<double>();
            // A whole number may be written with a fraction part: 3.0 passes, 2.5 fails, and
            // 2147483648 fails as one above int's maximum. A double holds each int exactly, so the
            // bounds compare without rounding.
            return d == std::floor(d) && d >= std::numeric_limits<int>::min() &&
                   d <= std::numeric_limits<int>::max();
        }
        case FieldKind::Number:
            return FloatNumber(v);
        case FieldKind::Text:
            return v.is_string();
        case FieldKind::Color:
            return Numbers(v, 3, 4);
        case FieldKind::Vec2:
            return Numbers(v, 2, 2);
        case FieldKind::Vec4:
            return Numbers(v, 4, 4);
        case FieldKind::Object:
            return v.is_object();
        case FieldKind::Prefab: {
            // The nested tree gets a counter of its own, so its nodes stay out of the outer
            // prefab's nodeCount, while depth carries on, so nesting through members still meets
            // kMaxDepth.
            int nested = 0;
            return ValidateNode(v, depth + 1, nested, error);
        }
    }
    return false;
}

const char* KindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Bool:
            return "true or false";
        case FieldKind::Int:
            return "a whole number";
        case FieldKind::Number:
            return "a number";
        case FieldKind::Text:
            return "text";
        case FieldKind::Color:
            return "a colour";
        case FieldKind::Vec2:
            return "two numbers";
        case FieldKind::Vec4:
            return "four numbers";
        case FieldKind::Object:
            return "an object";
        case FieldKind::Prefab:
            return "a node tree";
    }
    return "?";
}

// Expects c to be an object with a text "type", which ValidateNode has tested. Listed members are
// tested in order and the first misfit ends the check; absent ones are skipped.
bool ValidateBody(const json& c, const std::string& node, int depth, std::string& error) {
    const std::string type = c["type"].get<std::string>();
    auto it = Schemas().find(type);
    if (it == Schemas().end()) return true;
    for (const auto& f : it->second.fields) {
        auto m = c.find(f.key);
        if (m == c.end()) continue;
        std::string why;
        if (!Fits(*m, f.kind, depth, why)) {
            // A text fillAmount on the Image of node UIFoo reads "UIFoo: Image.fillAmount is not a
            // number". A nested tree adds its own reason in brackets.
            error = node + ": " + type + "." + f.key + " is not " + KindName(f.kind) +
                    (why.empty() ? "" : " (" + why + ")");
            return false;
        }
    }
    std::string why;
    // Runs after the kinds have passed, so check may read a listed member that is present without
    // testing its type again.
    if (it->second.check && !it->second.check(c, why)) {
        error = node + ": " + type + ": " + why;
        return false;
    }
    return true;
}

// Absent and malformed differ: a missing key returns true and leaves out as it was, a wrong shape
// returns false. Validation passes a scratch value and needs the result; Build passes the real
// field, whose default survives a missing key.
bool ReadVec2(const json& j, const char* key, Vec2& out) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!Numbers(*it, 2, 2)) return false;
    out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    return true;
}

// Follows ReadVec2's rule for a missing key. Three numbers get full alpha: [1, 0.5, 0] becomes (1,
// 0.5, 0, 1).
bool ReadColor(const json& j, Color& out) {
    auto it = j.find("color");
    if (it == j.end()) return true;
    if (!Numbers(*it, 3, 4)) return false;
    out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
           it->size() == 4 ? (*it)[3].get<float>() : 1.f};
    return true;
}

void ApplyGraphic(Graphic& g, const json& j) {
    ReadColor(j, g.color);
    if (auto it = j.find("raycastTarget"); it != j.end() && it->is_boolean())
        g.raycastTarget = it->get<bool>();
}

// Called by each validation, registration and build, but does its work once. Since
// RegisterProperties calls it first, a caller's own entry for Image or RawImage replaces the
// default one whatever the order of calls.
void RegisterBuiltins() {
    static bool done = false;
    if (done) return;
    done = true;
    if (!ComponentRegistry::IsRegistered("Image")) ComponentRegistry::Register<Image>("Image");
    if (!ComponentRegistry::IsRegistered("RawImage")) ComponentRegistry::Register<RawImage>("RawImage");
    const std::vector<FieldSpec> graphic = {{"color", FieldKind::Color}, {"raycastTarget", FieldKind::Bool}};
    ComponentSchema image{graphic, [](const json& j, std::string& error) {
                              auto it = j.find("sprite");
                              if (it == j.end()) return true;
                              // The fallback is a json value, so a member of the wrong type comes
                              // back as it is and is_string() refuses it; a plain string fallback
                              // would make value() throw. A missing atlas or name counts as empty
                              // text.
                              if (it->is_object() && it->value("atlas", json("")).is_string() &&
                                  it->value("name", json("")).is_string())
                                  return true;
                              error = "sprite is not an atlas and a name";
                              return false;
                          }};
    image.fields.insert(image.fields.end(),
                        {{"imageType", FieldKind::Text}, {"fillAmount", FieldKind::Number}});
    Schemas().emplace("Image", std::move(image));
    ComponentSchema raw{graphic, {}};
    raw.fields.insert(raw.fields.end(), {{"texture", FieldKind::Text}, {"uvRect", FieldKind::Vec4}});
    Schemas().emplace("RawImage", std::move(raw));
    Appliers().emplace("Image", [](Component& c, const json& j, const PrefabContext& ctx) {
        // An earlier registration under this name is kept, so the component may be of another
        // class; its body is then left unapplied.
        auto* img = dynamic_cast<Image*>(&c);
        if (!img) return;
        ApplyGraphic(*img, j);
        // An empty std::function throws when called, so with a context that has no sprite lookup
        // the image keeps the sprite it has.
        if (auto it = j.find("sprite"); it != j.end() && it->is_object() && ctx.sprite)
            img->sprite = ctx.sprite(it->value("atlas", ""), it->value("name", ""));
        std::string type = j.value("imageType", "simple");
        // An absent or unlisted imageType gives Simple.
        img->type = type == "sliced"   ? Image::Type::Sliced
                    : type == "filled" ? Image::Type::Filled
                                       : Image::Type::Simple;
        if (auto it = j.find("fillAmount"); it != j.end() && it->is_number())
            img->fillAmount = it->get<float>();
    });
    Appliers().emplace("RawImage", [](Component& c, const json& j, const PrefabContext& ctx) {
        auto* raw = dynamic_cast<RawImage*>(&c);
        if (!raw) return;
        ApplyGraphic(*raw, j);
        if (auto it = j.find("texture"); it != j.end() && it->is_string() && ctx.texture)
            raw->texture = ctx.texture(it->get<std::string>());
        if (auto it = j.find("uvRect"); it != j.end() && it->is_array() && it->size() == 4) {
            bool numbers = true;
            // All four are tested before one is read, because get<float>() throws on a non-number
            // and that would abandon the whole build.
            for (const auto& v : *it) numbers = numbers && v.is_number();
            if (numbers)
                raw->uvRect = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
                               (*it)[3].get<float>()};
        }
    });
}

// Walks the tree depth first and stops at the first fault, leaving its text in error. Count grows
// by one for each named node, so after success it holds the size of the tree. Build reads names,
// tags and rects without testing them and relies on the checks made here.
bool ValidateNode(const json& node, int depth, int& count, std::string& error) {
    if (depth > kMaxDepth) {
        error = "nodes nested deeper than " + std::to_string(kMaxDepth);
        return false;
    }
    if (!node.is_object() || !node.contains("name") || !node["name"].is_string()) {
        error = "a node without a name";
        return false;
    }
    const std::string name = node["name"].get<std::string>();
    ++count;
    // The comma expression stores the message, then yields false as the result.
    if (node.contains("active") && !node["active"].is_boolean())
        return error = name + ": active is not a boolean", false;
    if (node.contains("tag") && !node["tag"].is_string()) return error = name + ": tag is not text", false;
    if (node.contains("rect")) {
        const json& r = node["rect"];
        Vec2 v;
        if (!r.is_object() || !ReadVec2(r, "anchorMin", v) || !ReadVec2(r, "anchorMax", v) ||
            !ReadVec2(r, "pivot", v) || !ReadVec2(r, "anchoredPosition", v) || !ReadVec2(r, "sizeDelta", v) ||
            !ReadVec2(r, "scale", v) || (r.contains("rotation") && !FloatNumber(r["rotation"])))
            return error = name + ": malformed rect", false;
    }
    if (node.contains("components")) {
        if (!node["components"].is_array()) return error = name + ": components is not a list", false;
        for (const auto& c : node["components"]) {
            Color col;
            // ReadColor runs for each component, also one whose type has no schema: a color of two
            // numbers is refused there too.
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string() || !ReadColor(c, col))
                return error = name + ": malformed component", false;
            if (!ValidateBody(c, name, depth, error)) return false;
        }
    }
    if (node.contains("children")) {
        if (!node["children"].is_array()) return error = name + ": children is not a list", false;
        for (const auto& ch : node["children"])
            if (!ValidateNode(ch, depth + 1, count, error)) return false;
    }
    return true;
}

// Needs a tree that ValidateNode accepted. Recurses for the children, which pass root through
// unchanged; the top call alone sets it.
Node* Build(const json& j, Node* parent, const PrefabContext& ctx, bool isRoot, Node*& root) {
    Node* node = Node::Create(j["name"].get<std::string>(), parent);
    // Set before anything else touches the node, so an exception from here on still leaves
    // Instantiate a root to destroy.
    if (isRoot) root = node;
    if (auto it = j.find("tag"); it != j.end()) node->SetTag(it->get<std::string>());
    if (auto it = j.find("rect"); it != j.end()) {
        RectTransform& r = node->rect();
        ReadVec2(*it, "anchorMin", r.anchorMin);
        ReadVec2(*it, "anchorMax", r.anchorMax);
        ReadVec2(*it, "pivot", r.pivot);
        ReadVec2(*it, "anchoredPosition", r.anchoredPosition);
        ReadVec2(*it, "sizeDelta", r.sizeDelta);
        ReadVec2(*it, "scale", r.scale);
        if (auto rot = it->find("rotation"); rot != it->end()) r.rotation = rot->get<float>();
    }
    // Children are built before the node is switched off, so they wake with the tree.
    if (j.value("active", true) == false) node->SetActive(false);
    // This component gets no JSON body at this point, and it is skipped when the node already has
    // one of that class.
    if (isRoot && ComponentRegistry::IsRegistered(node->name()) && !node->GetComponentByName(node->name()))
        node->AddComponentByName(node->name());
    if (auto it = j.find("components"); it != j.end()) {
        for (const auto& c : *it) {
            const std::string type = c["type"].get<std::string>();
            Component* comp = node->AddComponentByName(type);
            // An unknown type costs just that component; the rest of the node and its children are
            // still built.
            if (!comp) {
                LogWarning("prefab " + node->name() + ": unknown component " + type);
                continue;
            }
            // A class without an applier keeps its defaults. An exception from an applier is not
            // caught here and unwinds all levels up to Instantiate.
            if (auto ap = Appliers().find(type); ap != Appliers().end()) ap->second(*comp, c, ctx);
        }
    }
    if (auto it = j.find("children"); it != j.end())
        for (const auto& ch : *it) Build(ch, node, ctx, false, root);
    return node;
}

}  // namespace

// Takes the document by value so it can be moved into a const shared object: copies of the prefab
// share one tree. Error may be null and is written on failure alone.
std::optional<Prefab> Prefab::FromJson(json document, std::string* error) {
    RegisterBuiltins();
    std::string why;
    int count = 0;
    if (!ValidateNode(document, 0, count, why)) {
        if (error) *error = why;
        return std::nullopt;
    }
    Prefab p;
    p.doc_ = std::make_shared<const json>(std::move(document));
    p.nodeCount_ = count;
    return p;
}

std::optional<Prefab> Prefab::Parse(std::string_view text, std::string* error) {
    auto doc = assets::ParseJson(text);
    // A syntax error comes back as a discarded value and not as an exception, so it is tested
    // before the tree check.
    if (doc.is_discarded()) {
        if (error) *error = "prefab JSON does not parse";
        return std::nullopt;
    }
    return FromJson(std::move(doc), error);
}

// Replaces both entries of the class. Under the default empty schema a body has no listed members
// to fail on, so a bad one shows up when its applier runs.
void Prefab::RegisterProperties(const std::string& className, PropertyApplier applier,
                                ComponentSchema schema) {
    RegisterBuiltins();
    Appliers()[className] = std::move(applier);
    Schemas()[className] = std::move(schema);
}

bool Prefab::Validate(const json& document, std::string* error) {
    RegisterBuiltins();
    std::string why;
    int count = 0;
    if (ValidateNode(document, 0, count, why)) return true;
    if (error) *error = why;
    return false;
}

// Needs doc_, which FromJson sets. The reference points into the shared document and is good while
// some copy of this prefab lives.
const std::string& Prefab::rootName() const { return (*doc_)["name"].get_ref<const std::string&>(); }

// Turns a std::exception from Build, such as a JSON type error in an applier, into a log entry and
// a null result.
Node* Prefab::Instantiate(Node* parent, const PrefabContext& context) const {
    RegisterBuiltins();
    Node* root = nullptr;
    try {
        return Build(*doc_, parent, context, true, root);
    } catch (const std::exception& e) {
        // An applier whose type declared no schema met a body it could not take.
        LogError("prefab " + rootName() + " not built: " + e.what());
        if (root) Destroy(root);
        return nullptr;
    }
}

}  // namespace engine::prefab

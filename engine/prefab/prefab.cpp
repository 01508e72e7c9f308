#include "engine/prefab/prefab.h"

#include <map>

#include "engine/core/log.h"
#include "engine/scene/component_registry.h"

namespace engine::prefab {
namespace {

using nlohmann::json;

constexpr int kMaxDepth = 64;

std::map<std::string, PropertyApplier, std::less<>>& Appliers() {
  static std::map<std::string, PropertyApplier, std::less<>> appliers;
  return appliers;
}

bool ReadVec2(const json& j, const char* key, Vec2& out) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) return false;
  out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
  return true;
}

bool ReadColor(const json& j, Color& out) {
  auto it = j.find("color");
  if (it == j.end()) return true;
  if (!it->is_array() || (it->size() != 3 && it->size() != 4)) return false;
  for (const auto& v : *it)
    if (!v.is_number()) return false;
  out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), it->size() == 4 ? (*it)[3].get<float>() : 1.f};
  return true;
}

void ApplyGraphic(Graphic& g, const json& j) {
  ReadColor(j, g.color);
  if (auto it = j.find("raycastTarget"); it != j.end() && it->is_boolean()) g.raycastTarget = it->get<bool>();
}

void RegisterBuiltins() {
  static bool done = false;
  if (done) return;
  done = true;
  if (!ComponentRegistry::IsRegistered("Image")) ComponentRegistry::Register<Image>("Image");
  if (!ComponentRegistry::IsRegistered("RawImage")) ComponentRegistry::Register<RawImage>("RawImage");
  Appliers().emplace("Image", [](Component& c, const json& j, const PrefabContext& ctx) {
    auto* img = dynamic_cast<Image*>(&c);
    if (!img) return;
    ApplyGraphic(*img, j);
    if (auto it = j.find("sprite"); it != j.end() && it->is_object() && ctx.sprite)
      img->sprite = ctx.sprite(it->value("atlas", ""), it->value("name", ""));
    std::string type = j.value("imageType", "simple");
    img->type = type == "sliced" ? Image::Type::Sliced : type == "filled" ? Image::Type::Filled : Image::Type::Simple;
    if (auto it = j.find("fillAmount"); it != j.end() && it->is_number()) img->fillAmount = it->get<float>();
  });
  Appliers().emplace("RawImage", [](Component& c, const json& j, const PrefabContext& ctx) {
    auto* raw = dynamic_cast<RawImage*>(&c);
    if (!raw) return;
    ApplyGraphic(*raw, j);
    if (auto it = j.find("texture"); it != j.end() && it->is_string() && ctx.texture)
      raw->texture = ctx.texture(it->get<std::string>());
    if (auto it = j.find("uvRect"); it != j.end() && it->is_array() && it->size() == 4) {
      bool numbers = true;
      for (const auto& v : *it) numbers = numbers && v.is_number();
      if (numbers)
        raw->uvRect = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>()};
    }
  });
}

bool Validate(const json& node, int depth, int& count, std::string& error) {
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
  if (node.contains("active") && !node["active"].is_boolean()) return error = name + ": active is not a boolean", false;
  if (node.contains("tag") && !node["tag"].is_string()) return error = name + ": tag is not text", false;
  if (node.contains("rect")) {
    const json& r = node["rect"];
    Vec2 v;
    if (!r.is_object() || !ReadVec2(r, "anchorMin", v) || !ReadVec2(r, "anchorMax", v) || !ReadVec2(r, "pivot", v) ||
        !ReadVec2(r, "anchoredPosition", v) || !ReadVec2(r, "sizeDelta", v) || !ReadVec2(r, "scale", v) ||
        (r.contains("rotation") && !r["rotation"].is_number()))
      return error = name + ": malformed rect", false;
  }
  if (node.contains("components")) {
    if (!node["components"].is_array()) return error = name + ": components is not a list", false;
    for (const auto& c : node["components"]) {
      Color col;
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string() || !ReadColor(c, col))
        return error = name + ": malformed component", false;
    }
  }
  if (node.contains("children")) {
    if (!node["children"].is_array()) return error = name + ": children is not a list", false;
    for (const auto& ch : node["children"])
      if (!Validate(ch, depth + 1, count, error)) return false;
  }
  return true;
}

Node* Build(const json& j, Node* parent, const PrefabContext& ctx, bool isRoot) {
  Node* node = Node::Create(j["name"].get<std::string>(), parent);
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
  if (isRoot && ComponentRegistry::IsRegistered(node->name()) && !node->GetComponentByName(node->name()))
    node->AddComponentByName(node->name());
  if (auto it = j.find("components"); it != j.end()) {
    for (const auto& c : *it) {
      const std::string type = c["type"].get<std::string>();
      Component* comp = node->AddComponentByName(type);
      if (!comp) {
        LogWarning("prefab " + node->name() + ": unknown component " + type);
        continue;
      }
      if (auto ap = Appliers().find(type); ap != Appliers().end()) ap->second(*comp, c, ctx);
    }
  }
  if (auto it = j.find("children"); it != j.end())
    for (const auto& ch : *it) Build(ch, node, ctx, false);
  return node;
}

}  // namespace

std::optional<Prefab> Prefab::FromJson(json document, std::string* error) {
  std::string why;
  int count = 0;
  if (!Validate(document, 0, count, why)) {
    if (error) *error = why;
    return std::nullopt;
  }
  Prefab p;
  p.doc_ = std::make_shared<const json>(std::move(document));
  p.nodeCount_ = count;
  return p;
}

std::optional<Prefab> Prefab::Parse(std::string_view text, std::string* error) {
  auto doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    if (error) *error = "prefab JSON does not parse";
    return std::nullopt;
  }
  return FromJson(std::move(doc), error);
}

void Prefab::RegisterProperties(const std::string& className, PropertyApplier applier) {
  RegisterBuiltins();
  Appliers()[className] = std::move(applier);
}

const std::string& Prefab::rootName() const { return (*doc_)["name"].get_ref<const std::string&>(); }

Node* Prefab::Instantiate(Node* parent, const PrefabContext& context) const {
  RegisterBuiltins();
  return Build(*doc_, parent, context, true);
}

}  // namespace engine::prefab

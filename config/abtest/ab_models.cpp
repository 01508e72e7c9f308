#include "config/abtest/ab_models.h"

#include "engine/platform/atomic_file.h"

namespace sol {
namespace {

std::string TextOf(const OrderedJson& object, const char* member) {
    auto it = object.find(member);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Parses outside text; nesting is bounded before the parser recurses into it.
std::optional<OrderedJson> Parse(std::string_view text, std::string* why) {
    if (engine::platform::JsonNestingDepth(text) > engine::platform::kMaxStoreJsonDepth) {
        if (why) *why = "nested too deeply";
        return std::nullopt;
    }
    auto json = OrderedJson::parse(text, nullptr, false);
    if (json.is_discarded()) {
        if (why) *why = "not JSON";
        return std::nullopt;
    }
    if (!json.is_object()) {
        if (why) *why = "not a JSON object";
        return std::nullopt;
    }
    return json;
}

Support ReadSupport(const OrderedJson& json) {
    Support s;
    if (!json.is_object()) return s;
    if (auto v = json.find("values"); v != json.end() && v->is_array()) s.values = *v;
    if (auto m = json.find("members_type"); m != json.end() && m->is_object()) s.members_type = *m;
    s.type = TextOf(json, "type");
    s.method = TextOf(json, "method");
    return s;
}

}  // namespace

const OrderedJson* Support::FirstValue() const {
    return values.is_array() && !values.empty() ? &values.front() : nullptr;
}

const Support* FeatureModel::FindSupport(std::string_view name) const {
    for (const auto& [n, s] : Supports)
        if (n == name) return &s;
    return nullptr;
}

void FeatureModel::SetSupport(const std::string& name, Support support) {
    for (auto& [n, s] : Supports)
        if (n == name) {
            s = std::move(support);
            return;
        }
    Supports.emplace_back(name, std::move(support));
}

FeatureModel* FindFeature(FeatureList& list, std::string_view featureId) {
    for (auto& f : list)
        if (f.FeatureId == featureId) return &f;
    return nullptr;
}

const FeatureModel* FindFeature(const FeatureList& list, std::string_view featureId) {
    for (const auto& f : list)
        if (f.FeatureId == featureId) return &f;
    return nullptr;
}

namespace ab_json {

std::optional<FeatureModel> ReadFeature(const OrderedJson& json) {
    if (!json.is_object()) return std::nullopt;
    auto id = json.find("FeatureId");
    if (id == json.end() || !id->is_string()) return std::nullopt;
    FeatureModel f;
    f.FeatureId = id->get<std::string>();
    f.CombId = TextOf(json, "CombId");
    f.FeatureType = TextOf(json, "FeatureType");
    f.FeatureName = TextOf(json, "FeatureName");
    if (auto s = json.find("Supports"); s != json.end() && s->is_object())
        for (const auto& [name, value] : s->items()) f.SetSupport(name, ReadSupport(value));
    return f;
}

OrderedJson WriteFeature(const FeatureModel& f) {
    OrderedJson supports = OrderedJson::object();
    for (const auto& [name, s] : f.Supports)
        supports[name] = OrderedJson{
            {"values", s.values}, {"members_type", s.members_type}, {"type", s.type}, {"method", s.method}};
    return OrderedJson{{"FeatureId", f.FeatureId},
                       {"CombId", f.CombId},
                       {"FeatureType", f.FeatureType},
                       {"FeatureName", f.FeatureName},
                       {"Supports", supports}};
}

FeatureList ReadFeatures(const OrderedJson& array) {
    FeatureList out;
    if (!array.is_array()) return out;
    for (const auto& item : array) {
        auto f = ReadFeature(item);
        if (!f) continue;
        if (FeatureModel* known = FindFeature(out, f->FeatureId)) *known = std::move(*f);
        else out.push_back(std::move(*f));
    }
    return out;
}

std::optional<RootModel> ReadRoot(std::string_view text, std::string* why) {
    auto json = Parse(text, why);
    if (!json) return std::nullopt;
    RootModel r;
    if (auto c = json->find("AbtestCode"); c != json->end() && c->is_number_integer())
        r.AbtestCode = c->get<int>();
    r.AbconfigId = TextOf(*json, "AbconfigId");
    r.AbtestName = TextOf(*json, "AbtestName");
    r.AbtestType = TextOf(*json, "AbtestType");
    if (auto f = json->find("Features"); f != json->end()) r.Features = ReadFeatures(*f);
    return r;
}

std::optional<ResponseRootModel> ReadResponse(std::string_view text, std::string* why) {
    auto json = Parse(text, why);
    if (!json) return std::nullopt;
    auto meta = json->find("meta");
    if (meta == json->end() || !meta->is_object()) {
        if (why) *why = "no meta";
        return std::nullopt;
    }
    auto code = meta->find("code");
    if (code == meta->end() || !code->is_number_integer()) {
        if (why) *why = "no meta.code";
        return std::nullopt;
    }
    ResponseRootModel r;
    r.code = code->get<int>();
    r.error_message = TextOf(*meta, "error_message");
    r.error_type = TextOf(*meta, "error_type");
    auto data = json->find("data");
    if (data == json->end() || !data->is_object()) return r;
    if (auto blob = data->find("Blob"); blob != data->end() && blob->is_object()) {
        if (auto s = blob->find("SampleRatio"); s != blob->end() && s->is_number())
            r.SampleRatio = s->get<float>();
        if (auto t = blob->find("ServerTimestamp"); t != blob->end() && t->is_number_integer())
            r.ServerTimestamp = t->get<std::int64_t>();
    }
    if (auto f = data->find("Features"); f != data->end()) {
        if (!f->is_array()) {
            if (why) *why = "Features is not an array";
            return std::nullopt;
        }
        r.Features = ReadFeatures(*f);
    }
    return r;
}

std::optional<SupportUrlValueModel> ReadUrlValue(const OrderedJson& json) {
    if (!json.is_object()) return std::nullopt;
    return SupportUrlValueModel{TextOf(json, "checksum"), TextOf(json, "type"), TextOf(json, "value"),
                                TextOf(json, "defaultValue")};
}

std::optional<FeatureList> ReadAssignmentFile(std::string_view text, std::string* why) {
    auto json = Parse(text, why);
    if (!json) return std::nullopt;
    FeatureList out;
    for (const auto& [id, value] : json->items()) {
        auto f = ReadFeature(value);
        // The key is the id; a feature stored under another key is damage.
        if (!f || f->FeatureId != id) continue;
        out.push_back(std::move(*f));
    }
    return out;
}

std::string WriteAssignmentFile(const FeatureList& features) {
    OrderedJson out = OrderedJson::object();
    for (const auto& f : features) out[f.FeatureId] = WriteFeature(f);
    return out.dump();
}

}  // namespace ab_json

}  // namespace sol

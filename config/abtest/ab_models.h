#pragma once
// The A/B assignment as the service and the stored files spell it: tests (features), the variant
// (combination) of each, and the settings (supports) of a variant. Everything is read from
// outside input, so every member is checked for its JSON type; a feature without a text id is
// not a feature.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace sol {

using OrderedJson = nlohmann::ordered_json;

struct Support {
    OrderedJson values = OrderedJson::array();  // only the first element is used
    OrderedJson members_type = OrderedJson::object();
    std::string type;  // "url": a replacement table; anything else: a record or a plain setting
    std::string method;

    // The first value, none when there is none.
    const OrderedJson* FirstValue() const;
};

struct FeatureModel {
    std::string FeatureId;
    std::string CombId;
    std::string FeatureType;
    std::string FeatureName;
    std::vector<std::pair<std::string, Support>> Supports;  // in the order received

    const Support* FindSupport(std::string_view name) const;
    // Replaces the support of that name, or appends it.
    void SetSupport(const std::string& name, Support support);
};

// Features by "FeatureId", in the order first met.
using FeatureList = std::vector<FeatureModel>;
FeatureModel* FindFeature(FeatureList& list, std::string_view featureId);
const FeatureModel* FindFeature(const FeatureList& list, std::string_view featureId);

// The assignment shipped with the app ("ABTest/ABTestConfig").
struct RootModel {
    int AbtestCode = 0;
    std::string AbconfigId;
    std::string AbtestName;
    std::string AbtestType;
    FeatureList Features;
};

// The service's answer.
struct ResponseRootModel {
    int code = 0;
    std::string error_message;
    std::string error_type;
    float SampleRatio = 0;
    std::int64_t ServerTimestamp = 0;
    FeatureList Features;
};

// "checksum", "type", "value" (the table's address), "defaultValue"; only "value" is used.
struct SupportUrlValueModel {
    std::string checksum, type, value, defaultValue;
};

namespace ab_json {

std::optional<FeatureModel> ReadFeature(const OrderedJson& json);
OrderedJson WriteFeature(const FeatureModel& feature);
// Features of an array; entries that are not features are skipped. Ids repeat: the later wins.
FeatureList ReadFeatures(const OrderedJson& array);

// None (with the reason) for text that is not the shape below.
std::optional<RootModel> ReadRoot(std::string_view text, std::string* why = nullptr);
std::optional<ResponseRootModel> ReadResponse(std::string_view text, std::string* why = nullptr);
std::optional<SupportUrlValueModel> ReadUrlValue(const OrderedJson& json);

// "AbAppliedConfig.json": an object mapping each "FeatureId" to its feature.
std::optional<FeatureList> ReadAssignmentFile(std::string_view text, std::string* why = nullptr);
std::string WriteAssignmentFile(const FeatureList& features);

}  // namespace ab_json

}  // namespace sol

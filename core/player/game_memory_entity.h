#pragma once
// The saved-table record as one JSON object of text members (the score ledger as an object), as
// the live game data writes it.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace sol {

class GameMemoryEntity {
public:
    GameMemoryEntity() = default;
    explicit GameMemoryEntity(nlohmann::ordered_json record) : record_(std::move(record)) {}

    // None (with a fatal line) when the text is not a JSON object.
    static std::optional<GameMemoryEntity> FromJson(const std::string& text);

    std::string ToJson() const { return record_.dump(); }
    bool IsValid() const;
    std::string ToString() const;
    // A text member, "" when absent or not a string.
    std::string Member(const char* name) const;
    const nlohmann::ordered_json& Record() const { return record_; }

private:
    nlohmann::ordered_json record_ = nlohmann::ordered_json::object();
};

}  // namespace sol

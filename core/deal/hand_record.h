#pragma once
// One stored hand (a pre-rated deal) or a random deck: id, difficulty and card ids in deal order.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sol {

struct HandsModel;

class HandRecord {
public:
    HandRecord() = default;
    HandRecord(int32_t id, int32_t difficulty, std::vector<int32_t> cardIds);

    // Parses the "|"-joined hand text; none (with a fatal log line) when a part is not a number.
    static std::optional<HandRecord> FromText(int32_t id, int32_t difficulty, std::string_view handText);
    // A row of the hands table (handID, difficult, handInfo).
    static std::optional<HandRecord> FromRow(const HandsModel& row);
    // The fallback hand used when the hands table yields nothing.
    static const HandRecord& BuiltInHand();

    int32_t Id() const { return id_; }
    int32_t Difficulty() const { return difficulty_; }
    const std::vector<int32_t>& CardIds() const { return cardIds_; }

    // The card ids joined with "|".
    std::string HandText() const;
    std::string ToString() const;

    // 52 distinct ids, each 0-51.
    bool IsFullDeck() const;

private:
    int32_t id_ = -1;
    int32_t difficulty_ = -1;
    std::vector<int32_t> cardIds_;
};

// "|"- or ","-joined decimal integers. Empty text gives an empty list; a bad part gives none.
std::optional<std::vector<int32_t>> ParseIntList(std::string_view text, char separator);
std::string JoinIntList(const std::vector<int32_t>& values, std::string_view separator);
// Strict decimal parse of a whole text (optional sign, surrounding blanks allowed).
std::optional<int32_t> ParseInt32(std::string_view text);
// 52 distinct ids, each 0-51.
bool IsPermutationOfDeck(const std::vector<int32_t>& ids);

}  // namespace sol

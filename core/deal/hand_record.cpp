/*
 * Turns hand text into card ids and back, and checks that a list of ids is a complete deck.
 * Parsing and deck checking are separate steps: FromText accepts any list of integers, so a caller
 * that needs a playable deck must still ask IsFullDeck. The number helpers report bad input as an
 * empty optional and do not throw.
 */
#include "core/deal/hand_record.h"

#include <array>
#include <charconv>

#include "config/rows/config_rows.h"
#include "foundation/log/kp_log.h"

namespace sol {

HandRecord::HandRecord(int32_t id, int32_t difficulty, std::vector<int32_t> cardIds)
    : id_(id), difficulty_(difficulty), cardIds_(std::move(cardIds)) {}

// Empty text is not a parse failure: it gives a hand with no cards, which IsFullDeck then rejects.
std::optional<HandRecord> HandRecord::FromText(int32_t id, int32_t difficulty, std::string_view handText) {
    auto ids = ParseIntList(handText, '|');
    if (!ids) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay, "hand {0}: card list does not parse: {1}", id,
                        std::string(handText));
        return std::nullopt;
    }
    return HandRecord(id, difficulty, std::move(*ids));
}

std::optional<HandRecord> HandRecord::FromRow(const HandsModel& row) {
    return FromText(row.handID, row.difficult, row.handInfo);
}

const HandRecord& HandRecord::BuiltInHand() {
    // Built on the first call and shared afterwards. The list holds each id 0-51 once, so the
    // fallback itself passes IsFullDeck. Its first id, 30, is rank 8, suit 3.
    static const HandRecord hand(37993, 1,
                                 {30, 0,  50, 20, 23, 3,  24, 5,  36, 43, 22, 14, 6,  12, 33, 49, 8, 18,
                                  31, 34, 35, 28, 2,  47, 17, 13, 26, 27, 32, 51, 38, 11, 37, 7,  4, 41,
                                  40, 21, 46, 19, 48, 29, 25, 42, 44, 15, 1,  9,  16, 45, 10, 39});
    return hand;
}

std::string HandRecord::HandText() const { return JoinIntList(cardIds_, "|"); }

std::string HandRecord::ToString() const {
    return "Hand, id: " + std::to_string(id_) + ", difficult: " + std::to_string(difficulty_) +
           ", handInfo: " + HandText();
}

bool HandRecord::IsFullDeck() const { return IsPermutationOfDeck(cardIds_); }

std::optional<int32_t> ParseInt32(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    // from_chars accepts a minus sign but not a plus, so the plus is removed here.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Comparing end with the end of the text rejects trailing characters: "12a" stops after 12 and
    // gives none. A value outside the int32_t range sets ec.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::vector<int32_t>> ParseIntList(std::string_view text, char separator) {
    std::vector<int32_t> out;
    if (text.empty()) return out;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        const auto part =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        auto v = ParseInt32(part);
        // One bad part discards the whole list. An empty part counts as bad, so "1||2" and "1|2|"
        // both give none.
        if (!v) return std::nullopt;
        out.push_back(*v);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

std::string JoinIntList(const std::vector<int32_t>& values, std::string_view separator) {
    std::string s;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) s += separator;
        s += std::to_string(values[i]);
    }
    return s;
}

bool IsPermutationOfDeck(const std::vector<int32_t>& ids) {
    if (ids.size() != 52) return false;
    std::array<bool, 52> seen{};
    for (int32_t id : ids) {
        // The range test must come before seen[id], which it keeps within the array. With exactly
        // 52 ids, no repeats and no id out of range, none can be missing.
        if (id < 0 || id >= 52 || seen[id]) return false;
        seen[id] = true;
    }
    return true;
}

}  // namespace sol

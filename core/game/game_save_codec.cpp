/*
 * Writes a live game as one JSON record and rebuilds a game from such a record. Restoring works in
 * two phases: the text is parsed into local values and checked as a whole, and only then are the
 * session and the card views changed. The rebuilt piles point at the card views the caller passes
 * in. Writer and reader share member names and separators, so a change to one side needs the same
 * change on the other. RestoreDealInfo takes the short path and reads only the deal, its
 * difficulty and its hand id.
 */
#include "core/game/game_save_codec.h"

#include <algorithm>
#include <optional>

#include "core/cards/card_view.h"
#include "core/deal/deal_creator.h"
#include "core/deal/hand_record.h"
#include "foundation/log/kp_log.h"

namespace sol {
namespace {

constexpr int kColumns = GameDefine::TableauColumns;
constexpr int kFoundations = GameDefine::FoundationCount;

// Empty parts are kept, so empty text gives one empty part and "5||7" gives three; ParsePiles
// relies on this to keep empty piles in place. The parts are views into text, which must outlive
// them.
std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(sep, start);
        parts.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return parts;
}

// A text member of a saved record: a string as it is, a number in decimal, null or absent as none.
std::optional<std::string> Member(const nlohmann::json& record, const char* name) {
    auto it = record.find(name);
    if (it == record.end() || it->is_null()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) return std::to_string(it->get<long long>());
    // A fraction, boolean, array or object counts as none too, so callers treat it like a missing
    // member.
    return std::nullopt;
}

// Empty text is a valid empty pile. On failure out is left empty, because the ids move into it
// only after each one has passed. Duplicates are not noticed here; RestoreFromSave finds them once
// the piles are joined.
bool ParsePileIds(std::string_view text, std::vector<int32_t>& out) {
    out.clear();
    if (text.empty()) return true;
    auto ids = ParseIntList(text, ',');
    if (!ids) return false;
    for (int32_t id : *ids) {
        if (!CardModel::IsValidId(id)) return false;
    }
    out = std::move(*ids);
    return true;
}

bool ParsePiles(std::string_view text, size_t count, std::vector<std::vector<int32_t>>& out) {
    const auto parts = Split(text, '|');
    // Seven empty columns are still six bars, so a missing or extra bar is an error rather than an
    // empty pile. After a failure out may be partly filled.
    if (parts.size() != count) return false;
    out.assign(count, {});
    for (size_t i = 0; i < count; ++i) {
        if (!ParsePileIds(parts[i], out[i])) return false;
    }
    return true;
}

// Reads an object keyed by card id whose values are objects keyed by operation number, both keys
// being decimal text. A failure can leave out partly filled, so the caller parses into a local
// ledger.
bool ParseLedger(const nlohmann::json& j, ScoreLedger& out) {
    if (!j.is_object()) return false;
    out.clear();
    for (auto it = j.begin(); it != j.end(); ++it) {
        const auto cardId = ParseInt32(it.key());
        if (!cardId || !CardModel::IsValidId(*cardId) || !it.value().is_object()) return false;
        auto& entry = out[*cardId];
        for (auto op = it.value().begin(); op != it.value().end(); ++op) {
            const auto opValue = ParseInt32(op.key());
            // Undo_Reset_Card is the highest number accepted; an operation added after it would be
            // refused until this bound moves.
            if (!opValue || *opValue < 0 || *opValue > static_cast<int>(ScoreOperation2::Undo_Reset_Card) ||
                !op.value().is_number_integer()) {
                return false;
            }
            entry[static_cast<ScoreOperation2>(*opValue)] = op.value().get<int32_t>();
        }
    }
    return true;
}

// A foundation is one suit from the ace upward.
bool IsWellFormedFoundation(const std::vector<int32_t>& ids) {
    for (size_t i = 0; i < ids.size(); ++i) {
        const CardModel c = CardModel::FromId(ids[i]);
        // The ace must sit at index 0, so ranks 1, 2, 4 fail at index 2, where 3 is due. An empty
        // pile passes.
        if (c.rank != static_cast<int32_t>(i) + 1) return false;
        if (i > 0 && c.suit != CardModel::FromId(ids[0]).suit) return false;
    }
    return true;
}

}  // namespace

std::string GameSaveCodec::PileText(const Pile& pile) {
    std::string s;
    for (size_t i = 0; i < pile.size(); ++i) {
        // The comma goes before each id but the first, so an empty pile gives empty text, which
        // ParsePileIds reads back as empty.
        if (i) s += ",";
        s += std::to_string(pile[i]->card.id);
    }
    return s;
}

std::string GameSaveCodec::PilesText(const std::vector<Pile>& piles) {
    std::string s;
    for (size_t i = 0; i < piles.size(); ++i) {
        if (i) s += "|";
        s += PileText(piles[i]);
    }
    return s;
}

std::string GameSaveCodec::FaceFlagsText(const std::vector<Pile>& piles) {
    std::string s;
    for (size_t i = 0; i < piles.size(); ++i) {
        if (i) s += "|";
        for (size_t k = 0; k < piles[i].size(); ++k) {
            if (k) s += ",";
            s += piles[i][k]->isShowingBack ? "0" : "1";
        }
    }
    return s;
}

nlohmann::ordered_json GameSaveCodec::ToSaveEntity(const GameSessionData& data) {
    nlohmann::ordered_json j;
    // The member names differ from the session's terms: "hint" is the stock, "reveal" the waste,
    // "solitaire" the columns and "result" the foundations.
    j["hint"] = PileText(data.StockCards());
    j["reveal"] = PileText(data.WasteCards());
    j["solitaire"] = PilesText(data.TableauColumns());
    j["result"] = PilesText(data.FoundationPiles());
    j["moveCount"] = std::to_string(data.MoveCount());
    j["score"] = std::to_string(data.Score());
    j["time"] = std::to_string(data.GameTime());
    j["gameStatus"] = std::string(EnumName(data.PlayState()));
    j["solitaireFaceUp"] = FaceFlagsText(data.TableauColumns());
    j["cardids"] = data.JoinDealIds();
    j["difficult"] = std::to_string(data.HandDifficulty());
    j["handId"] = std::to_string(data.HandId());
    // RestoreFromSave accepts only 1 or 3 here.
    j["drawCount"] = std::to_string(static_cast<int>(data.GetDrawMode()));
    nlohmann::ordered_json ledger = nlohmann::ordered_json::object();
    // JSON object keys have to be strings, so card ids and operations become decimal text while
    // the points stay numbers, as ParseLedger expects.
    for (const auto& [cardId, ops] : data.GetScoreLedger()) {
        nlohmann::ordered_json entry = nlohmann::ordered_json::object();
        for (const auto& [op, points] : ops) entry[std::to_string(static_cast<int>(op))] = points;
        ledger[std::to_string(cardId)] = entry;
    }
    j["scoreLedger"] = ledger;
    j["scoreMode"] = std::string(EnumName(data.GetScoringMode()));
    j["stockResetCount"] = std::to_string(data.StockResetCount());
    return j;
}

// Tests presence, not content: a ledger that is an array passes here and fails later in
// ParseLedger. A table with no cards left in its columns still passes, because its "solitaire"
// text consists of bars.
bool GameSaveCodec::IsValidSaveEntity(const nlohmann::json& record) {
    if (!record.is_object()) return false;
    for (const char* name : {"solitaire", "cardids", "difficult", "handId", "drawCount"}) {
        const auto v = Member(record, name);
        if (!v || v->empty()) return false;
    }
    auto ledger = record.find("scoreLedger");
    return ledger != record.end() && !ledger->is_null();
}

bool GameSaveCodec::RestoreFromSave(GameSessionData& data, const CardViewTable& views,
                                    std::string_view tableText, DealCreator& deck) {
    // Reset comes first so that each early return below leaves an empty game instead of the
    // previous one.
    data.Reset();
    if (tableText.empty()) return false;
    // The last argument turns exceptions off; malformed text gives a discarded value, which is
    // tested below.
    const nlohmann::json record = nlohmann::json::parse(tableText, nullptr, false);
    auto fail = [&](std::string_view why) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay, "saved table not restored ({0}): {1}",
                        std::string(why), std::string(tableText));
        return false;
    };
    if (record.is_discarded()) return fail("not JSON");
    if (!IsValidSaveEntity(record)) return fail("not a valid record");
    KPLog::Log(std::string(tableText));

    // Everything is parsed and checked before any of it is applied.
    auto state = ParseEnumName<GamePlayState>(Member(record, "gameStatus").value_or(""));
    if (!state) return fail("gameStatus");
    // A game saved while STARTING resumes as STARTED.
    if (*state == GamePlayState::STARTING) state = GamePlayState::STARTED;
    const auto savedScore = ParseInt32(Member(record, "score").value_or(""));
    const auto savedTime = ParseInt32(Member(record, "time").value_or(""));
    const auto savedMoves = ParseInt32(Member(record, "moveCount").value_or(""));
    // The score may be negative, but time and moves may not.
    if (!savedScore || !savedTime || !savedMoves || *savedTime < 0 || *savedMoves < 0) return fail("counts");

    std::vector<int32_t> stockIds, wasteIds;
    std::vector<std::vector<int32_t>> columnIds, foundationIds;
    // An absent stock or waste reads as an empty pile, and absent foundations as bars alone,
    // meaning four empty piles. Absent columns have already failed the validity test.
    if (!ParsePileIds(Member(record, "hint").value_or(""), stockIds) ||
        !ParsePileIds(Member(record, "reveal").value_or(""), wasteIds) ||
        !ParsePiles(Member(record, "solitaire").value_or(""), kColumns, columnIds) ||
        !ParsePiles(Member(record, "result").value_or(std::string(kFoundations - 1, '|')), kFoundations,
                    foundationIds)) {
        return fail("piles");
    }
    std::vector<int32_t> all = stockIds;
    all.insert(all.end(), wasteIds.begin(), wasteIds.end());
    for (const auto& c : columnIds) all.insert(all.end(), c.begin(), c.end());
    for (const auto& f : foundationIds) {
        if (!IsWellFormedFoundation(f)) return fail("foundation order");
        all.insert(all.end(), f.begin(), f.end());
    }
    // The check runs on all piles together because a card lost from one pile or repeated in
    // another shows only in the total: 20 in stock, 4 in waste and 28 in columns make 52.
    if (!IsPermutationOfDeck(all)) return fail("pile cards are not 52 distinct ids");
    for (int32_t id : all) {
        // Checked for each card now, because place() below uses the views without a null test.
        if (!views[static_cast<size_t>(id)]) return fail("missing card view");
    }

    const auto flagsText = Member(record, "solitaireFaceUp");
    std::vector<std::vector<int32_t>> faceFlags;
    if (!flagsText || !ParsePiles(*flagsText, kColumns, faceFlags)) {
        // Face flags are one digit per card; ParsePileIds also accepts them (0 and 1 are valid ids).
        return fail("face flags");
    }
    // Equal sizes let the apply step use a column's row as the index into its flags, where 0 means
    // face down and any other value face up.
    for (int c = 0; c < kColumns; ++c) {
        if (faceFlags[static_cast<size_t>(c)].size() != columnIds[static_cast<size_t>(c)].size()) {
            return fail("face flags do not match the columns");
        }
    }

    // The deal is joined with bars, unlike the piles, whose ids are joined with commas.
    auto dealIds = ParseIntList(Member(record, "cardids").value_or(""), '|');
    if (!dealIds || !IsPermutationOfDeck(*dealIds)) return fail("deal ids are not 52 distinct ids");
    const auto difficulty = ParseInt32(Member(record, "difficult").value_or(""));
    const auto savedHandId = ParseInt32(Member(record, "handId").value_or(""));
    const auto drawCount = ParseInt32(Member(record, "drawCount").value_or(""));
    if (!difficulty || !savedHandId || !drawCount || (*drawCount != 1 && *drawCount != 3)) {
        return fail("hand or draw count");
    }
    ScoreLedger ledger;
    // On a const record operator[] needs the key to exist, which IsValidSaveEntity has
    // established.
    if (!ParseLedger(record["scoreLedger"], ledger)) return fail("score ledger");
    // Scoring mode and reset count may be absent or empty, and the session then keeps what Reset
    // gave it. A value that is present but unreadable fails the restore.
    std::optional<ScoringMode> scoring;
    if (const auto m = Member(record, "scoreMode"); m && !m->empty()) {
        scoring = ParseEnumName<ScoringMode>(*m);
        if (!scoring) return fail("scoreMode");
    }
    std::optional<int32_t> resets;
    if (const auto r = Member(record, "stockResetCount"); r && !r->empty()) {
        resets = ParseInt32(*r);
        if (!resets || *resets < 0) return fail("stockResetCount");
    }
    // Comes after the other checks because it hands the deal to the deck; a record refused earlier
    // never reaches it.
    if (!deck.SetDeckFromIds(*dealIds)) return fail("deck");

    // Apply.
    data.SetAllCardViews(views);
    data.SetPlayState(*state);
    data.SetScore(*savedScore);
    data.SetGameTime(*savedTime);
    data.SetMoveCount(*savedMoves);
    // Keeps a view's own area, column and row in step with the pile it is about to join. Stock and
    // waste pass column -1, and row is the index in the pile, so cards must be pushed in saved
    // order.
    auto place = [&](int32_t id, CardAreaType area, int32_t column, int32_t row, bool faceDown) {
        CardView* v = views[static_cast<size_t>(id)];
        v->positionStatus = area;
        v->column = column;
        v->row = row;
        if (faceDown) {
            v->ShowBack();
        } else {
            v->ShowFront();
        }
        return v;
    };
    for (size_t i = 0; i < stockIds.size(); ++i) {
        data.StockCards().push_back(
            place(stockIds[i], CardAreaType::HINT, -1, static_cast<int32_t>(i), true));
    }
    for (size_t i = 0; i < wasteIds.size(); ++i) {
        data.WasteCards().push_back(
            place(wasteIds[i], CardAreaType::REVEALED, -1, static_cast<int32_t>(i), false));
    }
    for (int c = 0; c < kColumns; ++c) {
        const auto& col = columnIds[static_cast<size_t>(c)];
        for (size_t r = 0; r < col.size(); ++r) {
            data.TableauColumns()[static_cast<size_t>(c)].push_back(
                place(col[r], CardAreaType::SOLITAIRE, c, static_cast<int32_t>(r),
                      faceFlags[static_cast<size_t>(c)][r] == 0));
        }
    }
    for (int f = 0; f < kFoundations; ++f) {
        const auto& pile = foundationIds[static_cast<size_t>(f)];
        for (size_t r = 0; r < pile.size(); ++r) {
            data.FoundationPiles()[static_cast<size_t>(f)].push_back(
                place(pile[r], CardAreaType::RESULT, f, static_cast<int32_t>(r), false));
        }
    }
    data.SetDealIds(std::move(*dealIds));
    data.SetHandDifficulty(*difficulty);
    data.SetHandId(*savedHandId);
    data.SetDrawMode(*drawCount == 3 ? DrawMode::draw_3 : DrawMode::draw_1);
    data.GetScoreLedger() = std::move(ledger);
    if (scoring) data.SetScoringMode(*scoring);
    if (resets) data.SetStockResetCount(*resets);
    return true;
}

// Does not reset data, so piles, score and counters stay as they are and a failure leaves the
// session unchanged. The full validity test still applies, so a record without a ledger is refused
// even though only its deal is wanted.
bool GameSaveCodec::RestoreDealInfo(GameSessionData& data, std::string_view tableText, DealCreator& deck) {
    if (tableText.empty()) return false;
    const nlohmann::json record = nlohmann::json::parse(tableText, nullptr, false);
    if (record.is_discarded() || !IsValidSaveEntity(record)) return false;
    auto ids = ParseIntList(Member(record, "cardids").value_or(""), '|');
    const auto difficulty = ParseInt32(Member(record, "difficult").value_or(""));
    const auto savedHandId = ParseInt32(Member(record, "handId").value_or(""));
    if (!ids || !IsPermutationOfDeck(*ids) || !difficulty || !savedHandId) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay, "saved deal not restored: {0}",
                        std::string(tableText));
        return false;
    }
    // The deck takes the ids before the session does, so a refusal here leaves data untouched.
    if (!deck.SetDeckFromIds(*ids)) return false;
    data.SetDealIds(std::move(*ids));
    data.SetHandDifficulty(*difficulty);
    data.SetHandId(*savedHandId);
    return true;
}

}  // namespace sol

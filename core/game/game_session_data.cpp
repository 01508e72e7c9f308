#include "core/game/game_session_data.h"

#include <algorithm>

#include "core/cards/card_view.h"
#include "core/deal/deal_creator.h"
#include "core/deal/hand_record.h"
#include "core/prefs/game_prefs_store.h"
#include "core/services/core_services.h"
#include "foundation/log/kp_log.h"
#include "foundation/time/kp_clock.h"

namespace sol {
namespace {

constexpr int kColumns = GameDefine::TableauColumns;
constexpr int kFoundations = GameDefine::FoundationCount;

int32_t ConfigInt(std::string_view key, int32_t d) { return CoreServices::Config().GetInt(key, d); }

// Vegas prices only these operations, from a fixed table.
int32_t VegasPrice(ScoreOperation2 op) {
    switch (op) {
        case ScoreOperation2::Move_From_Reveal_To_Result:
        case ScoreOperation2::Move_From_Solitaire_To_Result:
        case ScoreOperation2::Undo_From_Solitaire_To_Result:
            return 5;
        case ScoreOperation2::Move_From_Result_To_Solitaire:
        case ScoreOperation2::Undo_From_Result_To_Reveal:
        case ScoreOperation2::Undo_From_Result_To_Solitaire:
            return -5;
        default:
            return 0;
    }
}

std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(sep, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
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
    return std::nullopt;
}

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
    if (parts.size() != count) return false;
    out.assign(count, {});
    for (size_t i = 0; i < count; ++i) {
        if (!ParsePileIds(parts[i], out[i])) return false;
    }
    return true;
}

bool ParseLedger(const nlohmann::json& j, ScoreLedger& out) {
    if (!j.is_object()) return false;
    out.clear();
    for (auto it = j.begin(); it != j.end(); ++it) {
        const auto cardId = ParseInt32(it.key());
        if (!cardId || !CardModel::IsValidId(*cardId) || !it.value().is_object()) return false;
        auto& entry = out[*cardId];
        for (auto op = it.value().begin(); op != it.value().end(); ++op) {
            const auto opValue = ParseInt32(op.key());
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
        if (c.rank != static_cast<int32_t>(i) + 1) return false;
        if (i > 0 && c.suit != CardModel::FromId(ids[0]).suit) return false;
    }
    return true;
}

}  // namespace

GameSessionData::GameSessionData() : tableau(kColumns), foundations(kFoundations) {}

void GameSessionData::OnSecondTick() {
    AddSecond();
    if (gameTime % 10 == 0) AddScore(ScoreOperation2::Time_One_Minute, nullptr);
}

bool GameSessionData::CanRecycleStock() const {
    if (!IsVegas()) return true;
    if (IsDrawOne()) return false;
    return stockResetCount < 2;
}

int GameSessionData::CountFaceDownStockCards() const {
    return static_cast<int>(std::count_if(stock.begin(), stock.end(), [](const CardView* v) { return v && v->isShowingBack; }));
}

int GameSessionData::CountFaceDownTableauCards() const {
    int n = 0;
    for (const Pile& col : tableau) {
        for (const CardView* v : col) n += (v && v->isShowingBack) ? 1 : 0;
    }
    return n;
}

int GameSessionData::CountTableauCards() const {
    int n = 0;
    for (const Pile& col : tableau) n += static_cast<int>(col.size());
    return n;
}

int GameSessionData::DailyCounter(std::string_view markerKey, std::string_view counterKey) {
    const int64_t now = KPClock::UtcNowFileTime();
    const std::string marker = GamePrefsStore::GetString(markerKey);
    int64_t markerTime = -1;
    if (!marker.empty()) {
        try {
            size_t used = 0;
            markerTime = std::stoll(marker, &used);
            if (used != marker.size()) markerTime = -1;
        } catch (const std::exception&) {
            markerTime = -1;
        }
    }
    if (!KPClock::IsSameUtcDay(markerTime, now)) {
        GamePrefsStore::SetString(markerKey, std::to_string(now));
        GamePrefsStore::SetInt(counterKey, 0);
        return 0;
    }
    return GamePrefsStore::GetInt(counterKey, 0);
}

int GameSessionData::GetTodayRoundAmount() { return DailyCounter("today_rounds", "TodayRoundAmount"); }
int GameSessionData::GetTodayWinAmount() { return DailyCounter("TodayWin", "TodayWinAmount"); }
int GameSessionData::GetTodayNoMoreMoveAmount() { return DailyCounter("today_nomove", "TodayNoMoreMoveAmount"); }

int32_t GameSessionData::ClassicPrice(ScoreOperation2 op, const CardModel* card) const {
    switch (op) {
        case ScoreOperation2::Move_From_Reveal_To_Result:
            return ConfigInt("score_normal_first_s_to_f", 10);
        case ScoreOperation2::Move_From_Reveal_To_Solitaire:
            return ConfigInt("score_normal_first_s_to_c", 5);
        case ScoreOperation2::Move_From_Solitaire_To_Solitaire:
            return ConfigInt("score_normal_first_c_to_c", 5);
        case ScoreOperation2::Move_From_Solitaire_To_Result:
            if (card && scoreLedger.find(card->id) == scoreLedger.end()) {
                return ConfigInt("score_normal_firstmove_c_to_f", 15);
            }
            return ConfigInt("score_normal_first_c_to_f", 10);
        case ScoreOperation2::Move_From_Result_To_Solitaire:
            return ConfigInt("score_normal_first_f_to_c", -15);
        case ScoreOperation2::Undo:
            return 0;
        case ScoreOperation2::Reset_All_Hint_Cards:
            return ConfigInt("score_normal_shuffle", -100);
        case ScoreOperation2::Time_One_Minute:
            return ConfigInt("score_normal_10s_pass", -2);
        default:
            return ConfigInt("score_normal_undo", -2);
    }
}

void GameSessionData::AddScore(ScoreOperation2 op, const CardModel* card) {
    if (IsVegas()) {
        score += VegasPrice(op);
        return;
    }
    const bool oncePerCard = static_cast<int>(op) <= static_cast<int>(ScoreOperation2::Move_From_Result_To_Solitaire);
    int32_t price = ClassicPrice(op, card);
    if (oncePerCard) {
        if (!card) return;
        auto& entry = scoreLedger[card->id];
        if (entry.count(op)) return;
        entry[op] = price;
    } else if (op == ScoreOperation2::Undo) {
        return;
    }
    if (price == 0) return;
    score = std::max(0, score + price);
}

void GameSessionData::AddEndBonus() {
    if (IsVegas()) return;
    const int32_t maxTime = ConfigInt("score_normal_max_time", 300);
    const int32_t maxMove = ConfigInt("score_normal_max_move", 200);
    score += std::max(0, maxTime - gameTime) * 30 + std::max(0, maxMove - moveCount) * 10;
}

void GameSessionData::Reset() {
    dealCardIds.clear();
    stock.clear();
    waste.clear();
    tableau.assign(kColumns, {});
    foundations.assign(kFoundations, {});
    moveHistory.clear();
    operationCount = 0;
    if (CoreServices::Table().GetGameMode() == GameModeType::traditional) {
        drawMode = GamePrefsStore::IsDrawOne() ? DrawMode::draw_1 : DrawMode::draw_3;
        scoringMode = GamePrefsStore::IsVegas() ? ScoringMode::vegas : ScoringMode::classic;
    } else {
        drawMode = DrawMode::draw_1;
        scoringMode = ScoringMode::classic;
    }
    roundEndType = RoundEndType::no;
    scoreLedger.clear();
    winAnimId = 0;
    stockResetCount = 0;
    moveCount = 0;
    score = IsVegas() ? -52 : 0;
}

void GameSessionData::ApplyModesForNewGame(DrawMode draw, ScoringMode scoring) {
    drawMode = draw;
    scoringMode = scoring;
    score = IsVegas() ? -52 : 0;
}

bool GameSessionData::DealNewTable(const std::array<CardModel, 52>& cards, const CardViewTable& views) {
    std::vector<int32_t> ids;
    ids.reserve(cards.size());
    for (const CardModel& c : cards) ids.push_back(c.id);
    if (!IsPermutationOfDeck(ids) ||
        std::any_of(ids.begin(), ids.end(), [&](int32_t id) { return views[static_cast<size_t>(id)] == nullptr; })) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay, "DealNewTable: not a full deck of card views");
        return false;
    }
    Reset();
    allCardViews = views;
    dealCardIds = ids;
    size_t next = 0;
    for (int pass = 1; pass <= kColumns; ++pass) {
        for (int c = 0; c < pass; ++c) {
            CardView* v = views[static_cast<size_t>(ids[next++])];
            v->positionStatus = CardAreaType::SOLITAIRE;
            v->column = c;
            v->row = pass - c - 1;
            if (pass == kColumns) {
                v->ShowFront();
            } else {
                v->ShowBack();
            }
            tableau[static_cast<size_t>(c)].push_back(v);
        }
    }
    for (size_t i = ids.size(); i-- > next;) {
        CardView* v = views[static_cast<size_t>(ids[i])];
        v->positionStatus = CardAreaType::HINT;
        v->column = -1;
        v->row = static_cast<int32_t>(stock.size());
        v->ShowBack();
        stock.push_back(v);
    }
    return true;
}

bool GameSessionData::SetDealCardIds(std::string_view text) {
    dealCardIds.clear();
    if (text.empty()) return true;
    auto ids = ParseIntList(text, '|');
    if (!ids) return false;
    dealCardIds = std::move(*ids);
    return true;
}

std::string GameSessionData::JoinDealIds() const { return JoinIntList(dealCardIds, "|"); }

std::string GameSessionData::PileText(const Pile& pile) {
    std::string s;
    for (size_t i = 0; i < pile.size(); ++i) {
        if (i) s += ",";
        s += std::to_string(pile[i]->card.id);
    }
    return s;
}

std::string GameSessionData::PilesText(const std::vector<Pile>& piles) {
    std::string s;
    for (size_t i = 0; i < piles.size(); ++i) {
        if (i) s += "|";
        s += PileText(piles[i]);
    }
    return s;
}

std::string GameSessionData::FaceFlagsText(const std::vector<Pile>& piles) {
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

nlohmann::ordered_json GameSessionData::ToSaveEntity() const {
    nlohmann::ordered_json j;
    j["hint"] = PileText(stock);
    j["reveal"] = PileText(waste);
    j["solitaire"] = PilesText(tableau);
    j["result"] = PilesText(foundations);
    j["moveCount"] = std::to_string(moveCount);
    j["score"] = std::to_string(score);
    j["time"] = std::to_string(gameTime);
    j["gameStatus"] = std::string(EnumName(playState));
    j["solitaireFaceUp"] = FaceFlagsText(tableau);
    j["cardids"] = JoinDealIds();
    j["difficult"] = std::to_string(handDifficulty);
    j["handId"] = std::to_string(handId);
    j["drawCount"] = std::to_string(static_cast<int>(drawMode));
    nlohmann::ordered_json ledger = nlohmann::ordered_json::object();
    for (const auto& [cardId, ops] : scoreLedger) {
        nlohmann::ordered_json entry = nlohmann::ordered_json::object();
        for (const auto& [op, points] : ops) entry[std::to_string(static_cast<int>(op))] = points;
        ledger[std::to_string(cardId)] = entry;
    }
    j["scoreLedger"] = ledger;
    j["scoreMode"] = std::string(EnumName(scoringMode));
    j["stockResetCount"] = std::to_string(stockResetCount);
    return j;
}

bool GameSessionData::IsValidSaveEntity(const nlohmann::json& record) {
    if (!record.is_object()) return false;
    for (const char* name : {"solitaire", "cardids", "difficult", "handId", "drawCount"}) {
        const auto v = Member(record, name);
        if (!v || v->empty()) return false;
    }
    auto ledger = record.find("scoreLedger");
    return ledger != record.end() && !ledger->is_null();
}

bool GameSessionData::RestoreFromSave(const CardViewTable& views, std::string_view tableText) {
    Reset();
    if (tableText.empty()) return false;
    const nlohmann::json record = nlohmann::json::parse(tableText, nullptr, false);
    auto fail = [&](std::string_view why) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay, "saved table not restored ({0}): {1}", std::string(why),
                        std::string(tableText));
        return false;
    };
    if (record.is_discarded()) return fail("not JSON");
    if (!IsValidSaveEntity(record)) return fail("not a valid record");
    KPLog::Log(std::string(tableText));

    // Everything is parsed and checked before any of it is applied.
    auto state = ParseEnumName<GamePlayState>(Member(record, "gameStatus").value_or(""));
    if (!state) return fail("gameStatus");
    if (*state == GamePlayState::STARTING) state = GamePlayState::STARTED;
    const auto savedScore = ParseInt32(Member(record, "score").value_or(""));
    const auto savedTime = ParseInt32(Member(record, "time").value_or(""));
    const auto savedMoves = ParseInt32(Member(record, "moveCount").value_or(""));
    if (!savedScore || !savedTime || !savedMoves || *savedTime < 0 || *savedMoves < 0) return fail("counts");

    std::vector<int32_t> stockIds, wasteIds;
    std::vector<std::vector<int32_t>> columnIds, foundationIds;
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
    if (!IsPermutationOfDeck(all)) return fail("pile cards are not 52 distinct ids");
    for (int32_t id : all) {
        if (!views[static_cast<size_t>(id)]) return fail("missing card view");
    }

    const auto flagsText = Member(record, "solitaireFaceUp");
    std::vector<std::vector<int32_t>> faceFlags;
    if (!flagsText || !ParsePiles(*flagsText, kColumns, faceFlags)) {
        // Face flags are one digit per card; ParsePileIds also accepts them (0 and 1 are valid ids).
        return fail("face flags");
    }
    for (int c = 0; c < kColumns; ++c) {
        if (faceFlags[static_cast<size_t>(c)].size() != columnIds[static_cast<size_t>(c)].size()) {
            return fail("face flags do not match the columns");
        }
    }

    auto dealIds = ParseIntList(Member(record, "cardids").value_or(""), '|');
    if (!dealIds || !IsPermutationOfDeck(*dealIds)) return fail("deal ids are not 52 distinct ids");
    const auto difficulty = ParseInt32(Member(record, "difficult").value_or(""));
    const auto savedHandId = ParseInt32(Member(record, "handId").value_or(""));
    const auto drawCount = ParseInt32(Member(record, "drawCount").value_or(""));
    if (!difficulty || !savedHandId || !drawCount || (*drawCount != 1 && *drawCount != 3)) {
        return fail("hand or draw count");
    }
    ScoreLedger ledger;
    if (!ParseLedger(record["scoreLedger"], ledger)) return fail("score ledger");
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
    if (!DealCreator::Instance().SetDeckFromIds(*dealIds)) return fail("deck");

    // Apply.
    allCardViews = views;
    playState = *state;
    score = *savedScore;
    gameTime = *savedTime;
    moveCount = *savedMoves;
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
        stock.push_back(place(stockIds[i], CardAreaType::HINT, -1, static_cast<int32_t>(i), true));
    }
    for (size_t i = 0; i < wasteIds.size(); ++i) {
        waste.push_back(place(wasteIds[i], CardAreaType::REVEALED, -1, static_cast<int32_t>(i), false));
    }
    for (int c = 0; c < kColumns; ++c) {
        const auto& col = columnIds[static_cast<size_t>(c)];
        for (size_t r = 0; r < col.size(); ++r) {
            tableau[static_cast<size_t>(c)].push_back(place(col[r], CardAreaType::SOLITAIRE, c,
                                                            static_cast<int32_t>(r),
                                                            faceFlags[static_cast<size_t>(c)][r] == 0));
        }
    }
    for (int f = 0; f < kFoundations; ++f) {
        const auto& pile = foundationIds[static_cast<size_t>(f)];
        for (size_t r = 0; r < pile.size(); ++r) {
            foundations[static_cast<size_t>(f)].push_back(
                place(pile[r], CardAreaType::RESULT, f, static_cast<int32_t>(r), false));
        }
    }
    dealCardIds = std::move(*dealIds);
    handDifficulty = *difficulty;
    handId = *savedHandId;
    drawMode = *drawCount == 3 ? DrawMode::draw_3 : DrawMode::draw_1;
    scoreLedger = std::move(ledger);
    if (scoring) scoringMode = *scoring;
    if (resets) stockResetCount = *resets;
    return true;
}

bool GameSessionData::RestoreDealInfo(std::string_view tableText) {
    if (tableText.empty()) return false;
    const nlohmann::json record = nlohmann::json::parse(tableText, nullptr, false);
    if (record.is_discarded() || !IsValidSaveEntity(record)) return false;
    auto ids = ParseIntList(Member(record, "cardids").value_or(""), '|');
    const auto difficulty = ParseInt32(Member(record, "difficult").value_or(""));
    const auto savedHandId = ParseInt32(Member(record, "handId").value_or(""));
    if (!ids || !IsPermutationOfDeck(*ids) || !difficulty || !savedHandId) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay, "saved deal not restored: {0}", std::string(tableText));
        return false;
    }
    if (!DealCreator::Instance().SetDeckFromIds(*ids)) return false;
    dealCardIds = std::move(*ids);
    handDifficulty = *difficulty;
    handId = *savedHandId;
    return true;
}

void GameSessionData::OnWin() {
    roundEndType = RoundEndType::win;
    AddEndBonus();
    const GameModeType mode = CoreServices::Table().GetGameMode();
    bestScoreBefore = GamePrefsStore::GetHighestScore(IsDrawOne(), IsVegas(), mode);
    if (mode == GameModeType::traditional) CoreServices::PlayerData().OnFreePlayWin();
    RecordResult(GameResult::Success);
}

void GameSessionData::OnNoMoreMoves() {
    roundEndType = RoundEndType::nomove;
    RecordResult(GameResult::Fail);
}

void GameSessionData::OnGiveUp() { RecordResult(GameResult::GiveUp); }

void GameSessionData::RecordResult(GameResult result) {
    const HandRecord hand(handId, handDifficulty, dealCardIds);
    GameResultInfo info;
    info.hand = &hand;
    info.drawMode = drawMode;
    info.result = result;
    info.score = score;
    info.gameTime = gameTime;
    info.moveCount = moveCount;
    info.undoCount = CoreServices::PlayerData().UndoCount();
    info.scoringMode = scoringMode;
    CoreServices::PlayerData().RecordResult(info);
}

}  // namespace sol

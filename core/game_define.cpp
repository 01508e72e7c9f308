/*
 * Translates the shared enumerations to and from text through one constant table for each.
 * EnumName picks its table by overload on the enum type and searches it by value; ParseEnumName is
 * specialized for five of the types and searches the same tables by name. Both directions
 * therefore agree on spelling, and a change to a string alters what is written and what is
 * accepted together. The tables are constant and nothing here allocates.
 */
#include "core/game_define.h"

#include <array>
#include <utility>

namespace sol {
namespace {

// N is written by hand at each table. Too many rows fail to compile, but too few leave zero-filled
// pairs with an empty name: 4 rows in a table of 5 would make Find return the value 0 for an empty
// text. Change N together with the rows.
template <class E, size_t N>
using NameTable = std::array<std::pair<E, std::string_view>, N>;

// A linear search, so rows may stand in any order and values may have gaps. The view returned
// points at a string literal and stays valid for the whole run. A number cast to the enum without
// a row, such as 9 for a GamePlayState, gives an empty view.
template <class E, size_t N>
std::string_view Lookup(const NameTable<E, N>& table, E v) {
    for (const auto& [value, name] : table) {
        if (value == v) return name;
    }
    return {};
}

// The match is exact and case-sensitive: "PLAYING" is found, "Playing" and "PLAYING " are not. An
// empty text gives nullopt as long as each row has a name.
template <class E, size_t N>
std::optional<E> Find(const NameTable<E, N>& table, std::string_view name) {
    for (const auto& [value, n] : table) {
        if (n == name) return value;
    }
    return std::nullopt;
}

// Also read by ParseEnumName, so text written with an earlier spelling would stop parsing if a
// string changed.
constexpr NameTable<GameModeType, 2> kGameMode{
    {{GameModeType::traditional, "traditional"}, {GameModeType::stage, "stage"}}};
// The value no has a row of its own, so a missing suit reads as "no" and not as an empty name.
constexpr NameTable<CardSuit, 5> kSuit{{{CardSuit::no, "no"},
                                        {CardSuit::Spade, "Spade"},
                                        {CardSuit::Heart, "Heart"},
                                        {CardSuit::Club, "Club"},
                                        {CardSuit::Diamond, "Diamond"}}};
// Used in both directions. A new state needs its row here and a larger N, or it would be written
// as an empty name that does not parse back.
constexpr NameTable<GamePlayState, 8> kPlayState{{{GamePlayState::INITIAL, "INITIAL"},
                                                  {GamePlayState::STARTING, "STARTING"},
                                                  {GamePlayState::STARTED, "STARTED"},
                                                  {GamePlayState::PLAYING, "PLAYING"},
                                                  {GamePlayState::AUTO_COMPLETE, "AUTO_COMPLETE"},
                                                  {GamePlayState::FINISH_ANIMATION, "FINISH_ANIMATION"},
                                                  {GamePlayState::VICTORY_ANIMATION, "VICTORY_ANIMATION"},
                                                  {GamePlayState::FINISHED, "FINISHED"}}};
// Used in both directions, and by MoveRecord::ToString for the old and new area of a move.
constexpr NameTable<CardAreaType, 5> kArea{{{CardAreaType::no, "no"},
                                            {CardAreaType::HINT, "HINT"},
                                            {CardAreaType::SOLITAIRE, "SOLITAIRE"},
                                            {CardAreaType::REVEALED, "REVEALED"},
                                            {CardAreaType::RESULT, "RESULT"}}};
// Write-only: there is no ParseEnumName for this type. MoveRecord::ToString prints it as the type
// of the move.
constexpr NameTable<OperationType, 5> kOperation{{{OperationType::no, "no"},
                                                  {OperationType::OPERATE_CARD, "OPERATE_CARD"},
                                                  {OperationType::REVEAL_HINT_CARD, "REVEAL_HINT_CARD"},
                                                  {OperationType::RESET_HINT_CARD, "RESET_HINT_CARD"},
                                                  {OperationType::MAGIC_OPERATE_CARD, "MAGIC_OPERATE_CARD"}}};
// Covers ScoreOperation2 only; the similar ScoreOperation has neither a table nor an EnumName
// overload. The 15 rows match the values 0 to 14.
constexpr NameTable<ScoreOperation2, 15> kScore2{{
    {ScoreOperation2::Move_From_Reveal_To_Result, "Move_From_Reveal_To_Result"},
    {ScoreOperation2::Move_From_Reveal_To_Solitaire, "Move_From_Reveal_To_Solitaire"},
    {ScoreOperation2::Move_From_Solitaire_To_Solitaire, "Move_From_Solitaire_To_Solitaire"},
    {ScoreOperation2::Move_From_Solitaire_To_Result, "Move_From_Solitaire_To_Result"},
    {ScoreOperation2::Move_From_Result_To_Solitaire, "Move_From_Result_To_Solitaire"},
    {ScoreOperation2::Undo, "Undo"},
    {ScoreOperation2::Reset_All_Hint_Cards, "Reset_All_Hint_Cards"},
    {ScoreOperation2::Time_One_Minute, "Time_One_Minute"},
    {ScoreOperation2::Undo_From_Result_To_Reveal, "Undo_From_Result_To_Reveal"},
    {ScoreOperation2::Undo_From_Solitaire_To_Reveal, "Undo_From_Solitaire_To_Reveal"},
    {ScoreOperation2::Undo_From_Solitaire_To_Result, "Undo_From_Solitaire_To_Result"},
    {ScoreOperation2::Undo_From_Result_To_Result, "Undo_From_Result_To_Result"},
    {ScoreOperation2::Undo_From_Result_To_Solitaire, "Undo_From_Result_To_Solitaire"},
    {ScoreOperation2::Undo_From_Solitaire_Solitaire, "Undo_From_Solitaire_Solitaire"},
    {ScoreOperation2::Undo_Reset_Card, "Undo_Reset_Card"},
}};
constexpr NameTable<NewGameMode, 5> kNewGame{{{NewGameMode::None, "None"},
                                              {NewGameMode::Random, "Random"},
                                              {NewGameMode::Deal, "Deal"},
                                              {NewGameMode::Replay, "Replay"},
                                              {NewGameMode::Replace, "Replace"}}};
constexpr NameTable<GameEndState, 5> kEndState{{{GameEndState::NEVER, "NEVER"},
                                                {GameEndState::NOT_START, "NOT_START"},
                                                {GameEndState::START, "START"},
                                                {GameEndState::FAIL, "FAIL"},
                                                {GameEndState::END, "END"}}};
// The three outcomes that GameSettlement passes to RecordResult.
constexpr NameTable<GameResult, 3> kResult{
    {{GameResult::Fail, "Fail"}, {GameResult::Success, "Success"}, {GameResult::GiveUp, "GiveUp"}}};
// Used in both directions; the text "default_level" parses to the value 0, which differs from
// nullopt for an unknown text.
constexpr NameTable<DifficultyLevel, 6> kDifficulty{{{DifficultyLevel::default_level, "default_level"},
                                                     {DifficultyLevel::VeryEasy, "VeryEasy"},
                                                     {DifficultyLevel::Easy, "Easy"},
                                                     {DifficultyLevel::Normal, "Normal"},
                                                     {DifficultyLevel::Hard, "Hard"},
                                                     {DifficultyLevel::VeryHard, "VeryHard"}}};
// The strings repeat the enumerators letter for letter, so a search for the written text also
// finds the identifier.
constexpr NameTable<DealStrategyType, 6> kDealStrategy{{{DealStrategyType::default_mode, "default_mode"},
                                                        {DealStrategyType::win_gurantee, "win_gurantee"},
                                                        {DealStrategyType::lose_gurantee, "lose_gurantee"},
                                                        {DealStrategyType::granding, "granding"},
                                                        {DealStrategyType::package, "package"},
                                                        {DealStrategyType::random, "random"}}};
// Used in both directions, so these two strings are the only texts accepted as a scoring mode.
constexpr NameTable<ScoringMode, 2> kScoring{
    {{ScoringMode::classic, "classic"}, {ScoringMode::vegas, "vegas"}}};
// Write-only, like the operation table.
constexpr NameTable<RoundEndType, 6> kRoundEnd{{{RoundEndType::no, "no"},
                                                {RoundEndType::win, "win"},
                                                {RoundEndType::nomove, "nomove"},
                                                {RoundEndType::game_new, "game_new"},
                                                {RoundEndType::game_replay, "game_replay"},
                                                {RoundEndType::change_mode, "change_mode"}}};
// The values are 1 and 3, so a table indexed by value would not fit; the search by pair does not
// care.
constexpr NameTable<DrawMode, 2> kDraw{{{DrawMode::draw_1, "draw_1"}, {DrawMode::draw_3, "draw_3"}}};

}  // namespace

// Each overload only binds its type to a table. A new enumeration needs a table, an overload here
// and its declaration in the header.
std::string_view EnumName(GameModeType v) { return Lookup(kGameMode, v); }
std::string_view EnumName(CardSuit v) { return Lookup(kSuit, v); }
std::string_view EnumName(GamePlayState v) { return Lookup(kPlayState, v); }
std::string_view EnumName(CardAreaType v) { return Lookup(kArea, v); }
std::string_view EnumName(OperationType v) { return Lookup(kOperation, v); }
std::string_view EnumName(ScoreOperation2 v) { return Lookup(kScore2, v); }
std::string_view EnumName(NewGameMode v) { return Lookup(kNewGame, v); }
std::string_view EnumName(GameEndState v) { return Lookup(kEndState, v); }
std::string_view EnumName(GameResult v) { return Lookup(kResult, v); }
std::string_view EnumName(DifficultyLevel v) { return Lookup(kDifficulty, v); }
std::string_view EnumName(DealStrategyType v) { return Lookup(kDealStrategy, v); }
std::string_view EnumName(ScoringMode v) { return Lookup(kScoring, v); }
std::string_view EnumName(RoundEndType v) { return Lookup(kRoundEnd, v); }
std::string_view EnumName(DrawMode v) { return Lookup(kDraw, v); }

// The general template is declared in the header without a body, so only the types specialized
// here can be parsed. ParseEnumName<DrawMode>, for example, compiles but fails to link.
template <>
std::optional<GamePlayState> ParseEnumName<GamePlayState>(std::string_view name) {
    return Find(kPlayState, name);
}
template <>
std::optional<ScoringMode> ParseEnumName<ScoringMode>(std::string_view name) {
    return Find(kScoring, name);
}
template <>
std::optional<DifficultyLevel> ParseEnumName<DifficultyLevel>(std::string_view name) {
    return Find(kDifficulty, name);
}
template <>
std::optional<GameModeType> ParseEnumName<GameModeType>(std::string_view name) {
    return Find(kGameMode, name);
}
// Parsing "no" succeeds with CardAreaType::no, so callers must test the optional and not the value
// to notice an unknown text.
template <>
std::optional<CardAreaType> ParseEnumName<CardAreaType>(std::string_view name) {
    return Find(kArea, name);
}

}  // namespace sol

/*
 * Supplies the enumerations, the table dimensions and the name conversions that the game code
 * shares. EnumName is an overload set covering part of the enumerations, and ParseEnumName a
 * template with five specializations; both are defined in the matching source file. GameScoring
 * and GameSessionData also lean on the order and values of some entries, as noted where they are
 * declared.
 */
#pragma once
// The game's shared enumerations. Their numeric values are stored in preferences, saved tables
// and analytics records, so they must never be renumbered.
#include <cstdint>
#include <optional>
#include <string_view>

namespace sol {

// There is no value 0, so a zero-initialized mode is neither of the two and has an empty name.
enum class GameModeType : int32_t { traditional = 1, stage = 2 };
enum class CardSuit : int32_t { no = 0, Spade = 1, Heart = 2, Club = 3, Diamond = 4 };
enum class GamePlayState : int32_t {
    INITIAL = 0,
    STARTING = 1,
    STARTED = 2,
    PLAYING = 3,
    AUTO_COMPLETE = 4,
    FINISH_ANIMATION = 5,
    VICTORY_ANIMATION = 6,
    FINISHED = 7
};
// HINT is the stock, SOLITAIRE the tableau, REVEALED the waste, RESULT a foundation.
enum class CardAreaType : int32_t { no = 0, HINT = 1, SOLITAIRE = 2, REVEALED = 3, RESULT = 4 };
enum class OperationType : int32_t {
    no = 0,
    OPERATE_CARD = 1,
    REVEAL_HINT_CARD = 2,
    RESET_HINT_CARD = 3,
    MAGIC_OPERATE_CARD = 4
};
// Not interchangeable with ScoreOperation2, which GameScoring takes: 7 is RESET_HINT_CARD here and
// Time_One_Minute there, so a cast between them would charge the wrong price.
enum class ScoreOperation : int32_t {
    no = 0,
    START_GAME = 1,
    SOLITAIRE_TURN_TO_FRONT = 2,
    MOVE_FROM_HINT_TO_RESULT = 3,
    MOVE_FROM_HINT_TO_SOLITAIRE = 4,
    MOVE_FROM_SOLITAIRE_TO_RESULT = 5,
    MOVE_FROM_RESULT_TO_SOLITAIRE = 6,
    RESET_HINT_CARD = 7,
    TIME_ONE_MINUTE = 8,
    MOVE_FROM_RESULT_TO_HINT = 9,
    MOVE_FROM_SOLITAIRE_TO_HINT = 10,
    SOLITAIRE_TURN_TO_BACK = 11,
    UNDO_RESET_HINT_CARD = 12,
    UNOD_MOVE_FROM_RESULT_TO_SOLITAIRE = 13
};
// The order carries meaning: GameScoring::AddScore treats each value up to
// Move_From_Result_To_Solitaire as payable once per card. A new kind placed in that range would
// need a card and a ledger entry.
enum class ScoreOperation2 : int32_t {
    Move_From_Reveal_To_Result = 0,
    Move_From_Reveal_To_Solitaire = 1,
    Move_From_Solitaire_To_Solitaire = 2,
    Move_From_Solitaire_To_Result = 3,
    Move_From_Result_To_Solitaire = 4,
    Undo = 5,
    Reset_All_Hint_Cards = 6,
    // GameSessionData::OnSecondTick charges this every tenth second.
    Time_One_Minute = 7,
    // From here on the names give the way the card travels during the undo. Classic scoring
    // charges all of these the undo price, while Vegas prices those that bring a card to or from a
    // foundation.
    Undo_From_Result_To_Reveal = 8,
    Undo_From_Solitaire_To_Reveal = 9,
    Undo_From_Solitaire_To_Result = 10,
    Undo_From_Result_To_Result = 11,
    Undo_From_Result_To_Solitaire = 12,
    Undo_From_Solitaire_Solitaire = 13,
    Undo_Reset_Card = 14
};
enum class NewGameMode : int32_t { None = 0, Random = 1, Deal = 2, Replay = 3, Replace = 4 };
enum class GameEndState : int32_t { NEVER = 0, NOT_START = 1, START = 2, FAIL = 3, END = 4 };
// GameSettlement reports Success from OnWin, Fail from OnNoMoreMoves and GiveUp from OnGiveUp.
enum class GameResult : int32_t { Fail = 0, Success = 1, GiveUp = 2 };
enum class GameEndReason : int32_t { NoMoreMove = 0, AllCardCollected = 1, FlyCardEnd = 2, GiveUp = 3 };
enum class DifficultyLevel : int32_t {
    default_level = 0,
    VeryEasy = 1,
    Easy = 2,
    Normal = 3,
    Hard = 4,
    VeryHard = 5
};
enum class DealStrategyType : int32_t {
    default_mode = 0,
    win_gurantee = 1,
    lose_gurantee = 2,
    granding = 3,
    package = 4,
    random = 5
};
enum class ScoringMode : int32_t { classic = 0, vegas = 1 };
// GameSessionData::Reset sets no, and GameSettlement sets win or nomove. Giving up leaves the
// value alone, so its caller chooses one.
enum class RoundEndType : int32_t {
    no = 0,
    win = 1,
    nomove = 2,
    game_new = 3,
    game_replay = 4,
    change_mode = 5
};
// The values skip 0 and 2, so do not use them as array indexes or loop over them.
enum class DrawMode : int32_t { draw_1 = 1, draw_3 = 3 };

// Used only by the table, screens, effects and rewards; kept here so every value has one home.
enum class ScreenLayout : int32_t { horizontal = 0, portrait = 1 };
enum class ProcessState : int32_t { InProcess = 0, End = 1 };
enum class PlayOrder : int32_t { random = 0, loop = 1 };
enum class TriggerKind : int32_t { screen = 0, button = 1 };
enum class ShowTimes : int32_t { no = 0, first = 1, repeat = 2, skip = 3 };
enum class RewardSequence : int32_t { defaultSeq = 0, login_reward = 1, sign_in = 2 };
enum class ShowPlace : int32_t { no = 0, InWinning = 1, SingleView = 2 };
// Default is -1, so a zero-initialized state means NotAGift and not Default.
enum class GiftShowState : int32_t { Default = -1, NotAGift = 0, Shown = 1, NotShown = 2, UnLoaded = 3 };
enum class HaveShownState : int32_t { NotHave = 0, Shown = 1, NotShown = 2 };
enum class FlyCardConfigKind : int32_t { flycard_rule = 0, flycard_draw = 1 };
enum class NoticeKind : int32_t { popup = 0, gift = 1, marquee = 2 };
enum class ItemSource : int32_t { Drop = 0, NewPlayerGive = 1, SignIn = 2, LoginReward = 3 };
// Starts at 1, so a zero-initialized kind matches no entry.
enum class AchievementKind : int32_t {
    DailyLogin = 1,
    SevenDayLogin = 2,
    TotalWin = 3,
    TotalDraw = 4,
    Degree = 5
};
enum class RewardShowKind : int32_t { LoginBoard = 1, Dialog = 2, Gift = 3 };
enum class DecorKind : int32_t { light = 1, diffDecor = 2, stars = 3 };
enum class InputKind : int32_t { Click = 1, Slide = 2 };
enum class UnlockKind : int32_t {
    none = 0,
    UnlockChapter = 1,
    UnlockSection = 2,
    UnlockRound = 3,
    UnlockOldChapter = 4,
    UnlockOldSection = 5,
    UnlockOldRound = 6,
    AllFinish = 7
};
enum class LoadResult : int32_t { None = 0, Succeed = 1, LoadFailed = 2, UpdateFailed = 3 };

struct GameDefine {
    // Idle seconds before the hint controller shows an automatic hint.
    static constexpr int32_t AutoHintIdleSeconds = 20;
    // The triangular deal takes 7 * 8 / 2 = 28 cards and leaves 24 for the stock. Ten columns
    // would need 55 cards and run past the deck.
    static constexpr int TableauColumns = 7;
    static constexpr int FoundationCount = 4;
    // CardViewTable and GameSessionData::DealNewTable write 52 themselves, so changing this
    // constant alone does not resize them.
    static constexpr int DeckSize = 52;
};

// Names as they are written in stored text and logs. An unknown value gives an empty name.
std::string_view EnumName(GameModeType v);
std::string_view EnumName(CardSuit v);
std::string_view EnumName(GamePlayState v);
std::string_view EnumName(CardAreaType v);
std::string_view EnumName(OperationType v);
std::string_view EnumName(ScoreOperation2 v);
std::string_view EnumName(NewGameMode v);
std::string_view EnumName(GameEndState v);
std::string_view EnumName(GameResult v);
std::string_view EnumName(DifficultyLevel v);
std::string_view EnumName(DealStrategyType v);
std::string_view EnumName(ScoringMode v);
std::string_view EnumName(RoundEndType v);
std::string_view EnumName(DrawMode v);

// Parsing by name; none when the text names no value of the enumeration.
template <class E>
std::optional<E> ParseEnumName(std::string_view name);

// These declarations tell callers that the bodies exist elsewhere. A specialization must be
// declared before its first use, so a new one belongs here as well as in the source file.
template <>
std::optional<GamePlayState> ParseEnumName<GamePlayState>(std::string_view name);
template <>
std::optional<ScoringMode> ParseEnumName<ScoringMode>(std::string_view name);
template <>
std::optional<DifficultyLevel> ParseEnumName<DifficultyLevel>(std::string_view name);
template <>
std::optional<GameModeType> ParseEnumName<GameModeType>(std::string_view name);
template <>
std::optional<CardAreaType> ParseEnumName<CardAreaType>(std::string_view name);

}  // namespace sol

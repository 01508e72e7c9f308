#pragma once
// What happened during the current game, for the game-end report: moves, hints, undos, think
// time, the win animation, auto-complete, face-down cards, ad activity and the stage position.
// Saved with the table as a GameTableInfoEntity and restored with it. Think time and animation
// time run on the monotonic clock, in 100 ns ticks.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/player/stage_progress_id.h"
#include "foundation/singleton.h"

namespace sol {

struct CardTableModel;

// The saved form: every member as text, in this order.
struct GameTableInfoEntity {
    std::string isClickAutoComplete = "False";
    std::string isShowAutoComplete = "False";
    std::string thinkTime = "0";
    std::string effectiveStep = "0";
    std::string hintCount = "0";
    std::string autoHintCount = "0";
    std::string undoCount = "0";
    std::string flycardAnimationTime = "0";
    std::string isSkipFlycardAnimation = "False";
    std::string lastUnShowingCardCount = "0";
    std::string bannerViewedCount = "0";
    std::string bannerShowDuration = "0";
    std::string bannerRequestTimes = "0";
    std::string bannerClickTimes = "0";
    std::string interstitialChanceCount = "0";
    std::string interstitialViewedCount = "0";
    std::string interstitialClickedCount = "0";
    std::string interstitialRequestCount = "0";

    nlohmann::ordered_json ToJson() const;
    std::string ToJSONStr() const;
};

class SolitaireGameTableInfo : public Singleton<SolitaireGameTableInfo> {
public:
    static constexpr int64_t TicksPerSecond = 10'000'000;

    SolitaireGameTableInfo() = default;

    void AddEffectiveMoveCount() { ++EffectiveStep; }
    void AddHintCount() { ++HintCount; }
    void AddAutoHintCount() { ++AutoHintCount; }
    void AddUndoCount() { ++UndoCount; }
    void AddBannerRequestTimes() { ++BannerRequestTimes; }
    void AddBannerViewedCount() { ++BannerViewedCount; }
    void AddBannerClickTimes() { ++BannerClickTimes; }
    void AddInterstitialChanceCount() { ++InterstitialChanceCount; }
    void AddInterstitialRequestCount() { ++InterstitialRequestCount; }
    void AddInterstitialViewedCount() { ++InterstitialViewedCount; }
    void AddInterstitialClickTimes() { ++InterstitialClickedCount; }

    void SetIsClickAutoComplete(bool v) { IsClickAutoComplete = v; }
    void SetIsShowAutoComplete(bool v) { IsShowAutoComplete = v; }
    void SetIsSkipFlycardAnimation(bool v) { IsSkipFlycardAnimation = v; }
    void SetLevelModeProcessResult(int v) { LevelModeProcessResult = v; }
    void SetPosition(const StageProgressId& p) { position = p; }

    // Think-time mark: counts the time since the last mark (none while the deal is being laid out).
    void UpdateThinkTime();
    int CalcThinkTime() const;
    int CalcFlycardAnimationTime() const;
    // Cards of the live game that exist and show their back.
    int CalcLastUnShowingCardCount();
    StageProgressId GetProcessId() const { return position; }

    void InitOnStartNewGame();
    void InitInterstitialAs();
    void OnSendCardFinish() { UpdateThinkTime(); }
    void OnFlycardAnimationBegin();
    void OnFlycardAnimationEnd();
    void OnGameWin();
    void OnGameFail();
    void OnGameGiveUp();
    void RefreshAdShowDuration();
    void RefreshPosition();

    GameTableInfoEntity GetSaveToMemory();
    void InitWithMemory(const std::optional<CardTableModel>& row);
    // Parses a counters text into the fields; false (fields parsed so far kept) on a bad member.
    bool InitWithMemoryText(const std::string& additionalInfo);

    void sessionstart(int count);
    void sessionend(int64_t durationMs);
    // Registers the session listeners (when the component starts).
    void Start();

    // Milliseconds of banner display since the last call; the ad module installs it.
    static void SetBannerShowTimeSource(std::function<int64_t()> source);

    // Ticks of rounding: ticks / 1e7 to the nearest second, ties to even.
    static int TicksToSeconds(int64_t ticks);
    static int64_t NowTicks();

    bool IsClickAutoComplete = false;
    bool IsShowAutoComplete = false;
    int64_t thinkTime = 0;
    int EffectiveStep = 0;
    int HintCount = 0;
    int AutoHintCount = 0;
    int UndoCount = 0;
    int64_t flycardAnimationTime = 0;
    bool IsSkipFlycardAnimation = false;
    int lastUnShowingCardCount = 0;
    int64_t lastThinkTicks = 0;
    int BannerViewedCount = 0;
    int64_t BannerShowDuration = 0;
    int BannerRequestTimes = 0;
    int BannerClickTimes = 0;
    int InterstitialChanceCount = 0;
    int InterstitialViewedCount = 0;
    int InterstitialClickedCount = 0;
    int InterstitialRequestCount = 0;
    int LevelModeProcessResult = 0;

private:
    StageProgressId position;
    int startToken_ = 0;
    int endToken_ = 0;
};

}  // namespace sol

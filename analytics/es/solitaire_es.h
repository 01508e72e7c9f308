#pragma once
// The maker's event service: every event carries the player's state in 12 common keys first,
// then its own keys, and goes to the record pipeline's event kit as one record. The three
// structured records (game start, game end, page show) and their value texts live here too.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "analytics/channels/solitaire_channels.h"
#include "config/rows/user_rows.h"
#include "foundation/singleton.h"
#include "ui/ui_define.h"

namespace sol {

using EsMap = nlohmann::ordered_json;

class SolitaireES {
public:
    static constexpr const char* kOddText =
        "SolitaireESLog LogEvent() the length of parameters should be even!";
    // Free text a player typed is cut to this many characters in the record.
    static constexpr size_t kFreeTextLimit = 500;
    static constexpr const char* kFreeTextPrefix = "feedback_text_";

    static void LogEvent(const std::string& event, const EventPairs& pairs);
    // map: an object, or null for none.
    static void LogEvent(const std::string& event, const EsMap& map = nullptr);
    static void LogEventOnlyOnce(const std::string& event, const EventPairs& pairs);
    static void LogEventOnlyOnce(const std::string& event, const EsMap& map = nullptr);
};

class SolitaireESCommonDic : public Singleton<SolitaireESCommonDic> {
public:
    void SetCommonKeyValues();
    const EsMap& GetRecordMap() const { return recordMap_; }

private:
    EsMap recordMap_ = EsMap::object();
};

struct ESLogGameStartedProtocol {
    std::string round_id;
    std::string round_draw_num;
    std::string round_mode;
    int32_t difficulty_degree = 0;
    std::string round_type;
    std::string player_grading;
    EsMap ToMap() const;
};

struct ESLogPageShowProtocol {
    std::string player_grading;
    std::string initial_player_grading;
    std::string page;
    bool first_time = false;
    EsMap ToMap() const;
};

struct ESLogGameEndedProtocol {
    std::string round_id;
    std::string round_draw_num;
    std::string round_mode;
    int32_t difficulty_degree = 0;
    std::string round_type;
    std::string round_end_type;
    bool auto_complete_clicked = false;
    bool auto_complete_viewed = false;
    int32_t round_score = 0;
    int64_t game_time = 0;
    int64_t game_think_time = 0;
    int32_t effective_steps = 0;
    int32_t total_steps = 0;
    int32_t undo_count = 0;
    int32_t hint_auto_count = 0;
    int32_t hint_clicked_count = 0;
    int32_t flycard_animation_time = 0;
    bool flycard_animation_skips = false;
    int32_t back_card = 0;
    std::string player_grading;
    std::string initial_player_grading;
    int32_t player_exp = 0;
    int32_t total_winrate_draw1 = 0;
    int32_t total_winrate_draw3 = 0;
    float recent_fiverounds_winrate = 0;
    std::string package_status;
    int32_t banner_viewed_count = 0;
    int64_t banner_viewed_time = 0;
    int32_t banner_clicked_count = 0;
    int32_t banner_request_count = 0;
    int32_t interstitial_chance_count = 0;
    int32_t interstitial_viewed_count = 0;
    int32_t interstitial_clicked_count = 0;
    int64_t interstitial_play_time = 0;  // never set, never sent
    int32_t interstitial_request_count = 0;
    int32_t flycard_animation_id = 0;
    // The 35 keys of "game_ended", banner_request_count before banner_clicked_count.
    EsMap ToMap() const;
};

class SolitaireESMsgMgr {
public:
    static ESLogGameStartedProtocol GetGameStartProtocol();
    static ESLogGameEndedProtocol GetGameEndedProtocol();
    static ESLogPageShowProtocol GetPageShowProtocol(LogPageName page);
    static std::string PageName(LogPageName page);

    static std::string GetESValue_drawNum(int drawMode);
    static std::string GetESValue_roundMode(int scoringMode);
    static std::string GetESValue_round_type();
    static std::string GetESValue_playerCurrentLevel();
    static std::string GetESValue_roundEndType(int roundEndType);

    static int GetLast5WinRate(const std::optional<std::vector<UserDataModel>>& rounds);
    static int GetLast5WinRate();
    // Reverses the list in place (the database gives the newest first): one digit per round.
    static std::string GetLast5RoundResultString(std::optional<std::vector<UserDataModel>>& rounds);

    // Draw-one or draw-three win percentage over classic-mode games.
    static int DrawWinRate(bool drawOne);
};

}  // namespace sol

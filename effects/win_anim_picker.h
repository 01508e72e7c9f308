#pragma once
// Which win animation a won game plays: the classic choice over the configured list
// ("flycard_rule", in loop or random order, or a drawn sequence), or, for players on the owned
// system, the owned animations and today's received one. Also small questions about one row for
// views and logs.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/rows/config_rows.h"
#include "core/game_define.h"

namespace sol {

class WinAnimPicker {
public:
    // Redraws of the random order before it settles for any candidate other than the last pick.
    static constexpr int MaxRandomRedraws = 10;

    using RowsSource = std::function<std::vector<WinAnimModel>()>;
    using Random01 = std::function<float()>;

    static WinAnimPicker& Instance();

    void Init();
    int PickWinAnimId();

    int GetThumbnail(int id) const;
    bool Is3dAnim(int id) const;
    int GetCardBack(int id) const;
    std::string GetPlayRuleName() const;
    std::string GetAnimSourceName() const;

    // A draw sequence over the rows of the listed types; `exclude` drops ids (the reward draws
    // leave out what the player has or was promised).
    std::vector<int> BuildDrawSequence(const std::function<bool(int id)>& exclude = {}) const;
    std::vector<int> PickIdsOfType(int type, int n, const std::function<bool(int id)>& exclude = {}) const;

    std::vector<WinAnimModel> Rows() const;
    std::optional<WinAnimModel> Row(int id) const;
    // Uniform in [0, 1].
    float Draw() const;

    PlayOrder playOrder = PlayOrder::random;

    // The configuration rows and the random source; both default to the configuration database
    // and a process-wide generator.
    static void SetRowsSource(RowsSource source);
    static void SetRandom(Random01 random);
    // Whether today's login reward or a sign-in round is the source of the animations (for logs).
    static void SetAnimSourceHooks(std::function<bool()> loginReward, std::function<bool()> signIn);
    // Each half alone, for the module that owns it.
    static void SetLoginRewardSourceHook(std::function<bool()> loginReward);
    static void SetSignInSourceHook(std::function<bool()> signIn);
    static void ResetForTests();

private:
    int PickLoop(const std::vector<int>& candidates);
    int PickRandom(const std::vector<int>& candidates);
    int NextDrawAnimId();
};

}  // namespace sol

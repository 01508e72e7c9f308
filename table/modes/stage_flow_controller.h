#pragma once
// After a won challenge game: the new section's board on the table, then a stage win page, the
// next deal or the stage map. Every answer reads the game's stage result at the moment of asking.
#include <functional>

#include "core/game_define.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"
#include "foundation/singleton.h"

namespace engine {
class Image;
}

namespace sol {

class GameAreaController;

struct StageFlowServices {
    // The board resource can be used (downloaded or built in); UpdateMgr when unset.
    std::function<bool(int resId)> backgroundUsable;
    // The theme manager's stage board of the newest section, loaded on the table after a win.
    std::function<void()> loadLevelModeBoard;
    // The background item granted when a section or chapter opens; the start-up grant's path when unset.
    std::function<void(int itemId)> grantBackgroundItem;
    // The section's small picture on an image; false when there is none.
    std::function<bool(int resId, engine::Image* image)> smallPicture;
    // The loading colour of a board.
    std::function<engine::Color(int resId)> loadingColor;
    // The questionnaire when it is due: true when it opened and runs `next` when it finishes.
    std::function<bool(std::function<void()> next)> openInvestigation;
    // Event catalogue hooks.
    std::function<void(const char* event, int value)> log;
};

class StageFlowController : public Singleton<StageFlowController> {
public:
    static constexpr const char* kWinPageType = "challenge_winpage_type";
    static constexpr const char* kJumpSwitch = "chapter_unlock_jump_switch";
    static constexpr const char* kWinPage1 = "UIStageWinningView1";
    static constexpr const char* kWinPage2 = "UIStageWinningView2";

    static StageFlowServices& Services();
    static void ResetServicesForTests();
    static bool BackgroundUsable(int resId);

    // The table's settlement of a won challenge game: the positions advance and the result is
    // kept for the pages, the next deal and the map.
    static UnlockKind SettleWin();
    void OnStageWin(GameAreaController& table);
    void OpenWinPage(GameAreaController& table);

    bool IsChapterUnlockJumpOn() const;
    bool ShouldShowSectionUnlock() const;
    bool IsOldStageReplay() const;
    bool ShouldReturnToStageView() const;
    void ReturnToStageView(LoadResult result);
    // The next round after a page (or instead of one).
    static void StartNextRound(GameAreaController* table);
    static UnlockKind Result();
};

// The panel of a stage win page that shows the newly opened section.
class UnlockSection : public engine::Component {
public:
    void Init();
    void SetEndCallback(std::function<void()> action) { endCallback_ = std::move(action); }
    void OnPlayUnlockSectionStart();
    bool IsBound() const { return bound_; }
    int bindCount() const { return bindCount_; }

private:
    std::function<void()> endCallback_;
    bool bound_ = false;
    int bindCount_ = 0;
};

}  // namespace sol

#pragma once
// Moves the player between the main page, the card table and the stage map, and owns the play
// mode. The first table entry builds the table behind the loading overlay (preloading, the
// table-side controllers, the first layout and deal); later entries re-open it.
#include <functional>
#include <memory>

#include "core/game_define.h"
#include "engine/routines/routine.h"
#include "engine/scene/component.h"

namespace engine {
class Node;
}

namespace sol {

// What the switch needs of modules that are not here yet (themes, preloading, impacts, the stage
// map). The defaults answer as a game without them: the background is always ready.
struct ModeSwitchServices {
    using Default = ModeSwitchServices;  // every slot unset
    // GameThemeManager.GetNewBackground is there and downloaded (challenge entry).
    std::function<bool()> challengeBackgroundReady;
    // GameThemeManager.RefreshBoard (not random) with a completion callback.
    std::function<void(std::function<void(bool success)>)> refreshBoard;
    std::function<void(engine::Node* gameObj)> debugOverlays;
    std::function<engine::Routine()> cacheResOnStartUp;
    std::function<void()> cacheResOnPlayingBegin;
    std::function<void()> onEnterGame;
    // Extra table-side controllers (hints, auto-complete, exit monitor, win animations).
    std::function<void(engine::Node* gameArea, engine::Node* moveHintArea)> attachControllers;
    // The stage map under "UIArea" (null when it cannot be made) and its refresh.
    std::function<engine::Node*(engine::Node* uiArea)> loadStageView;
    std::function<engine::Routine(engine::Node* stageView)> refreshStageView;
    // Localised text by id.
    std::function<std::string(int id)> text;
};

class GameModeSwitch : public engine::Component {
public:
    static constexpr int kToastNoBackground = 102078;
    static constexpr int kToastRefreshFailed = 102089;

    static ModeSwitchServices& Services();
    static void ResetServicesForTests();
    // The registered switch (SingletonObj), or null.
    static GameModeSwitch* Get();

    void SwitchMainToGame(GameModeType mode);
    void SwitchGameToMain();
    void SwitchFromMainToStageView();
    void SwitchGameToStageView();
    void SwitchFromStageViewToMain();
    void SwitchStageViewToGame();
    void SwitchFromStageToTraditionalGame();

    engine::Routine EnterGame(GameModeType mode);
    void EnterTable();
    void OpenGame();

    bool isTableBuilt = false;
    // True while an entry or a switch runs (tests wait on it).
    bool isSwitching() const { return switching_ > 0; }

private:
    engine::Node* Canvas() const;
    engine::Node* Area(const char* name) const;
    void LeaveTable();
    void ShowMainArea();
    void HideMainArea();
    void HideStageView();
    engine::Routine ShowStageView();
    engine::Routine PreloadForTable();
    engine::Routine AttachTableControllers();
    engine::Routine ToStageView(bool fromTable);
    void ApplyModeToTable();
    void Toast(int id);
    void StartEnterGame(GameModeType mode);

    int switching_ = 0;
};

}  // namespace sol

#pragma once
// What the end-of-game screens and the table's settlement need of the table itself and of later
// modules (questionnaire, background gifts, activities, effects, props). Each registers its
// implementation in Services (foundation/services.h) while it lives; the stand-ins answer
// "nothing due" and never hold a flow up.
#include <functional>
#include <memory>
#include <optional>

#include "config/rows/user_rows.h"
#include "core/game_define.h"
#include "ui/ui_define.h"

namespace engine {
class Node;
}

namespace sol {

// The stand-ins (ui/game_end_services.cpp).
class NoQuestionnaire;
class NoGifts;
class NoActivities;
class NoImpacts;
class NoProps;

// The table controller, as the screens see it.
class IGameEndTable {
public:
    virtual ~IGameEndTable() = default;
    // GameAreaController.StartNewGame, not from a game start.
    virtual void StartNewGame(NewGameMode mode) = 0;
    virtual void OnGameNoMoveMoveNewGame() = 0;
    virtual void OnGameNoMoreMoveBack() = 0;
    virtual void OnFlyCardAnimationEnd() = 0;
    // WinAnimMgr.SkipAnim.
    virtual void SkipWinAnim() = 0;
    // BottomMenuController.CloseMenu.
    virtual void CloseBottomMenu() = 0;
};

// InvestigationController.
class IQuestionnaire {
public:
    using Default = NoQuestionnaire;
    virtual ~IQuestionnaire() = default;
    virtual bool CheckInvestigationState() = 0;
    // The questionnaire starts the game of `kind` (or runs `done`) when it is left.
    virtual void OpenInvestigationView(OpenFromPage origin, NewGameMode kind, std::function<void()> done) = 0;
    virtual void NoteWinningAmount() = 0;
};

// BackgroundGiftManager.
class IBackgroundGifts {
public:
    using Default = NoGifts;
    virtual ~IBackgroundGifts() = default;
    virtual int GetWinningAmount() = 0;
    virtual bool CheckWinningAmount(int wins, bool byThreshold) = 0;
    // Gives the gift, then starts the game of `kind`.
    virtual void SendGift(NewGameMode kind, bool delayed) = 0;
    // Shows the notice of a gift won; the notice asks the table prompt queue for more when it closes.
    virtual void PushNewResourceLoadedMessageBox() = 0;
    virtual void AddWinningDraw() = 0;
    // The unlock the gift flow last made ready to give (its Type is the theme kind), if any.
    virtual std::optional<UnlockModel> GetLastUnlockModel() const = 0;
};

// ActivityMgr.
class IActivities {
public:
    using Default = NoActivities;
    virtual ~IActivities() = default;
    virtual void UpdateTotalWinActivity() = 0;
};

// ImpactManager: effects and sounds of the game end.
class IGameEndImpacts {
public:
    using Default = NoImpacts;
    virtual ~IGameEndImpacts() = default;
    virtual void OnWinning() = 0;
    virtual void OnFail() = 0;
};

// MagicBondPropManager and ShufflePropManager, offered before the fail prompt.
class IGameEndProps {
public:
    using Default = NoProps;
    virtual ~IGameEndProps() = default;
    virtual bool IsMagicBondEnabled() = 0;
    virtual bool IsShuffleEnabled() = 0;
    // Open the prop's dialog with the source NoMoreMove; false when it cannot open.
    virtual bool OpenMagicBondDialog() = 0;
    virtual bool OpenShuffleDialog() = 0;
};

class GameEndServices {
public:
    // Null while no table is set up.
    static IGameEndTable* Table();
    static IQuestionnaire& Questionnaire();
    static IBackgroundGifts& Gifts();
    static IActivities& Activities();
    static IGameEndImpacts& Impacts();
    static IGameEndProps& Props();

    static void SetTable(std::shared_ptr<IGameEndTable> t);
    static void SetQuestionnaire(std::shared_ptr<IQuestionnaire> q);
    static void SetGifts(std::shared_ptr<IBackgroundGifts> g);
    static void SetActivities(std::shared_ptr<IActivities> a);
    static void SetImpacts(std::shared_ptr<IGameEndImpacts> i);
    static void SetProps(std::shared_ptr<IGameEndProps> p);
    static void ResetForTests();
};

}  // namespace sol

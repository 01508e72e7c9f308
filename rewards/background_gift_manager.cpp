/*
 * Decides when a won game earns a gift view or a toast about a new theme, and shows them.
 * AddWinningDraw raises the stored win count, CheckWinningAmount either tests a threshold or marks
 * waiting unlocks as shown, and SendGift opens the view and remembers the mode of the game to
 * start after it. pending_ mirrors a stored preference and makes the threshold test fail until the
 * next counted win. The toast announces the unlock that MarkPendingUnlocksShown handled last, so
 * marking has to come first.
 */
#include "rewards/background_gift_manager.h"

#include "config/abtest/solitaire_ab.h"
#include "core/player/user_data_db.h"
#include "core/prefs/game_prefs_store.h"
#include "core/services/core_services.h"
#include "engine/routines/timers.h"
#include "engine/scene/node.h"
#include "foundation/log/kp_log.h"
#include "foundation/services.h"
#include "foundation/singleton_obj.h"
#include "resources/game_theme_manager.h"
#include "resources/update_mgr.h"
#include "rewards/activity_mgr.h"
#include "rewards/reward_tables.h"
#include "ui/table_prompt_queue.h"
#include "ui/ui_hooks.h"
#include "ui/ui_message.h"
#include "ui/ui_view_manager.h"
#include "ui/views/ui_theme_views.h"

namespace sol {
namespace {

void StartGame(NewGameMode mode) {
    if (mode == NewGameMode::None) return;
    if (IGameEndTable* table = GameEndServices::Table()) table->StartNewGame(mode);
    else KPLog::Log("gift view closed without a table; no game starts");
}

}  // namespace

BackgroundGiftManager* BackgroundGiftManager::Instance() {
    return SingletonObj::GetIns<BackgroundGiftManager>();
}

void BackgroundGiftManager::Init() {
    thresholds_ = ActivityMgr::Instance().GetBackgroundGameNumList();
    pending_ = GamePrefsStore::GetIsShowingGiftWindow() == 1;
    Services::Lend<IBackgroundGifts>(this);
}

void BackgroundGiftManager::OnDestroy() {
    // Takes back only its own loan; another manager may have lent itself since.
    if (Services::Find<IBackgroundGifts>() == this) Services::Lend<IBackgroundGifts>(nullptr);
}

void BackgroundGiftManager::AddWinningDraw() {
    if (!GameThemeManager::ThemeUnlockSwitch()) return;
    pending_ = false;
    GamePrefsStore::SetIsShowingGiftWindow(0);
    // ActivityMgr::UpdateTotalWinActivity compares thresholds with this stored count, so it has to
    // run after this line to see the new win.
    GamePrefsStore::SetWinningAmount(GamePrefsStore::GetWinningAmount() + 1);
}

int BackgroundGiftManager::GetWinningAmount() { return GamePrefsStore::GetWinningAmount(); }

// The two modes differ in effect: the threshold test only reads, while the other writes Shown to
// the database, so a second call in a row may find nothing left.
bool BackgroundGiftManager::CheckWinningAmount(int winCount, bool byThreshold) {
    if (!GameThemeManager::ThemeUnlockSwitch()) return false;
    return byThreshold ? CheckGiftThreshold(winCount) : MarkPendingUnlocksShown();
}

bool BackgroundGiftManager::CheckGiftThreshold(int winCount) {
    if (pending_) return false;
    bool found = false;
    for (int t : thresholds_) found = found || t == winCount;
    if (!found) return false;
    const int resId = ActivityMgr::Instance().GetEffectId(winCount);
    if (resId == 0 || !UpdateMgr::IsRemoteResDownloaded(resId)) return false;
    return !UserDataDB::Instance().GetShownUnlock(resId);
}

bool BackgroundGiftManager::MarkPendingUnlocksShown() {
    bool any = false;
    for (const UnlockModel& u : UserDataDB::Instance().GetNotShownUnlocks()) {
        // The record stays NotShown, so a later call can pick it up once its bundle is there.
        if (!UpdateMgr::IsRemoteResDownloaded(u.Id)) continue;
        UserDataDB::Instance().SetResourceUnlockStatus(u.Id, ActivityMgr::Shown);
        lastUnlockModel_ = UnlockModel(u.Id, u.Type, ActivityMgr::Shown);
        any = true;
    }
    return any;
}

void BackgroundGiftManager::SendGift(NewGameMode newGameMode, bool delayed) {
    pending_ = true;
    GamePrefsStore::SetIsShowingGiftWindow(1);
    SolitaireAb::ABLogFeatureAction(kAbFeature, "alert_num", 1);
    currentModeType_ = newGameMode;
    if (!delayed) return OpenGiftView();
    engine::Ref<BackgroundGiftManager> self(this);
    engine::Timers::After(ownerId(), kDelayedOpenSeconds, [self] {
        if (auto* m = self.get()) m->OpenGiftView();
    });
}

void BackgroundGiftManager::OpenGiftView() {
    engine::Ref<BackgroundGiftManager> self(this);
    // A view that cannot open still lets the player go on to the game asked for.
    UIViewManager::Instance().Open("UIGivingPresentView", nullptr, [self](const std::string&) {
        if (auto* m = self.get()) m->OnGiftViewClosed();
    });
}

void BackgroundGiftManager::OnGiftViewClosed() {
    // The exchange empties the mode, so a second call for the same view starts no second game.
    StartGame(std::exchange(currentModeType_, NewGameMode::None));
}

void BackgroundGiftManager::PushNewResourceLoadedMessageBox() {
    const int resId = lastUnlockModel_ ? lastUnlockModel_->Id : -1;
    engine::Ref<BackgroundGiftManager> self(this);
    auto msg = std::make_shared<MessageBoxMsg>(
        kToastTextId, resId, GameThemeManager::newResourceMargeBottom,
        [self] {
            if (auto* m = self.get()) m->OnToastTapped();
        },
        CoreServices::Config().GetInt("background_tip_disappear_time", 2),
        [] { TablePromptQueue::Instance().ShowNextPrompt(); });
    UIViewManager::Instance().Open("UIMessageBoxView", msg,
                                   [](const std::string&) { TablePromptQueue::Instance().ShowNextPrompt(); });
    GamePrefsStore::IncSendGiftTipNum();
    UIHooks::Get().Log("SendBackgroundToastAppear");
}

void BackgroundGiftManager::OnToastTapped() {
    // With the default of 0 a tap does nothing and is not counted.
    if (CoreServices::Config().GetInt("background_tip_jump_switch", 0) == 0) return;
    UIViewManager::Instance().Close("UIMessageBoxView");
    // The theme entry shows the loading window and refreshes the new themes before it opens.
    StartThemeEntry(OpenFromPage::Game);
    engine::Timers::After(ownerId(), 0, [] {
        GamePrefsStore::IncSendGiftTipClickNum();
        UIHooks::Get().Log("SendBackgroundToastClick");
    });
}

void BackgroundGiftManager::RefreshThemeChangeCycle() {
    if (!GamePrefsStore::IsRandomBackgroundOn()) return;
    const std::vector<int> a =
        CoreServices::Config().GetIntList("background_change_game_num", {-1, -1, -1, -1, -1});
    // The empty test has to precede back(), and a last value of at least 1 keeps the modulo below
    // from dividing by zero. The default list of -1 ends here.
    if (a.empty() || a.back() < 1) return;
    for (int v : a)
        if (v == -1) return;
    const int n = GamePrefsStore::GetBackgroundChangeGameNum();
    const int cycle = a.back();
    // The last list value is the cycle length, and the count jumps to one past the next mark. With
    // marks 1, 3, 6, 10 and n = 14, phase is 4, the mark found is 6 and the new count is 14 + 6 -
    // 4 + 1 = 17. For a count of 0 or more, phase stays below the last value, so a mark is found.
    const int phase = n % cycle;
    for (int v : a) {
        if (v >= phase) {
            GamePrefsStore::SetBackgroundChangeGameNum(n + v - phase + 1);
            return;
        }
    }
}

}  // namespace sol

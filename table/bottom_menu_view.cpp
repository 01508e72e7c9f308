/*
 * Runs the button bar under the table: its opening and closing, its looks, its taps and the banner
 * that shares its place. The controller finds the panel of the current table, puts a view on it
 * and passes calls on to that view, doing nothing while there is none. Open and Close only start a
 * clip and set the state to Moving; the clip's end events set Opened or Closed, and these switch
 * the banner and start the auto-close count. Taps are passed to the table that the controller
 * holds at that moment.
 */
#include "table/bottom_menu_view.h"
#include "config/abtest/solitaire_ab.h"

#include "core/player/solitaire_game_table_info.h"
#include "core/player/user_behaviour_counters.h"
#include "core/prefs/game_prefs_store.h"
#include "core/services/core_services.h"
#include "engine/scene/node.h"
#include <algorithm>

#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "foundation/log/kp_log.h"
#include "table/banner_ads.h"
#include "table/game_area_controller.h"
#include "table/hand_mode_manager.h"
#include "table/modes/game_mode_prefs.h"
#include "table/modes/game_mode_switch.h"
#include "table/modes/stage_data_manager.h"
#include "table/table_props.h"
#include "resources/assets_cache.h"
#include "table/table_theme.h"
#include "table/top_info_controller.h"
#include "table/undo_controller.h"
#include "ui/ui_hooks.h"
#include "ui/ui_view_manager.h"

namespace sol {
namespace {

// A missing node or Button gives null, which the code below tolerates, so a panel may leave out
// some of the buttons.
engine::Button* ButtonAt(engine::Node* root, const char* path) {
    engine::Node* n = root->Find(path);
    return n ? n->GetComponent<engine::Button>() : nullptr;
}

void SetShown(const engine::Ref<engine::Button>& b, bool shown) {
    if (engine::Button* btn = b.get()) btn->node()->SetActive(shown);
}

}  // namespace

// ---- view ------------------------------------------------------------------------------------

GameAreaController* BottomMenuView::Table() const { return BottomMenuController::Instance().GetGameArea(); }

void BottomMenuView::Init() {
    engine::Node* root = node();
    animator = root->GetComponent<engine::Animator>();
    settingBtn = ButtonAt(root, "BG/SettingBtn");
    newGameBtn = ButtonAt(root, "BG/NewGameBtn");
    hintBtn = ButtonAt(root, "BG/HintBtn");
    undoBtn = ButtonAt(root, "BG/UndoBtn");
    shuffleBtn = ButtonAt(root, "BG/ShuffleBtn");
    levelViewBtn = ButtonAt(root, "BG/LevelViewBtn");
    arrowBtn = ButtonAt(root, "Arrow");
    if (engine::Node* t = root->Find("BG/ShuffleBtn/NumberBg/Text"))
        shuffleCountText = t->GetComponent<engine::Text>();
    if (engine::Animator* a = animator.get()) {
        engine::Ref<BottomMenuView> self(this);
        a->SetEventHandler("OnOpened", [self] {
            if (auto* v = self.get()) v->OnOpened();
        });
        a->SetEventHandler("OnClosed", [self] {
            if (auto* v = self.get()) v->OnClosed();
        });
    }
    engine::Ref<BottomMenuView> self(this);
    // Binds a tap to a member function. The listener holds a Ref, so a tap after the view is gone
    // does nothing, and a button the panel lacks is passed over.
    auto bind = [&self](const engine::Ref<engine::Button>& b, void (BottomMenuView::*handler)()) {
        if (engine::Button* btn = b.get())
            btn->AddListener([self, handler] {
                if (auto* v = self.get()) (v->*handler)();
            });
    };
    bind(settingBtn, &BottomMenuView::OnSettingClick);
    bind(newGameBtn, &BottomMenuView::OnNewGameClick);
    bind(hintBtn, &BottomMenuView::OnHintClick);
    bind(undoBtn, &BottomMenuView::OnUndoClick);
    bind(shuffleBtn, &BottomMenuView::OnShuffleClick);
    bind(levelViewBtn, &BottomMenuView::OnLevelViewClick);
    bind(arrowBtn, &BottomMenuView::OnArrowClick);
    // The arrow only opens a sliding menu; a tap on the table opens the other kind.
    if (engine::Button* a = arrowBtn.get())
        a->node()->SetActive(BottomMenuController::Instance().IsSlideMode());
    RegisterBannerEvents();
    // The hand-mode component gets its nodes before RefreshHandMode runs; a button that was not
    // found is handed over as null.
    if (auto* hand = root->GetComponent<BottomViewHandModeMgr>()) {
        auto nodeOf = [](const engine::Ref<engine::Button>& b) { return b ? b->node() : nullptr; };
        hand->settingBtn = nodeOf(settingBtn);
        hand->newGameBtn = nodeOf(newGameBtn);
        hand->hintBtn = nodeOf(hintBtn);
        hand->undoBtn = nodeOf(undoBtn);
        hand->shuffleBtn = nodeOf(shuffleBtn);
        hand->levelViewBtn = nodeOf(levelViewBtn);
        hand->RefreshHandMode();
    }
    RefreshShufflePropCount();
}

void BottomMenuView::Open() {
    engine::Animator* a = animator.get();
    // Accepted only from Closed. A call while a clip is running is dropped, so the movement is
    // never turned round halfway.
    if (!a || menuState != BottomMenuState::Closed) return;
    // The animator's state is 1 to open, 2 to close and 0 after a reset.
    a->SetInteger("state", 1);
    menuState = BottomMenuState::Moving;
}

void BottomMenuView::Close() {
    engine::Animator* a = animator.get();
    if (!a || menuState != BottomMenuState::Opened) return;
    a->SetInteger("state", 2);
    menuState = BottomMenuState::Moving;
}

// In the Moving state neither branch applies, so quick repeated taps do not pile up.
void BottomMenuView::SwitchShow() {
    if (menuState == BottomMenuState::Opened) {
        Close();
    } else if (menuState == BottomMenuState::Closed) {
        Open();
    }
}

void BottomMenuView::OnOpened() {
    menuState = BottomMenuState::Opened;
    UpdateBannerVisibility();
    BannerAds::Get().PauseViewTime(true);
    // Cancelled before starting anew because autoCloseTimer_ holds a single id: a second timer
    // would overwrite it and leave the first one ticking beyond StopTimer's reach.
    StopTimer();
    StartTimer();
}

void BottomMenuView::OnClosed() {
    // The auto-close timer may still run after a close by hand. Its own Close then finds the menu
    // not Opened and does nothing, and the next OnOpened restarts the count.
    menuState = BottomMenuState::Closed;
    UpdateBannerVisibility();
    BannerAds::Get().PauseViewTime(false);
}

// Works from any state, even in the middle of a clip, whereas Close needs an opened menu.
void BottomMenuView::ResetToClosed() {
    StopTimer();
    menuState = BottomMenuState::Closed;
    // The panel is put back where the closed state draws it, without the clip.
    if (engine::Animator* a = animator.get()) {
        a->SetInteger("state", 0);
        a->Play("Closed");
    }
    BannerAds::Get().SetVisible(false);
    // Off the table the banner is hidden: its time stops until the menu next closes over it.
    BannerAds::Get().PauseViewTime(true);
}

void BottomMenuView::StartTimer() {
    if (!BottomMenuController::Instance().IsSlideMode()) return;
    autoCloseTicks = 0;
    // The callback captures a bare this, which holds only because OnDestroy cancels all timers of
    // this owner.
    autoCloseTimer_ = engine::Timers::Every(ownerId(), 1.0, [this] { OnAutoCloseTick(); });
}

void BottomMenuView::StopTimer() {
    if (autoCloseTimer_) engine::Timers::Cancel(autoCloseTimer_);
    autoCloseTimer_ = 0;
}

void BottomMenuView::OnAutoCloseTick() {
    // With one tick a second the menu closes AutoCloseTicks seconds after it opened. Were the
    // limit 5, four ticks would return here and the fifth would close it.
    if (++autoCloseTicks < AutoCloseTicks) return;
    autoCloseTicks = 0;
    StopTimer();
    if (BottomMenuController::Instance().IsSlideMode()) Close();
}

void BottomMenuView::SetTheme() {
    // The board's bottom-bar atlas: the bar and the discs behind the buttons. Until it comes (or
    // when it cannot) the template's own look stays.
    engine::Ref<BottomMenuView> self(this);
    AssetsCache::Instance().GetAssetsOfType(
        TableTheme::BottomResId, engine::assets::AssetType::Object,
        [self](engine::assets::AssetPtr asset) {
            BottomMenuView* v = self.get();
            auto atlas = engine::assets::As<engine::assets::SpriteAtlasAsset>(asset);
            // The answer can come after the view is gone, or without an atlas; either way nothing
            // is changed.
            if (!v || !atlas) return;
            v->ApplyBottomSprites(atlas->GetSprite("bottom_bg"), atlas->GetSprite("circle_bg"));
        },
        true);
}

// Either sprite may be null: the images it was meant for then keep what they show, and the other
// sprite is still applied.
void BottomMenuView::ApplyBottomSprites(const engine::SpritePtr& bar, const engine::SpritePtr& button) {
    for (const auto* b : {&settingBtn, &newGameBtn, &hintBtn, &undoBtn, &shuffleBtn, &levelViewBtn}) {
        engine::Button* btn = b->get();
        engine::Node* bg = btn ? btn->node()->Find("Bg") : nullptr;
        auto* img = bg ? bg->GetComponent<engine::Image>() : nullptr;
        if (img && button) {
            img->sprite = button;
            // White is the neutral tint, so the new sprite shows its own colours and not those of
            // the template.
            img->color = engine::Color::White();
        }
    }
    if (engine::Node* n = node()->Find("BG"))
        if (auto* img = n->GetComponent<engine::Image>(); img && bar) img->sprite = bar;
}

void BottomMenuView::RefreshDisplay() {
    ITableProps& props = ITableProps::Get();
    SetShown(shuffleBtn, props.IsShuffleEnabled() && props.IsShuffleEntryOnTab());
    const bool challenge = GameModePrefs::Instance().IsChallengeMode();
    SetShown(levelViewBtn, challenge);
    // Outside challenge mode the new-game button always shows; within it, only while the newest
    // stage is being played.
    SetShown(newGameBtn, !challenge || StageDataManager::Instance().IsPlayingNewest());
    // Comes last, because the width to centre depends on which buttons were just shown or hidden.
    CentreButtons();
}

// Centres the visible buttons through the layout's left padding. With a bar 1000 wide and four
// buttons of 150 at a spacing of 20, the row takes 600 + 60 = 660, so the padding is (1000 - 660)
// / 2 = 170.
void BottomMenuView::CentreButtons() {
    engine::Node* bar = node()->Find("BG");
    auto* layout = bar ? bar->GetComponent<engine::LayoutGroup>() : nullptr;
    if (!layout) return;
    float width = 0;
    int shown = 0;
    for (const auto& child : bar->children()) {
        // Hidden buttons take no room in the row, so they add neither width nor spacing.
        if (!child->activeSelf()) continue;
        width += child->Size().x;
        ++shown;
    }
    if (shown > 1) width += layout->spacing * static_cast<float>(shown - 1);
    // A row wider than the bar would give a negative padding; it starts at the left edge instead.
    layout->paddingLeft = std::max(0.0f, (bar->Size().x - width) / 2);
}

void BottomMenuView::RefreshShufflePropCount() {
    ITableProps& props = ITableProps::Get();
    engine::Text* t = shuffleCountText.get();
    if (!props.IsShuffleEntryOnTab() || !t) return;
    const int count = props.ShuffleCount();
    t->SetText("x" + std::to_string(count));
    // Up to x99 the text keeps its usual size; from x100 on, the extra digit calls for the size
    // meant for wide numbers.
    t->settings.fontSize = count > 99 ? ShuffleCountWideSize : ShuffleCountSize;
}

void BottomMenuView::OnSettingClick() {
    GameAreaController* table = Table();
    TopInfoController* top = table ? table->GetTopInfoController() : nullptr;
    // Noted before StopTimer. If the clock was already at rest when the button was tapped, the
    // callback below must not start it.
    const bool clockWasRunning = top && top->IsTimerRunning();
    if (top) top->StopTimer();
    if (table) table->ResetOvertimeHint();
    GamePrefsStore::SetSettingClickTimes(GamePrefsStore::GetSettingClickTimes() + 1);
    UIHooks::Get().Log("MenuSettingClicked");
    // A settings screen that cannot open must not leave the clock stopped.
    engine::Ref<TopInfoController> topRef(top);
    UIViewManager::Instance().Open("UISettingView", nullptr, [topRef, clockWasRunning](const std::string&) {
        if (TopInfoController* t = topRef.get(); t && clockWasRunning) t->StartTimer();
    });
    SolitaireAb::ABLogFeatureAction("feature-7dk03denc", "setting_click", 1);
}

void BottomMenuView::OnNewGameClick() {
    UIHooks::Get().Log("MenuGameClicked");
    GameAreaController* table = Table();
    engine::Ref<GameAreaController> tableRef(table);
    // Without the new-game menu the button still deals, as the menu's new deal would.
    UIViewManager::Instance().Open("UINewGameView", nullptr, [tableRef](const std::string&) {
        if (GameAreaController* t = tableRef.get())
            t->StartNewGame(
                GameModePrefs::Instance().IsChallengeMode() ? NewGameMode::Replace : NewGameMode::Deal,
                false);
    });
    if (table) table->ResetOvertimeHint();
}

void BottomMenuView::OnHintClick() {
    UIHooks::Get().Log("MenuHintClicked");
    GameAreaController* table = Table();
    if (!table) return;
    // The hint itself appears only while the table accepts card input, yet the tap still counts as
    // a player's action and resets the overtime hint.
    if (table->AcceptsCardInput()) table->GetHintController().ShowHint(false, false);
    table->OnPlayerOperate();
    table->ResetOvertimeHint();
}

void BottomMenuView::OnUndoClick() {
    UIHooks::Get().Log("MenuUndoClicked");
    GameAreaController* table = Table();
    if (!table) return;
    if (UndoController* undo = table->GetUndoController()) undo->UndoOperation();
    // Reported even when there was no undo controller to call, since the tap itself is the
    // player's action.
    table->OnPlayerOperate();
}

void BottomMenuView::OnShuffleClick() {
    ITableProps::Get().OpenShuffleFromMain();
    if (GameAreaController* table = Table()) table->ResetOvertimeHint();
}

void BottomMenuView::OnLevelViewClick() {
    if (GameModeSwitch* s = GameModeSwitch::Get()) s->SwitchGameToStageView();
}

void BottomMenuView::OnArrowClick() {
    // Unlike SwitchShow, the arrow never closes the menu, and it does nothing when the menu opens
    // by tap.
    if (menuState == BottomMenuState::Closed && BottomMenuController::Instance().IsSlideMode()) Open();
}

void BottomMenuView::RegisterBannerEvents() {
    bannerLoaded = false;
    IBannerAds& ads = BannerAds::Get();
    ads.RequestBannerAdIfEnable();
    engine::Ref<BottomMenuView> self(this);
    BannerHandlers h;
    h.loaded = [self] {
        if (auto* v = self.get()) v->OnBannerLoaded();
    };
    h.clicked = [self] {
        if (auto* v = self.get()) v->OnBannerClick();
    };
    h.failed = [self] {
        if (auto* v = self.get()) v->OnBannerFailed();
    };
    // The view's address is the key of this subscription; OnDestroy gives the same one to
    // Unsubscribe.
    ads.Subscribe(this, std::move(h));
}

bool BottomMenuView::UpdateBannerVisibility() {
    // Only a fully opened menu hides the banner: during the Moving state it may still show,
    // provided no other view is open. The result is also returned, so that OnBannerLoaded can
    // report whether the banner is on screen.
    const bool shown = menuState != BottomMenuState::Opened && UIViewManager::Instance().HasNoOpenView();
    BannerAds::Get().SetVisible(shown);
    return shown;
}

void BottomMenuView::OnBannerLoaded() {
    bannerLoaded = true;
    BannerAds::Get().BannerShown(UpdateBannerVisibility());
    SolitaireGameTableInfo& info = SolitaireGameTableInfo::Instance();
    // Requests are counted when they end, here and in OnBannerFailed. Two loads and one failure
    // make three requests but only two views.
    info.AddBannerRequestTimes();
    info.AddBannerViewedCount();
    UserBehaviourCounters::AddBannerViewed();
    UIHooks::Get().Log("AdBannerViewed");
}

void BottomMenuView::OnBannerFailed() {
    bannerLoaded = false;
    BannerAds::Get().BannerHidden();
    SolitaireGameTableInfo::Instance().AddBannerRequestTimes();
}

void BottomMenuView::OnBannerClick() {
    SolitaireGameTableInfo::Instance().AddBannerClickTimes();
    UIHooks::Get().Log("AdBannerClicked");
}

void BottomMenuView::OnDestroy() {
    // Both the timers and the banner handlers are registered outside the view under its identity,
    // so both have to be withdrawn before it goes.
    engine::Timers::CancelAll(ownerId());
    BannerAds::Get().Unsubscribe(this);
}

// ---- controller ------------------------------------------------------------------------------

TabViewMode BottomMenuController::ModeFromConfig(int value) {
    // The number is cast only when it equals one of the two modes. Any other configured value is
    // logged and becomes Click, so mode_ never holds an undeclared value.
    if (value == static_cast<int>(TabViewMode::Click) || value == static_cast<int>(TabViewMode::Slide))
        return static_cast<TabViewMode>(value);
    KPLog::LogWarning("tab_view_switch " + std::to_string(value) + " is no menu mode; the menu opens by tap");
    return TabViewMode::Click;
}

BottomMenuController* BottomMenuController::Init(GameAreaController* table) {
    // The table and the mode are set before the view's Init, which asks IsSlideMode whether the
    // arrow should show.
    table_ = table;
    mode_ = ModeFromConfig(CoreServices::Config().GetInt("tab_view_switch", 1));
    // Cleared first, so that a null table or one without a BottomMenuPanel does not leave the
    // previous table's view in use.
    view_ = nullptr;
    if (engine::Node* panel = table ? table->node()->Find("BottomMenuPanel") : nullptr) {
        auto* view = panel->GetComponent<BottomMenuView>();
        // A panel that already has the component keeps it; a second one would bind every button
        // twice.
        if (!view) view = panel->AddComponent<BottomMenuView>();
        view_ = view;
        view->Init();
    }
    return this;
}

void BottomMenuController::Detach(GameAreaController* table) {
    // Only the current table may detach. If a new table has already called Init, the late farewell
    // of the old one must not clear the new one's links.
    if (table_ != table) return;
    table_ = nullptr;
    view_ = nullptr;
}

// This and the calls below may come at any time: view_ is a Ref, so without a panel, or after its
// view is destroyed, they do nothing.
void BottomMenuController::OpenMenu() {
    if (auto* v = view_.get()) v->Open();
}
void BottomMenuController::CloseMenu() {
    if (auto* v = view_.get()) v->Close();
}
void BottomMenuController::ToggleMenu() {
    if (auto* v = view_.get()) v->SwitchShow();
}
void BottomMenuController::ResetMenu() {
    if (auto* v = view_.get()) v->ResetToClosed();
}
void BottomMenuController::ApplyTheme() {
    if (auto* v = view_.get()) v->SetTheme();
}
void BottomMenuController::RefreshButtons() {
    if (auto* v = view_.get()) v->RefreshDisplay();
}
void BottomMenuController::RefreshShuffleCount() {
    if (auto* v = view_.get()) v->RefreshShufflePropCount();
}

}  // namespace sol

/*
 * Settles a won challenge game and decides what follows it. SettleWin advances the stored
 * positions and keeps the outcome in SolitaireGameTableInfo; the later steps read it back through
 * Result, so it has to run before OnStageWin. OnStageWin first brings the board of a newly opened
 * section onto the table, then OpenWinPage chooses between a page, the next deal and the stage
 * map. A board that cannot be used or loaded leads to the map instead of a page. UnlockSection is
 * the page panel that shows the newest section's picture.
 */
#include "table/modes/stage_flow_controller.h"

#include "core/player/player_level_manager.h"
#include "core/player/solitaire_game_table_info.h"
#include "core/services/core_services.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "foundation/log/kp_log.h"
#include "resources/assets_cache.h"
#include "resources/update_mgr.h"
#include "table/game_area_controller.h"
#include "table/modes/game_mode_prefs.h"
#include "table/modes/game_mode_switch.h"
#include "table/modes/stage_data_manager.h"
#include "ui/ui_view_manager.h"

namespace sol {
namespace {

StageDataManager& Stages() { return StageDataManager::Instance(); }

// The two old kinds count too, because OnStageWin has to check and refresh the board for them as
// well. SettleWin tests for the two new kinds by itself, so a replay grants no item.
bool OpensSection(UnlockKind k) {
    return k == UnlockKind::UnlockChapter || k == UnlockKind::UnlockSection ||
           k == UnlockKind::UnlockOldChapter || k == UnlockKind::UnlockOldSection;
}

void Log(const char* event, int value) {
    if (auto& log = StageFlowController::Services().log) log(event, value);
}

}  // namespace

// Callers assign hooks through the returned reference. The static is built at the first call, so
// it does not depend on the start-up order of other globals.
StageFlowServices& StageFlowController::Services() {
    static StageFlowServices services;
    return services;
}

void StageFlowController::ResetServicesForTests() { Services() = StageFlowServices{}; }

bool StageFlowController::BackgroundUsable(int resId) {
    // This also covers the -1 that GetSectionBackgroundResId gives for an unknown section; the
    // hook is not asked about such ids.
    if (resId <= 0) return false;
    if (auto& usable = Services().backgroundUsable) return usable(resId);
    return UpdateMgr::IsRemoteResDownloaded(resId);
}

UnlockKind StageFlowController::Result() {
    return static_cast<UnlockKind>(SolitaireGameTableInfo::Instance().LevelModeProcessResult);
}

// Must run once per won game, because each call moves the positions through AdvanceAfterWin.
UnlockKind StageFlowController::SettleWin() {
    // The positions move first, so CurrentSectionId below names the section that has just opened
    // and not the one just won.
    const UnlockKind result = Stages().AdvanceAfterWin();
    SolitaireGameTableInfo::Instance().SetLevelModeProcessResult(static_cast<int>(result));
    if (result == UnlockKind::UnlockChapter || result == UnlockKind::UnlockSection) {
        if (auto section = StageDataManager::LoadSectionData(Stages().CurrentSectionId())) {
            // The item's effect makes the section's board owned, so the themes can hand it over.
            if (auto& grant = Services().grantBackgroundItem) grant(section->bgItemId);
            else InitialItemsGranter::GrantItem(section->bgItemId, 1);
        }
        // Stays after the grant, because the themes can hand over the board once it is owned.
        if (auto& load = Services().loadLevelModeBoard) load();
        if (result == UnlockKind::UnlockChapter) Log("OnChapterUnLocked", Stages().CurrentChapterId());
    }
    KPLog::Log("stage win: result " + std::to_string(static_cast<int>(result)));
    return result;
}

void StageFlowController::OnStageWin(GameAreaController& table) {
    const UnlockKind result = Result();
    if (!OpensSection(result)) {
        OpenWinPage(table);
        return;
    }
    const int resId = Stages().GetSectionBackgroundResId(Stages().CurrentSectionId());
    // A board that is not on the device gives UpdateFailed, a refresh that fails gives LoadFailed;
    // the stage map chooses its toast by this difference.
    if (!BackgroundUsable(resId)) {
        KPLog::Log("stage board " + std::to_string(resId) + " is not downloaded; back to the stage map");
        ReturnToStageView(LoadResult::UpdateFailed);
        return;
    }
    auto& refresh = GameModeSwitch::Services().refreshBoard;
    if (!refresh) {
        OpenWinPage(table);
        return;
    }
    engine::Ref<GameAreaController> self(&table);
    // The theme manager answers once; an answer after the table is gone changes nothing.
    refresh([this, self](bool success) {
        GameAreaController* t = self.get();
        if (!t) return;
        if (success) OpenWinPage(*t);
        else ReturnToStageView(LoadResult::LoadFailed);
    });
}

// Type 1 opens page 1 whatever the result. With type 2 a finished game, or a new chapter with the
// jump on, goes to the map, a replayed old stage goes straight to the next deal, and other results
// get page 2.
void StageFlowController::OpenWinPage(GameAreaController& table) {
    int type = CoreServices::Config().GetInt(kWinPageType, 1);
    if (type != 1 && type != 2) {
        KPLog::LogWarning(std::string(kWinPageType) + " " + std::to_string(type) +
                          " is no page; page 1 is used");
        type = 1;
    }
    engine::Ref<GameAreaController> self(&table);
    // A page that cannot open must not leave the won table standing.
    auto failed = [this, self](const std::string& why) {
        KPLog::LogWarning("stage win page did not open (" + why + "); the flow goes on without it");
        if (ShouldReturnToStageView()) ReturnToStageView(LoadResult::Succeed);
        else StartNextRound(self.get());
    };
    if (type == 1) {
        UIViewManager::Instance().Open(kWinPage1, nullptr, failed);
        return;
    }
    if (ShouldReturnToStageView()) {
        ReturnToStageView(LoadResult::Succeed);
    } else if (IsOldStageReplay()) {
        StartNextRound(&table);
    } else {
        UIViewManager::Instance().Open(kWinPage2, nullptr, failed);
    }
}

void StageFlowController::StartNextRound(GameAreaController* table) {
    // The failure path of OpenWinPage passes null when its table is gone; the view manager's table
    // is used then.
    if (!table) table = UIViewManager::Instance().GameArea();
    if (table) table->StartNewGame(NewGameMode::Deal, false);
    else KPLog::LogWarning("no table for the next stage round");
}

bool StageFlowController::IsChapterUnlockJumpOn() const {
    return CoreServices::Config().GetInt(kJumpSwitch, 1) == 1;
}

// A new chapter also opens its first section, but with the jump on the map presents it, so the
// panel is wanted for chapters just while the jump is off.
bool StageFlowController::ShouldShowSectionUnlock() const {
    const UnlockKind r = Result();
    return r == UnlockKind::UnlockSection || (r == UnlockKind::UnlockChapter && !IsChapterUnlockJumpOn());
}

bool StageFlowController::IsOldStageReplay() const {
    const UnlockKind r = Result();
    return r == UnlockKind::UnlockOldChapter || r == UnlockKind::UnlockOldSection ||
           r == UnlockKind::UnlockOldRound;
}

bool StageFlowController::ShouldReturnToStageView() const {
    // The stored result has no say outside the challenge mode.
    if (!GameModePrefs::Instance().IsChallengeMode()) return false;
    const UnlockKind r = Result();
    return (r == UnlockKind::UnlockChapter && IsChapterUnlockJumpOn()) || r == UnlockKind::AllFinish;
}

void StageFlowController::ReturnToStageView(LoadResult result) {
    auto message = std::make_shared<UnlockEventData>(Result(), result);
    if (GameModeSwitch* s = GameModeSwitch::Get()) {
        s->SwitchGameToStageView(message);
        return;
    }
    KPLog::LogWarning("no mode switch: the stage map cannot be shown");
}

// Can run again for the same panel: the listener is added on the first call, the picture is looked
// up on each. The listener reads endCallback_ at the press, so SetEndCallback may come after Init.
void UnlockSection::Init() {
    if (!bound_) {
        bound_ = true;
        engine::Node* b = node()->Find("Button");
        if (auto* button = b ? b->GetComponent<engine::Button>() : nullptr) {
            ++bindCount_;
            engine::Ref<UnlockSection> self(this);
            button->AddListener([self] {
                UnlockSection* u = self.get();
                if (u && u->endCallback_) u->endCallback_();
            });
        }
    }
    const int resId = StageDataManager::Instance().GetSectionBackgroundResId(-1);
    if (resId <= 0) return;
    engine::Node* bg = node()->Find("picture/BgMask/GameBackground");
    engine::Ref<engine::Image> image(bg ? bg->GetComponent<engine::Image>() : nullptr);
    // When the hook reports true the image is filled already and the full board is not loaded.
    if (auto& small = StageFlowController::Services().smallPicture;
        small && image.get() && small(resId, image.get()))
        return;
    // Boards ship as textures; the panel shows the whole picture.
    AssetsCache::Instance().GetAssets(
        resId,
        [image](engine::assets::AssetPtr asset) {
            engine::Image* i = image.get();
            // The answer may come after the panel is gone, and without an asset the old picture
            // stays.
            if (!i || !asset) return;
            if (auto s = std::dynamic_pointer_cast<engine::assets::SpriteAsset>(asset); s && s->sprite)
                i->sprite = s->sprite;
            else if (auto t = std::dynamic_pointer_cast<engine::assets::TextureAsset>(asset); t && t->texture)
                i->sprite = engine::Sprite::Whole(t->texture);
            else return;
            // Reached once a picture was set; an asset of another type returns above and keeps the
            // old tint.
            i->color = engine::Color::White();
        },
        false);
}

void UnlockSection::OnPlayUnlockSectionStart() {
    Log("OnSectionUnlockViewed", StageDataManager::Instance().NewestSectionId());
}

}  // namespace sol

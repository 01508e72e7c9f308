// Saves a PNG of every small popup under the build folder (ui_screenshots/) for a look by eye.
#include <filesystem>

#include "engine/assets/asset.h"
#include "engine/platform/atomic_file.h"
#include "engine/render/texture.h"
#include "engine/routines/routine.h"
#include "engine/ui/image.h"
#include "ui/loading_mgr.h"
#include "ui/toast_mgr.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

namespace fs = std::filesystem;

// The generated UI atlas, when the art has been built.
std::shared_ptr<engine::assets::SpriteAtlasAsset> LoadUiAtlas() {
    fs::path art = fs::path(SOL_BINARY_DIR) / "art";
    auto bytes = engine::platform::ReadFile(art / "ui_common.spriteatlas");
    // Without the built atlas the result is null, and the tests below skip themselves instead of
    // failing.
    if (!bytes) return nullptr;
    std::string why;
    // Decoding calls back for every texture the atlas names, and those names are resolved against
    // the art folder.
    auto asset = engine::assets::DecodeAsset(
        engine::assets::AssetType::Atlas, engine::assets::AssetType::Atlas, "ui_common",
        std::vector<uint8_t>(bytes->begin(), bytes->end()),
        [&](const std::string& f) { return engine::Texture::FromFile(art / f); }, &why);
    return engine::assets::As<engine::assets::SpriteAtlasAsset>(asset);
}

// Opens each popup over a plain backdrop, waits for a chosen moment of its animation and saves the
// frame. Only the saving itself is checked; how the picture looks is left to the person who opens
// it.
class UIPopupScreenshotTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        atlas_ = LoadUiAtlas();
        engine::prefab::PrefabContext ctx;
        // Holds its own reference to the atlas, so sprites can be resolved for as long as the view
        // manager keeps this context. A missing atlas or any other atlas name gives a null sprite.
        ctx.sprite = [atlas = atlas_](std::string_view a, std::string_view s) -> engine::SpritePtr {
            return atlas && a == "ui_common" ? atlas->GetSprite(s) : nullptr;
        };
        // Has to be in place before the first view is opened, because templates take their sprites
        // through it.
        vm().SetPrefabContext(ctx);
        // A table-like backdrop so the popups are seen over something.
        engine::Node* bg = engine::Node::Create("Backdrop", uiArea_);
        bg->rect().Stretch();
        bg->AddComponent<engine::Image>()->color = engine::Color::FromRGBA8(30, 110, 70);
        engine::Node* card = engine::Node::Create("Card", uiArea_);
        card->rect().sizeDelta = {300, 420};
        card->rect().anchoredPosition = {-300, 500};
        card->AddComponent<engine::Image>()->color = engine::Color::FromRGBA8(245, 245, 240);
        out_ = fs::path(SOL_BINARY_DIR) / "ui_screenshots";
        fs::create_directories(out_);
    }
    // An EXPECT, so one picture that cannot be saved is reported by name and the others are still
    // taken.
    void Shoot(const std::string& name) {
        EXPECT_TRUE(app_->SaveScreenshot((out_ / (name + ".png")).string())) << name;
    }
    std::shared_ptr<engine::assets::SpriteAtlasAsset> atlas_;
    fs::path out_;
};

TEST_F(UIPopupScreenshotTest, EachSmallPopup) {
    if (!atlas_) GTEST_SKIP() << "the UI atlas is not built";
    // A count-down of -1 keeps the box up until it is closed below, so the picture does not depend
    // on a timer.
    vm().Open("UIMessageBoxView", std::make_shared<sol::MessageBoxMsg>(
                                      102079, atlas_->GetSprite("btn_orange"), -1, nullptr, -1, nullptr));
    Seconds(1);
    Shoot("UIMessageBoxView");
    vm().Close("UIMessageBoxView");
    Seconds(1);

    vm().Open("UIGuidanceTipView");
    Seconds(1);
    Shoot("UIGuidanceTipView");
    vm().Close("UIGuidanceTipView");
    Seconds(1);

    // The tip is closed and opened again, which gives a second picture with the texts of the other
    // language. The language goes back to 40 afterwards for the pictures that follow.
    sol::LocalizationManager::Instance().SetLanguage(10);
    vm().Open("UIGuidanceTipView");
    Seconds(1);
    Shoot("UIGuidanceTipView_en");
    vm().Close("UIGuidanceTipView");
    Seconds(1);
    sol::LocalizationManager::Instance().SetLanguage(40);

    vm().Open("UIRecordBreakView");
    // Falls in the middle of the view's animation. The two seconds after the shot let it run out,
    // and the view then closes itself, so no Close follows.
    Seconds(0.8);
    Shoot("UIRecordBreakView");
    Seconds(2);

    vm().Open("UITransparentMaskView");
    Frames(2);
    Shoot("UITransparentMaskView");
    vm().Close("UITransparentMaskView");
    Frames(2);

    // Both windows are built by routines and need some frames before Open has anything to show.
    engine::Routines::Start(top_->ownerId(), sol::ToastMgr::Init());
    engine::Routines::Start(top_->ownerId(), sol::LoadingMgr::Init());
    Frames(3);
    sol::ToastMgr::Open("已解锁新的卡背");
    Seconds(1);
    Shoot("ToastWnd");
    // With the second before the shot this makes four, longer than the roughly three and a half a
    // toast stays, so it is gone before the loading window is pictured.
    Seconds(3);

    sol::LoadingMgr::Open();
    Seconds(0.3);
    Shoot("LoadingWnd");
    sol::LoadingMgr::Close();
}

TEST_F(UIPopupScreenshotTest, RatePromptAndTheQuestionnaireWait) {
    if (!atlas_) GTEST_SKIP() << "the UI atlas is not built";
    for (int language : {40, 10}) {
        // Keeps the pictures of the two languages apart; without it the second pass would use the
        // file names of the first.
        const std::string suffix = language == 10 ? "_en" : "";
        sol::LocalizationManager::Instance().SetLanguage(language);
        vm().Open("UIRateView", std::make_shared<sol::FromMsg>(sol::OpenFromPage::Game));
        Seconds(0.5);
        Shoot("UIRateView" + suffix);
        // Sets the animator's value directly instead of tapping a star. The view's star handler
        // does not run, so the prompt stays up for the picture.
        if (auto* a =
                vm().GetView("UIRateView")->node()->Find("Panel/Animator")->GetComponent<engine::Animator>())
            a->SetInteger("5Star", 4);
        Seconds(0.3);
        Shoot("UIRateView_4stars" + suffix);
        Seconds(1.5);
        vm().Open("UIInvestigationWaitView", std::make_shared<sol::SingleValueEventData>(1));
        Seconds(0.5);
        Shoot("UIInvestigationWaitView" + suffix);
        vm().Close("UIInvestigationWaitView");
        Seconds(0.5);
    }
}

}  // namespace
}  // namespace uitest

#include "core/player/player_level_manager.h"
#include "core/player/sqlite_connection_cache.h"
#include "core/player/user_data_db.h"
#include "core/services/config_values.h"
#include "core/game/game_session_data.h"

namespace uitest {
namespace {

// Answers two keys with fixed values and returns the caller's default for the rest, so the screens
// behave as they do with an empty configuration except for these two switches.
class LevelInWinPage : public sol::DefaultConfigValues {
public:
    int GetInt(std::string_view key, int d) const override { return key == "player_level_switch" ? 1 : d; }
    std::string GetString(std::string_view key, std::string_view d) const override {
        return key == "flycard_skip_type" ? "button" : std::string(d);
    }
};

TEST_F(UIPopupScreenshotTest, EachEndOfGameScreen) {
    if (!atlas_) GTEST_SKIP() << "the UI atlas is not built";
    // The database and its cached connections outlive a test, so both are dropped before Init and
    // again at the end. Otherwise rows from another test would show up in the pictures, or these
    // rows in another test.
    sol::UserDataDB::ResetForTests();
    sol::SqliteConnectionCache::ResetForTests();
    ASSERT_TRUE(sol::UserDataDB::Instance().Init("1.0.0"));
    sol::UserDataDB::Instance().AddRound({0, 1}, 1, 1, 620, 214, 97, "2026-12-30", 0);
    sol::CoreServices::SetConfig(std::make_shared<LevelInWinPage>());
    // Every level costs 100, whatever its number, so the gains below do not depend on the shipped
    // level table.
    sol::PlayerLevelManager::SetLevelExpSource([](int) { return 100; });
    // The row is read first so that its other columns are kept. It must be saved before Init,
    // which has to see the new level and experience, and only then is the gain applied.
    auto player = [](int level, int exp, int gain) {
        sol::PlayerModel row = sol::UserDataDB::Instance().GetPlayer();
        row.level = level;
        row.exp = exp;
        sol::UserDataDB::Instance().SavePlayer(row);
        sol::PlayerLevelManager::Instance().Init();
        sol::PlayerLevelManager::Instance().GainExperience(gain);
    };
    // The moment of the shot is counted in seconds from Open. View and file name are separate
    // because one view is pictured at two moments.
    auto shootView = [&](const char* view, double at, const char* name) {
        vm().Open(view);
        Seconds(at);
        Shoot(name);
        vm().Close(view);
        Seconds(1);
    };
    // Puts the player back before each of these views, since the gain has already changed the row.
    // 60 + 70 = 130 passes the 100 a level costs, so a level-up is there to be shown.
    player(3, 60, 70);
    // The early shot catches the page while it is still animating; the one after five seconds
    // shows it at rest.
    shootView("UIWinningPage", 1.15, "UIWinningPage_ring");
    player(3, 60, 70);
    shootView("UIWinningPage", 5, "UIWinningPage");
    player(3, 60, 70);
    shootView("UIUpgradeView", 1.4, "UIUpgradeView");
    shootView("UIFailView", 1, "UIFailView");
    shootView("UICheckNewDealView", 1, "UICheckNewDealView");
    shootView("UINewGameView", 1, "UINewGameView");
    shootView("UIWinningDealView", 1, "UIWinningDealView");
    // The skip view belongs to the finish animation, so that play state is set before it opens.
    sol::GameSessionData::Instance().SetPlayState(sol::GamePlayState::FINISH_ANIMATION);
    shootView("UIFlyAnimSkipView", 1, "UIFlyAnimSkipView_button");
    // Removes the fixed cost again, because the source is static and would stay in force for later
    // tests.
    sol::PlayerLevelManager::SetLevelExpSource(nullptr);
    sol::UserDataDB::ResetForTests();
    sol::SqliteConnectionCache::ResetForTests();
}

}  // namespace
}  // namespace uitest

/*
 * Connects the app's modules to one another: RegisterModules fills the launcher's module slots and
 * the service structs of the table, theme and stage code with functions, which run later when
 * their owners call them. BuildFirstScreen makes the canvases, the splash and the launcher
 * component. The functions look up nodes and managers when they run, because these may not exist
 * at registration. A flag in the process state makes registration happen once, until ResetForTests
 * clears it together with the slots.
 */
#include "app/app_wiring.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "analytics/ads/ads_module.h"
#include "analytics/analytics_module.h"
#include "analytics/record/record_pipeline.h"
#include "app/persistence_hooks.h"
#include "app/settings_wiring.h"
#include "config/quillon/config_tables.h"
#include "config/debug/quillon_debug_panel.h"
#include "config/quillon/kp_quillon.h"
#include "core/deal/strategy/deal_strategy_registry.h"
#include "core/player/player_data_module.h"
#include "core/player/solitaire_game_table_info.h"
#include "core/player/user_data_db.h"
#include "core/services/quillon_config_values.h"
#include "effects/audio_manager.h"
#include "effects/effect_assets.h"
#include "effects/effect_preview_panel.h"
#include "effects/impact_manager.h"
#include "effects/impact_table_effects.h"
#include "effects/win_anim_list_mgr.h"
#include "effects/win_anim_mgr.h"
#include "effects/win_anim_picker.h"
#include "engine/core/process_state.h"
#include "engine/input/input.h"
#include "engine/routines/timers.h"
#include "engine/scene/node.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/platform/paths.h"
#include "engine/platform/settings.h"
#include "foundation/app_cnf/kp_app_cnf_manager.h"
#include "foundation/download/kp_download_manager.h"
#include "foundation/game/auto_fit_splash.h"
#include "foundation/launcher/solitaire_launcher.h"
#include "foundation/lifecycle/kpf_session_mgr.h"
#include "foundation/lifecycle/loom.h"
#include "foundation/log/kp_log.h"
#include "foundation/network_time/network_time_helper.h"
#include "foundation/network_time/network_time_panel.h"
#include "foundation/singleton_obj.h"
#include "resources/assets_cache.h"
#include "resources/game_theme_manager.h"
#include "resources/pre_load_assets_manager.h"
#include "resources/resources_manager.h"
#include "resources/sprite_atlas_loader.h"
#include "resources/theme_selection_helper.h"
#include "resources/update_mgr.h"
#include "rewards/activity_mgr.h"
#include "rewards/background_gift_manager.h"
#include "rewards/engagement_views.h"
#include "rewards/login_reward_manager.h"
#include "rewards/rewards_module.h"
#include "rewards/rewards_registration.h"
#include "rewards/sign_in_reward_manager.h"
#include "rewards/sign_in_view.h"
#include "rewards/startup_popup_sequencer.h"
#include "table/modes/game_mode_prefs.h"
#include "table/modes/game_mode_switch.h"
#include "table/modes/main_area_controller.h"
#include "core/player/player_level_manager.h"
#include "table/modes/stage_data_manager.h"
#include "table/modes/stage_flow_controller.h"
#include "table/modes/stage_map_view.h"
#include "table/modes/stage_win_views.h"
#include "table/modes/stage_progress_source.h"
#include "table/auto_complete_controller.h"
#include "table/game_area_exit_monitor.h"
#include "table/hint_area_controller.h"
#include "table/game_area_controller.h"
#include "table/game_front_ui.h"
#include "table/table_layout.h"
#include "table/table_scene.h"
#include "ui/loading_mgr.h"
#include "ui/table_prompt_queue.h"
#include "ui/localization/localization_manager.h"
#include "ui/toast_mgr.h"
#include "ui/ui_registration.h"
#include "ui/ui_hooks.h"
#include "ui/ui_startup.h"
#include "ui/ui_view_manager.h"
#include "ui/views/ui_winning_deal_view.h"
#include "ui/views/ui_theme_views.h"

namespace sol {
namespace {

// Owner of the configuration service's delayed actions (lives for the whole run).
const int kQuillonTimerOwner = 0;

// A node that fills its parent, or a root node when the parent is null.
engine::Node* Stretched(const char* name, engine::Node* parent) {
    engine::Node* n = engine::Node::Create(name, parent);
    n->rect().Stretch();
    return n;
}

// Everything the service needs (scheduler, row types, address) is set before Initialize, which
// takes over finish as its last argument. The launcher calls this through the remoteConfig slot.
void StartConfigService(const std::vector<std::string>& names, std::function<void()> finish) {
    KPQuillon::SetDelayScheduler([](int ms, KPQuillon::Action action) {
        // A delay of zero or less runs the action at once, inside the caller's call, and not on a
        // later frame.
        if (ms <= 0) {
            action();
            return;
        }
        // Milliseconds become seconds, 1500 giving 1.5. Unscaled time keeps the delay independent
        // of the game's time scale.
        engine::Timers::After(&kQuillonTimerOwner, ms / 1000.0, std::move(action),
                              engine::TimeKind::Unscaled);
    });
    // Keeps the tables asked for, in the order of names. A name without a known row type costs a
    // warning and is left out; the others still load.
    CsvModelTypeMap map;
    const CsvModelTypeMap& known = DefaultConfigTables();
    for (const std::string& name : names) {
        auto it = std::find_if(known.begin(), known.end(), [&](const auto& e) { return e.first == name; });
        if (it != known.end()) map.push_back(*it);
        else KPLog::LogWarning("no row type for the configuration table " + name);
    }
    KPQuillon::SetCsvModelTypeMapper(map);
    KPQuillon::SetRemoteConfigUrl(KPAppCnfManager::GetInstance().Remote_Config_Url().value_or(""));
    KPQuillon::Initialize(std::move(finish));
}

// Maps the launcher's area names to the code that builds them. UIArea and MoveHintArea start as
// empty nodes; UIAreaRefresh later makes the first the root of the views. An unknown name gives
// null.
engine::Node* LoadArea(const std::string& resource, engine::Node* canvas) {
    if (resource == "ui/GameArea") return TableScene::Build(canvas);
    if (resource == "ui/MainArea") return MainAreaController::BuildMainArea(canvas);
    if (resource == "ui/UIArea") return Stretched("UIArea", canvas);
    if (resource == "ui/MoveHintArea") return Stretched("MoveHintArea", canvas);
    return nullptr;
}

// The views' particles (the stage win pages) draw from the effects' atlas as the effects do.
engine::Routine LoadEffectSpritesForViews() {
    // The result and the answer flag live on the heap, shared by this routine and the callback, so
    // neither depends on the other still being there.
    auto atlas = std::make_shared<std::shared_ptr<engine::assets::SpriteAtlasAsset>>();
    auto answered = std::make_shared<bool>(false);
    AssetsCache::Instance().GetAssetsOfType(
        EffectAssets::FxAtlasResId, engine::assets::AssetType::Object,
        [atlas, answered](engine::assets::AssetPtr a) {
            *atlas = engine::assets::As<engine::assets::SpriteAtlasAsset>(a);
            *answered = true;
        },
        true);
    while (!*answered) co_await engine::NextFrame{};
    if (!*atlas) {
        KPLog::Log("no effects atlas for the views; their particles draw as plain squares");
        co_return;
    }
    engine::prefab::PrefabContext ctx = UIViewManager::Instance().prefabContext();
    // Wraps the sprite lookup that is in place now: the name "fx" goes to the effects atlas, other
    // names to the earlier lookup. A lookup installed after this one would take "fx" away again.
    ctx.sprite = [fx = *atlas, ui = ctx.sprite](std::string_view name,
                                                std::string_view sprite) -> engine::SpritePtr {
        if (name == "fx") return fx->GetSprite(sprite);
        return ui ? ui(name, sprite) : nullptr;
    };
    UIViewManager::Instance().SetPrefabContext(std::move(ctx));
}

// The root is set before anything loads. The effects atlas comes after the UI sprites because its
// step builds on the sprite lookup it finds.
engine::Routine UIAreaRefresh(engine::Node* ui) {
    UIViewManager::Instance().SetUIRoot(ui);
    co_await LoadUISprites();
    co_await LoadEffectSpritesForViews();
    co_await engine::NextFrame{};
}

// Runs the work other threads hand to the main thread, once a frame, for the whole run.
class LoomPump : public engine::Component {
public:
    void Update() override { Loom::Update(); }
};

// Reuses the controller when the area already has one, so a repeated refresh does not add a
// second.
engine::Routine MainAreaRefresh(engine::Node* mainArea) {
    auto* c = mainArea->GetComponent<MainAreaController>();
    if (!c) c = mainArea->AddComponent<MainAreaController>();
    co_await c->Refresh();
}

// The splash picture: table felt, lighter in the middle. Made here because the splash shows before
// any bundle is open; small (the design canvas's shape, a twelfth of its size) because it is made
// before the first frame. A smooth gradient scales up without showing its pixels; grain would not.
engine::SpritePtr SplashPicture() {
    constexpr int kW = 108, kH = 192;
    std::vector<uint8_t> rgba(static_cast<size_t>(kW) * kH * 4);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // Distances from a point in the middle of the width and at 0.42 of the height,
            // measured in half widths and half heights. The factor 0.8 below stretches the light
            // sideways.
            const float dx = (x - kW * 0.5f) / (kW * 0.5f), dy = (y - kH * 0.42f) / (kH * 0.5f);
            // Capped at 1 so that light stays between 0 and 1. The first pixel has dx -1 and dy
            // -0.84, which gives about 1.23 and so 1: light 0.
            const float t = std::min(1.0f, std::sqrt(dx * dx * 0.8f + dy * dy));
            const float light = 1.0f - t * t;
            uint8_t* px = &rgba[(static_cast<size_t>(y) * kW + x) * 4];
            // Light 0 gives the dark felt (10, 60, 30) and light 1 gives (36, 126, 64), so the
            // sums stay within a byte.
            px[0] = static_cast<uint8_t>(10 + 26 * light);
            px[1] = static_cast<uint8_t>(60 + 66 * light);
            px[2] = static_cast<uint8_t>(30 + 34 * light);
            px[3] = 255;
        }
    }
    return engine::Sprite::Whole(engine::Texture::FromRGBA(kW, kH, rgba.data(), "splash"), "splash");
}

// Builds the splash under the launcher's node and leaves the launcher a callback that moves the
// bar. The nodes are made in code because no prefab can be loaded yet.
void BuildSplash(engine::Node* parent, SolitaireLauncher* launcher) {
    using namespace engine;
    Node* splash = Stretched("Splash", parent);
    // A plain felt colour behind the picture, for any part of the screen the picture does not
    // cover.
    splash->AddComponent<Image>()->color = Color::FromRGBA8(16, 84, 40);
    Node* picture = Node::Create("Picture", splash);
    auto* pictureImage = picture->AddComponent<Image>();
    pictureImage->sprite = SplashPicture();
    pictureImage->color = Color::White();
    Node* title = Node::Create("Title", splash);
    // Anchored across the whole width at half height, so sizeDelta.x is a margin: the title is 80
    // units narrower than the splash.
    title->rect().anchorMin = {0, 0.5f};
    title->rect().anchorMax = {1, 0.5f};
    title->rect().sizeDelta = {-80, 240};
    title->rect().anchoredPosition = {0, 240};
    auto* text = title->AddComponent<Text>();
    text->text = "Solitaire <size=64><color=#ffe08a>纸牌</color></size>";
    text->settings.fontSize = 110;
    text->settings.bold = true;
    text->settings.alignH = TextAlignH::Center;
    text->settings.alignV = TextAlignV::Middle;

    // The bar and its percentage, kept at their place on the picture by the fit.
    Node* progress = Node::Create("Progress", splash);
    progress->rect().anchorMin = progress->rect().anchorMax = {0.5f, 0.5f};
    progress->rect().sizeDelta = {900, 160};
    progress->rect().anchoredPosition = {0, -230};
    constexpr float kBarWidth = 900;
    Node* track = Node::Create("Track", progress);
    track->rect().anchorMin = track->rect().anchorMax = {0.5f, 0.5f};
    track->rect().sizeDelta = {kBarWidth, 36};
    track->rect().anchoredPosition = {0, 30};
    track->AddComponent<Image>()->color = Color::FromRGBA8(0, 0, 0, 90);
    Node* bar = Node::Create("Bar", track);
    // Anchored to the track's left edge with the pivot there too, so a growing width extends the
    // bar to the right. Its height follows the track, and it starts with width 0.
    bar->rect().anchorMin = {0, 0};
    bar->rect().anchorMax = {0, 1};
    bar->rect().pivot = {0, 0.5f};
    bar->rect().sizeDelta = {0, 0};
    bar->AddComponent<Image>()->color = Color::FromRGBA8(255, 224, 138);
    Node* label = Node::Create("Percent", progress);
    label->rect().anchorMin = label->rect().anchorMax = {0.5f, 0.5f};
    label->rect().sizeDelta = {600, 80};
    label->rect().anchoredPosition = {0, -60};
    auto* percent = label->AddComponent<Text>();
    percent->text = "0%";
    percent->settings.fontSize = 48;
    percent->settings.alignH = TextAlignH::Center;

    // The fit gets the splash, the picture and the progress node, so the bar moves with the
    // picture on screens of another shape than the design size.
    auto* fit = splash->AddComponent<AutoFitSplash>();
    fit->canvasRT = splash;
    fit->img = pictureImage;
    fit->imgRT = picture;
    fit->progressRT = progress;
    fit->referenceResolution = {Scene::kDesignWidth, Scene::kDesignHeight};

    // The launcher keeps the callback, which may outlast the splash; the Refs let it notice that
    // the bar or the text is gone.
    Ref<Node> barRef(bar);
    Ref<Text> percentRef(percent);
    // Progress may go down between the jobs' reports; the bar shows the furthest reached.
    auto shown = std::make_shared<int>(0);
    launcher->OnLaunchProgress = [barRef, percentRef, shown, kBarWidth](int value) {
        *shown = std::max(*shown, value);
        // The value is a percentage: 40 gives a width of 360 out of 900.
        if (Node* b = barRef.get())
            b->rect().sizeDelta = {kBarWidth * static_cast<float>(*shown) / 100.0f, 0};
        if (Text* t = percentRef.get()) t->text = std::to_string(*shown) + "%";
    };
}

struct WiringState {
    bool registered = false;
};

// Kept in the process state and not in a plain static, so a process reset brings back a fresh
// flag.
WiringState& Wiring() { return engine::ProcessState::Get<WiringState>(); }

// The page's entering event may come while the splash still covers it: the first popup waits
// for the page to be on screen.
engine::Routine ShowFirstPopupOnMainPage() {
    co_await engine::WaitUntil([] { return AppWiring::IsMainPageShown(); });
    StartupPopupSequencer::Instance().ShowNextPopup();
}

// Gives the sign-in reward two ways to update an open table. Both look the table up when called
// and do nothing without one, as when a reward is taken on the main page.
void InstallSignInSources() {
    auto& s = SignInRewardManager::Sources();
    s.refreshPropCounts = [] {
        GameAreaController* table = SettingsWiring::Table();
        if (GameFrontUI* front = table ? table->FrontUiController() : nullptr) {
            front->RefreshMagicBondCount();
            front->RefreshShufflePropCount();
        }
    };
    s.refreshTableLook = [] {
        if (GameAreaController* table = SettingsWiring::Table()) table->ResetCardAndBgAppearance(true);
    };
}

// The section cards' small pictures until the theme manager hands them out: the packaged
// thumbnail atlas, one picture per board in the boards' order.
constexpr int kSmallBoardAtlasResId = 91000;
// The thumbnails are numbered from 0 and the boards from here: board 13005 uses the picture
// "small_bg_4".
constexpr int kFirstBoardResId = 13001;
// Holds the atlas for as long as section cards may ask for pictures. Null before the load has
// answered and after a failed one.
std::shared_ptr<engine::assets::SpriteAtlasAsset> g_smallBoards;

// Does nothing once the atlas is there. After a failure the pointer is still null, so another call
// tries again.
void LoadSmallBoardPictures() {
    if (g_smallBoards) return;
    AssetsCache::Instance().GetAssets(
        kSmallBoardAtlasResId,
        [](engine::assets::AssetPtr asset) {
            g_smallBoards = std::dynamic_pointer_cast<engine::assets::SpriteAtlasAsset>(asset);
            if (!g_smallBoards)
                KPLog::LogWarning("small board pictures did not load; section cards stay plain");
        },
        true);
}

// False leaves the image untouched, which tells the caller that there is no picture: atlas not
// loaded, no image given, or no thumbnail for this board.
bool SmallBoardPicture(int resId, engine::Image* image) {
    if (!g_smallBoards || !image) return false;
    engine::SpritePtr sprite =
        g_smallBoards->GetSprite("small_bg_" + std::to_string(resId - kFirstBoardResId));
    if (!sprite) return false;
    image->sprite = sprite;
    return true;
}

engine::Node* MainCanvas() {
    return engine::Scene::Instance().FindWithTag(SolitaireLauncher::kMainCanvasTag);
}

// Every section the player has reached owns its board. A section opened without its item (a
// chapter added after all were finished, data of an older build) would otherwise keep the player
// out of the challenge with the board-missing toast: its item is granted now.
void GrantReachedSectionBoards() {
    StageDataManager& stages = StageDataManager::Instance();
    const StageProgressId newest = stages.GetNewestPosition();
    // Collects the sections in table order up to and including the newest position. With sections
    // 1 to 3 in chapter 1, 4 and 5 in chapter 2, and the newest at chapter 2, section 4, it holds
    // 1 to 4.
    std::vector<const SectionData*> reached;
    bool found = false;
    for (const ChapterData& chapter : stages.GetChapterList()) {
        for (const SectionData& section : chapter.sections) {
            reached.push_back(&section);
            // Chapter and section must both match. The inner break leaves one chapter; the test
            // after it ends the outer loop too.
            found = chapter.id == newest.chapterId && section.id == newest.sectionId;
            if (found) break;
        }
        if (found) break;
    }
    if (!found) return;  // a position the tables do not hold: nothing is known to be reached
    bool granted = false;
    for (const SectionData* section : reached) {
        const int board = stages.GetSectionBackgroundResId(section->id);
        const auto unlock = UserDataDB::Instance().GetUnlock(board);
        // Skips sections without a board (id 0 or less) and boards already unlocked, which is
        // Status 1. A record with another status is granted like a missing one.
        if (board <= 0 || (unlock && unlock->Status == 1)) continue;
        KPLog::LogWarning("section " + std::to_string(section->id) + " was reached without its board " +
                          std::to_string(board) + "; its item " + std::to_string(section->bgItemId) +
                          " is granted");
        InitialItemsGranter::GrantItem(section->bgItemId, 1);
        granted = true;
    }
    // The theme manager may have chosen its stage background before the grant, so it is told the
    // current section's board again. Without a grant nothing changed and this is skipped.
    if (GameThemeManager* themes = GameThemeManager::Instance(); themes && granted)
        themes->InitStageBackground(stages.GetSectionBackgroundResId(stages.CurrentSectionId()));
}

// Ends at once when there is no view or the view has no UIStageView; otherwise it lasts as long as
// the view's own refresh.
engine::Routine RefreshStageView(engine::Node* view, UIMessagePtr message) {
    auto* map = view ? view->GetComponent<UIStageView>() : nullptr;
    if (map) co_await map->Refresh(std::move(message));
}

}  // namespace

void AppWiring::RegisterModules() {
    // What the modules below start (the record pipeline, the debug panels, the pause hook) ends in
    // each process reset, with the module slots.
    static const engine::ProcessState::Kept kept("sol::AppWiring", [] { ResetForTests(); });
    // A second call returns here, so the modules are not installed twice. The flag is set before
    // the work starts.
    if (Wiring().registered) return;
    Wiring().registered = true;
    RegisterUIServices();
    SettingsWiring::Install();
    RegisterStageComponents();
    RegisterStageWinViews();
    RegisterRewards();
    RegisterEngagementViews();
    RegisterSignInViews();
    RegisterConfigServiceSources();
    RegisterDealStrategies();
    RewardsModule::Install();

    // From here on functions are mostly stored and not run. The launcher decides when, so a lambda
    // must not count on anything that exists only now.
    auto& m = SolitaireLauncher::Modules();
    m.remoteConfig = StartConfigService;
    m.recordPipeline = RecordPipeline::Start;
    m.libManagers = [](engine::Node* holder) {
        // The player data listen before the cold start, so the launch counts as a session.
        PlayerDataModule::Install();
        KPFSessionMgr::Instance().Init();
        PersistenceHooks::Install();
        // Before any download starts: what a killed run left half-written goes.
        KPDownloadManager::SweepPartFiles(engine::platform::DataDir());
        // These three live on the holder the launcher passes in. The resources manager is
        // initialised as soon as it is made.
        SingletonObj::CreateIns<KPDownloadManager>(holder);
        SingletonObj::CreateIns<ResourcesManager>(holder)->Init();
        SingletonObj::CreateIns<SpriteAtlasLoader>(holder);
    };
    m.loadArea = LoadArea;
    m.uiAreaRefresh = UIAreaRefresh;
    m.createModeSwitch = [](engine::Node* canvas) { SingletonObj::CreateIns<GameModeSwitch>(canvas); };
    m.loadingInit = [] { return LoadingMgr::Init(); };
    m.toastInit = [] { return ToastMgr::Init(); };
    m.setLanguage = [] { LocalizationManager::Instance().SetLanguageFromSystem(); };
    // A step has a name, a plain function and a function that returns a routine; one of the two is
    // left empty. The steps here are of the plain kind.
    m.refreshGameData = {{"UserDataDB.Init", [] { PlayerDataModule::RefreshGameData(); }, {}},
                         {"ItemInventory.ReloadItems", [] { RewardsModule::RefreshGameData(); }, {}}};
    // The event channels and the catalogue: after the game-data steps, which it extends.
    AnalyticsModule::Install();
    AdsModule::Install();
    m.refreshAds = AdsModule::RefreshAdsSteps();
    // The rewards' clock: the time server is asked here, off the main thread, so its answer is
    // likely in when the day is first dated.
    m.refreshGameModule[0] = {{"ImpactManager.InitAllImpactManager",
                               [] {
                                   engine::Node* gameObj =
                                       engine::Scene::Instance().FindWithTag(SolitaireLauncher::kGameObjTag);
                                   ImpactManager::Instance().InitAllImpactManager(gameObj);
                                   ImpactTableEffects::Install();
                               },
                               {}}};
    // The activities read the win count and the unlock switch themselves: the gift and theme
    // managers come later.
    m.refreshGameModule[2] = {{"ActivityMgr.Init", [] { ActivityMgr::Instance().Init(); }, {}}};
    m.refreshGameModule[3] = {
        {"NetworkTime", [] { NetworkTimeHelper::Now(); }, {}},
        {"LoginRewardManager.Init", [] { LoginRewardManager::GetInstance().Init(); }, {}},
        {"SignInRewardManager.Init", [] { SignInRewardManager::Instance().Init(); }, {}}};
    m.refreshGameModule[5] = {{"BackgroundGiftManager.Init",
                               [] {
                                   engine::Node* gameObj =
                                       engine::Scene::Instance().FindWithTag(SolitaireLauncher::kGameObjTag);
                                   SingletonObj::CreateIns<BackgroundGiftManager>(gameObj)->Init();
                               },
                               {}}};
    // The themes read what the player owns: after the starting items (the starter themes and the
    // defaults) are granted, so a new player's first start finds them.
    m.refreshGameModule[6] = {
        {"PlayerDataModule.RefreshModules", [] { PlayerDataModule::RefreshModules(); }, {}},
        {"WinAnimListMgr.InitNewWinAnimSysFlag", [] { WinAnimListMgr::InitNewWinAnimSysFlag(); }, {}},
        {"TablePromptQueue.Init", [] { TablePromptQueue::Instance().Init(); }, {}},
        {"GameThemeManager.Init", {}, [] {
             engine::Node* gameObj = engine::Scene::Instance().FindWithTag(SolitaireLauncher::kGameObjTag);
             return SingletonObj::CreateIns<GameThemeManager>(gameObj)->Init();
         }}};
    m.refreshGameModule[7] = {
        {"QuillonDebugPanel",
         [] {
             // The switch is read when the step runs, not at registration, so the configuration in
             // force at that time decides.
             if (KPAppCnfManager::GetInstance().Runtime_Debug()) QuillonDebugPanel::Install();
         },
         {}},
        {"StageDataManager.Init",
         [] {
             // Init comes first, because the grant walks the chapter list and asks for the newest
             // position. The position source is installed once the data behind it are in.
             StageDataManager::Instance().Init();
             GrantReachedSectionBoards();
             StageDataManager::InstallPositionSource();
             LoadSmallBoardPictures();
             PlayerLevelManager::SetLevelExpSource([](int level) -> std::optional<int> {
                 const int exp = LevelConfigLookup::GetLevelExp(level);
                 // The lookup reports an unknown level with a negative number; the level manager
                 // expects an empty optional instead. An experience value of 0 is passed on as a
                 // real one.
                 if (exp < 0) return std::nullopt;
                 return exp;
             });
             StageDataProgress::Install();
         },
         {}},
        {"StartupPopupSequencer.Init", [] { StartupPopupSequencer::Instance().Init(); }, {}},
        {"NetworkTimePanel",
         [] {
             if (KPAppCnfManager::GetInstance().Runtime_Debug()) NetworkTimePanel::Install();
         },
         {}},
        {"EffectPreviewPanel",
         [] {
             if (KPAppCnfManager::GetInstance().Runtime_Debug()) EffectPreviewPanel::Install(MainCanvas);
         },
         {}},
        // The stage board of the main page, once the stage data are in.
        {"GameThemeManager.LoadLevelModeBoardTheme", {}, [] {
             return SingletonObj::CreateIns<GameThemeManager>()->LoadLevelModeBoardTheme();
         }}};
    // The thumbnails of the theme screens load behind.
    m.refreshGameModule[8] = {{"ThemeSelectionHelper.InitSmallBackgrounds",
                               [] { ThemeSelectionHelper::Instance().InitSmallBackgrounds(); },
                               {}}};
    m.refreshGameModule[10] = {{"UpdateMgr.Init",
                                [] {
                                    // Without the configuration value the default 0 applies and no
                                    // update manager is made. Values other than 1 count as off
                                    // too.
                                    if (KPQuillon::GameConfigIntValue("remote_res_switch", 0) != 1) return;
                                    engine::Node* gameObj =
                                        engine::Scene::Instance().FindWithTag(SolitaireLauncher::kGameObjTag);
                                    SingletonObj::CreateIns<UpdateMgr>(gameObj)->Init();
                                },
                                {}}};
    m.mainAreaRefresh = MainAreaRefresh;
    MainAreaController::Services().isPopupQueueEmpty = [] {
        return StartupPopupSequencer::Instance().IsQueueEmpty();
    };
    MainAreaController::Services().showNextPopup = [] {
        engine::Node* gameObj = engine::Scene::Instance().FindWithTag(SolitaireLauncher::kGameObjTag);
        // Runs as a routine owned by the game object, since it has to wait for the page. Without
        // that object nothing can own the wait, and the popup is asked for directly.
        if (gameObj) engine::Routines::Start(gameObj->ownerId(), ShowFirstPopupOnMainPage());
        else StartupPopupSequencer::Instance().ShowNextPopup();
    };
    UIHooks::Get().showNextStartupPopup = [] { StartupPopupSequencer::Instance().ShowNextPopup(); };
    InstallSignInSources();
    WinAnimPicker::SetSignInSourceHook([] { return SignInRewardManager::Instance().IsParticipating(); });
    MainAreaController::Services().levelModeBoard = [](engine::Image* bg) {
        GameThemeManager* themes = GameThemeManager::Instance();
        // No manager or no loaded picture gives null, and the image keeps its present look. With a
        // sprite the tint is set to white so the picture shows in its own colours.
        if (auto sprite = themes ? themes->GetLevelModeBoardTheme() : nullptr) {
            bg->sprite = sprite;
            bg->color = engine::Color::White();
        }
    };
    GameThemeManager::Services().playMode = [] {
        return static_cast<int>(GameModeState::Instance().PlayMode);
    };
    // The challenge table wears the current section's board, the main page the newest section's.
    GameThemeManager::Services().sectionBackgroundResId = [](int sectionId) {
        return StageDataManager::Instance().GetSectionBackgroundResId(sectionId);
    };
    GameThemeManager::Services().currentSectionId = [] {
        return StageDataManager::Instance().CurrentSectionId();
    };
    // The stage code names a board by its id and stays unaware of the themes. Without a theme
    // manager the change is dropped.
    StageDataManager::SetStageBackgroundSink([](int resId) {
        if (GameThemeManager* themes = GameThemeManager::Instance()) themes->InitStageBackground(resId);
    });
    StageFlowController::Services().loadLevelModeBoard = [] {
        GameThemeManager* themes = GameThemeManager::Instance();
        if (!themes) return;
        engine::Node* canvas = engine::Scene::Instance().FindWithTag(SolitaireLauncher::kMainCanvasTag);
        engine::Node* table = canvas ? canvas->Find("GameArea") : nullptr;
        // The routine belongs to the table when there is one and to the theme manager otherwise.
        engine::Routines::Start(table ? table->ownerId() : themes->ownerId(),
                                themes->LoadLevelModeBoardTheme());
    };
    StageFlowController::Services().loadingColor = [](int resId) {
        GameThemeManager* themes = GameThemeManager::Instance();
        // Without a theme manager the loading cover gets a muted green, so the caller has a colour
        // in any case.
        return themes ? themes->GetBackgroundDefaultColor(resId) : engine::Color::FromRGBA8(58, 96, 74);
    };
    // Copies the layout's rectangle field by field into the engine's type, so the theme views cut
    // their cards from the same places as the table.
    GetThemeViewServices().previewCardUv = [](int id) {
        const UvRect uv = TableLayout::GetPreviewCardUvRect(id);
        return engine::Rect{uv.x, uv.y, uv.width, uv.height};
    };
    GetThemeViewServices().frontCardUv = [](int id) {
        const UvRect uv = TableLayout::GetCardFrontUvRect(id);
        return engine::Rect{uv.x, uv.y, uv.width, uv.height};
    };

    StageFlowController::Services().smallPicture = SmallBoardPicture;

    // The mode switch calls these as it changes between the main page and the tables. They may run
    // many times, so what they attach has to allow for a node that is already equipped.
    auto& modes = GameModeSwitch::Services();
    modes.loadStageView = LoadStageView;
    modes.refreshStageView = RefreshStageView;
    modes.attachControllers = [](engine::Node* gameArea, engine::Node*) {
        // The table's own hint layer carries the ghost cards and the hint clock.
        if (engine::Node* hints = gameArea->Find("MoveHintArea");
            hints && !hints->GetComponent<HintAreaController>())
            hints->AddComponent<HintAreaController>();
        // Each component is looked for before it is added; a second one on the same table would do
        // its work twice.
        if (!gameArea->GetComponent<AutoCompleteController>())
            gameArea->AddComponent<AutoCompleteController>();
        if (!gameArea->GetComponent<GameAreaExitMonitor>()) gameArea->AddComponent<GameAreaExitMonitor>();
        WinAnimMgr::AttachTo(gameArea);
        ImpactTableEffects::AttachToTable(gameArea);
    };
    modes.onEnterGame = [] { ImpactManager::Instance().OnEnterGame(); };
    // The audio preload, then the login reward's (which has none).
    PreLoadAssetsManager::SetExtraPreloadSource([] {
        // CreateIns makes the audio manager if the preload list is asked for first. The order of
        // the combined list is the sound effects, then the reward entries.
        std::vector<PreloadEntry> list = SingletonObj::CreateIns<AudioManager>()->GetPreloadEffect();
        for (const PreloadEntry& e : LoginRewardManager::GetInstance().GetPreloadResId()) list.push_back(e);
        return list;
    });
    // The win animations' source in the logs: today's login reward while the player takes part.
    WinAnimPicker::SetLoginRewardSourceHook(
        [] { return LoginRewardManager::GetInstance().CanPlayerUseRewaredAnimation(); });
    // The deal information label for testers, over everything (debug builds only).
    modes.debugOverlays = [](engine::Node*) {
        engine::Node* top = engine::Scene::Instance().FindWithTag("TopCanvas");
        // The label is looked for by name, so entering a game again does not stack a second one.
        if (top && !top->Find("PlayerInfoText")) PlayerInfoText::AttachTo(top);
    };
    // The challenge table wears its section's board; a board that cannot load keeps the player out.
    modes.challengeBackgroundReady = [] {
        // True without a theme manager, because there is then no board to wait for. With one, a
        // missing board or one whose files are not downloaded gives false and refuses entry.
        GameThemeManager* themes = GameThemeManager::Instance();
        if (!themes) return true;
        BackgroundPtr board = themes->GetNewBackground();
        return board && UpdateMgr::IsRemoteResDownloaded(board->id);
    };
    modes.refreshBoard = [](std::function<void(bool)> done) {
        // done has to be called on every path, as the caller waits for it. Without a theme manager
        // it is called at once with true; otherwise the theme manager takes it over.
        GameThemeManager* themes = GameThemeManager::Instance();
        if (!themes) return done(true);
        themes->RefreshBoard(false, themes->GetNewBackground(), std::move(done));
    };
    modes.cacheResOnStartUp = [] {
        // Makes the preload manager on the game object and returns its start-up routine, which the
        // caller runs.
        engine::Node* gameObj = engine::Scene::Instance().FindWithTag(SolitaireLauncher::kGameObjTag);
        return SingletonObj::CreateIns<PreLoadAssetsManager>(gameObj)->CacheResOnStartUp();
    };
    modes.cacheResOnPlayingBegin = [] {
        // Uses GetIns, so nothing is preloaded here unless the start-up step has made the manager.
        if (auto* preload = SingletonObj::GetIns<PreLoadAssetsManager>()) preload->CacheResOnPlayingBegin();
    };
}

// Makes the nodes the launch needs and returns them; the slots from RegisterModules are used by
// the launcher made here. The pump is separate from the canvases and outlives scene changes, so
// work handed over by other threads still reaches the main thread.
FirstScreen AppWiring::BuildFirstScreen() {
    FirstScreen s;
    engine::Node* pump = engine::Node::Create("Loom", nullptr);
    pump->AddComponent<LoomPump>();
    engine::Scene::Instance().DontDestroyOnLoad(pump);
    s.mainCanvas = Stretched("MainCanvas", nullptr);
    // The tag is how the rest of the code finds this canvas, MainCanvas() above included; the top
    // canvas is found by its own tag in the same way.
    s.mainCanvas->SetTag(SolitaireLauncher::kMainCanvasTag);
    s.topCanvas = Stretched("TopCanvas", nullptr);
    s.topCanvas->SetTag("TopCanvas");
    s.launcherNode = Stretched("Launcher", nullptr);
    s.launcher = s.launcherNode->AddComponent<SolitaireLauncher>();
    BuildSplash(s.launcherNode, s.launcher);
    return s;
}

// The page counts as shown when MainArea is active, its controller has finished a refresh and the
// launcher's node, which carries the splash, is gone. The last part keeps popups from opening
// under the splash.
bool AppWiring::IsMainPageShown() {
    engine::Node* canvas = engine::Scene::Instance().FindWithTag(SolitaireLauncher::kMainCanvasTag);
    engine::Node* main = canvas ? canvas->Find("MainArea") : nullptr;
    if (!main || !main->activeInHierarchy()) return false;
    auto* c = main->GetComponent<MainAreaController>();
    return c && c->refreshed() && !engine::Scene::Instance().Find("Launcher");
}

// An address passed in wins over the stored setting. A refused one is treated by its origin: the
// passed one is an error with its reason in why, which may be null, while a refused setting does
// not stop the start.
bool AppWiring::UseServer(const std::string& url, std::string* why) {
    std::string chosen = url.empty() ? engine::Settings::Instance().GetString(kServerUrlSetting) : url;
    std::string reason;
    if (KPAppCnfManager::GetInstance().UseServer(chosen, &reason)) return true;
    if (!url.empty()) {
        if (why) *why = reason;
        return false;
    }
    // A stored address that no longer passes is dropped for this run; the game stays offline.
    KPLog::LogWarning(std::string("setting ") + kServerUrlSetting + " ignored: " + reason);
    return true;
}

// The page is tested first. While it is not shown, && stops there and the views are not asked to
// handle the key by this call.
bool AppWiring::BackKeyQuits() { return IsMainPageShown() && BackKeyReachesPage(); }

bool AppWiring::BackKeyReachesPage() {
    // The views are asked only in a frame where the key went down, because HandleBackKey may act
    // on it. True means that no view took the key.
    return engine::Input::GetKeyDown(engine::Key::Escape) && !UIViewManager::Instance().HandleBackKey();
}

// Runs in each process reset too, through the hook in RegisterModules. Clearing the flag lets the
// next RegisterModules fill the emptied slots again.
void AppWiring::ResetForTests() {
    Wiring().registered = false;
    SolitaireGameTableInfo::SetBannerShowTimeSource(nullptr);
    // Drops this side's hold on the atlas, so a later run loads it anew and does not draw from one
    // of the earlier run.
    g_smallBoards.reset();
    StageFlowController::ResetServicesForTests();
    QuillonDebugPanel::Uninstall();
    EffectPreviewPanel::RemoveForTests();
    PersistenceHooks::ResetForTests();
    RecordPipeline::ResetForTests();
    SolitaireLauncher::ResetModulesForTests();
    GameModeSwitch::ResetServicesForTests();
    MainAreaController::ResetServicesForTests();
    GameThemeManager::ResetServicesForTests();
    ThemeSelectionHelper::ResetForTests();
    GetThemeViewServices() = {};
}

}  // namespace sol

namespace sol {

void AppWiring::OpenEffectPreview(int tool) {
    // The panel's own preview, so the overlay's panel replays or closes it.
    EffectPreviewPanel::UseCanvas(MainCanvas);
    // Comes after UseCanvas, so the panel knows where to draw when the effect starts.
    EffectPreviewPanel::Play(tool);
}

}  // namespace sol

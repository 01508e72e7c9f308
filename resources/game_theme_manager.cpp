/*
 * Keeps the chosen card front, card back and board together with the pictures that draw them. Init
 * reads the stored choices, replaces unusable ones by defaults, waits a limited time for the first
 * pictures and then starts RefreshData for the lists. Later changes go through RefreshFront,
 * RefreshBack and RefreshBoard, which update ids, preferences and pictures together once the
 * assets have arrived. Play mode 1 has its own board beside the ordinary one, so the board queries
 * look at the mode first. Facts from the rest of the game come through the functions in S(), which
 * are tested for being set before each call.
 */
#include "resources/game_theme_manager.h"

#include <algorithm>
#include <random>

#include "engine/time/time.h"

#include "config/quillon/kp_quillon.h"
#include "core/player/user_data_db.h"
#include "core/player/user_behaviour_counters.h"
#include "core/prefs/game_prefs_store.h"
#include "engine/scene/node.h"
#include "foundation/game/string_parse_utils.h"
#include "foundation/log/kp_log.h"
#include "foundation/singleton_obj.h"
#include "foundation/time/kpf_time_utils.h"
#include "resources/assets_cache.h"
#include "resources/theme_selection_helper.h"
#include "resources/theme_usage_stats.h"
#include "resources/update_mgr.h"

namespace sol {
namespace {

using engine::assets::AssetPtr;
using engine::assets::AssetType;
constexpr int kRes = KPErrorDomain::KPErrorDomain_Res;
constexpr int kHandled = KPErrorDomain::HandledExeption;

// Built on first use, so it does not depend on the order in which static objects are constructed.
GameThemeServices& S() {
    static GameThemeServices s;
    return s;
}

bool Downloaded(int resId) { return UpdateMgr::IsRemoteResDownloaded(resId); }

int64_t NowMs() { return KPFTimeUtils::GetCurrentTimestamp().value; }

}  // namespace

const std::vector<int> GameThemeManager::cardIds = {0, 1, 2, 3};

// activityNum and isNew count towards equality, while resType does not. CheckNewValidTheme uses
// this comparison to decide whether a board is already listed.
bool BackgroundThemeInfo::operator==(const BackgroundThemeInfo& o) const {
    return id == o.id && picIndex == o.picIndex && resName == o.resName && resPath == o.resPath &&
           impactId == o.impactId && activityNum == o.activityNum && isNew == o.isNew &&
           bottomAtlasResId == o.bottomAtlasResId && smallAtlasResId == o.smallAtlasResId &&
           defaultWaitColor == o.defaultWaitColor && bgSite == o.bgSite;
}

std::string ThemeResPair::ToString() const {
    return "(" + std::to_string(id) + ", " + std::to_string(previewResId) + ")";
}

GameThemeServices& GameThemeManager::Services() { return S(); }
void GameThemeManager::ResetServicesForTests() { S() = {}; }
GameThemeManager* GameThemeManager::Instance() { return SingletonObj::GetIns<GameThemeManager>(); }

bool GameThemeManager::ThemeUnlockSwitch() {
    return KPQuillon::GameConfigBoolValue("background_newplayer_unlock_switch", false);
}
bool GameThemeManager::GetBackgroundStatus(int resId) { return GamePrefsStore::GetBackgroundStatus(resId); }
void GameThemeManager::SetBackgroundStatus(int resId, int status) {
    GamePrefsStore::SetBackgroundStatus(resId, status);
}

// Filled from constants instead of the table, so a board can be shown even when the table has no
// row for it or the player does not own it. Each call makes a new object.
BackgroundPtr GameThemeManager::GetDefaultBackground() {
    auto b = std::make_shared<BackgroundThemeInfo>();
    b->id = kDefaultBoard;
    b->picIndex = 0;
    b->resName = "background_1.png";
    b->resType = StaticBackground;
    b->resPath = "none";
    b->impactId = -1;
    b->bottomAtlasResId = kDefaultBottomAtlas;
    b->smallAtlasResId = kDefaultSmallAtlas;
    b->defaultWaitColor = "8|31|61";
    b->bgSite = defaultBgSite;
    return b;
}

// Loads through AssetsCache and asks it to keep the asset, so a later request for the same id is
// answered from memory. The callback can therefore run before this call returns; id 0 is answered
// with null in the same way.
void GameThemeManager::RequestTheme(int resId, AssetType type, std::function<void(AssetPtr)> cb) {
    if (resId == 0) {
        KPLog::LogFatal(kRes, "RequestTheme resid is 0");
        if (cb) cb(nullptr);
        return;
    }
    AssetsCache::Instance().GetAssetsOfType(resId, type, std::move(cb), true);
}

void GameThemeManager::RequestTheme(int resId, std::function<void(AssetPtr)> cb) {
    RequestTheme(resId, AssetType::Object, std::move(cb));
}

// Null when the asset is of another kind or is a sprite asset without a sprite; the Refresh
// methods treat that as a failed load.
engine::TexturePtr GameThemeManager::TextureOf(const AssetPtr& asset) {
    using namespace engine::assets;
    if (auto t = As<TextureAsset>(asset)) return t->texture;
    if (auto s = As<SpriteAsset>(asset)) return s->sprite ? s->sprite->texture : nullptr;
    if (auto a = As<SpriteAtlasAsset>(asset)) return a->texture;
    return nullptr;
}

// A plain texture is wrapped as one sprite covering the whole of it. An atlas gives null, since it
// holds no single sprite to choose.
engine::SpritePtr GameThemeManager::SpriteOf(const AssetPtr& asset) {
    using namespace engine::assets;
    if (auto s = As<SpriteAsset>(asset)) return s->sprite;
    if (auto t = As<TextureAsset>(asset))
        return t->texture ? engine::Sprite::Whole(t->texture, asset->name()) : nullptr;
    return nullptr;
}

// --- Queries ---

const BackgroundConfigModel* GameThemeManager::Row(int resId) const {
    // The first row with the id wins; an unknown id gives null, which callers must test.
    for (const auto& r : configRows)
        if (r.id == resId) return &r;
    return nullptr;
}

BackgroundPtr GameThemeManager::Build(const BackgroundConfigModel& row) const {
    auto b = std::make_shared<BackgroundThemeInfo>();
    b->id = row.id;
    b->picIndex = row.picIndex;
    b->resName = row.resName;
    b->resType = row.resType;
    b->resPath = row.resPath;
    b->impactId = row.impactId;
    // Without the service the number is 0, and then isNew below is false whatever status is
    // stored.
    b->activityNum = S().activityNum ? S().activityNum(row.id) : 0;
    b->isNew = b->activityNum >= 1 && GetBackgroundStatus(row.id);
    // For a board the two related ids are its bottom and small atlas; GetPokerFrontByResId reads
    // the first one of a front's row as the preview.
    b->bottomAtlasResId = row.relatedResId1;
    b->smallAtlasResId = row.relatedResId2;
    b->defaultWaitColor = row.defaultWaitColor;
    b->bgSite = row.bgSite;
    return b;
}

// Owned means an unlock record exists and its Status is 1; a missing record counts as not owned.
bool GameThemeManager::IsOwned(int resId) const {
    auto row = UserDataDB::Instance().GetUnlock(resId);
    return row && row->Status == 1;
}

std::vector<int> GameThemeManager::GetValidFrontIds() const {
    std::vector<int> ids;
    for (const auto& u : UserDataDB::Instance().GetUnlocksByType(PokeFront))
        if (u.Status == 1) ids.push_back(u.Id);
    return ids;
}

std::vector<int> GameThemeManager::GetValidBackIds() const {
    std::vector<int> ids;
    for (const auto& u : UserDataDB::Instance().GetUnlocksByType(PokeBack))
        if (u.Status == 1) ids.push_back(u.Id);
    return ids;
}

std::vector<BackgroundThemeInfo> GameThemeManager::GetValidBoardInfoList() const {
    std::vector<BackgroundThemeInfo> out;
    for (const auto& u : UserDataDB::Instance().GetUnlocksByType(PokeBackground)) {
        if (u.Status != 1) continue;
        // An owned board without a configuration row is left out, since there is nothing to build
        // it from.
        if (const auto* row = Row(u.Id)) out.push_back(*Build(*row));
    }
    return out;
}

// Null covers both an id without a row and a board the player does not own; the two cases are not
// told apart.
BackgroundPtr GameThemeManager::GetBackgroundByResId(int resId) const {
    const auto* row = Row(resId);
    if (!row || !IsOwned(resId)) return nullptr;
    return Build(*row);
}

FrontPtr GameThemeManager::GetPokerFrontByResId(int resId) const {
    const auto* row = Row(resId);
    if (!row || !IsOwned(resId)) return nullptr;
    auto p = std::make_shared<ThemeResPair>();
    p->id = row->id;
    p->previewResId = row->relatedResId1;
    return p;
}

int GameThemeManager::GetPicIndex(int resId) const {
    const auto* row = Row(resId);
    return row ? row->picIndex : -1;
}

// Checks the type as well as picIndex, so a row of another type with the same index is passed
// over. The first match wins, and -1 means none.
int GameThemeManager::GetSmallAtlasResIdByPicIndex(int picIndex) const {
    for (const auto& r : configRows)
        if (r.picIndex == picIndex && r.type == PokeBackground) return r.relatedResId2;
    return -1;
}

engine::Color GameThemeManager::GetBackgroundDefaultColor(int resId) const {
    const auto* row = Row(resId);
    return row ? StringParseUtils::ParseColor(row->defaultWaitColor) : engine::Color::White();
}

// An unset play mode service counts as not being in mode 1, so the ordinary board is used.
bool GameThemeManager::IsChapter() const { return S().playMode && S().playMode() == 1; }

BackgroundPtr GameThemeManager::GetCurrentBackground() const {
    return IsChapter() ? chapterBackground : currentBackground;
}
BackgroundPtr GameThemeManager::GetPreBackground() const {
    return IsChapter() ? preChapterBackground : preBackground;
}

// In mode 1 this is the board configured for the current section, which may differ from the one on
// show; it is null when that board is not owned. In other modes it is simply the current board.
BackgroundPtr GameThemeManager::GetNewBackground() const {
    if (!IsChapter()) return GetCurrentBackground();
    const int section = S().currentSectionId ? S().currentSectionId() : 0;
    const int resId = S().sectionBackgroundResId ? S().sectionBackgroundResId(section) : kDefaultBoard;
    return GetBackgroundByResId(resId);
}

engine::SpritePtr GameThemeManager::GetBoardTheme() const {
    const int mode = S().playMode ? S().playMode() : 0;
    // Modes 0 and 2 share the ordinary board; an unknown mode is logged and falls back to it as
    // well.
    if (mode == 0 || mode == 2) return boardSprite;
    if (mode == 1) return chapterBoardSprite;
    KPLog::LogFatal(kHandled, "用户模式错误: " + std::to_string(mode));
    return boardSprite;
}

bool GameThemeManager::IsSameBoardThemeByResId(int resId) const {
    auto b = GetCurrentBackground();
    return b && b->id == resId;
}

engine::SpritePtr GameThemeManager::GetBackgroundSpriteFromPool(int resId) const {
    for (const auto& e : spritePool)
        if (e.id == resId) return e.sprite;
    return nullptr;
}

// New entries go to the back, so the front holds the oldest. A full pool loses its older half
// before the search for a duplicate, and an id still present afterwards keeps its first sprite.
void GameThemeManager::AddSpritePool(int resId, engine::SpritePtr sprite) {
    if (!sprite) return;
    if (static_cast<int>(spritePool.size()) == kPoolCapacity) {
        spritePool.erase(spritePool.begin(), spritePool.begin() + kPoolCapacity / 2);
        // The sprites dropped here are released with their bundles once nothing holds them.
    }
    for (const auto& e : spritePool)
        if (e.id == resId) return;
    spritePool.push_back({resId, std::move(sprite)});
}

// Higher activityNum comes first, equal ones by ascending id. Ids 5, 3 and 9 with numbers 0, 0 and
// 2 come out as 9, 3, 5.
void GameThemeManager::SortBoards(std::vector<BackgroundThemeInfo>& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const BackgroundThemeInfo& a, const BackgroundThemeInfo& b) {
                         if (a.activityNum != b.activityNum) return a.activityNum > b.activityNum;
                         return a.id < b.id;
                     });
}

// Every owned front that can load is listed: the shipped fronts are the player's to choose.
void GameThemeManager::FilterFronts(std::vector<int>& ids) const {
    ids.erase(std::remove_if(ids.begin(), ids.end(), [](int id) { return !Downloaded(id); }), ids.end());
}

void GameThemeManager::Event(const std::string& name, const std::string& value) const {
    if (S().logEvent) S().logEvent(name, value);
    else KPLog::Log("theme event " + name + " " + value);
}

// --- Start-up ---

engine::Routine GameThemeManager::Init() {
    // Must come before the steps below: ownership lists of boards, Build and the front lookup all
    // read configRows and would find nothing.
    configRows = KPQuillon::GetTableList<BackgroundConfigModel>();
    co_await engine::NextFrame{};

    frontThemeId = GamePrefsStore::GetCardFrontTheme();
    backThemeId = GamePrefsStore::GetCardBackTheme();
    const int defaultBoard = KPQuillon::GameConfigIntValue("background_player_default", kDefaultBoard);
    // Preferences hold theme ids, while table rows and asset requests use resource ids, so values
    // are converted on the way in and on the way out.
    boardThemeId = GamePrefsStore::GetCardBoardTheme(ResIdToThemeId(defaultBoard));
    int frontResId = ThemeIdToResId(frontThemeId);
    backThemeResId = ThemeIdToResId(backThemeId);
    int boardResId = ThemeIdToResId(boardThemeId);

    const auto fronts = GetValidFrontIds();
    // A stored front must be both owned and downloaded. Otherwise the default is used and written
    // back, so the next start reads a usable choice.
    if (std::find(fronts.begin(), fronts.end(), frontResId) == fronts.end() || !Downloaded(frontResId)) {
        frontThemeId = ResIdToThemeId(kDefaultFront);
        GamePrefsStore::SetCardFrontTheme(frontThemeId);
        frontResId = kDefaultFront;
    }
    // Can still be null, as the default front also needs a row and an unlock record; the check
    // further down handles that.
    pokerFront = GetPokerFrontByResId(frontResId);

    const auto backs = GetValidBackIds();
    if (std::find(backs.begin(), backs.end(), backThemeResId) == backs.end() || !Downloaded(backThemeResId)) {
        backThemeResId = kDefaultBack;
        backThemeId = ResIdToThemeId(kDefaultBack);
        GamePrefsStore::SetCardBackTheme(backThemeId);
    }

    const auto boards = GetValidBoardInfoList();
    // The list already holds just owned boards with a row, so a match here also lets
    // GetBackgroundByResId find the board.
    const bool boardOk =
        Downloaded(boardResId) &&
        std::any_of(boards.begin(), boards.end(), [&](const auto& b) { return b.id == boardResId; });
    if (boardOk) {
        currentBackground = GetBackgroundByResId(boardResId);
    } else {
        boardThemeId = ResIdToThemeId(kDefaultBoard);
        GamePrefsStore::SetCardBoardTheme(boardThemeId);
        currentBackground = GetDefaultBackground();
    }
    if (!pokerFront) {
        KPLog::LogFatal(kRes, "pokerFront is null");
        // Made from constants, so it needs neither a table row nor ownership, and InitThemeRes
        // gets a front to request.
        pokerFront = std::make_shared<ThemeResPair>(ThemeResPair{kDefaultFront, kDefaultFrontPreview});
        frontThemeId = ResIdToThemeId(kDefaultFront);
        GamePrefsStore::SetCardFrontTheme(frontThemeId);
    }
    // InitThemeRes reads currentBackground without a test, so it must be set by the end of this
    // block.
    if (!currentBackground) {
        KPLog::LogFatal(kRes, "background is null");
        currentBackground = GetDefaultBackground();
        boardThemeId = ResIdToThemeId(kDefaultBoard);
        GamePrefsStore::SetCardBoardTheme(boardThemeId);
    }
    co_await engine::NextFrame{};

    co_await InitThemeRes();
    // Set even when some pictures are still missing after the time limit; those are applied when
    // they arrive.
    initDone = true;
    // Started as its own routine, so Init ends without waiting for the lists; isThemeDataLoaded
    // tells when they are complete.
    engine::Routines::Start(ownerId(), RefreshData());
}

engine::Routine GameThemeManager::InitThemeRes() {
    // On the heap because an answer may come after the time limit, when this routine and its
    // locals are gone.
    auto arrived = std::make_shared<int>(0);
    engine::Ref<GameThemeManager> self(this);
    // Wraps the step that stores one picture. Each answer is counted, a null one too, so a failed
    // load does not hold up the wait; the step itself runs only when the manager still exists and
    // an asset came.
    auto answer = [self, arrived](auto apply) {
        return [self, arrived, apply](AssetPtr a) {
            ++*arrived;
            if (GameThemeManager* m = self.get(); m && a) {
                apply(*m, a);
                m->Changed();
            }
        };
    };
    RequestTheme(pokerFront ? pokerFront->id : kDefaultFront,
                 answer([](GameThemeManager& m, const AssetPtr& a) {
                     if (auto t = TextureOf(a)) m.frontTexture = t;
                 }));
    RequestTheme(backThemeResId, answer([](GameThemeManager& m, const AssetPtr& a) {
                     if (auto t = TextureOf(a)) m.backTexture = t;
                 }));
    RequestTheme(currentBackground->id, AssetType::Sprite, answer([](GameThemeManager& m, const AssetPtr& a) {
                     if (auto s = SpriteOf(a)) m.boardSprite = s;
                 }));
    // One atlas supplies two sprites, and each is replaced only when the atlas has it, so a
    // missing name keeps the previous picture.
    RequestTheme(currentBackground->bottomAtlasResId, answer([](GameThemeManager& m, const AssetPtr& a) {
                     if (auto atlas = engine::assets::As<engine::assets::SpriteAtlasAsset>(a)) {
                         if (auto s = atlas->GetSprite(bottomBgName)) m.bottomBgSprite = s;
                         if (auto s = atlas->GetSprite(circleBgName)) m.buttonBgSprite = s;
                     }
                 }));
    RequestTheme(kDefaultBackgroundSprite, AssetType::Sprite,
                 answer([](GameThemeManager& m, const AssetPtr& a) {
                     if (auto s = SpriteOf(a)) m.defaultBackgroundSprite = s;
                 }));
    double elapsed = 0;
    // The 5 is the number of requests above and must change with them, here and in the warning
    // below. elapsed adds up the waits asked for, not measured time.
    while (*arrived < 5 && elapsed <= kPreloadLimitSeconds) {
        co_await engine::WaitSeconds{0.2};
        elapsed += 0.2;
    }
    if (*arrived < 5)
        KPLog::LogWarning("theme preload: " + std::to_string(5 - *arrived) +
                          " of 5 pictures not in after 5 s");
}

engine::Routine GameThemeManager::RefreshData() {
    // False while the lists are being rebuilt, since the front and back lists change at once and
    // the boards follow after several waits.
    isThemeDataLoaded = false;
    frontIdList = GetValidFrontIds();
    FilterFronts(frontIdList);
    backIdList = GetValidBackIds();
    // Walks from the end, so an erase shifts only entries that have been looked at already.
    for (int i = static_cast<int>(backIdList.size()) - 1; i >= 0; --i)
        if (!Downloaded(backIdList[static_cast<size_t>(i)])) backIdList.erase(backIdList.begin() + i);
    // Worked on as a local copy: boardList keeps its former content until the finished list is
    // moved in.
    std::vector<BackgroundThemeInfo> boards = GetValidBoardInfoList();
    for (int i = static_cast<int>(boards.size()) - 1; i >= 0; --i) {
        // The board's resource, not a bundle id: a board counts once its bundle can serve it.
        if (!Downloaded(boards[static_cast<size_t>(i)].id)) boards.erase(boards.begin() + i);
        // Spreads the download checks over time; 20 boards take at least 0.4 s.
        co_await engine::WaitSeconds{0.02};
    }
    SortBoards(boards);
    boardList = std::move(boards);
    isThemeDataLoaded = true;
}

engine::Routine GameThemeManager::CheckNewValidTheme() {
    frontIdList = GetValidFrontIds();
    FilterFronts(frontIdList);
    backIdList = GetValidBackIds();
    std::vector<BackgroundThemeInfo> candidates;
    // Collects owned boards not yet listed, so this routine adds to boardList and removes nothing
    // from it.
    for (auto& b : GetValidBoardInfoList())
        if (std::find(boardList.begin(), boardList.end(), b) == boardList.end())
            candidates.push_back(std::move(b));
    for (int i = static_cast<int>(candidates.size()) - 1; i >= 0; --i) {
        const auto& c = candidates[static_cast<size_t>(i)];
        // Searched a second time because the routine pauses between candidates, and the list may
        // have gained the board in the meantime.
        if (Downloaded(c.id) && std::find(boardList.begin(), boardList.end(), c) == boardList.end())
            boardList.push_back(c);
        co_await engine::WaitSeconds{0.02};
    }
    SortBoards(boardList);
    // Comes last, after the new boards have been added and sorted.
    ThemeSelectionHelper::Instance().SyncCurrentThemes();
}

engine::Routine GameThemeManager::LoadLevelModeBoardTheme() {
    int resId = S().sectionBackgroundResId ? S().sectionBackgroundResId(-1) : kDefaultBoard;
    // A board that cannot be served yet is replaced by the default one, so the request is not
    // refused for lack of a download.
    if (!Downloaded(resId)) resId = kDefaultBoard;
    engine::Ref<GameThemeManager> self(this);
    // Tells a failed load from one still under way: after a null answer the sprite stays empty,
    // and without the flag the loop would run to its limit.
    auto answeredFlag = std::make_shared<bool>(false);
    RequestTheme(resId, AssetType::Sprite, [self, answeredFlag](AssetPtr a) {
        *answeredFlag = true;
        if (GameThemeManager* m = self.get())
            if (auto s = SpriteOf(a)) m->levelModeBoardSprite = s;
    });
    double elapsed = 0;
    // Ends at once if a sprite is left from an earlier call; the new request still replaces it
    // when its answer comes.
    while (!levelModeBoardSprite && !*answeredFlag && elapsed < kLevelBoardLimitSeconds) {
        co_await engine::WaitSeconds{0.2};
        elapsed += 0.2;
    }
}

// --- Changes ---

void GameThemeManager::RefreshFront(FrontPtr pair, std::function<void()> callback) {
    if (!pair) {
        // A screen waits on this answer: no pair is a caller's fault, answered at once.
        KPLog::LogFatal(kRes, "RefreshFront no res: null");
        if (callback) callback();
        return;
    }
    // The front already in use is not loaded again, and the caller gets its answer at once.
    if (pokerFront && pair->id == pokerFront->id) {
        if (callback) callback();
        return;
    }
    engine::Ref<GameThemeManager> self(this);
    // Nothing is changed until the texture is there, so a failed load leaves the old front, its id
    // and its preference as they were.
    RequestTheme(pair->id, [self, pair, callback](AssetPtr a) {
        GameThemeManager* m = self.get();
        engine::TexturePtr tex = TextureOf(a);
        if (!m || !tex) {
            KPLog::LogFatal(kRes, "RefreshFront no res: " + pair->ToString());
        } else {
            m->frontTexture = tex;
            // The old pair must be saved before the next line overwrites it.
            m->prePokerFront = m->pokerFront;
            m->pokerFront = pair;
            m->frontThemeId = ResIdToThemeId(pair->id);
            GamePrefsStore::SetCardFrontTheme(m->frontThemeId);
            m->shouldResetBg = true;
            m->Changed();
            ThemeUsageStats::RecordChange(ThemeUsageStats::Front, pair->id, NowMs());
            m->Event("CardFrontChange", std::to_string(pair->id));
        }
        // Runs after success and failure alike and carries no result; a caller that needs one must
        // compare the current front.
        if (callback) callback();
    });
}

// Works like RefreshFront with a resource id instead of a pair. Id 0 needs no test here, since
// RequestTheme answers it with null and the callback still runs.
void GameThemeManager::RefreshBack(int resId, std::function<void()> callback) {
    if (resId == backThemeResId) {
        if (callback) callback();
        return;
    }
    engine::Ref<GameThemeManager> self(this);
    RequestTheme(resId, [self, resId, callback](AssetPtr a) {
        GameThemeManager* m = self.get();
        engine::TexturePtr tex = TextureOf(a);
        if (!m || !tex) {
            KPLog::LogFatal(kRes, "RefreshBack no res: " + std::to_string(resId));
        } else {
            m->backTexture = tex;
            // Keeps the id being replaced, so it has to be read before the next line.
            m->preCardBackThemeResId = m->backThemeResId;
            m->backThemeResId = resId;
            m->backThemeId = ResIdToThemeId(resId);
            GamePrefsStore::SetCardBackTheme(m->backThemeId);
            m->shouldResetBg = true;
            m->Changed();
            ThemeUsageStats::RecordChange(ThemeUsageStats::Back, resId, NowMs());
            m->Event("CardBackChange", std::to_string(resId));
        }
        if (callback) callback();
    });
}

// Checks the board, gathers its sprite and bottom atlas, and leaves the switch itself to
// WaitBoardRefresh. The callback gets true when the board is on show, including when it already
// was.
void GameThemeManager::RefreshBoard(bool isRandom, BackgroundPtr background,
                                    std::function<void(bool)> callback) {
    if (!background || !Downloaded(background->id)) {
        if (!background) KPLog::LogFatal(kRes, "RefreshBoard() 错误, newBackground = null");
        else
            KPLog::LogFatal(kRes,
                            "RefreshBoard() 错误, 资源没有下载下来： " + std::to_string(background->id));
        // A random change refused here gets no answer; a change with isRandom false is told false.
        if (!isRandom && callback) callback(false);
        return;
    }
    // RequestTheme refuses id 0, so a board lacking either id could not be completed and the
    // default takes its place.
    if (background->id == 0 || background->bottomAtlasResId == 0) {
        KPLog::LogFatal(
            kRes, "newBackground 资源id为0：res id: " + std::to_string(background->id) +
                      ", newBackground.bottomAtlasResId: " + std::to_string(background->bottomAtlasResId));
        background = GetDefaultBackground();
    }
    // Fixed now, because the mode may change while the assets load and the result belongs to the
    // mode it was asked for.
    const bool chapter = IsChapter();
    // The sprite is tested too: a board whose id is set but whose picture did not arrive is loaded
    // again.
    if (IsSameBoardThemeByResId(background->id) && GetBoardTheme()) {
        if (callback) callback(true);
        return;
    }
    // Shared between the two answers and the waiting routine. An answer that comes after the time
    // limit writes only here and does not touch what is on show.
    auto state = std::make_shared<BoardRefresh>();
    // A pooled sprite counts as arrived, which leaves just the atlas to wait for.
    if (auto pooled = GetBackgroundSpriteFromPool(background->id)) {
        state->sprite = pooled;
        state->spriteArrived = true;
    } else {
        RequestTheme(background->id, AssetType::Sprite, [state](AssetPtr a) {
            state->spriteArrived = true;
            state->sprite = SpriteOf(a);
        });
    }
    // A kept atlas is answered inside this call, before the wait begins; the flags in state record
    // that.
    RequestTheme(background->bottomAtlasResId, [state](AssetPtr a) {
        state->atlasArrived = true;
        state->atlas = std::move(a);
    });
    engine::Routines::Start(
        ownerId(), WaitBoardRefresh(state, chapter, isRandom, std::move(background), std::move(callback)));
}

engine::Routine GameThemeManager::WaitBoardRefresh(std::shared_ptr<BoardRefresh> state, bool chapter,
                                                   bool isRandom, BackgroundPtr background,
                                                   std::function<void(bool)> callback) {
    // Numbered before the first wait, so a higher number means a change that began later,
    // whichever one finishes first.
    const uint64_t generation = ++boardGeneration_;
    double elapsed = 0;
    while (!(state->spriteArrived && state->atlasArrived) && elapsed < kBoardRefreshLimitSeconds) {
        co_await engine::NextFrame{};
        // Adds at least 1/60 s per frame, so the limit is reached even while the clock reports 0:
        // 60 such frames count as one second.
        elapsed += std::max(1.0 / 60.0, static_cast<double>(engine::Time::unscaledDeltaTime()));
    }
    // Null when nothing has arrived and also when the asset is not an atlas; the checks below tell
    // these apart for the log.
    auto atlas = engine::assets::As<engine::assets::SpriteAtlasAsset>(state->atlas);
    bool ok = true;
    if (!state->spriteArrived || !state->atlasArrived) {
        KPLog::LogFatal(kRes, "RefreshBoard timed out: " + std::to_string(background->id));
        ok = false;
    }
    // Only an answer without a sprite is reported here; one that did not come has been logged as a
    // timeout.
    if (state->spriteArrived && !state->sprite) {
        KPLog::LogFatal(kRes, "RefreshBoard board no res: " + std::to_string(background->id));
        ok = false;
    }
    if (state->atlasArrived && !atlas) {
        KPLog::LogFatal(kRes,
                        "RefreshBoard bottom bg no res: " + std::to_string(background->bottomAtlasResId));
        ok = false;
    }
    // If change 2 commits while change 1 is loading, the mark is 2 and change 1 stops here, since
    // 1 < 2. A newer change that failed does not move the mark, so an older one can still be
    // shown.
    if (ok && generation < committedBoardGeneration_) {
        // A later change has been shown already; this older one must not cover it.
        ok = false;
    }
    if (ok) {
        committedBoardGeneration_ = generation;
        // A mode 1 board is kept in memory alone: it is not written to the preferences, nor
        // recorded in the statistics below.
        if (chapter) {
            preChapterBackground = chapterBackground;
            chapterBackground = background;
            chapterBoardSprite = state->sprite;
        } else {
            boardThemeId = ResIdToThemeId(background->id);
            GamePrefsStore::SetCardBoardTheme(boardThemeId);
            // The outgoing board is kept as the previous one before it is replaced.
            preBackground = currentBackground;
            currentBackground = background;
            boardSprite = state->sprite;
        }
        // Both modes share these two sprites, so they follow the board committed last.
        if (auto s = atlas->GetSprite(bottomBgName)) bottomBgSprite = s;
        if (auto s = atlas->GetSprite(circleBgName)) buttonBgSprite = s;
        shouldResetBg = true;
        Changed();
        if (!chapter) {
            ThemeUsageStats::RecordChange(ThemeUsageStats::Board, background->id, NowMs());
            Event("BackgroundChange", isRandom ? "1" : "0");
        }
    }
    // Runs after the fields are updated, so the callback already sees the new board.
    if (callback) callback(ok);
}

// Tells whether the counted games have reached one of the steps, which repeat with the last step
// as the period. With steps 3, 5, 10 a count of 13 gives 3 and is due, 14 gives 4 and is not. An
// empty list or a -1 anywhere turns the feature off, and a last step below 1 is refused before it
// is used as a divisor.
bool GameThemeManager::RandomChangeDue(const std::vector<int>& steps, int counted, int lastCounted) {
    if (steps.empty() || std::find(steps.begin(), steps.end(), -1) != steps.end() || steps.back() < 1)
        return false;
    const int last = steps.back();
    int r = counted % last;
    // A full period leaves remainder 0 but stands for the last step: a count of 20 with period 10
    // becomes 10. A count of 0 stays 0.
    if (r == 0 && counted != 0) r = last;
    // The same count does not trigger twice, however often this is asked between games.
    return counted != lastCounted && std::find(steps.begin(), steps.end(), r) != steps.end();
}

// The callback runs only if a change is actually attempted; when the option is off or no step is
// reached, it is dropped unanswered.
void GameThemeManager::SetRandomThemeIfNeeded(std::function<void(bool)> callback) {
    if (!GamePrefsStore::IsRandomBackgroundOn()) return;
    // The fallback of -1 values makes RandomChangeDue return false, so without configuration no
    // change happens.
    const std::vector<int> steps =
        KPQuillon::GameConfigIntArrayValue("background_change_game_num", {-1, -1, -1, -1, -1});
    const int counted = GamePrefsStore::GetBackgroundChangeGameNum();
    if (!RandomChangeDue(steps, counted, GamePrefsStore::GetLastRandomChangeBgWinAmount())) return;
    // Stored before the change is tried, so a failed change is not repeated for the same count.
    GamePrefsStore::SetLastRandomChangeBgWinAmount(counted);
    ChangeBoardAtRandom(std::move(callback));
}

// Returns true once a change has been started, not when it is shown; the outcome goes to the
// callback. With no candidate it returns false and the callback is not run.
bool GameThemeManager::ChangeBoardAtRandom(std::function<void(bool)> callback) {
    std::vector<BackgroundThemeInfo> candidates = GetValidBoardInfoList();
    for (int i = static_cast<int>(candidates.size()) - 1; i >= 0; --i) {
        const auto& c = candidates[static_cast<size_t>(i)];
        // Drops the ordinary board in use, so a pick is a different one. Going backwards keeps the
        // indexes still to come valid after an erase.
        if ((currentBackground && c.id == currentBackground->id) || !Downloaded(c.id))
            candidates.erase(candidates.begin() + i);
    }
    if (candidates.empty()) {
        KPLog::Log("no more theme could be changed");
        return false;
    }
    // Both ends are included, hence size - 1. The empty case must have returned above, or the
    // subtraction would wrap to a huge index.
    std::uniform_int_distribution<size_t> pick(0, candidates.size() - 1);
    RefreshBoard(true, std::make_shared<BackgroundThemeInfo>(candidates[pick(KPRandom::Engine())]),
                 std::move(callback));
    // Counted when the change starts, whether or not the board's assets arrive later.
    UserBehaviourCounters::MarkThemeChanged();
    return true;
}

}  // namespace sol

/*
 * Warms the assets cache in two rounds, each guarded by its own started flag. The start-up round
 * joins the level 1 cache rows with the extra entries, requests one entry per frame, then polls
 * until the answer count reaches the total or the timeout flag is up. Answer callbacks, timeout
 * routine and polling loop meet only in the component's fields. The second round requests the
 * level 2 rows one per frame and looks at no answer.
 */
#include "resources/pre_load_assets_manager.h"

#include <algorithm>

#include "engine/core/process_state.h"
#include "foundation/log/kp_log.h"
#include "resources/assets_cache.h"
#include "resources/res_tables.h"

namespace sol {
namespace {

using engine::assets::AssetType;

constexpr int kDefaultBackgroundSprite = 18000;
constexpr int kAudioPreloadEffect = 82102;

struct ExtraSourceSlot {
    PreLoadAssetsManager::ExtraListSource source;
};
PreLoadAssetsManager::ExtraListSource& ExtraSource() {
    return engine::ProcessState::Get<ExtraSourceSlot>().source;
}

}  // namespace

void PreLoadAssetsManager::SetExtraPreloadSource(ExtraListSource source) {
    ExtraSource() = std::move(source);
}

// The timeout routine writes a field when it wakes, so it has to stop before the fields go.
PreLoadAssetsManager::~PreLoadAssetsManager() { engine::Routines::StopAll(this); }

std::vector<PreloadEntry> PreLoadAssetsManager::GetExtraPreloadList() {
    // A registered source replaces the fallback entry altogether, even when it returns an empty
    // list.
    if (ExtraSource()) return ExtraSource()();
    return {{kAudioPreloadEffect, AssetType::Object}};
}

std::vector<PreloadEntry> PreLoadAssetsManager::BuildStartUpList() {
    std::vector<PreloadEntry> list;
    for (const auto& row : ResTables::Get().ResCacheRows())
        if (row.cache_level == 1)
            list.emplace_back(row.resid,
                              row.resid == kDefaultBackgroundSprite ? AssetType::Sprite : AssetType::Object);
    // Duplicates stay: a resource in both the rows and the extras is requested twice and adds two
    // to the total.
    for (auto& e : GetExtraPreloadList()) list.push_back(e);
    return list;
}

std::string PreLoadAssetsManager::DescribeMissingResIds(const std::vector<PreloadEntry>& list) const {
    // Judges by what the cache holds now, not by which requests were answered. With entries 5, 6
    // and 7 and only 6 cached, the result is "[5,7]".
    std::vector<int> cached = AssetsCache::Instance().GetCachedResIds();
    std::string out = "[";
    bool first = true;
    for (const auto& [id, type] : list) {
        if (std::find(cached.begin(), cached.end(), id) != cached.end()) continue;
        out += (first ? "" : ",") + std::to_string(id);
        first = false;
    }
    return out + "]";
}

namespace {

// The start-up group is drawn right after: its pictures decode ahead, on the worker. The default
// background is drawn only by screens without a theme (never by the table): it decodes if drawn.
void PrefetchPictures(int resId, const engine::assets::AssetPtr& asset) {
    using namespace engine::assets;
    if (resId == kDefaultBackgroundSprite || !asset) return;
    engine::TexturePtr t;
    if (auto a = As<TextureAsset>(asset)) t = a->texture;
    if (auto a = As<SpriteAsset>(asset)) t = a->sprite ? a->sprite->texture : nullptr;
    if (auto a = As<SpriteAtlasAsset>(asset)) t = a->texture;
    if (t) t->Prefetch();
}

}  // namespace

// A null asset counts as well: the wait ends on answers, not on successful loads.
void PreLoadAssetsManager::OnStartUpAssetAnswered(engine::assets::AssetPtr) { ++startUpAnsweredCount; }

engine::Routine PreLoadAssetsManager::CacheResOnStartUp() {
    // A repeated call waits one frame only, not for the first call's load to end.
    if (startUpStarted) {
        co_await engine::NextFrame{};
        co_return;
    }
    startUpTimedOut = false;
    startUpStarted = true;
    startUpAnsweredCount = 0;
    auto list = BuildStartUpList();
    if (list.empty()) {
        co_await engine::NextFrame{};
        co_return;
    }
    startUpTotalCount = static_cast<int>(list.size());
    // Runs beside the load, so its seconds also cover the frames spent sending requests.
    engine::Routines::Start(this, StartUpTimeout());
    co_await StartUpLoad(std::move(list));
    co_await engine::NextFrame{};
}

engine::Routine PreLoadAssetsManager::StartUpTimeout() {
    co_await engine::WaitSeconds{static_cast<double>(startUpTimeoutSeconds)};
    startUpTimedOut = true;
}

engine::Routine PreLoadAssetsManager::StartUpLoad(std::vector<PreloadEntry> list) {
    for (const auto& [id, type] : list) {
        AssetsCache::Instance().GetAssetsOfType(
            id, type,
            [this, resId = id](engine::assets::AssetPtr a) {
                // Has to come before the move below, which empties the pointer.
                PrefetchPictures(resId, a);
                OnStartUpAssetAnswered(std::move(a));
            },
            true);
        co_await engine::NextFrame{};
    }
    for (;;) {
        // Tested before the timeout, so a complete group logs nothing even if time ran out as
        // well.
        if (startUpAnsweredCount >= startUpTotalCount) co_return;
        if (startUpTimedOut) {
            KPLog::LogFatal(KPErrorDomain::KPErrorDomain_Res,
                            "预加载资源超时，加载失败的resid为：" + DescribeMissingResIds(list));
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

void PreLoadAssetsManager::CacheResOnPlayingBegin() {
    if (playingBeginStarted) return;
    // Set before the rows are read, so a call that finds no level 2 rows still uses up the one
    // run.
    playingBeginStarted = true;
    std::vector<int> ids;
    for (const auto& row : ResTables::Get().ResCacheRows())
        if (row.cache_level == 2) ids.push_back(row.resid);
    if (!ids.empty()) engine::Routines::Start(this, PlayingBeginLoad(std::move(ids)));
}

engine::Routine PreLoadAssetsManager::PlayingBeginLoad(std::vector<int> ids) {
    for (int id : ids) {
        AssetsCache::Instance().GetAssets(id, nullptr, true);
        co_await engine::NextFrame{};
    }
}

}  // namespace sol

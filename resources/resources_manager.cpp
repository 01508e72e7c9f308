/*
 * Turns resource and bundle ids into queued steps and runs them in a routine that Init starts. A
 * bundled request first checks its table rows and dependency tree, then queues the dependencies,
 * the bundle and last the asset, so the asset step can take its bundle from the cache. Callbacks
 * travel with their requests in the queue, while LoadAssetSync goes straight to the built-in
 * resources. Queued steps make no progress until Init has run, and bundles are released only on
 * frames when the queue is empty.
 */
#include "resources/resources_manager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <exception>

#include "engine/assets/builtin_resources.h"
#include "engine/platform/paths.h"
#include "foundation/log/kp_log.h"
#include "foundation/singleton_obj.h"
#include "resources/bundle_paths.h"
#include "resources/res_tables.h"

namespace sol {
namespace {

constexpr int kResDomain = KPErrorDomain::KPErrorDomain_Res;
constexpr int kGameDomain = KPErrorDomain::HandledExeption;

ResourcesManager* gInstance = nullptr;

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

}  // namespace

std::string ResourcesManager::RawPath;
std::string ResourcesManager::PersistPath;

ResourcesManager* ResourcesManager::Instance() {
    if (auto* registered = SingletonObj::GetIns<ResourcesManager>()) return registered;
    return gInstance;
}

ResourcesManager::ResourcesManager() = default;

ResourcesManager::~ResourcesManager() {
    // The loop works on this object's queue and cache, so it is stopped before they are destroyed.
    // gInstance may already point to a manager initialised later, hence the check.
    engine::Routines::StopAll(this);
    if (gInstance == this) gInstance = nullptr;
}

void ResourcesManager::Init() {
    RawPath = "file://" + (engine::platform::PackageDir() / "bundles").string() + "/";
    PersistPath = "file://" + BundlePaths::PersistDir().string() + "/";
    // A second Init replaces the loop. Two loops would share one queue, and an asset step could
    // run before its bundle step had finished.
    if (loopHandle_) engine::Routines::Stop(loopHandle_);
    gInstance = this;
    loopHandle_ = engine::Routines::Start(this, MainLoadLoop());
}

std::optional<ResModel> ResourcesManager::FindResModel(int id) const {
    for (auto& row : ResTables::Get().ResRows())
        if (row.id == id) return row;
    return std::nullopt;
}

std::optional<BundleModel> ResourcesManager::FindBundleModel(int id) const {
    for (auto& row : ResTables::Get().BundleRows())
        if (row.id == id) return row;
    return std::nullopt;
}

LoadRequest ResourcesManager::_CreateLoadRequest(AssetType type, int id, E_LoadFunction fn,
                                                 LoadCallback callback, std::any param) {
    return LoadRequest{type, id, fn, std::move(callback), std::move(param)};
}

// Runs the callback at once, so it may queue more requests from inside. An empty callback is
// accepted for callers that want no answer.
void ResourcesManager::Answer(const LoadCallback& cb, AssetPtr asset, const std::vector<AssetPtr>* all,
                              const std::any& param) {
    if (!cb) return;
    // A throwing requester must not end the load loop for everyone else.
    try {
        cb(std::move(asset), all, param);
    } catch (const std::exception& e) {
        KPLog::LogFatal(kGameDomain, e.what());
    }
}

// Walks the dependencies depth first, adding each bundle to order after the bundles it needs.
// stack is the path from the requested bundle down to row and must already hold row.id. On false,
// order may be partly filled and has to be dropped.
bool ResourcesManager::CollectDependencies(const BundleModel& row, std::vector<int>& order,
                                           std::vector<int>& stack, std::string& failure) {
    if (row.dependencies.empty()) return true;
    std::vector<int> ids;
    size_t start = 0;
    const std::string& deps = row.dependencies;
    // Ids are joined by underscores: "3_5" gives 3 and 5. The <= lets a trailing underscore show
    // up as an empty piece, so "3_" is refused. "3x" is refused as well, because parsing stops
    // before the end of the piece.
    while (start <= deps.size()) {
        size_t end = deps.find('_', start);
        if (end == std::string::npos) end = deps.size();
        std::string piece = deps.substr(start, end - start);
        int id = 0;
        auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), id);
        if (piece.empty() || ec != std::errc() || ptr != piece.data() + piece.size()) {
            failure = "bundle " + std::to_string(row.id) + " dependency \"" + piece + "\" is not a number";
            KPLog::LogFatal(kGameDomain, failure);
            return false;
        }
        ids.push_back(id);
        start = end + 1;
    }
    for (int id : ids) {
        // A cached bundle is skipped along with its own dependencies. It stays cached until the
        // steps planned here have run, because the sweep needs an empty queue.
        if (_assetBundleCache.count(id)) continue;
        // Without this check a cycle would recurse forever. If 1 needs 2 and 2 needs 1, the chain
        // logged is "1 -> 2 -> 1".
        if (std::find(stack.begin(), stack.end(), id) != stack.end()) {
            std::string chain;
            for (int s : stack) chain += std::to_string(s) + " -> ";
            failure = "bundle dependency cycle: " + chain + std::to_string(id);
            KPLog::LogFatal(kResDomain, failure);
            return false;
        }
        auto dep = FindBundleModel(id);
        if (!dep) {
            failure = "missing dependency";
            KPLog::LogFatal(kResDomain, "bundle表不存在：{0}", id);
            return false;
        }
        stack.push_back(id);
        bool ok = CollectDependencies(*dep, order, stack, failure);
        stack.pop_back();
        if (!ok) return false;
        // A shared bundle can appear twice: if 1 needs 2 and 3, and both need 4, order becomes 4,
        // 2, 4, 3. Once 4 is cached, its repeated step only spends a frame.
        order.push_back(id);
    }
    return true;
}

bool ResourcesManager::LoadBundleDependencies(const BundleModel& row, std::string& failure) {
    // The whole plan is checked before anything is queued, so a refused request leaves no steps.
    std::vector<int> order;
    std::vector<int> stack{row.id};
    if (!CollectDependencies(row, order, stack, failure)) return false;
    for (int id : order)
        _loadQueue.push_back(
            _CreateLoadRequest(AssetType::Object, id, E_LoadFunction::LoadAssetBundle, {}, {}));
    return true;
}

// A refused request is answered before this call returns, so requesters must be ready for that;
// accepted ones are answered later by the loop. callback is moved only in the last line because
// the refusals still need it.
void ResourcesManager::RequestAsset(int resId, LoadCallback callback, std::any param, AssetType type,
                                    E_LoadFunction fn) {
    auto row = FindResModel(resId);
    if (!row) {
        KPLog::LogFatal(kResDomain, "Res表不存在：{0}", resId);
        Answer(callback, nullptr, nullptr, param);
        return;
    }
    if (fn == E_LoadFunction::LoadAllObjectAsync && row->bundle == 0) {
        // Bundle 0 marks rows that hold no loadable bundle; answered so no requester waits forever.
        Answer(callback, nullptr, nullptr, param);
        return;
    }
    auto bundleRow = FindBundleModel(row->bundle);
    if (!bundleRow) {
        KPLog::LogFatal(kResDomain, "bundle表不存在：{0}", row->bundle);
        Answer(callback, nullptr, nullptr, param);
        return;
    }
    std::string failure;
    if (!LoadBundleDependencies(*bundleRow, failure)) {
        Answer(callback, nullptr, nullptr, param);
        return;
    }
    // The bundle step must come before the asset step. For resource 10 in bundle 5 with
    // dependencies "3_4" and nothing cached, the queue gains 3, 4, 5 and then resource 10.
    _loadQueue.push_back(_CreateLoadRequest(type, row->bundle, E_LoadFunction::LoadAssetBundle, {}, {}));
    _loadQueue.push_back(_CreateLoadRequest(type, resId, fn, std::move(callback), std::move(param)));
}

void ResourcesManager::RequestLoadAsset(int resId, LoadCallback callback, std::any param, AssetType type) {
    RequestAsset(resId, std::move(callback), std::move(param), type, E_LoadFunction::LoadObjectAsync);
}

void ResourcesManager::RequestLoadAllAssets(int resId, LoadCallback callback, std::any param,
                                            AssetType type) {
    RequestAsset(resId, std::move(callback), std::move(param), type, E_LoadFunction::LoadAllObjectAsync);
}

// Does not look at the table; LoadResourcesStep does, so an unknown id is answered when its turn
// comes and not during this call.
void ResourcesManager::LoadResourcesAsync(int resId, LoadCallback callback, std::any param, AssetType type) {
    _loadQueue.push_back(_CreateLoadRequest(type, resId, E_LoadFunction::LoadResourcesAsync,
                                            std::move(callback), std::move(param)));
}

void ResourcesManager::RequestLoadAssetBundle(int bundleId) {
    auto row = FindBundleModel(bundleId);
    if (!row) {
        KPLog::LogFatal(kResDomain, "bundle表不存在：{0}", bundleId);
        return;
    }
    std::string failure;
    if (!LoadBundleDependencies(*row, failure)) return;
    _loadQueue.push_back(
        _CreateLoadRequest(AssetType::Object, bundleId, E_LoadFunction::LoadAssetBundle, {}, {}));
}

std::string ResourcesManager::_GetAssetBundleURI(const BundleModel& row) const {
    std::string base;
    if (row.locate == static_cast<int>(E_BundleLocation::Persist)) base = PersistPath;
    if (row.locate == static_cast<int>(E_BundleLocation::Raw)) base = RawPath;
    // Only locate 1 and 2 have a base. For other values, or before Init has filled the bases, hash
    // "abc" gives "_abc" in place of a file URI.
    if (base.empty()) return "_" + row.hash;
    // A folder, name or hash that is not plain names no file either.
    auto file = BundlePaths::RelativeFile(Lower(row.path), Lower(row.name), row.hash);
    if (!file) return "_" + row.hash;
    return base + *file;
}

// Runs on loop turns that find the queue empty. Thirty such calls raise the count from 0 to 30 and
// the next one sweeps; turns that run steps leave the count unchanged.
void ResourcesManager::BundleCheckAndRelease() {
    if (_curReleaseCount < BundleReleaseInterval) {
        ++_curReleaseCount;
        return;
    }
    if (_assetBundleCache.empty()) return;
    std::vector<int> release;
    // Ids are gathered first because erasing an entry inside this loop would invalidate the
    // iterator it stands on.
    for (auto& [id, info] : _assetBundleCache)
        if (info.refCount <= 1) release.push_back(id);
    for (int id : release) {
        // Assets already handed out hold their own references and stay valid.
        if (auto& b = _assetBundleCache[id].bundle) b->Unload();
        _assetBundleCache.erase(id);
    }
    _curReleaseCount = 0;
}

engine::Routine ResourcesManager::MainLoadLoop() {
    for (;;) {
        if (_loadQueue.empty()) {
            BundleCheckAndRelease();
            co_await engine::NextFrame{};
            continue;
        }
        // Moved out and popped before the step runs, since a callback may push new requests onto
        // the same deque.
        LoadRequest request = std::move(_loadQueue.front());
        _loadQueue.pop_front();
        switch (request.LoadFunction) {
            case E_LoadFunction::LoadAssetBundle: {
                auto row = FindBundleModel(request.ResId);
                if (!row) {
                    KPLog::LogFatal(kResDomain, "bundle表不存在：{0}", request.ResId);
                    co_await engine::NextFrame{};
                } else {
                    co_await _LoadAssetBundleAsync(std::move(*row));
                }
                break;
            }
            case E_LoadFunction::LoadResourcesAsync:
                co_await LoadResourcesStep(std::move(request));
                break;
            case E_LoadFunction::LoadObjectAsync:
            case E_LoadFunction::LoadAllObjectAsync:
                co_await _LoadObjectAsync(std::move(request));
                break;
            default:
                // An unknown step kind is dropped; its requester is still answered.
                Answer(request.Callback, nullptr, nullptr, request.Param);
                break;
        }
    }
}

// Failures here are only logged, since bundle steps carry no callback. The asset step queued
// behind then misses the cache and answers its requester with null.
engine::Routine ResourcesManager::_LoadAssetBundleAsync(BundleModel row) {
    if (_assetBundleCache.count(row.id)) {
        co_await engine::NextFrame{};
        co_return;
    }
    std::string location = _GetAssetBundleURI(row);
    auto op = std::make_shared<engine::assets::BundleLoadOperation>(location, row.hash);
    co_await engine::NextFrame{};
    try {
        op->Poll();
    } catch (const std::exception& e) {
        KPLog::LogFatal(kResDomain, "加载 AssetBundle {0} GetContent 崩溃： {1}", location, e.what());
        co_return;
    }
    if (!op->isDone()) {
        KPLog::LogFatal(kResDomain, "加载 AssetBundle {0} 未完成 错误： {1}", location, op->requestError());
        co_return;
    }
    if (!op->requestError().empty()) {
        KPLog::LogFatal(kResDomain, "加载 AssetBundle {0} 网络 错误： {1}", location, op->requestError());
        co_return;
    }
    // Counted before the bundle itself is checked, so a file that gave no bundle is included.
    // Cache hits are not.
    ++bundleFileReads_;
    if (!op->bundle) {
        KPLog::LogFatal(kResDomain, "加载 AssetBundle {0} GetContent 错误：AssetBundle is null", location);
        co_return;
    }
    _assetBundleCache[row.id] = AssetBundleInfo{1, op->bundle};
}

engine::Routine ResourcesManager::_LoadObjectAsync(LoadRequest request) {
    auto row = FindResModel(request.ResId);
    if (!row) {
        KPLog::LogFatal(kResDomain, "Res表不存在：{0}", request.ResId);
        Answer(request.Callback, nullptr, nullptr, request.Param);
        co_return;
    }
    if (request.LoadFunction != E_LoadFunction::LoadObjectAsync &&
        request.LoadFunction != E_LoadFunction::LoadAllObjectAsync) {
        KPLog::LogFatal(kResDomain, "资源 {0} 加载方式错误", request.ResId);
        Answer(request.Callback, nullptr, nullptr, request.Param);
        co_return;
    }
    auto cached = _assetBundleCache.find(row->bundle);
    if (cached == _assetBundleCache.end()) {
        KPLog::LogFatal(kResDomain, "AssetbundleCache中不存在：{0}", row->bundle);
        Answer(request.Callback, nullptr, nullptr, request.Param);
        co_return;
    }
    auto op = request.LoadFunction == E_LoadFunction::LoadAllObjectAsync
                  ? cached->second.bundle->LoadAllAssetsAsync(request.assetType)
                  : cached->second.bundle->LoadAssetAsync(row->name, request.assetType);
    co_await engine::NextFrame{};
    op->Poll();
    // The list pointer refers to data inside the operation, so a callback that needs the list
    // later must copy it.
    Answer(request.Callback, op->asset, &op->allAssets, request.Param);
}

engine::Routine ResourcesManager::LoadResourcesStep(LoadRequest request) {
    auto row = FindResModel(request.ResId);
    if (!row) {
        KPLog::LogFatal(kResDomain, "Res表不存在：{0}", request.ResId);
        Answer(request.Callback, nullptr, nullptr, request.Param);
        co_return;
    }
    auto op = engine::assets::BuiltinResources::LoadAsync(row->path + "/" + row->name, request.assetType);
    co_await engine::NextFrame{};
    op->Poll();
    Answer(request.Callback, op->asset, nullptr, request.Param);
}

// Loads within the call and bypasses the queue, so it needs no Init. A bundle number other than -1
// is only logged; the load still goes to the built-in resources.
AssetPtr ResourcesManager::LoadAssetSync(int resId) {
    auto row = FindResModel(resId);
    if (!row) {
        KPLog::LogFatal(kResDomain, "Res表不存在：{0}", resId);
        return nullptr;
    }
    if (row->bundle != -1)
        KPLog::Log(
            FormatComposite("资源{0}配置了Bundle，请反复确认资源配置是否正确。", {std::to_string(resId)}));
    return engine::assets::BuiltinResources::Load(row->path + "/" + row->name, AssetType::Object);
}

AssetPtr ResourcesManager::LoadAssetSync(int resId, AssetType type) {
    auto row = FindResModel(resId);
    if (!row) {
        KPLog::LogFatal(kResDomain, "Res表不存在：{0}", resId);
        return nullptr;
    }
    if (row->bundle == 0)
        KPLog::Log(FormatComposite("资源{0}没有配置在Resources的位置中，不能使用紫方式加载",
                                   {std::to_string(resId)}));
    return engine::assets::BuiltinResources::Load(row->path + "/" + row->name, type);
}

}  // namespace sol

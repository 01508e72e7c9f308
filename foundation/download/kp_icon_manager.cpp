/*
 * Answers image requests from the first place that has the image: the memory cache, the file on
 * disk, then a download through its own queue. The file path serves as the cache key. Files are
 * decoded by KPDownloadManager, which also puts the texture into this cache, while downloaded
 * images are cached by the success handler here. Cache hits answer inside the call, file loads and
 * downloads normally in a later frame.
 */
#include "foundation/download/kp_icon_manager.h"

#include <exception>
#include <filesystem>

#include "foundation/app_info/kpf_app_info.h"
#include "foundation/log/kp_log.h"
#include "foundation/utils/kp_utils.h"

namespace sol {

KPIconManager::KPIconManager() {
    _DownloadQueue.SetMaxConcurrent(1);
    // A new queue is Paused, so without this call no image would be fetched.
    _DownloadQueue.Resume();
}

void KPIconManager::LoadHttpImage(const std::string& url, const std::string& des, IconCallback callback) {
    try {
        if (url.empty()) {
            LoadFileImage(des, std::move(callback));
            return;
        }
        const std::string key = des;
        if (auto it = _ImageCacheDictionary.find(key); it != _ImageCacheDictionary.end()) {
            if (callback) callback(key, it->second);
            return;
        }
        std::error_code ec;
        if (std::filesystem::exists(des, ec)) {
            _GetTextureSync(des, std::move(callback));
            return;
        }
        auto item = std::make_shared<KPTextureDownloader>();
        item->SetUrl(url, des);
        // One pair of handlers per request, detached once it is answered.
        auto tokens = std::make_shared<std::pair<int, int>>(0, 0);
        auto detach = [this, tokens] {
            _DownloadQueue.oneItemSuccess.Remove(tokens->first);
            _DownloadQueue.oneItemFail.Remove(tokens->second);
        };
        // Attached before the item is added, because with no download manager the failure arrives
        // inside Add. The match is by address, not by item: the queue may answer through an older
        // item with the same url.
        tokens->first = _DownloadQueue.oneItemSuccess.Add(
            [this, url, key, callback, detach](KPDownloadQueue&, const DownloaderPtr& done) {
                if (done->Url() != url) return;
                auto texture = static_cast<KPTextureDownloader*>(done.get())->ImageTexture;
                _AddTextureToCache(key, texture);
                detach();
                if (callback) callback(key, texture);
            });
        tokens->second = _DownloadQueue.oneItemFail.Add(
            [url, key, callback, detach](KPDownloadQueue&, const DownloaderPtr& failed, const std::string&) {
                if (failed->Url() != url) return;
                detach();
                if (callback) callback(key, nullptr);
            });
        _DownloadQueue.Add(item);
    } catch (const std::exception& e) {
        KPLog::Log(std::string("LoadHttpImage: ") + e.what());
    }
}

void KPIconManager::LoadFileImage(const std::string& path, IconCallback callback) {
    if (auto it = _ImageCacheDictionary.find(path); it != _ImageCacheDictionary.end()) {
        if (callback) callback(path, it->second);
        return;
    }
    std::error_code ec;
    if (KPUtils::FileExists(path) || std::filesystem::exists(path, ec)) {
        _GetTextureSync(path, std::move(callback));
        return;
    }
    if (callback) callback(path, nullptr);
}

// Despite the name, the answer comes in a later frame when a manager exists; the callback runs at
// once only without one.
void KPIconManager::_GetTextureSync(const std::string& path, IconCallback callback) {
    if (auto* manager = KPDownloadManager::Instance()) {
        manager->LoadTextureFromFileSystem(this, path, std::move(callback));
    } else if (callback) {
        callback(path, nullptr);
    }
}

// The key goes to the front without a search for older places, so _LRUQueue can be longer than the
// dictionary. Cache hits don't come through here and leave the order as it is.
void KPIconManager::_AddTextureToCache(const std::string& key, engine::TexturePtr texture) {
    _LRUQueue.insert(_LRUQueue.begin(), key);
    _ImageCacheDictionary[key] = std::move(texture);
    if (static_cast<int>(_ImageCacheDictionary.size()) > _MaxItemCountInCache) _ReArrangeCache();
}

void KPIconManager::_ReArrangeCache() {
    // Half of 100: the 101st cached image triggers a cut to 50 list places, repeated keys
    // included.
    const size_t keep = static_cast<size_t>(_MaxItemCountInCache * 0.5);
    while (_LRUQueue.size() > keep) {
        _ImageCacheDictionary.erase(_LRUQueue.back());
        _LRUQueue.pop_back();
    }
}

void KPIconManager::ClearCache() {
    // Index 20 stays: 21 entries remain.
    while (_LRUQueue.size() > static_cast<size_t>(_MinItemCountInCache) + 1) {
        _ImageCacheDictionary.erase(_LRUQueue.back());
        _LRUQueue.pop_back();
    }
}

// "icons/1234_small.png" gives "1234" and "icons/a.png" gives "a.png"; without a slash the result
// is empty.
std::string KPIconManager::ExtractPicId(const std::string& url) {
    size_t slash = url.rfind('/');
    if (url.empty() || slash == std::string::npos) return "";
    std::string last = url.substr(slash + 1);
    size_t underscore = last.find('_');
    return underscore == std::string::npos ? last : last.substr(0, underscore);
}

std::map<std::string, std::string> KPIconManager::GetDownloadIconInfo(int period) const {
    auto finished = _DownloadQueue.GetFinishQueue();
    int success = 0, failed = 0;
    std::string reasons;
    for (const auto& item : finished) {
        if (item->State() == DownloaderState::Success) ++success;
        if (item->State() != DownloaderState::Fail) continue;
        // Every failure is counted, but only the first five in finishing order add a reason, which
        // limits the length of the text.
        if (++failed <= 5) reasons += ExtractPicId(item->Url()) + ":" + item->ErrorMsg() + ";";
    }
    return {{"is_first_launch", KPFAppInfo::IsFirstLaunch() ? "true" : "false"},
            {"n_seconds", std::to_string(period)},
            {"current_queue_count", std::to_string(_DownloadQueue.GetWorkingQueue().size())},
            {"success_count", std::to_string(success)},
            {"failed_count", std::to_string(failed)},
            {"failed_reason", failed ? reasons : "none"}};
}

}  // namespace sol

#pragma once
// Small images from the web or from files, held in memory by key: missing ones are fetched one at
// a time and stored on disk, stored ones are decoded from the file, and the memory is trimmed when
// it grows past 100 entries. One instance lives in the download manager.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "foundation/download/kp_download_queue.h"

namespace sol {

class KPIconManager {
public:
    using IconCallback = std::function<void(const std::string& key, engine::TexturePtr texture)>;
    static constexpr int _MaxItemCountInCache = 100;
    static constexpr int _MinItemCountInCache = 20;

    KPIconManager();

    // The image of url, stored at des (the key). An empty url reads des alone.
    void LoadHttpImage(const std::string& url, const std::string& des, IconCallback callback);
    void LoadFileImage(const std::string& path, IconCallback callback);
    void AddTexture(const std::string& key, engine::TexturePtr texture) {
        _AddTextureToCache(key, std::move(texture));
    }
    // Drops the key from memory (the recency list keeps it).
    void RemoveCachedImage(const std::string& key) { _ImageCacheDictionary.erase(key); }
    // Keeps the 21 most recent keys.
    void ClearCache();
    void Pause() { _DownloadQueue.Pause(); }
    void Resume() { _DownloadQueue.Resume(); }

    // Analytics parameters describing the downloads so far.
    std::map<std::string, std::string> GetDownloadIconInfo(int period) const;
    // The text after the last "/" of url, cut before its first "_".
    static std::string ExtractPicId(const std::string& url);

    void _AddTextureToCache(const std::string& key, engine::TexturePtr texture);

    KPDownloadQueue& Queue() { return _DownloadQueue; }
    size_t CachedCount() const { return _ImageCacheDictionary.size(); }
    bool IsCached(const std::string& key) const { return _ImageCacheDictionary.count(key) > 0; }
    const std::vector<std::string>& RecencyList() const { return _LRUQueue; }

private:
    void _GetTextureSync(const std::string& path, IconCallback callback);
    void _ReArrangeCache();

    KPDownloadQueue _DownloadQueue;
    std::map<std::string, engine::TexturePtr> _ImageCacheDictionary;
    std::vector<std::string> _LRUQueue;  // most recent first; a key may stand more than once
};

}  // namespace sol

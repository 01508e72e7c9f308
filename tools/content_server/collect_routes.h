#pragma once
// The record collector of our own server: POST /collect/es, /collect/ge/device, /collect/ge/event
// and /collect/ab take the game's encrypted record batches. Each request must be JSON-typed, carry
// a GUID in X-Tesk-Token never seen before (and the header "group" on the GE routes), and its body
// must be Base64 of AES-128-ECB/PKCS7 under the route's key; anything else gets 400. Accepted
// events are appended as JSON lines to <folder>/<route>.jsonl, once per event_id, also across
// restarts of the server; the GE records, which carry no id, are appended as they come.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/content_server/content_server.h"

namespace content_server {

struct CollectorKeys {
    std::string es, ge, ab;  // 16 characters each
    std::string group;       // the "group" header the GE routes expect
};
// The development keys of the build settings (the same the game's --server uses).
CollectorKeys DevCollectorKeys();

// One accepted request as it arrived, decrypted.
struct CollectedUpload {
    std::string route;  // "es", "ge_device", "ge_event", "ab"
    std::string token;
    std::map<std::string, std::string> headers;  // names lower-cased
    std::string batch;
};

class CollectRoutes final : public RouteModule {
public:
    CollectRoutes(CollectorKeys keys, std::filesystem::path folder);
    void Register(ContentServer& server) override;

    std::vector<CollectedUpload> Uploads() const;
    int Rejected() const;
    // Events that arrived again after they had been stored (the same event_id).
    int Duplicates() const;
    // The lines stored for a route so far, parsed.
    std::vector<nlohmann::json> Stored(const std::string& route) const;
    const std::filesystem::path& folder() const { return folder_; }

private:
    struct Route {
        std::string path, name, key, batchKey;
        bool needsGroup = false;
    };
    void Collect(const Route& route, Exchange& ex);

    CollectorKeys keys_;
    std::filesystem::path folder_;
    mutable std::mutex mutex_;
    std::set<std::string> tokens_, eventIds_;
    std::vector<CollectedUpload> uploads_;
    int rejected_ = 0;
    int duplicates_ = 0;
};

std::unique_ptr<CollectRoutes> MakeCollectRoutes(CollectorKeys keys, std::filesystem::path folder);

}  // namespace content_server

/*
 * Takes encrypted record batches on four POST routes, checks them and appends what they hold to
 * one JSON-lines file per route. The constructor first reloads the event ids already on disk, then
 * Register binds a table of routes to the single handler Collect. Collect checks and decrypts
 * without the lock, and takes it only to claim the token, drop repeated events, write the lines
 * and remember the upload. The reading methods take the same mutex, so a test polling them sees a
 * request either wholly recorded or not yet.
 */
#include "tools/content_server/collect_routes.h"

#include <fstream>

#include "foundation/app_cnf/kp_crypto_manager.h"

#if !defined(SOL_DEV_ES_SECRET) || !defined(SOL_DEV_GE_SECRET) || !defined(SOL_AB_DEV_SECRET) || \
    !defined(SOL_DEV_GE_GROUP)
#error "the collector's development keys must come from the build settings"
#endif

namespace content_server {
namespace {

// Changes ASCII letters only, whatever the locale, which is enough for header names and media
// types.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// 36 lower-case hexadecimal characters with hyphens at 8, 13, 18 and 23.
bool IsGuid(const std::string& s) {
    // Upper-case digits fail too, because Collect passes the token as it came.
    if (s.size() != 36) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

// A file that does not exist yields an empty list, since the stream fails on its first read. Lines
// that do not parse are skipped: with exceptions turned off, parse returns a discarded value
// instead of throwing.
std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded()) lines.push_back(std::move(j));
    }
    return lines;
}

}  // namespace

CollectorKeys DevCollectorKeys() {
    return {SOL_DEV_ES_SECRET, SOL_DEV_GE_SECRET, SOL_AB_DEV_SECRET, SOL_DEV_GE_GROUP};
}

// Only "es" and "ab" lines have an "event" with an id; the GE files hold "record" lines. Both
// routes fill one set, so an id stored through one counts as a duplicate on the other.
CollectRoutes::CollectRoutes(CollectorKeys keys, std::filesystem::path folder)
    : keys_(std::move(keys)), folder_(std::move(folder)) {
    // What an earlier run stored is not stored again.
    for (const char* name : {"es", "ab"})
        for (const auto& line : ReadLines(folder_ / (std::string(name) + ".jsonl")))
            if (line.contains("event") && line["event"].contains("event_id") &&
                line["event"]["event_id"].is_string())
                eventIds_.insert(line["event"]["event_id"].get<std::string>());
}

void CollectRoutes::Register(ContentServer& server) {
    const std::vector<Route> routes = {
        {"/collect/es", "es", keys_.es, "events", false},
        {"/collect/ge/device", "ge_device", keys_.ge, "", true},
        {"/collect/ge/event", "ge_event", keys_.ge, "", true},
        {"/collect/ab", "ab", keys_.ab, "Actions", false},
    };
    // Each lambda copies its route, because the table is gone once Register returns. It also keeps
    // a bare `this`, so the module must live as long as the server can call it; ContentServer::Add
    // takes that ownership.
    for (const Route& route : routes)
        server.Post(route.path, [this, route](Exchange& ex) { Collect(route, ex); });
}

void CollectRoutes::Collect(const Route& route, Exchange& ex) {
    // Takes the mutex itself, so it may only be called before Collect locks it below; std::mutex
    // is not recursive. That is why the reused-token branch does its counting by hand.
    auto refuse = [&](const std::string& why) {
        {
            std::lock_guard lock(mutex_);
            ++rejected_;
        }
        ex.res.status = 400;
        ex.res.set_content(why, "text/plain");
    };
    // A prefix test, so "application/json; charset=utf-8" passes as well.
    if (Lower(ex.req.get_header_value("Content-Type")).rfind("application/json", 0) != 0)
        return refuse("content type is not application/json");
    const std::string token = ex.req.get_header_value("X-Tesk-Token");
    if (!IsGuid(token)) return refuse("X-Tesk-Token is not a GUID");
    if (route.needsGroup && ex.req.get_header_value("group") != keys_.group)
        return refuse("wrong or missing group");
    std::string batch;
    try {
        batch = sol::KPCryptoManager(route.key).Decrypt(sol::KPCryptoManager::FromBase64(ex.req.body));
    } catch (const std::exception& e) {
        return refuse(std::string("body does not decrypt: ") + e.what());
    }
    // The ordered form keeps the batch's keys in the order they arrived when they are written out
    // again. Text that does not parse gives a discarded value, which is not an object either.
    auto j = nlohmann::ordered_json::parse(batch, nullptr, false);
    if (!j.is_object()) return refuse("batch is not a JSON object");
    if (!route.batchKey.empty()) {
        auto events = j.find(route.batchKey);
        if (events == j.end() || !events->is_array())
            return refuse("batch has no " + route.batchKey + " list");
        // The whole list is checked before anything is stored, so a bad third event leaves no
        // trace of the first two. The storing loop below relies on this when it reads each id as a
        // string.
        for (const auto& e : *events)
            if (!e.is_object() || !e.contains("event_id") || !e["event_id"].is_string())
                return refuse("an event without event_id");
    }

    std::lock_guard lock(mutex_);
    // Insert tests and claims the token in one step, so of two simultaneous requests with the same
    // token one is refused. As the checks above come first, a request they refused has not used up
    // its token.
    if (!tokens_.insert(token).second) {
        ++rejected_;
        ex.res.status = 400;
        ex.res.set_content("X-Tesk-Token used before", "text/plain");
        return;
    }
    std::filesystem::create_directories(folder_);
    std::ofstream out(folder_ / (route.name + ".jsonl"), std::ios::app);
    int stored = 0;
    if (route.batchKey.empty()) {
        out << nlohmann::ordered_json{{"record", j}}.dump() << '\n';
        ++stored;
    } else {
        // What surrounds the list is repeated on each line: {"v":1,"events":[a,b]} becomes
        // {"head":{"v":1},"event":a} and {"head":{"v":1},"event":b}.
        nlohmann::ordered_json head = j;
        head.erase(route.batchKey);
        for (const auto& e : j[route.batchKey]) {
            // Catches repeats inside one batch too. Three events of which one is known give
            // "stored" 2, one more duplicate and still a 200.
            if (!eventIds_.insert(e["event_id"].get<std::string>()).second) {
                ++duplicates_;
                continue;
            }
            out << nlohmann::ordered_json{{"head", head}, {"event", e}}.dump() << '\n';
            ++stored;
        }
    }
    out.flush();
    CollectedUpload upload{route.name, token, {}, batch};
    // When a header is repeated, the last value replaces the earlier ones.
    for (const auto& [name, value] : ex.req.headers) upload.headers[Lower(name)] = value;
    uploads_.push_back(std::move(upload));
    ex.res.status = 200;
    ex.res.set_content(nlohmann::json{{"code", 0}, {"stored", stored}}.dump(), "application/json");
}

std::vector<CollectedUpload> CollectRoutes::Uploads() const {
    std::lock_guard lock(mutex_);
    return uploads_;
}

int CollectRoutes::Rejected() const {
    std::lock_guard lock(mutex_);
    return rejected_;
}

int CollectRoutes::Duplicates() const {
    std::lock_guard lock(mutex_);
    return duplicates_;
}

// Reads the file again at each call, so lines from earlier runs are included, unlike Uploads,
// which covers only this object's lifetime.
std::vector<nlohmann::json> CollectRoutes::Stored(const std::string& route) const {
    std::lock_guard lock(mutex_);
    return ReadLines(folder_ / (route + ".jsonl"));
}

std::unique_ptr<CollectRoutes> MakeCollectRoutes(CollectorKeys keys, std::filesystem::path folder) {
    return std::make_unique<CollectRoutes>(std::move(keys), std::move(folder));
}

}  // namespace content_server

#pragma once
// Our own content server on cpp-httplib: serves what the game fetches from a folder (build/server
// by default), with switches for the faults a real network and a broken server produce. The
// command (content_server, scripts/serve.sh) and the tests (in-process, on a free loopback port)
// run the same code.
//
// Each group of routes is a RouteModule that registers its handlers; a handler answers through
// its Exchange, whose body senders honour byte ranges and the fault the request drew.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace content_server {

// What goes wrong for requests whose path starts with `prefix`.
struct Fault {
    std::string prefix;
    double delaySeconds = 0;     // wait before answering
    int status = 0;              // answer this status (404, 500...) instead of the content
    int64_t stallAfter = -1;     // body bytes sent before the body stops...
    double stallSeconds = 0;     // ...for this long (0: until the server stops or releases stalls)
    int64_t cutAfter = -1;       // body bytes sent before the connection is closed
    int cutPercent = -1;         // the same as a share of the body
    bool wrongBytes = false;     // body bytes altered, length kept
    bool ignoreRange = false;    // the whole body with 200 to a range request
    int64_t bytesPerSecond = 0;  // body sent no faster than this
    int times = -1;              // requests it still applies to; -1 for every one
    bool noAnswer = false;       // the request is held, unanswered, until the server stops
};

// "PREFIX:key=value,..." with the keys delay=SECONDS, status=CODE, stall=BYTES[@SECONDS],
// cut=BYTES or cut=PERCENT%, wrong, norange, rate=BYTES_PER_SECOND, times=N, noanswer. None (with the
// reason) when the text does not parse.
std::optional<Fault> ParseFault(std::string_view text, std::string* why = nullptr);

struct SeenRequest {
    std::string method, path, range;  // range: the Range header, empty when none
    std::chrono::steady_clock::time_point at;
};

class ContentServer;

// One request being answered.
class Exchange {
public:
    Exchange(ContentServer& server, const httplib::Request& req, httplib::Response& res,
             std::optional<Fault> fault)
        : server(server), req(req), res(res), fault(std::move(fault)) {}
    ContentServer& server;
    const httplib::Request& req;
    httplib::Response& res;
    std::optional<Fault> fault;  // the fault this request drew, if any

    // The body with its byte range (206, or 416 past the end) and the fault applied.
    void SendBytes(std::string bytes, const std::string& contentType);
    // The same for a file; 404 when it is missing.
    void SendFile(const std::filesystem::path& file, const std::string& contentType);
};

class RouteModule {
public:
    virtual ~RouteModule() = default;
    virtual void Register(ContentServer& server) = 0;
};

class ContentServer {
public:
    using Handler = std::function<void(Exchange&)>;

    explicit ContentServer(std::filesystem::path root);
    ~ContentServer();
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    // Route registration, before Start. Patterns are httplib's (regular expressions).
    void Get(const std::string& pattern, Handler handler);
    void Post(const std::string& pattern, Handler handler);
    void Add(std::unique_ptr<RouteModule> module);

    // Binds (port 0: a free one) and serves on a thread of its own. False when it cannot bind.
    bool Start(const std::string& host = "127.0.0.1", int port = 0);
    // Ends stalls and transfers under way, then stops serving.
    void Stop();
    bool stopping() const { return stopping_.load(); }

    int port() const { return port_; }
    std::string BaseUrl() const;
    const std::filesystem::path& root() const { return root_; }

    void AddFault(Fault fault);
    void ClearFaults();

    std::vector<SeenRequest> Seen() const;
    int CountOf(std::string_view pathPrefix) const;
    void ClearSeen();
    // One line per answered request (the command prints them).
    std::function<void(const std::string& line)> logger;

    // Sleeps up to `seconds` (0: until Stop); false when the server is stopping.
    bool Sleep(double seconds) const;
    // Ends the stalls under way, and those still to come, at once: a test holds a body mid-way
    // until it has seen that moment, then lets it go on.
    void ReleaseStalls() { stallsReleased_ = true; }
    // Sleep that also ends once stalls are released.
    bool Stall(double seconds) const;

private:
    void Route(bool post, const std::string& pattern, Handler handler);
    std::optional<Fault> Draw(const std::string& path);
    bool Wait(double seconds, const std::atomic<bool>* released) const;

    std::filesystem::path root_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> stallsReleased_{false};
    mutable std::mutex mutex_;
    std::vector<Fault> faults_;
    std::vector<SeenRequest> seen_;
    std::vector<std::unique_ptr<RouteModule>> modules_;
};

// GET /res/<path>_<hash>: the files under <root>/res, with byte ranges.
std::unique_ptr<RouteModule> MakeResRoutes();

// GET /time: an empty answer whose "Date" header is the server's clock (the game's second time
// source).
std::unique_ptr<RouteModule> MakeTimeRoutes();
// The HTTP date form of a UTC time in seconds since 1970: "Sun, 06 Nov 1994 08:49:37 GMT".
std::string HttpDate(int64_t unixSeconds);

// Whether a relative path keeps to plain parts ([a-z0-9_.-], no "." or ".." part, no empty part).
bool IsPlainRelativePath(std::string_view path);

}  // namespace content_server

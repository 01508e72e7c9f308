#pragma once
// Web requests on libcurl's multi interface. Transfers run on one network thread, started on the
// first request (so a run that asks nothing opens no connection); their answers are handed to the
// main thread by Http::Update, which the frame loop calls once a frame.
//
// Everything a server sends is outside input: bodies are capped, plain http is allowed only to
// loopback (https elsewhere, with certificate checks), redirects are not followed, and a body
// written to a file is flushed before the request reports its end.
//
// Failures of the network, 5xx answers and stalls are retried (twice by default, with a growing
// delay); other answers and a failed check of the body are not.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::net {

enum class ErrorKind {
    None,
    Refused,     // the address is not allowed; nothing was sent
    Network,     // connection, transfer or protocol failure, or a body cut short
    Stalled,     // no byte for stallSeconds
    Timeout,     // the whole request took longer than timeoutSeconds
    HttpStatus,  // an answer that is not 2xx (a 416 that completes a resumed file excepted)
    BadAnswer,   // a range answer that does not continue the file
    TooLarge,    // the body exceeded maxBytes
    File,        // the body could not be written
    Verify,      // the finished file did not pass the caller's check
    Aborted,     // Abort() or Shutdown()
};
const char* ErrorKindName(ErrorKind kind);

struct RequestOptions {
    std::string url;
    std::string method = "GET";  // GET or POST
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  // sent with POST

    // Empty: the body is kept in memory. Otherwise the body is written to this file (created with
    // its folder), which the caller owns: it is never renamed or deleted here.
    std::filesystem::path file;
    // With a file: keep the bytes present and ask for the rest ("Range: bytes=N-"). A 206 whose
    // Content-Range starts at N appends; a 200 starts the file again; a 416 naming exactly the
    // length present means the file was already whole.
    bool resume = false;
    // Most body bytes accepted (a resumed file counts whole); 0 takes the default, 64 MiB in memory
    // and 1 GiB in a file.
    int64_t maxBytes = 0;

    double timeoutSeconds = 300;  // one attempt, from connecting to the last byte
    double connectSeconds = 0;    // longest wait for the connection; 0 leaves libcurl's
    double stallSeconds = 10;     // longest time without a byte
    int retries = 2;
    double retryDelaySeconds = 1;  // before the first retry; doubled for each further one

    // Runs on the network thread once the file is whole and flushed; false (with a reason) fails
    // the request with Verify. Not retried.
    std::function<bool(const std::filesystem::path& file, std::string* why)> verify;
};

struct Response {
    int status = 0;  // HTTP status of the last attempt; 0 when none arrived
    ErrorKind error = ErrorKind::None;
    std::string errorText;
    std::map<std::string, std::string> headers;  // of the last answer; names lower-cased
    std::string body;                            // memory requests
    int64_t fileBytes = 0;                       // file requests: bytes in the file at the end
    int attempts = 0;
    bool ok() const { return error == ErrorKind::None; }
};

class Http;

// One request, shared by its caller and the network thread. Main thread only, except where said.
class Request {
public:
    // The answer reached the main thread (Http::Update ran after the transfer ended).
    bool isDone() const { return done_; }
    const Response& response() const { return response_; }

    // Progress, readable at any time: body bytes held now (a resumed file counts from its start)
    // and the whole length when the server named it (-1 otherwise).
    int64_t received() const { return received_.load(std::memory_order_relaxed); }
    int64_t expected() const { return expected_.load(std::memory_order_relaxed); }
    // received / expected, 0 while the length is unknown.
    double progress() const;

    // Ends the transfer; the request then completes with Aborted (unless it had already ended).
    void Abort();

private:
    friend class Http;
    friend struct HttpWorker;
    friend struct HttpTransfer;
    RequestOptions options_;
    std::function<void(const Request&)> onDone_;
    // SendFromAnyThread: runs on the network thread instead of being delivered by Update.
    std::function<void(const Response&)> onNetworkDone_;
    std::atomic<int64_t> received_{0};
    std::atomic<int64_t> expected_{-1};
    std::atomic<bool> abort_{false};
    bool done_ = false;
    Response response_;
};
using RequestPtr = std::shared_ptr<Request>;

class Http {
public:
    // Starts a request; onDone (optional) runs on the main thread in the Update that delivers it.
    static RequestPtr Send(RequestOptions options, std::function<void(const Request&)> onDone = {});
    // For workers that do not run on the main thread: starts a request from any thread; onDone runs
    // once on the network thread when it ends (also when it is refused, then on the calling
    // thread, and when Shutdown aborts it). Update never sees it. onDone must not block.
    static void SendFromAnyThread(RequestOptions options, std::function<void(const Response&)> onDone);
    // Delivers the answers of ended transfers. The frame loop calls it once a frame.
    static void Update();
    // Aborts every transfer and stops the network thread (delivering nothing more).
    static void Shutdown();
    // Transfers sent and not yet delivered.
    static int PendingCount();
    // Whether the network thread runs (it starts with the first request).
    static bool Started();

    // http to loopback hosts, https anywhere; nothing else.
    static bool IsAllowedUrl(std::string_view url, std::string* why = nullptr);
};

}  // namespace engine::net

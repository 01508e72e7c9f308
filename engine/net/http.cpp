/*
 * Runs HTTP transfers on a private network thread and hands their outcomes back through queues. A
 * request enters the worker's inbox, becomes a transfer that moves between the active and waiting
 * lists as attempts start, fail and are retried, and ends in the outbox for Update or in a direct
 * callback. libcurl's header and body callbacks fill the transfer, and a fault they record takes
 * precedence over libcurl's own result code. Two locks are involved: WorkerMutex() guards the
 * worker's existence and the worker's mutex guards its queues; where both are needed,
 * WorkerMutex() is taken first. Callbacks are run with neither lock held, because they may send
 * again.
 */
#include "engine/net/http.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

namespace engine::net {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int64_t kDefaultMemoryCap = int64_t{64} << 20;
constexpr int64_t kDefaultFileCap = int64_t{1} << 30;
// Longest sleep while transfers exist, so that Sweep notices a silent connection even when no
// socket event wakes the thread.
constexpr auto kMaxPollWait = std::chrono::milliseconds(100);

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// Accepts a whole non-negative decimal number with blanks around it. "12x", "-5", "" and values
// beyond int64_t all give nullopt, so a malformed length is treated like a missing one.
std::optional<int64_t> ParseInt(std::string_view s) {
    s = Trim(s);
    int64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || p != s.data() + s.size() || v < 0) return std::nullopt;
    return v;
}

// "bytes A-B/T" or "bytes */T"; start -1 for the unsatisfied form, total -1 when "*".
struct ContentRange {
    int64_t start = -1, end = -1, total = -1;
};
std::optional<ContentRange> ParseContentRange(std::string_view v) {
    v = Trim(v);
    if (v.rfind("bytes ", 0) != 0) return std::nullopt;
    v.remove_prefix(6);
    size_t slash = v.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    ContentRange r;
    std::string_view range = v.substr(0, slash), total = v.substr(slash + 1);
    if (Trim(total) != "*") {
        auto t = ParseInt(total);
        if (!t) return std::nullopt;
        r.total = *t;
    }
    if (Trim(range) == "*") return r;
    size_t dash = range.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    auto a = ParseInt(range.substr(0, dash)), b = ParseInt(range.substr(dash + 1));
    if (!a || !b || *b < *a) return std::nullopt;
    r.start = *a;
    r.end = *b;
    return r;
}

// Both IPv6 spellings are listed because a host taken from a URL keeps its brackets.
bool IsLoopbackHost(std::string host) {
    host = Lower(host);
    if (host == "localhost" || host == "[::1]" || host == "::1") return true;
    // 127.0.0.0/8 in dotted form.
    if (host.rfind("127.", 0) != 0) return false;
    // Digits and exactly three dots are required, so a DNS name like "127.a.b.c" does not count as
    // loopback, nor does the short form "127.1".
    int dots = 0;
    for (char c : host) {
        if (c == '.') ++dots;
        else if (c < '0' || c > '9') return false;
    }
    return dots == 3;
}

// The status matters only for HttpStatus: 503 is tried again, 404 is not. BadAnswer is included
// because Decide empties the file first, so the next attempt asks for the whole body.
bool Retryable(ErrorKind kind, int status) {
    switch (kind) {
        case ErrorKind::Network:
        case ErrorKind::Stalled:
        case ErrorKind::Timeout:
        case ErrorKind::BadAnswer:
            return true;
        case ErrorKind::HttpStatus:
            return status >= 500;
        default:
            return false;
    }
}

}  // namespace

const char* ErrorKindName(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::None:
            return "none";
        case ErrorKind::Refused:
            return "refused";
        case ErrorKind::Network:
            return "network";
        case ErrorKind::Stalled:
            return "stalled";
        case ErrorKind::Timeout:
            return "timeout";
        case ErrorKind::HttpStatus:
            return "status";
        case ErrorKind::BadAnswer:
            return "bad answer";
        case ErrorKind::TooLarge:
            return "too large";
        case ErrorKind::File:
            return "file";
        case ErrorKind::Verify:
            return "verify";
        case ErrorKind::Aborted:
            return "aborted";
    }
    // Reached only by a value that matches no enumerator.
    return "?";
}

// A known length of zero also gives 0, which avoids dividing by zero. 50 of 200 bytes gives 0.25.
double Request::progress() const {
    int64_t total = expected();
    if (total <= 0) return 0.0;
    return std::min(1.0, static_cast<double>(received()) / static_cast<double>(total));
}

// One attempt at a time of one request, owned by the network thread.
struct HttpTransfer {
    // Shared ownership keeps the options and the atomics alive even when the caller drops its
    // pointer during the transfer.
    RequestPtr req;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    int fd = -1;
    int64_t base = 0;     // bytes in the file when this attempt started
    int64_t written = 0;  // body bytes taken by this attempt
    // Limit on base + written, worked out anew by Begin for each attempt.
    int64_t cap = 0;
    bool decided = false;  // how this answer's body is handled
    bool discard = false;  // a body that is not the content (an error page)
    int status = 0;
    std::map<std::string, std::string> headers;
    std::string body;
    // Set by our own checks rather than by libcurl; Finished looks at it before the result code.
    ErrorKind localError = ErrorKind::None;
    std::string localErrorText;
    // Time of the last header or body data, or of the attempt's start; Sweep measures a stall from
    // it.
    SteadyClock::time_point lastByte{};
    SteadyClock::time_point retryAt{};
    int attempts = 0;

    const RequestOptions& opt() const { return req->options_; }
    bool toFile() const { return !opt().file.empty(); }

    void Fail(ErrorKind kind, std::string text) {
        // The first cause wins; later failures are usually its consequences.
        if (localError != ErrorKind::None) return;
        localError = kind;
        localErrorText = std::move(text);
    }

    void CloseFile() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }

    // base drops to zero together with the file, because the cap, the progress and the next Range
    // header are all computed from it.
    bool Truncate() {
        if (fd < 0) return false;
        if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) < 0) return false;
        base = 0;
        return true;
    }

    // Decides, once per answer, where its body goes.
    bool Decide() {
        // Set before any outcome is known, so that later body chunks of the same answer do not
        // decide again. OnHeader clears it when a new status line arrives.
        decided = true;
        if (status < 200 || status >= 300) {
            // The error body is still read to its end but not stored, so a resumed file never
            // receives the text of an error page.
            discard = true;
            return true;
        }
        auto length = headers.count("content-length") ? ParseInt(headers["content-length"]) : std::nullopt;
        if (toFile() && opt().resume && status == 206) {
            auto range =
                headers.count("content-range") ? ParseContentRange(headers["content-range"]) : std::nullopt;
            // The start must match what is on disk: with 100 bytes held, "bytes 100-499/500" fits,
            // while a range starting at 0 would append bytes the file already has.
            if (!range || range->start != base) {
                // Not the continuation of what we hold: start the file again on the next attempt.
                Truncate();
                Fail(ErrorKind::BadAnswer, "range answer does not continue at byte " + std::to_string(base));
                return false;
            }
        } else if (toFile() && base > 0) {
            // A whole body where a range was asked: it replaces the bytes we held.
            if (!Truncate()) {
                Fail(ErrorKind::File, std::string("cannot restart the file: ") + std::strerror(errno));
                return false;
            }
        }
        // The Content-Length of a 206 covers only the remainder: 100 bytes held plus a length of
        // 400 gives an expected 500. In a full answer base is 0 here.
        req->expected_.store(length ? base + *length : -1, std::memory_order_relaxed);
        req->received_.store(base, std::memory_order_relaxed);
        return true;
    }

    // libcurl calls this once per header line, without a terminating NUL, so the length must come
    // from size * count. Returning anything but that length would abort the transfer.
    static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<HttpTransfer*>(self);
        size_t n = size * count;
        t->lastByte = SteadyClock::now();
        std::string_view line(data, n);
        if (line.rfind("HTTP/", 0) == 0) {
            // A new answer (after a 100 Continue, say) starts its headers afresh.
            t->headers.clear();
            t->decided = t->discard = false;
            size_t sp = line.find(' ');
            // In "HTTP/1.1 200 OK" the three characters after the first space are the code. An
            // unreadable code becomes 0, which counts as no success.
            auto code = sp == std::string_view::npos ? std::nullopt : ParseInt(line.substr(sp + 1, 3));
            t->status = code ? static_cast<int>(*code) : 0;
            return n;
        }
        size_t colon = line.find(':');
        // Stops storing at 100 entries to bound memory. A repeated name keeps its last value.
        if (colon != std::string_view::npos && t->headers.size() < 100)
            t->headers[Lower(Trim(line.substr(0, colon)))] = std::string(Trim(line.substr(colon + 1)));
        return n;
    }

    // Returning less than n makes libcurl end the transfer with a write error; the real reason is
    // then in localError or in the request's abort flag.
    static size_t OnBody(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<HttpTransfer*>(self);
        size_t n = size * count;
        t->lastByte = SteadyClock::now();
        if (t->req->abort_.load(std::memory_order_relaxed)) return 0;
        if (!t->decided && !t->Decide()) return 0;
        if (t->discard) return n;
        // Checked before storing, so no chunk crosses the limit: base 60, written 30 and a chunk
        // of 20 make 110, which a cap of 100 refuses.
        if (t->base + t->written + static_cast<int64_t>(n) > t->cap) {
            t->Fail(ErrorKind::TooLarge, "body larger than " + std::to_string(t->cap) + " bytes");
            return 0;
        }
        if (t->toFile()) {
            const char* p = data;
            size_t left = n;
            // write may take only part of the buffer or be interrupted by a signal, so it loops
            // until the chunk is on file; returning n earlier would lose the rest.
            while (left > 0) {
                ssize_t w = ::write(t->fd, p, left);
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) {
                    t->Fail(ErrorKind::File, std::string("cannot write the body: ") + std::strerror(errno));
                    return 0;
                }
                p += w;
                left -= static_cast<size_t>(w);
            }
        } else {
            t->body.append(data, n);
        }
        t->written += static_cast<int64_t>(n);
        t->req->received_.store(t->base + t->written, std::memory_order_relaxed);
        return n;
    }
};

// Owner of the network thread and of the transfers. The mutex covers inbox and outbox only; active
// and waiting are touched by the network thread alone until the destructor has joined it.
struct HttpWorker {
    std::mutex mutex;
    std::vector<RequestPtr> inbox;
    std::vector<RequestPtr> outbox;
    std::atomic<bool> stop{false};
    CURLM* multi = nullptr;
    std::thread thread;
    // active holds transfers whose handle is in the multi handle; waiting holds those between
    // attempts, with no handle and no open file.
    std::vector<std::unique_ptr<HttpTransfer>> active, waiting;
    // Raised by Send and lowered by Update; requests from SendFromAnyThread are not counted.
    int pending = 0;  // main thread

    HttpWorker() {
        // Must exist before the thread starts, since Run uses it at once.
        multi = curl_multi_init();
        thread = std::thread([this] { Run(); });
    }
    ~HttpWorker() {
        // The flag is set before the wakeup so that Run sees it when its poll returns. After the
        // join the lists need no lock, and the abort callbacks below run on the thread destroying
        // the worker.
        stop = true;
        curl_multi_wakeup(multi);
        if (thread.joinable()) thread.join();
        // Off-main-thread callers wait for their answer: they hear of the abort.
        auto abortDirect = [](const RequestPtr& req) {
            if (!req->onNetworkDone_) return;
            Response r;
            r.error = ErrorKind::Aborted;
            r.errorText = "aborted";
            // Moved out first, so the callback cannot run a second time.
            auto cb = std::move(req->onNetworkDone_);
            cb(r);
        };
        for (auto& t : active) {
            Release(*t, true);
            abortDirect(t->req);
        }
        for (auto& t : waiting) {
            Release(*t, false);
            abortDirect(t->req);
        }
        for (auto& r : inbox) abortDirect(r);
        curl_multi_cleanup(multi);
    }

    // The handle must leave the multi handle before it is cleaned up, and the header list is freed
    // after the handle because libcurl does not copy it. Repeated calls are harmless, as every
    // member is reset.
    void Release(HttpTransfer& t, bool inMulti) {
        if (t.easy) {
            if (inMulti) curl_multi_remove_handle(multi, t.easy);
            curl_easy_cleanup(t.easy);
            t.easy = nullptr;
        }
        if (t.headerList) curl_slist_free_all(t.headerList);
        t.headerList = nullptr;
        t.CloseFile();
    }

    // Last step of a transfer. With onNetworkDone_ set, the callback gets the answer on the
    // current thread and the outbox is bypassed. Otherwise response_ is written before the push,
    // and the mutex makes it visible to the main thread that takes it from the outbox.
    void Post(HttpTransfer& t, Response r) {
        Release(t, false);
        if (t.req->onNetworkDone_) {
            auto cb = std::move(t.req->onNetworkDone_);
            cb(r);
            return;
        }
        t.req->response_ = std::move(r);
        std::lock_guard lock(mutex);
        outbox.push_back(t.req);
    }

    Response Result(HttpTransfer& t, ErrorKind kind, std::string text) {
        Response r;
        // An interim answer (100 Continue to a large body) is not the answer: a transfer that ends
        // after one has none.
        r.status = t.status >= 200 ? t.status : 0;
        r.error = kind;
        r.errorText = std::move(text);
        // Headers and body are moved out, so this may be called once per transfer, at its very
        // end.
        r.headers = std::move(t.headers);
        r.body = std::move(t.body);
        r.fileBytes = t.toFile() ? t.base + t.written : 0;
        r.attempts = t.attempts;
        return r;
    }

    // Opens the file and the handle of the next attempt; false when it cannot start (already
    // posted).
    bool Begin(std::unique_ptr<HttpTransfer>& t) {
        // On success t has moved into active and is null for the caller; on failure the caller
        // still holds it, already posted. Everything left by an earlier attempt is reset first.
        const RequestOptions& o = t->opt();
        ++t->attempts;
        t->written = 0;
        t->base = 0;
        t->status = 0;
        t->decided = t->discard = false;
        t->headers.clear();
        t->body.clear();
        t->localError = ErrorKind::None;
        t->localErrorText.clear();
        t->cap = o.maxBytes > 0 ? o.maxBytes : (t->toFile() ? kDefaultFileCap : kDefaultMemoryCap);
        t->req->received_.store(0, std::memory_order_relaxed);
        t->req->expected_.store(-1, std::memory_order_relaxed);
        if (t->toFile()) {
            // An error here is not examined: if the folder is missing, the open below fails and
            // reports it.
            std::error_code ec;
            if (o.file.has_parent_path()) std::filesystem::create_directories(o.file.parent_path(), ec);
            // Without resume each attempt empties the file, dropping a failed attempt's partial
            // body; with resume the new bytes go after those present.
            int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (o.resume ? O_APPEND : O_TRUNC);
            t->fd = ::open(o.file.c_str(), flags, 0644);
            struct stat st {};
            if (t->fd < 0 || ::fstat(t->fd, &st) != 0) {
                Post(*t, Result(*t, ErrorKind::File,
                                std::string("cannot open the file: ") + std::strerror(errno)));
                return false;
            }
            // Read from disk on each attempt, so a retry of a resumed request also continues after
            // the bytes the failed attempt managed to write.
            t->base = o.resume ? static_cast<int64_t>(st.st_size) : 0;
            if (t->base > t->cap) {
                Post(*t, Result(*t, ErrorKind::TooLarge,
                                "file larger than " + std::to_string(t->cap) + " bytes"));
                return false;
            }
            t->req->received_.store(t->base, std::memory_order_relaxed);
        }
        CURL* e = t->easy = curl_easy_init();
        curl_easy_setopt(e, CURLOPT_URL, o.url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // A 3xx therefore ends as HttpStatus. Following it could lead to an address that
        // IsAllowedUrl never examined.
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
        // libcurl may otherwise use signals for name-lookup timeouts, which is unsuitable off the
        // main thread.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 256L * 1024L);
        // At least 1 ms, because libcurl reads 0 as "no limit": 0.0004 s would be 0.4 ms and
        // truncate to 0.
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(1.0, o.timeoutSeconds * 1000.0)));
        if (o.connectSeconds > 0)
            curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                             static_cast<long>(std::max(1.0, o.connectSeconds * 1000.0)));
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &HttpTransfer::OnHeader);
        // The raw pointer stays valid when t is moved into active, since only the unique_ptr moves
        // and not the object.
        curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpTransfer::OnBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
        if (o.method == "POST") {
            // The size has to be set before COPYPOSTFIELDS; otherwise libcurl measures the body
            // with strlen and cuts it at the first zero byte.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(o.body.size()));
            curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, o.body.c_str());
        }
        for (const auto& [name, value] : o.headers)
            t->headerList = curl_slist_append(t->headerList, (name + ": " + value).c_str());
        // 100 bytes held sends "Range: bytes=100-". With an empty file no range is sent and a
        // plain 200 is expected.
        if (t->base > 0)
            t->headerList =
                curl_slist_append(t->headerList, ("Range: bytes=" + std::to_string(t->base) + "-").c_str());
        if (t->headerList) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headerList);
        // The stall clock starts here, so the time spent connecting counts against stallSeconds
        // too.
        t->lastByte = SteadyClock::now();
        curl_multi_add_handle(multi, e);
        active.push_back(std::move(t));
        return true;
    }

    // The attempt ended: retry it, or post its result.
    void End(std::unique_ptr<HttpTransfer> t, ErrorKind kind, std::string text) {
        // Unlike Release, this keeps the file open, as a successful body still has to be flushed
        // below.
        curl_multi_remove_handle(multi, t->easy);
        curl_easy_cleanup(t->easy);
        t->easy = nullptr;
        if (t->headerList) curl_slist_free_all(t->headerList);
        t->headerList = nullptr;
        // An abort overrides any other outcome, even a completed transfer, and also prevents a
        // retry.
        if (t->req->abort_.load()) {
            kind = ErrorKind::Aborted;
            text = "aborted";
        }
        if (kind == ErrorKind::None && t->toFile()) {
            if (::fsync(t->fd) != 0) {
                kind = ErrorKind::File;
                text = std::string("cannot flush the file: ") + std::strerror(errno);
            }
            t->CloseFile();
            std::string why;
            // Runs only after a successful flush and with the file closed, so the check sees the
            // finished content.
            if (kind == ErrorKind::None && t->opt().verify && !t->opt().verify(t->opt().file, &why)) {
                kind = ErrorKind::Verify;
                text = why.empty() ? "the file did not pass its check" : why;
            }
        }
        // attempts already includes the one that just ended: retries = 2 allows a retry after
        // attempts 1 and 2, three in all. With a delay of 1 s they wait 1 s and then 2 s.
        if (kind != ErrorKind::None && kind != ErrorKind::Aborted && Retryable(kind, t->status) &&
            t->attempts <= t->opt().retries) {
            t->CloseFile();
            double delay = t->opt().retryDelaySeconds * std::pow(2.0, t->attempts - 1);
            t->retryAt = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                                  std::chrono::duration<double>(std::max(0.0, delay)));
            waiting.push_back(std::move(t));
            return;
        }
        Post(*t, Result(*t, kind, std::move(text)));
    }

    // Turns the end of an attempt into an error kind for End. Called for libcurl's completions and
    // also by Sweep, which uses it to end a transfer early; the transfer leaves active either way.
    void Finished(HttpTransfer* raw, CURLcode code) {
        auto it = std::find_if(active.begin(), active.end(), [&](const auto& p) { return p.get() == raw; });
        if (it == active.end()) return;
        std::unique_ptr<HttpTransfer> t = std::move(*it);
        active.erase(it);
        // Checked first because a callback that refuses data shows up in code merely as a write
        // error, and a stall comes in with CURLE_OK.
        if (t->localError != ErrorKind::None) {
            ErrorKind k = t->localError;
            std::string text = t->localErrorText;
            End(std::move(t), k, std::move(text));
            return;
        }
        if (code != CURLE_OK) {
            // libcurl's own wording, without its detail line: that names the host, and logs must not.
            std::string text = curl_easy_strerror(code);
            End(std::move(t), code == CURLE_OPERATION_TIMEDOUT ? ErrorKind::Timeout : ErrorKind::Network,
                std::move(text));
            return;
        }
        if (t->status >= 200 && t->status < 300) {
            // An empty body never reaches OnBody, so the decision is made here. A 200 of length 0
            // answering a resume must still empty the file.
            if (!t->decided && !t->Decide()) {
                ErrorKind k = t->localError;
                std::string text = t->localErrorText;
                End(std::move(t), k, std::move(text));
                return;
            }
            End(std::move(t), ErrorKind::None, {});
            return;
        }
        if (t->status == 416 && t->toFile() && t->opt().resume && t->base > 0) {
            auto range = t->headers.count("content-range") ? ParseContentRange(t->headers["content-range"])
                                                           : std::nullopt;
            if (range && range->start < 0 && range->total == t->base) {
                // What we hold is already the whole body.
                t->req->expected_.store(t->base, std::memory_order_relaxed);
                End(std::move(t), ErrorKind::None, {});
                return;
            }
            t->Truncate();
        }
        // Copied beforehand: the arguments of End may be evaluated in any order, and t could
        // already have been moved from.
        int status = t->status;
        End(std::move(t), ErrorKind::HttpStatus, "HTTP " + std::to_string(status));
    }

    void TakeInbox() {
        std::vector<RequestPtr> fresh;
        {
            std::lock_guard lock(mutex);
            // Taken in one swap so the mutex is free below; Post locks it again, and a direct
            // callback may send a new request.
            fresh.swap(inbox);
        }
        for (auto& r : fresh) {
            auto t = std::make_unique<HttpTransfer>();
            t->req = std::move(r);
            if (t->req->abort_.load()) {
                Post(*t, Result(*t, ErrorKind::Aborted, "aborted"));
                continue;
            }
            Begin(t);
        }
    }

    // Ends aborted and stalled transfers, starts retries that are due, and returns how long the
    // thread may sleep: a retry due in 30 ms shortens the 100 ms default to 30.
    SteadyClock::duration Sweep() {
        auto now = SteadyClock::now();
        SteadyClock::duration wait = kMaxPollWait;
        for (size_t i = 0; i < active.size();) {
            HttpTransfer* t = active[i].get();
            double idle = std::chrono::duration<double>(now - t->lastByte).count();
            if (t->req->abort_.load()) {
                // Finished removes the entry from active, so i stays put and now names the next
                // one. End replaces the code with Aborted.
                Finished(t, CURLE_ABORTED_BY_CALLBACK);
            } else if (idle > t->opt().stallSeconds) {
                t->Fail(ErrorKind::Stalled,
                        "no data for " + std::to_string(static_cast<int>(std::lround(idle))) + " s");
                Finished(t, CURLE_OK);
            } else {
                ++i;
            }
        }
        for (size_t i = 0; i < waiting.size();) {
            if (waiting[i]->req->abort_.load()) {
                auto t = std::move(waiting[i]);
                waiting.erase(waiting.begin() + static_cast<long>(i));
                Post(*t, Result(*t, ErrorKind::Aborted, "aborted"));
            } else if (waiting[i]->retryAt <= now) {
                auto t = std::move(waiting[i]);
                waiting.erase(waiting.begin() + static_cast<long>(i));
                Begin(t);
            } else {
                wait = std::min(wait, waiting[i]->retryAt - now);
                ++i;
            }
        }
        return wait;
    }

    // Each round takes new requests, lets libcurl work, collects finished transfers, sweeps, then
    // sleeps until there is socket activity, a wakeup or the timeout.
    void Run() {
        while (!stop.load()) {
            TakeInbox();
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                HttpTransfer* t = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
                // The result is passed by value because removing the handle inside Finished
                // invalidates msg.
                Finished(t, msg->data.result);
            }
            auto wait = Sweep();
            // With nothing in progress a long sleep is enough, as new requests and aborts wake the
            // poll.
            if (active.empty() && waiting.empty()) wait = std::chrono::seconds(1);
            int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(wait).count());
            // A wait below one millisecond truncates to 0, which would make the loop spin; 1 is
            // the minimum.
            curl_multi_poll(multi, nullptr, 0, std::max(1, ms), nullptr);
        }
    }
};

namespace {

std::unique_ptr<HttpWorker>& TheWorker() {
    static std::unique_ptr<HttpWorker> worker;
    return worker;
}

// Guards TheWorker() itself (made, read and dropped), since SendFromAnyThread may make it.
std::mutex& WorkerMutex() {
    static std::mutex m;
    return m;
}

// The caller must hold WorkerMutex(), or two threads could each create a worker. libcurl's global
// setup runs once per process, even when a worker is created again after Shutdown.
HttpWorker& StartedWorker() {
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    auto& worker = TheWorker();
    if (!worker) worker = std::make_unique<HttpWorker>();
    return *worker;
}

// Why a request is refused before it reaches the network; empty when it may go.
std::string RefusalOf(const RequestOptions& o) {
    if (o.method != "GET" && o.method != "POST") return "unsupported method";
    std::string why;
    // The return value is not needed: why is filled only when the address is refused.
    Http::IsAllowedUrl(o.url, &why);
    return why;
}

// Refused requests never reach the network thread; they are answered at the next Update.
std::vector<RequestPtr>& Refusals() {
    // Has no lock, so it belongs to the main thread; SendFromAnyThread reports its refusals
    // directly instead.
    static std::vector<RequestPtr> refused;
    return refused;
}

}  // namespace

bool Http::IsAllowedUrl(std::string_view url, std::string* why) {
    auto fail = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    CURLU* u = curl_url();
    // libcurl needs a NUL-terminated string, which a string_view does not guarantee.
    std::string text(url);
    if (curl_url_set(u, CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
        curl_url_cleanup(u);
        return fail("malformed address");
    }
    char* scheme = nullptr;
    char* host = nullptr;
    curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
    curl_url_get(u, CURLUPART_HOST, &host, 0);
    // Copied before curl_free releases libcurl's strings; either may be null if its part could not
    // be read.
    std::string s = scheme ? Lower(scheme) : "", h = host ? host : "";
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(u);
    if (h.empty()) return fail("address without a host");
    if (s == "https") return true;
    if (s == "http") return IsLoopbackHost(h) ? true : fail("plain http is allowed only to this machine");
    return fail("only http and https addresses are allowed");
}

RequestPtr Http::Send(RequestOptions options, std::function<void(const Request&)> onDone) {
    auto req = std::make_shared<Request>();
    req->options_ = std::move(options);
    req->onDone_ = std::move(onDone);
    // The refusal is queued rather than reported here, so onDone never runs inside Send and the
    // caller has its RequestPtr first.
    if (std::string why = RefusalOf(req->options_); !why.empty()) {
        req->response_.error = ErrorKind::Refused;
        req->response_.errorText = why;
        Refusals().push_back(req);
        return req;
    }
    std::lock_guard guard(WorkerMutex());
    HttpWorker& worker = StartedWorker();
    ++worker.pending;
    {
        std::lock_guard lock(worker.mutex);
        worker.inbox.push_back(req);
    }
    // Still under WorkerMutex(), so Shutdown cannot take the worker away between the push and the
    // wakeup.
    curl_multi_wakeup(worker.multi);
    return req;
}

void Http::SendFromAnyThread(RequestOptions options, std::function<void(const Response&)> onDone) {
    // A non-empty onNetworkDone_ is what keeps the answer out of the outbox. Left empty, the
    // answer would reach Update and lower pending, which was never raised for it.
    if (!onDone) onDone = [](const Response&) {};
    if (std::string why = RefusalOf(options); !why.empty()) {
        Response r;
        r.error = ErrorKind::Refused;
        r.errorText = why;
        onDone(r);
        return;
    }
    auto req = std::make_shared<Request>();
    req->options_ = std::move(options);
    req->onNetworkDone_ = std::move(onDone);
    std::lock_guard guard(WorkerMutex());
    HttpWorker& worker = StartedWorker();
    {
        std::lock_guard lock(worker.mutex);
        worker.inbox.push_back(req);
    }
    curl_multi_wakeup(worker.multi);
}

void Request::Abort() {
    if (done_) return;
    // Set before the wakeup so that the woken thread finds it. The request becomes done only when
    // a later Update delivers it.
    abort_.store(true);
    std::lock_guard guard(WorkerMutex());
    if (auto& worker = TheWorker()) curl_multi_wakeup(worker->multi);
}

void Http::Update() {
    std::vector<RequestPtr> ready;
    // Swapped out, so a request refused during the callbacks below waits for the next Update.
    ready.swap(Refusals());
    std::unique_lock guard(WorkerMutex());
    if (auto& worker = TheWorker()) {
        std::vector<RequestPtr> finished;
        {
            std::lock_guard lock(worker->mutex);
            finished.swap(worker->outbox);
        }
        worker->pending -= static_cast<int>(finished.size());
        ready.insert(ready.end(), finished.begin(), finished.end());
    }
    // Released before the callbacks: they may call Send or Abort, which lock the same
    // non-recursive mutex.
    guard.unlock();
    for (auto& r : ready) {
        // Set before the callback, which can therefore rely on isDone().
        r->done_ = true;
        if (r->onDone_) {
            auto cb = std::move(r->onDone_);
            cb(*r);
        }
    }
}

// Answers not yet delivered are dropped, so those requests never become done. A later send starts
// a new worker.
void Http::Shutdown() {
    std::unique_ptr<HttpWorker> worker;
    {
        std::lock_guard guard(WorkerMutex());
        worker = std::move(TheWorker());
    }
    worker.reset();  // joins the network thread outside the lock: its callbacks may send again
    Refusals().clear();
}

int Http::PendingCount() {
    std::lock_guard guard(WorkerMutex());
    auto& worker = TheWorker();
    // Counts refusals awaiting delivery as well, and reads them without a lock, so it is for the
    // main thread.
    return static_cast<int>(Refusals().size()) + (worker ? worker->pending : 0);
}

bool Http::Started() {
    std::lock_guard guard(WorkerMutex());
    return TheWorker() != nullptr;
}

}  // namespace engine::net

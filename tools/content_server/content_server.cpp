/*
 * Runs an HTTP server that answers from a folder and can spoil its answers on demand. Each
 * registered handler is wrapped by Route, which records the request, draws at most one fault and
 * either answers from the fault alone or passes it on in an Exchange. The Exchange's senders meet
 * in Send, which settles status and range at once but leaves the body to a callback that httplib
 * runs after the handler has returned. Waits poll the stopping flag, so Stop can end held requests
 * and slow transfers before it joins the listener thread. The request log and the fault list share
 * one mutex.
 */
#include "tools/content_server/content_server.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <fstream>

namespace content_server {
namespace {

// The most that one call of the body callback reads and writes.
constexpr size_t kChunk = 256 * 1024;

// Accepts a non-negative number that fills the whole text: "12x" fails because parsing stops
// before the end, "-5" by its sign, and a value too large for 64 bits by the error code.
std::optional<int64_t> ParseInt(std::string_view s) {
    int64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || p != s.data() + s.size() || v < 0) return std::nullopt;
    return v;
}

std::optional<double> ParseSeconds(std::string_view s) {
    // from_chars for double is in g++ 12's library; keep to it for exact parsing.
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || p != s.data() + s.size() || v < 0) return std::nullopt;
    return v;
}

// A single "bytes=A-" or "bytes=A-B"; other forms are answered whole.
struct WantedRange {
    // An end of -1 means up to the last byte.
    int64_t start = 0, end = -1;
};
// "bytes=100-199" gives 100 and 199, "bytes=100-" gives 100 and -1. The suffix form "bytes=-500"
// has no number before the dash, so it yields nothing and the body goes out whole.
std::optional<WantedRange> ParseRange(const std::string& header) {
    std::string_view v(header);
    if (v.rfind("bytes=", 0) != 0) return std::nullopt;
    v.remove_prefix(6);
    size_t dash = v.find('-');
    if (dash == std::string_view::npos || v.find(',') != std::string_view::npos) return std::nullopt;
    auto a = ParseInt(v.substr(0, dash));
    if (!a) return std::nullopt;
    WantedRange r{*a, -1};
    if (dash + 1 < v.size()) {
        auto b = ParseInt(v.substr(dash + 1));
        if (!b || *b < *a) return std::nullopt;
        r.end = *b;
    }
    return r;
}

// Reads `count` bytes at `at` of the body.
using BodyReader = std::function<bool(int64_t at, size_t count, std::string& out)>;

void Send(Exchange& ex, int64_t total, BodyReader read, const std::string& contentType) {
    // httplib would apply the range a second time; this answer handles it itself.
    const_cast<httplib::Request&>(ex.req).ranges.clear();
    const Fault fault = ex.fault.value_or(Fault{});
    int64_t start = 0, length = total;
    ex.res.status = 200;
    if (ex.req.has_header("Range") && !fault.ignoreRange) {
        if (auto range = ParseRange(ex.req.get_header_value("Range"))) {
            // For an empty body any parsed range ends here, since even start 0 is not below 0.
            if (range->start >= total) {
                ex.res.status = 416;
                ex.res.set_header("Content-Range", "bytes */" + std::to_string(total));
                ex.res.set_content("", "text/plain");
                return;
            }
            // An end past the body is pulled back: "bytes=900-1999" of 1000 bytes gives end 999,
            // length 100 and "bytes 900-999/1000".
            int64_t end = range->end < 0 ? total - 1 : std::min(range->end, total - 1);
            start = range->start;
            length = end - start + 1;
            ex.res.status = 206;
            ex.res.set_header("Content-Range", "bytes " + std::to_string(start) + "-" + std::to_string(end) +
                                                   "/" + std::to_string(total));
        }
    }
    ex.res.set_header("Accept-Ranges", "bytes");
    int64_t cut = fault.cutAfter;
    // The share wins over a byte count and is taken of the part being sent, not of the whole body:
    // 25% of a 1000-byte range cuts after 250 bytes.
    if (fault.cutPercent >= 0) cut = length * fault.cutPercent / 100;
    ContentServer* server = &ex.server;
    // The callback outlives this function and the Exchange, so it holds copies and shared
    // pointers. Sharing also lets every copy of the callback see the same start time and stall
    // flag.
    auto began = std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::steady_clock::now());
    auto stalled = std::make_shared<bool>(false);
    // httplib calls this repeatedly with a growing offset until `length` bytes are written. Each
    // call sends one piece at most, so that stopping and the limits are looked at again in
    // between. Returning false drops the connection, leaving the client with fewer bytes than
    // announced.
    ex.res.set_content_provider(
        static_cast<size_t>(length), contentType,
        [server, read, fault, start, cut, began, stalled](size_t offset, size_t count,
                                                          httplib::DataSink& sink) {
            const int64_t sent = static_cast<int64_t>(offset);
            if (server->stopping()) return false;
            if (cut >= 0 && sent >= cut) return false;
            // The flag is set before the wait, so the body stalls once and then runs on to its
            // end.
            if (fault.stallAfter >= 0 && sent >= fault.stallAfter && !*stalled) {
                *stalled = true;
                if (!server->Stall(fault.stallSeconds)) return false;
            }
            size_t n = std::min(count, kChunk);
            // Pieces are trimmed to end exactly on the cut. With cut=300000 and a larger body,
            // 262144 bytes go out, then at most 37856, and the next call finds the cut reached.
            if (cut >= 0) n = std::min<size_t>(n, static_cast<size_t>(cut - sent));
            if (fault.stallAfter > sent && !*stalled)
                n = std::min<size_t>(n, static_cast<size_t>(fault.stallAfter - sent));
            if (fault.bytesPerSecond > 0) {
                // A piece is at most a twentieth of a second's worth, 50 bytes at a rate of 1000.
                // The lower bound of 1 matters for rates under 20, where the division gives 0 and
                // nothing would ever be sent.
                n = std::min<size_t>(n, static_cast<size_t>(std::max<int64_t>(1, fault.bytesPerSecond / 20)));
                // The moment by which `sent` bytes are allowed: 500 bytes at 1000 per second are
                // due at 0.5 s, so at 0.2 s it sleeps 0.3. The clock also runs during a stall,
                // after which the body catches up without pauses. Sleep is called only with a
                // positive time, as 0 would mean until Stop.
                double due = static_cast<double>(sent) / static_cast<double>(fault.bytesPerSecond);
                double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - *began).count();
                if (due > now && !server->Sleep(due - now)) return false;
            }
            std::string bytes;
            // `sent` counts from the start of the range, the reader from the start of the body.
            if (!read(start + sent, n, bytes)) return false;
            if (fault.wrongBytes)
                for (char& c : bytes) c = static_cast<char>(c ^ 0x5a);
            return sink.write(bytes.data(), bytes.size());
        });
}

}  // namespace

bool IsPlainRelativePath(std::string_view path) {
    if (path.empty()) return false;
    size_t start = 0;
    // The bound is inclusive so that a trailing slash is noticed: after "a/" the start equals the
    // size, and the empty last part is refused.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part) {
            bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
            if (!ok) return false;
        }
        start = end + 1;
    }
    return true;
}

// "/res/:cut=50%,times=2" halves the bodies of the first two matching requests. The prefix ends at
// the first colon and must start with a slash.
std::optional<Fault> ParseFault(std::string_view text, std::string* why) {
    auto fail = [&](std::string reason) -> std::optional<Fault> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || text[0] != '/')
        return fail("expected /PATH-PREFIX:switches");
    Fault f;
    f.prefix = std::string(text.substr(0, colon));
    std::string_view rest = text.substr(colon + 1);
    if (rest.empty()) return fail("no switch given");
    size_t start = 0;
    // Inclusive, so a trailing comma leaves an empty item, which ends as an unknown switch.
    while (start <= rest.size()) {
        size_t end = rest.find(',', start);
        if (end == std::string_view::npos) end = rest.size();
        std::string_view item = rest.substr(start, end - start);
        size_t eq = item.find('=');
        std::string_view key = item.substr(0, eq),
                         value = eq == std::string_view::npos ? "" : item.substr(eq + 1);
        // Unwraps a parsed value, or throws to the catch below, which turns the failure into "bad
        // value" with the whole item as the reason.
        auto need = [&](auto parsed) {
            if (!parsed) throw std::invalid_argument(std::string(item));
            return *parsed;
        };
        try {
            if (key == "delay") f.delaySeconds = need(ParseSeconds(value));
            else if (key == "status") {
                f.status = static_cast<int>(need(ParseInt(value)));
                if (f.status < 100 || f.status > 599)
                    return fail("status out of range: " + std::string(value));
            } else if (key == "stall") {
                size_t at = value.find('@');
                f.stallAfter = need(ParseInt(value.substr(0, at)));
                if (at != std::string_view::npos) f.stallSeconds = need(ParseSeconds(value.substr(at + 1)));
            } else if (key == "cut") {
                if (!value.empty() && value.back() == '%') {
                    f.cutPercent = static_cast<int>(need(ParseInt(value.substr(0, value.size() - 1))));
                    if (f.cutPercent > 100) return fail("cut above 100%");
                } else {
                    f.cutAfter = need(ParseInt(value));
                }
            } else if (key == "wrong" && value.empty()) f.wrongBytes = true;
            else if (key == "norange" && value.empty()) f.ignoreRange = true;
            else if (key == "noanswer" && value.empty()) f.noAnswer = true;
            else if (key == "rate") {
                f.bytesPerSecond = need(ParseInt(value));
                if (f.bytesPerSecond == 0) return fail("rate must be above 0");
            } else if (key == "times") {
                f.times = static_cast<int>(need(ParseInt(value)));
            } else {
                // Also reached by "wrong", "norange" and "noanswer" when they are given a value,
                // as in "wrong=1".
                return fail("unknown switch: " + std::string(item));
            }
        } catch (const std::invalid_argument&) {
            return fail("bad value: " + std::string(item));
        }
        start = end + 1;
    }
    return f;
}

void Exchange::SendBytes(std::string bytes, const std::string& contentType) {
    // Moved to shared storage because the body is read after this call has returned.
    auto body = std::make_shared<std::string>(std::move(bytes));
    Send(
        *this, static_cast<int64_t>(body->size()),
        [body](int64_t at, size_t count, std::string& out) {
            if (at > static_cast<int64_t>(body->size())) return false;
            out.assign(*body, static_cast<size_t>(at), count);
            return true;
        },
        contentType);
}

void Exchange::SendFile(const std::filesystem::path& file, const std::string& contentType) {
    // With the error code, a missing file becomes a 404 instead of an exception.
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec || !std::filesystem::is_regular_file(file, ec)) {
        res.status = 404;
        res.set_content("not found", "text/plain");
        return;
    }
    auto in = std::make_shared<std::ifstream>(file, std::ios::binary);
    // Seek and read must stay together, since the callback's copies share one stream position.
    auto lock = std::make_shared<std::mutex>();
    Send(
        *this, static_cast<int64_t>(size),
        [in, lock](int64_t at, size_t count, std::string& out) {
            std::lock_guard guard(*lock);
            out.resize(count);
            // A read that ran into the end leaves the stream failed, and seekg would then do
            // nothing.
            in->clear();
            in->seekg(at);
            in->read(out.data(), static_cast<std::streamsize>(count));
            // Keeps only what was really read. If the file has shrunk since its size was taken, an
            // empty result ends the transfer.
            out.resize(static_cast<size_t>(std::max<std::streamsize>(0, in->gcount())));
            return !out.empty();
        },
        contentType);
}

ContentServer::ContentServer(std::filesystem::path root) : root_(std::move(root)) {
    // Ten transfers at once and more must not queue behind each other.
    server_.new_task_queue = [] { return new httplib::ThreadPool(32); };
    // An idle kept-alive connection occupies a pool thread, so it is let go after two seconds.
    server_.set_keep_alive_timeout(2);
    // Small answers go out at once, not after the client's delayed acknowledgement.
    server_.set_tcp_nodelay(true);
}

// The listener thread must be joined before the members go: its handlers use them, and destroying
// a joinable std::thread ends the program.
ContentServer::~ContentServer() { Stop(); }

void ContentServer::Route(bool post, const std::string& pattern, Handler handler) {
    auto wrapped = [this, handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
        {
            // Recorded before the fault takes effect, so a test can see a request that is still
            // being held. The lock is released before any wait.
            std::lock_guard lock(mutex_);
            seen_.push_back(
                {req.method, req.path, req.get_header_value("Range"), std::chrono::steady_clock::now()});
        }
        auto fault = Draw(req.path);
        if (fault && fault->noAnswer) {
            // Zero means until Stop, so the 503 is set only when the server is going down.
            Sleep(0);
            res.status = 503;
            return;
        }
        if (fault && fault->delaySeconds > 0 && !Sleep(fault->delaySeconds)) {
            res.status = 503;
            return;
        }
        if (fault && fault->status) {
            res.status = fault->status;
            res.set_content("fault " + std::to_string(fault->status), "text/plain");
        } else {
            // A fault without a status still goes along, for Send to apply to the body.
            Exchange ex(*this, req, res, fault);
            handler(ex);
        }
        // Runs on the pool's threads without the mutex, so a logger must cope with calls at the
        // same time. With a body from Send, the line is written before the body goes out.
        if (logger) {
            std::string range = req.get_header_value("Range");
            logger(req.method + " " + req.path + " " + std::to_string(res.status) +
                   (range.empty() ? "" : " (" + range + ")") + (fault ? " [fault]" : ""));
        }
    };
    if (post) server_.Post(pattern, std::move(wrapped));
    else server_.Get(pattern, std::move(wrapped));
}

void ContentServer::Get(const std::string& pattern, Handler handler) {
    Route(false, pattern, std::move(handler));
}
void ContentServer::Post(const std::string& pattern, Handler handler) {
    Route(true, pattern, std::move(handler));
}

void ContentServer::Add(std::unique_ptr<RouteModule> module) {
    module->Register(*this);
    // Kept for the server's lifetime, because handlers may hold a pointer to their module.
    modules_.push_back(std::move(module));
}

// Refuses a second start while the thread is unjoined; after Stop it may be called again. Binding
// comes before the thread starts, so port() is known and a failed bind can be reported.
bool ContentServer::Start(const std::string& host, int port) {
    if (thread_.joinable()) return false;
    stopping_ = false;
    if (port == 0) {
        port_ = server_.bind_to_any_port(host);
    } else {
        port_ = server_.bind_to_port(host, port) ? port : -1;
    }
    if (port_ <= 0) return false;
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // A stop before the listener runs would be lost and leave it listening for ever.
    for (int i = 0; i < 5000 && !server_.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return server_.is_running();
}

void ContentServer::Stop() {
    // Must come first: a handler in Sleep(0) returns only on this flag, and the join would
    // otherwise wait for it. Calling Stop again is harmless, as the thread is then no longer
    // joinable.
    stopping_ = true;
    server_.stop();
    if (thread_.joinable()) thread_.join();
}

std::string ContentServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

bool ContentServer::Sleep(double seconds) const { return Wait(seconds, nullptr); }
bool ContentServer::Stall(double seconds) const { return Wait(seconds, &stallsReleased_); }

// Polls every 5 ms. True means the time is up or stalls were released, false that the server is
// stopping, and the stop is tested first. With 0 seconds there is no deadline.
bool ContentServer::Wait(double seconds, const std::atomic<bool>* released) const {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!stopping_.load()) {
        if (released && released->load()) return true;
        if (seconds > 0 && std::chrono::steady_clock::now() >= until) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

void ContentServer::AddFault(Fault fault) {
    std::lock_guard lock(mutex_);
    faults_.push_back(std::move(fault));
}

void ContentServer::ClearFaults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

// The first fault in the order added that matches and is not used up wins, and a request draws
// only one. A fault with times=2 is skipped from the third matching request on, giving later
// entries their turn; -1 is never counted down. The result is a copy, so ClearFaults does not
// touch answers under way.
std::optional<Fault> ContentServer::Draw(const std::string& path) {
    std::lock_guard lock(mutex_);
    for (auto& f : faults_) {
        if (path.rfind(f.prefix, 0) != 0 || f.times == 0) continue;
        if (f.times > 0) --f.times;
        return f;
    }
    return std::nullopt;
}

std::vector<SeenRequest> ContentServer::Seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
}

// A plain prefix test, so "/res/a" counts "/res/ab" as well.
int ContentServer::CountOf(std::string_view pathPrefix) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(
        seen_.begin(), seen_.end(), [&](const SeenRequest& r) { return r.path.rfind(pathPrefix, 0) == 0; }));
}

void ContentServer::ClearSeen() {
    std::lock_guard lock(mutex_);
    seen_.clear();
}

namespace {

class ResRoutes final : public RouteModule {
public:
    void Register(ContentServer& server) override {
        server.Get(R"(/res/(.+))", [](Exchange& ex) {
            std::string rel = ex.req.matches[1];
            // The pattern lets slashes through for nested folders, so the whole path is checked
            // before it is joined to the root. A refused path gets the same answer as a missing
            // file.
            if (!IsPlainRelativePath(rel)) {
                ex.res.status = 404;
                ex.res.set_content("not found", "text/plain");
                return;
            }
            ex.SendFile(ex.server.root() / "res" / rel, "application/octet-stream");
        });
    }
};

}  // namespace

std::unique_ptr<RouteModule> MakeResRoutes() { return std::make_unique<ResRoutes>(); }

}  // namespace content_server

/*
 * Runs the whole record pipeline inside one test process and lets a test look at each stage of it.
 * Start hands the kits to the loop thread and Post feeds it records; these go to the kit's ring,
 * are cut into batches for the upload queue and are sent to the collector. Held, Queued and
 * StoredNumbers read those three stages. The work happens on other threads, so a test calls Flush
 * or WaitFor before it looks. The loop, the settings and the file helper are shared by the
 * process, so RecordTest resets them around each test.
 */
#pragma once
// The record pipeline against a temporary data folder and our own collector on a loopback port.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/net/http.h"
#include "engine/platform/paths.h"
#include "foundation/app_cnf/kp_app_cnf_manager.h"
#include "foundation/log/kp_log.h"
#include "foundation/record/sl_loop_thread.h"
#include "foundation/record/sl_utils.h"
#include "foundation/utils/kp_file_util.h"
#include "tools/content_server/collect_routes.h"

namespace sol::record_test {

namespace fs = std::filesystem;

// The process number keeps test programs that run side by side apart, and the counter keeps
// folders within one process apart. A folder left by an earlier process with the same number is
// removed first, so the result is empty.
inline fs::path TempDir(const std::string& tag) {
    static std::atomic<int> counter{0};
    fs::path dir = fs::temp_directory_path() /
                   ("sol_record_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string.
inline std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every line of the engine console (the pipeline's errors, and KPLog's lines before it has sinks).
class ConsoleLines {
public:
    ConsoleLines() {
        engine::SetConsoleOutputEnabled(false);
        // The listener holds this object's address and can be called from the loop thread, hence
        // the lock here and the removal in the destructor before the members go.
        token_ = engine::AddLogListener([this](engine::LogKind kind, std::string_view m, std::string_view) {
            std::lock_guard lock(mutex_);
            lines_.push_back((kind == engine::LogKind::Error ? "E " : "I ") + std::string(m));
        });
    }
    ~ConsoleLines() {
        engine::RemoveLogListener(token_);
        engine::SetConsoleOutputEnabled(true);
    }
    // Counts lines, not occurrences: a line that has the text twice adds one.
    int Count(const std::string& text) const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const auto& l : lines_) n += l.find(text) != std::string::npos;
        return n;
    }
    // Only error lines with the temp_error mark count, so other lines of the engine do not disturb
    // a test.
    int Errors() const { return Count("E temp_error"); }
    std::string All() const {
        std::lock_guard lock(mutex_);
        std::string all;
        for (const auto& l : lines_) all += l + "\n";
        return all;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    int token_ = 0;
};

// A kit whose values a test sets before it starts.
class TestKit : public SLRecordKitBase {
public:
    // Without a URL and key the kit is offline and just collects records in its ring.
    explicit TestKit(std::string id, std::string url = "", std::string key = "", int batch = 20)
        : id_(std::move(id)), url_(std::move(url)), key_(std::move(key)), batch_(batch) {}
    std::string Id() const override { return id_; }
    int RecordEstimateSize() const override { return slotSize; }
    int MaxRecordCount() const override { return slots; }
    std::string CombineBatch(const std::vector<std::string>& records) override {
        return SLUtils::CombineRecords(head, "events", records);
    }
    std::optional<std::map<std::string, std::string>> RequestHeaderDict() const override { return headers; }
    std::string Url() const override { return url_; }
    std::string Key() const override { return key_; }
    bool ShouldRecord() const override { return true; }
    int BatchCount() const override { return batch_; }

    // These two decide the geometry of the kit's ring file. A test that writes the file by hand
    // has to use the same values, or opening it with the kit empties it.
    int slotSize = 1024;
    int slots = 30000;
    // The ordered type keeps the keys as written, which the test of the wire form relies on.
    nlohmann::ordered_json head = {{"product_name", "test"}, {"uid", "u-1"}};
    std::optional<std::map<std::string, std::string>> headers;

private:
    std::string id_, url_, key_;
    int batch_;
};

// Short time-outs and back-off, so failures show within a test.
inline SLUploadOptions FastUploads(std::chrono::milliseconds firstBackoff = std::chrono::milliseconds(300),
                                   std::chrono::milliseconds maxBackoff = std::chrono::milliseconds(1200)) {
    SLUploadOptions o;
    o.connectSeconds = 2;
    o.totalSeconds = 2;
    o.firstBackoff = firstBackoff;
    o.maxBackoff = maxBackoff;
    return o;
}

// Polls every 2 ms, so the condition is called many times and must not change anything. It is
// asked once more after the deadline, for a change that came during the last sleep.
inline bool WaitFor(const std::function<bool()>& done, double seconds = 10) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

class RecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = TempDir("data");
        serverRoot = TempDir("server");
        engine::platform::SetDataDir(dataDir);
        KPFileUtil::ResetForTests();
        KPAppCnfManager::ResetForTests();
        KPAppCnfManager::GetInstance().LoadAppEnv("key,value\n");
        KPLog::ResetForTests();
        SLLoopThread::ResetForTests();
        server = std::make_unique<content_server::ContentServer>(serverRoot);
        auto routes = content_server::MakeCollectRoutes(keys, serverRoot / "collected");
        // The pointer is taken before the move, after which routes is empty. The server owns the
        // object, so collector has to be set again whenever the server is replaced.
        collector = routes.get();
        server->Add(std::move(routes));
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs without
        // its collector.
        ASSERT_TRUE(server->Start());
    }
    void TearDown() override {
        // The loop ends before the connections and the server it uploads to are taken down.
        SLLoopThread::ResetForTests();
        engine::net::Http::Shutdown();  // first: a kept-alive connection would hold the server's stop
        server->Stop();
        KPAppCnfManager::ResetForTests();
        KPFileUtil::ResetForTests();
        std::error_code ec;
        fs::remove_all(dataDir, ec);
        fs::remove_all(serverRoot, ec);
    }

    std::string Url(const std::string& route = "/collect/es") const { return server->BaseUrl() + route; }
    std::shared_ptr<TestKit> Kit(const std::string& id, int batch = 20) {
        return std::make_shared<TestKit>(id, Url(), keys.es, batch);
    }
    SLLoopThread& Start(const std::vector<std::shared_ptr<SLRecordKitBase>>& kits,
                        SLUploadOptions o = FastUploads()) {
        SLLoopThread& loop = SLLoopThread::Instance();
        // Set before Init, since uploads of records held from an earlier run can start from there.
        loop.SetUploadOptions(o);
        loop.Init(kits);
        return loop;
    }
    // The thread ends and the files close, as at the end of a run.
    void Restart() { SLLoopThread::ResetForTests(); }
    // Posts the numbers from up to from + n - 1: a count of 1 from 19 posts just 19. It returns
    // without waiting for the loop to write them.
    void Post(const std::string& kit, int n, int from = 0) {
        for (int i = from; i < from + n; ++i) SLLoopThread::Instance().AddRecordMsg(kit, {{"n", i}});
    }
    bool Flush() { return SLLoopThread::Instance().Flush(std::chrono::seconds(10)); }
    // Gives -1 for a kit that is not registered or has no ring open, which keeps that apart from
    // an empty ring.
    int Held(const std::string& kit) {
        auto k = SLLoopThread::Instance().FindKit(kit);
        return k && k->Recorder() ? k->Recorder()->RecordCount() : -1;
    }
    int Queued() { return SLLoopThread::Instance().Uploader()->QueuedCount(); }
    // The "n" of every stored event, in storing order.
    std::vector<int> StoredNumbers(const std::string& route = "es") const {
        std::vector<int> out;
        for (const auto& line : collector->Stored(route)) out.push_back(line["event"]["n"].get<int>());
        return out;
    }
    void Fault(const std::string& text) {
        std::string why;
        auto f = content_server::ParseFault(text, &why);
        // The assertion leaves only this helper; the calling test goes on, marked as failed.
        ASSERT_TRUE(f) << why;
        server->AddFault(*f);
    }

    ConsoleLines console;
    // Shared by both ends: the collector is built with these keys and Kit encrypts with them.
    content_server::CollectorKeys keys = content_server::DevCollectorKeys();
    fs::path dataDir, serverRoot;
    std::unique_ptr<content_server::ContentServer> server;
    content_server::CollectRoutes* collector = nullptr;
};

}  // namespace sol::record_test

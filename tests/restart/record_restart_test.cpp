// The shipped program's records: kept on disk while it runs offline, sent to our collector in
// batches by a later run that has the server, none twice.
#include <cstdint>

#include "program.h"
#include "tools/content_server/collect_routes.h"

namespace sol::restart {
namespace {

// Records held by a ring file, from its header (int16 at byte 6); -1 without a file.
int RingCount(const fs::path& file) {
    const std::string bytes = ReadAll(file);
    if (bytes.size() < 16) return -1;
    return static_cast<int16_t>(static_cast<uint8_t>(bytes[6]) | (static_cast<uint8_t>(bytes[7]) << 8));
}

TEST(RecordRestartTest, OfflineRunsKeepTheirRecordsAndLaterRunsWithTheServerSendThemOnce) {
    const fs::path dir = FreshDataDir("records");
    const fs::path pm = dir / "SLFileLog" / "PmKit.data";
    const fs::path uploads = dir / "SLFileLog" / "upload.data";
    int perRun = 0;
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("offline run " + std::to_string(run));
        const Finished f = RunToEnd(dir, {"--exit-at-main-page"});
        ASSERT_EQ(f.exitCode, 0) << f.err;
        EXPECT_TRUE(ErrorLines(f, dir).empty()) << f.err;
        if (run == 1) perRun = RingCount(pm);
        EXPECT_GE(perRun, 5) << "the launch steps are recorded";
        EXPECT_EQ(RingCount(pm), run * perRun);
        EXPECT_EQ(RingCount(uploads), 0) << "no address: no batch is cut";
    }

    const fs::path root = FreshDataDir("collector");
    content_server::ContentServer server(root);
    auto routes = content_server::MakeCollectRoutes(content_server::DevCollectorKeys(), root / "collected");
    content_server::CollectRoutes* collector = routes.get();
    server.Add(std::move(routes));
    ASSERT_TRUE(server.Start());
    // A run sends what it can before it quits; on a slow machine (a sanitized build) the rest
    // waits for the next run. Runs go on until nothing waits, each adding its own launch records.
    int runs = 2;
    while (runs < 8) {
        ++runs;
        SCOPED_TRACE("run " + std::to_string(runs) + " with the server");
        const Finished f = RunToEnd(dir, {"--exit-at-main-page", "--server", server.BaseUrl()});
        ASSERT_EQ(f.exitCode, 0) << f.err;
        EXPECT_TRUE(ErrorLines(f, dir).empty()) << f.err;
        if (runs >= 4 && RingCount(uploads) == 0) break;
    }
    const auto stored = collector->Stored("es");
    const int total = runs * perRun;
    ASSERT_EQ(static_cast<int>(stored.size()), total / 20 * 20) << "every full batch of 20 arrived";
    EXPECT_EQ(RingCount(pm), total % 20);
    EXPECT_EQ(RingCount(uploads), 0);
    EXPECT_EQ(collector->Duplicates(), 0);
    EXPECT_EQ(collector->Rejected(), 0);
    // The first batch holds the oldest records, those of the first launch (offline), newest first.
    // The launch steps share the ring with the game's events.
    std::vector<std::string> firstBatch, all;  // launch types, newest first
    for (size_t i = 0; i < stored.size(); ++i) {
        const auto& line = stored[i];
        EXPECT_EQ(line["head"]["product_name"], "com.kp.solitaire");
        if (!line["event"].contains("launch_type")) continue;
        EXPECT_TRUE(line["event"]["launch_total_time"].is_number_integer());
        all.push_back(line["event"]["launch_type"]);
        if (i < 20) firstBatch.push_back(all.back());
    }
    ASSERT_FALSE(firstBatch.empty());
    EXPECT_EQ(firstBatch.back(), "first");
    EXPECT_NE(std::find(all.begin(), all.end(), "not_first"), all.end());
    server.Stop();
    if (HasFailure()) {  // the runs' logs tell which one sent a batch twice
        std::cerr << "kept for a look: " << dir << " and " << root << "\n";
        return;
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace sol::restart

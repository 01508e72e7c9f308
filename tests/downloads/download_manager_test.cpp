/*
 * Drives single downloaders, the download queue and the icon cache against a loopback server, and
 * compares the files on disk and the requests the server saw with what the callbacks reported. A
 * test publishes a body, may add a fault for a path prefix (slow rate, cut, stall, delay or
 * status), starts the transfer and then runs frames until a condition holds. Faults have to be set
 * before the request they should affect. Frames pass in real time, so rates and delays are chosen
 * to keep a transfer alive long enough for a frame to observe it.
 */
#include "downloads_fixture.h"

#include "foundation/csv/kp_csv_util.h"
#include "foundation/download/kp_icon_manager.h"

using downloads_test::DownloadsTest;
using sol::DownloaderPtr;
using sol::DownloaderState;
using sol::KPDownloadQueue;

namespace {

class DownloadManagerTest : public DownloadsTest {
protected:
    // Collects what one item's callbacks report. The callbacks hold a reference to it, so it must
    // stay alive as long as they can still fire.
    struct Outcome {
        int successes = 0, failures = 0;
        std::string error;
        std::vector<int> progress;
    };
    // Builds an item with its address, its destination and recording callbacks, but does not start
    // it, so a test can still change Retries, Verify or the timeouts.
    template <class Item>
    std::shared_ptr<Item> MakeItem(const std::string& url, const std::filesystem::path& des, Outcome& out) {
        auto item = std::make_shared<Item>();
        item->SetUrl(url, des.string());
        // These fields belong to the file downloader, so the branch is compiled only for types
        // derived from it. The short delay keeps tests with failing transfers quick.
        if constexpr (std::is_base_of_v<sol::KPFileDownloader, Item>) {
            item->RetryDelaySeconds = 0.02;
            item->NoResponseTimeout = 1;
        }
        item->successCallbacks.Add([&out](const DownloaderPtr&) { ++out.successes; });
        item->failCallbacks.Add([&out](const DownloaderPtr&, const std::string& e) {
            ++out.failures;
            out.error = e;
        });
        item->downloadProgress.Add([&out](const DownloaderPtr&, int p) { out.progress.push_back(p); });
        return item;
    }
    // Pending and Ongoing both count as not ended, so an item that was never started would keep
    // RunUntil waiting until its time limit.
    bool Ended(const DownloaderPtr& item) {
        return item->State() == DownloaderState::Success || item->State() == DownloaderState::Fail;
    }
    // Lists the temporary files in the destination's folder and below, with names relative to that
    // folder. A missing folder gives an empty list, because FilesUnder swallows the error.
    std::vector<std::string> PartsBeside(const std::filesystem::path& des) {
        std::vector<std::string> parts;
        for (const auto& f : FilesUnder(des.parent_path()))
            if (f.size() > 5 && f.compare(f.size() - 5, 5, ".part") == 0) parts.push_back(f);
        return parts;
    }
};

TEST_F(DownloadManagerTest, APlainItemWritesAPartFileAndReplacesItsDestinationOnlyWhole) {
    const std::string body = net_test::Pattern(120 * 1024);
    const auto des = root_ / "data" / "files" / "table.csv";
    net_test::WriteAll(des, "old");
    // 122880 bytes at 200000 bytes a second take about 0.6 s, which leaves many frames in which
    // the part file can be seen.
    server_->Fault("/res/t_1:rate=200000");
    Outcome out;
    auto item = MakeItem<sol::KPFileDownloader>(server_->Publish("t_1", body), des, out);
    item->Start();
    EXPECT_EQ(item->State(), DownloaderState::Ongoing);
    bool sawPart = false;
    ASSERT_TRUE(RunUntil([&] {
        auto parts = PartsBeside(des);
        if (!parts.empty()) {
            sawPart = true;
            // The temporary name is the file name, a 36-character id and ".part": 10 + 36 + 5 = 51
            // characters for table.csv.
            EXPECT_EQ(parts[0].size(), std::string("table.csv.").size() + 36 + 5) << parts[0];
            EXPECT_EQ(*engine::platform::ReadFile(des), "old") << "the destination waits for the whole body";
        }
        return Ended(item);
    }));
    EXPECT_TRUE(sawPart);
    EXPECT_EQ(out.successes, 1);
    EXPECT_EQ(*engine::platform::ReadFile(des), body);
    EXPECT_TRUE(PartsBeside(des).empty());
    EXPECT_FALSE(out.progress.empty());
    // Equal neighbours pass is_sorted, so a value reported twice is fine; a step backwards is not.
    EXPECT_TRUE(std::is_sorted(out.progress.begin(), out.progress.end()));

    // A failure leaves the destination as it was and no temporary file.
    Outcome failed;
    // The path was not published, so the server answers 404. The destination now holds the new
    // body from the first half, which the failure must leave alone.
    auto missing = MakeItem<sol::KPFileDownloader>(server_->Url("nothing_here"), des, failed);
    missing->Start();
    ASSERT_TRUE(RunUntil([&] { return Ended(missing); }));
    EXPECT_EQ(failed.failures, 1);
    EXPECT_EQ(missing->ErrorMsg(), "HTTP 404");
    EXPECT_EQ(*engine::platform::ReadFile(des), body);
    EXPECT_TRUE(PartsBeside(des).empty());
    EXPECT_TRUE(Logged("下载文件错误：404 - HTTP 404"));
}

TEST_F(DownloadManagerTest, AResumableItemKeepsWhatTheNetworkCutAndAsksForTheRest) {
    const std::string body = net_test::Pattern(200 * 1024);
    const auto des = root_ / "data" / "big.bin";
    const std::string url = server_->Publish("big_1", body);
    // The part name comes from the address and not from a random id, so a later start can find the
    // bytes an earlier one left.
    const auto part = des.string() + "." + sol::KPCSVUtil::MD5EncryptString(url) + ".part";
    // The two faults are used up in order: the first request is cut, the second one stalls.
    server_->Fault("/res/big_1:cut=60%,times=1");
    // The resumed answer holds after its first bytes until a frame has reported them (a fast
    // transfer can end between two frames, and a loaded machine can miss a timed pause).
    server_->Fault("/res/big_1:stall=1024,times=1");
    Outcome out;
    auto item = MakeItem<sol::KPResumableDownloader>(url, des, out);
    // Without retries the cut ends the item as one failure. A retry would resume by itself and use
    // up the stall meant for the second start.
    item->Retries = 0;
    item->NoResponseTimeout = 60;  // the hold lasts until the test lets it go
    item->Start();
    ASSERT_TRUE(RunUntil([&] { return Ended(item); }));
    EXPECT_EQ(out.failures, 1);
    ASSERT_TRUE(std::filesystem::exists(part)) << "the cut body stays for the next start";
    const auto held = std::filesystem::file_size(part);
    // The server cuts at 60 %; a reset connection may drop the last bytes in flight, never add any.
    EXPECT_GT(held, 0u);
    // 60 % of 204800 bytes is 122880, the most that can have arrived.
    EXPECT_LE(held, body.size() * 60 / 100);
    EXPECT_FALSE(std::filesystem::exists(des));

    // Drops the values of the first start, so the checks below see the resumed transfer alone.
    out.progress.clear();
    item->Start();
    ASSERT_TRUE(RunUntil(
        [&] {
            // The stall is let go once a frame has reported a value above 0. That guarantees at
            // least one progress value from the middle of the resumed body.
            if (std::any_of(out.progress.begin(), out.progress.end(), [](int p) { return p > 0; }))
                server_->server->ReleaseStalls();
            return Ended(item);
        },
        60));
    EXPECT_EQ(out.successes, 1);
    EXPECT_EQ(*engine::platform::ReadFile(des), body);
    EXPECT_FALSE(std::filesystem::exists(part));
    // The last request must ask from the first byte that is not yet held: with 122880 bytes on
    // disk the header is "bytes=122880-".
    EXPECT_EQ(server_->server->Seen().back().range, "bytes=" + std::to_string(held) + "-");
    // 0 until the answer names its length; from then on the bytes already held count.
    std::vector<int> answered;
    for (int p : out.progress)
        if (p > 0) answered.push_back(p);
    ASSERT_FALSE(answered.empty()) << "no frame saw the resumed body arrive";
    // With 122880 of 204800 bytes held, the first value must be at least 60. A transfer that
    // counted the new bytes alone would start near 0.
    EXPECT_GE(answered.front(), static_cast<int>(held * 100 / body.size()))
        << "progress counts the bytes already held";
    EXPECT_TRUE(std::is_sorted(answered.begin(), answered.end()));

    // An answer that refuses the range (the part is wrong) deletes it; the next start begins at 0.
    net_test::WriteAll(part, body + "tail");
    // The part is now 204804 bytes long, 4 more than the body, so the requested range starts
    // behind the end of what the server has.
    item->Start();
    ASSERT_TRUE(RunUntil([&] { return Ended(item); }));
    EXPECT_EQ(item->State(), DownloaderState::Fail);
    EXPECT_FALSE(std::filesystem::exists(part));
}

TEST_F(DownloadManagerTest, AWrongBodyNeverReachesTheDestination) {
    const auto des = root_ / "data" / "checked.bin";
    net_test::WriteAll(des, "old");
    // Both kinds run the same check, because a resumable item normally keeps its part after a
    // failure. A body that fails verification must not stay, or the next start would build on it.
    for (bool resumable : {false, true}) {
        SCOPED_TRACE(resumable ? "resumable" : "plain");
        Outcome out;
        std::shared_ptr<sol::KPFileDownloader> item =
            resumable ? MakeItem<sol::KPResumableDownloader>(server_->Publish("c_1", "body"), des, out)
                      : MakeItem<sol::KPFileDownloader>(server_->Publish("c_1", "body"), des, out);
        // Runs on the finished download before it may replace the destination. The text written to
        // why becomes the error that the fail callbacks receive.
        item->Verify = [](const std::filesystem::path&, std::string* why) {
            *why = "digest differs";
            return false;
        };
        item->Start();
        ASSERT_TRUE(RunUntil([&] { return Ended(item); }));
        EXPECT_EQ(out.error, "digest differs");
        EXPECT_EQ(*engine::platform::ReadFile(des), "old");
        EXPECT_TRUE(PartsBeside(des).empty());
    }
}

TEST_F(DownloadManagerTest, StartingTwiceInOneFrameRunsOneTransfer) {
    Outcome out;
    auto item = MakeItem<sol::KPResumableDownloader>(server_->Publish("twice_1", net_test::Pattern(50000)),
                                                     root_ / "data" / "twice.bin", out);
    item->Start();
    // The second call finds the item already under way and must not open another transfer.
    item->Start();
    EXPECT_EQ(downloads_->OngoingCount(), 1);
    ASSERT_TRUE(RunUntil([&] { return Ended(item); }));
    // A few more frames give an unwanted second transfer time to reach the server before the
    // requests are counted.
    Frames(3);
    EXPECT_EQ(server_->server->CountOf("/res/twice_1"), 1);
    EXPECT_EQ(out.successes, 1);
    EXPECT_EQ(*engine::platform::ReadFile(root_ / "data" / "twice.bin"), net_test::Pattern(50000));
}

TEST_F(DownloadManagerTest, TheQueueRunsTwoAtOnceAndReportsItsEnd) {
    KPDownloadQueue q;
    std::vector<std::string> finishedOrder;
    int finishedCalls = 0;
    size_t finishedCount = 0;
    q.oneItemSuccess.Add(
        [&](KPDownloadQueue&, const DownloaderPtr& i) { finishedOrder.push_back(i->Url()); });
    q.queueFinished.Add([&](KPDownloadQueue&, const std::vector<DownloaderPtr>& f) {
        ++finishedCalls;
        finishedCount = f.size();
    });
    // The prefix matches all five paths, q0_x to q4_x. The delay keeps transfers open long enough
    // for the per-frame samples to catch two at the same time.
    server_->Fault("/res/q:delay=0.15");
    for (int i = 0; i < 5; ++i)
        q.Add(server_->Publish("q" + std::to_string(i) + "_x", "body"),
              (root_ / "data" / ("q" + std::to_string(i))).string());
    EXPECT_EQ(downloads_->OngoingCount(), 0) << "a new queue is paused";
    q.Resume();
    int most = 0;
    ASSERT_TRUE(RunUntil([&] {
        // Sampled once per frame. The final value of 2 shows both that the limit holds and that
        // transfers do run in parallel.
        most = std::max(most, downloads_->OngoingCount());
        return finishedCalls > 0;
    }));
    EXPECT_EQ(most, 2);
    EXPECT_EQ(finishedCount, 5u);
    EXPECT_EQ(finishedCalls, 1);

    KPDownloadQueue empty;
    int emptyCalls = 0;
    empty.queueFinished.Add([&](KPDownloadQueue&, const std::vector<DownloaderPtr>& f) {
        ++emptyCalls;
        EXPECT_TRUE(f.empty());
    });
    // No frame runs between Resume and the check, so the report has to come from inside the call.
    empty.Resume();
    EXPECT_EQ(emptyCalls, 1) << "an empty queue reports its end at once";
}

TEST_F(DownloadManagerTest, ReAddingAnAddressFollowsItsResult) {
    KPDownloadQueue q;
    std::vector<std::string> failed;
    q.oneItemFail.Add(
        [&](KPDownloadQueue&, const DownloaderPtr& i, const std::string&) { failed.push_back(i->Url()); });
    // Resumed while still empty, so the items added below start without another call.
    q.Resume();
    const std::string good = server_->Publish("g_1", "good"), bad = server_->Publish("b_1", "bad, then good");
    // The first request gets the 404; a later one receives the published body.
    server_->Fault("/res/b_1:status=404,times=1");
    q.Add(good, (root_ / "data" / "g").string());
    q.Add(bad, (root_ / "data" / "b").string());
    ASSERT_TRUE(RunUntil([&] { return q.GetWorkingQueue().empty(); }));
    ASSERT_EQ(failed, std::vector<std::string>{bad});
    DownloaderPtr failedItem;
    // Failed items sit in the finish queue beside the succeeded ones. The pointer is kept so that
    // the next Add can be compared with this very object.
    for (const auto& i : q.GetFinishQueue())
        if (i->Url() == bad) failedItem = i;
    ASSERT_TRUE(failedItem);

    q.Add(good, (root_ / "data" / "g").string());
    EXPECT_TRUE(q.GetWorkingQueue().empty()) << "a succeeded address is not fetched again";
    // Moves the failed item back to the working queue as Pending but does not start it; the Resume
    // further down does.
    q.Add(bad, (root_ / "data" / "b").string());
    ASSERT_EQ(q.GetWorkingQueue().size(), 1u);
    EXPECT_EQ(q.GetWorkingQueue()[0], failedItem) << "the failed item itself comes back";
    EXPECT_EQ(failedItem->State(), DownloaderState::Pending);
    Frames(5);
    EXPECT_EQ(failedItem->State(), DownloaderState::Pending) << "it waits for the next check";
    q.Resume();
    ASSERT_TRUE(RunUntil([&] { return failedItem->State() == DownloaderState::Success; }));
    // Still one request for the whole test, although the address was added twice.
    EXPECT_EQ(server_->server->CountOf("/res/g_1"), 1);
    EXPECT_EQ(*engine::platform::ReadFile(root_ / "data" / "b"), "bad, then good");
}

TEST_F(DownloadManagerTest, PausingSendsNoFailureAndResumingFinishes) {
    KPDownloadQueue q;
    int failures = 0, successes = 0;
    q.oneItemFail.Add([&](KPDownloadQueue&, const DownloaderPtr&, const std::string&) { ++failures; });
    q.oneItemSuccess.Add([&](KPDownloadQueue&, const DownloaderPtr&) { ++successes; });
    // 60000 bytes at 100000 bytes a second take 0.6 s, so the first two transfers are still
    // running when the pause comes. The fault then has no uses left, and the later transfers run
    // at full speed.
    server_->Fault("/res/p:rate=100000,times=2");
    for (int i = 0; i < 3; ++i)
        q.Add(server_->Publish("p" + std::to_string(i) + "_x", net_test::Pattern(60000, i)),
              (root_ / "data" / ("p" + std::to_string(i))).string());
    q.Resume();
    ASSERT_TRUE(RunUntil([&] { return downloads_->OngoingCount() == 2; }));
    Frames(2);
    q.Pause();
    q.Resume();  // in the same frame: the stopped transfers still count as paused
    q.Pause();
    // Works on a copy, so begin and end belong to the same list. all_of also holds for an empty
    // list, which is why the size of 3 is checked separately below.
    auto allPending = [&] {
        auto w = q.GetWorkingQueue();
        return std::all_of(w.begin(), w.end(),
                           [](const DownloaderPtr& i) { return i->State() == DownloaderState::Pending; });
    };
    // Stopping a transfer can take some frames, so the state is polled and not expected right
    // after Pause.
    ASSERT_TRUE(RunUntil(allPending)) << "the stopped items wait again";
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(q.GetWorkingQueue().size(), 3u);
    q.Resume();
    ASSERT_TRUE(RunUntil([&] { return successes == 3; }));
    EXPECT_EQ(failures, 0);
}

TEST_F(DownloadManagerTest, TheStartUpSweepRemovesOnlyWhatPlainItemsLeft) {
    const auto data = root_ / "data";
    const std::string guid = "0f8e3a52-6b1c-4d3e-9a7f-2c4b5d6e7f80";
    const std::string md5 = sol::KPCSVUtil::MD5EncryptString("http://127.0.0.1/res/x");
    // Only the first two names have both a GUID and the ending ".part". The others each lack one:
    // the MD5 part belongs to a resumable item and must survive for its next start, and "x." plus
    // the GUID has no ending.
    for (const std::string& f : std::vector<std::string>{
             "bundles/theme/board/board_4_ab." + guid + ".part",
             "RemoteConfig/Temp/index.json." + guid + ".part", "big.bin." + md5 + ".part", "notes.part",
             "bundles/theme/board/board_4_ab", "settings.json.tmp123_0", "x." + guid})
        net_test::WriteAll(data / f, "x");
    // The two removed files lie in different subfolders, so the sweep has to descend from the data
    // folder.
    EXPECT_EQ(sol::KPDownloadManager::SweepPartFiles(data), 2);
    EXPECT_EQ(FilesUnder(data),
              (std::vector<std::string>{"big.bin." + md5 + ".part", "bundles/theme/board/board_4_ab",
                                        "notes.part", "settings.json.tmp123_0", "x." + guid}));
}

TEST_F(DownloadManagerTest, TexturesDecodeAndLandOnDisk) {
    const std::string png = assets_test::SmallPng(6, 3);
    Outcome ok, bad;
    auto item =
        MakeItem<sol::KPTextureDownloader>(server_->Publish("i_1", png), root_ / "data/icons/new/i1.png", ok);
    EXPECT_TRUE(std::filesystem::is_directory(root_ / "data/icons/new")) << "SetUrl makes the folder";
    auto junk = MakeItem<sol::KPTextureDownloader>(server_->Publish("j_1", "not an image"),
                                                   root_ / "data/icons/j.png", bad);
    item->Start();
    junk->Start();
    ASSERT_TRUE(RunUntil([&] { return Ended(item) && Ended(junk); }));
    ASSERT_TRUE(item->ImageTexture);
    EXPECT_EQ(item->ImageTexture->width(), 6);
    // The file holds the served bytes unchanged, not an image encoded again from the texture.
    EXPECT_EQ(*engine::platform::ReadFile(root_ / "data/icons/new/i1.png"), png);
    // The transfer itself succeeds here; decoding fails, and that alone must fail the item and
    // leave no file at the destination.
    EXPECT_EQ(bad.error, "no decodable image");
    EXPECT_FALSE(std::filesystem::exists(root_ / "data/icons/j.png"));
}

class IconManagerTest : public DownloadManagerTest {
protected:
    sol::KPIconManager& Icons() { return downloads_->IconManager(); }
    // The encoded bytes are built once and shared, while each call decodes a new texture, so cache
    // entries do not share an object.
    engine::TexturePtr Tex() {
        static const auto bytes = assets_test::SmallPng(2, 2);
        return engine::Texture::FromEncoded(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
};

TEST_F(IconManagerTest, MemoryIsTrimmedByRecency) {
    // Fills the cache exactly to its limit of 100, at which nothing is dropped yet.
    for (int i = 0; i < 100; ++i) Icons().AddTexture("k" + std::to_string(i), Tex());
    EXPECT_EQ(Icons().CachedCount(), 100u);
    Icons().AddTexture("k100", Tex());
    EXPECT_EQ(Icons().CachedCount(), 50u) << "the 101st trims to the 50 most recent";
    EXPECT_TRUE(Icons().IsCached("k100"));
    // The 50 survivors are k51 to k100, so k51 and k50 lie on either side of the cut.
    EXPECT_TRUE(Icons().IsCached("k51"));
    EXPECT_FALSE(Icons().IsCached("k50"));
    Icons().ClearCache();
    // ClearCache trims and does not empty: 21 of the 50 entries stay, and the recency list must
    // shrink with the cache.
    EXPECT_EQ(Icons().CachedCount(), 21u);
    EXPECT_EQ(Icons().RecencyList().size(), 21u);
}

TEST_F(IconManagerTest, TwoRequestsForOneAddressShareOneDownload) {
    const std::string url = server_->Publish("icons/12345_small.png", assets_test::SmallPng(4, 4));
    // Holds the first answer back, so the second request arrives while the download is still open.
    server_->Fault("/res/icons/12345:delay=0.1");
    const std::string des = (root_ / "data/icons/12345.png").string();
    std::vector<engine::TexturePtr> answers;
    // The key passed to the callback is the destination path, not the address; the cache is asked
    // with the same key.
    auto cb = [&](const std::string& key, engine::TexturePtr t) {
        EXPECT_EQ(key, des);
        answers.push_back(t);
    };
    Icons().LoadHttpImage(url, des, cb);
    Icons().LoadHttpImage(url, des, cb);
    ASSERT_TRUE(RunUntil([&] { return answers.size() == 2; }));
    EXPECT_TRUE(answers[0] && answers[1]);
    EXPECT_EQ(server_->server->CountOf("/res/icons/"), 1);
    EXPECT_TRUE(Icons().IsCached(des));
    // Now on disk and in memory: answered at once, without a request.
    Icons().LoadHttpImage(url, des, cb);
    // No frame has run since the third request, so its callback was called inside LoadHttpImage.
    EXPECT_EQ(answers.size(), 3u);
}

TEST_F(IconManagerTest, DownloadReportNamesTheFirstFiveFailures) {
    int answered = 0;
    for (int i = 0; i < 7; ++i) {
        // These addresses were not published, so they all end in a 404. The callback still fires,
        // with a null texture, and a caller must expect that.
        Icons().LoadHttpImage(server_->Url("icons/" + std::to_string(100 + i) + "_small.png"),
                              (root_ / "data/icons" / (std::to_string(i) + ".png")).string(),
                              [&](const std::string&, engine::TexturePtr t) {
                                  EXPECT_FALSE(t);
                                  ++answered;
                              });
    }
    ASSERT_TRUE(RunUntil([&] { return answered == 7; }));
    auto info = Icons().GetDownloadIconInfo(30);
    EXPECT_EQ(info["failed_count"], "7");
    EXPECT_EQ(info["success_count"], "0");
    EXPECT_EQ(info["n_seconds"], "30");
    // Seven failures are counted, but the text stops after five, ids 100 to 104. An id is the part
    // of the file name before the underscore, and each entry ends with a semicolon.
    EXPECT_EQ(info["failed_reason"], "100:HTTP 404;101:HTTP 404;102:HTTP 404;103:HTTP 404;104:HTTP 404;");
    EXPECT_EQ(sol::KPIconManager::ExtractPicId("http://h/a/12345_small.png"), "12345");
    // Without a slash there is no file name to cut the id from, and the result is empty.
    EXPECT_EQ(sol::KPIconManager::ExtractPicId("no-slash"), "");
}

}  // namespace

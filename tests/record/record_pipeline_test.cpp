// The pipeline from a posted record to the collector: batches, the upload queue, failures and
// their back-off, the wire form, offline kits and kits that join late.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "foundation/app_cnf/kp_crypto_manager.h"
#include "record_fixture.h"

namespace sol::record_test {
namespace {

// The end must not lie below the start: the difference is cast to an unsigned size, and a negative
// one would become a huge length.
std::vector<int> Range(int from, int to) {  // [from, to)
    std::vector<int> v(static_cast<size_t>(to - from));
    std::iota(v.begin(), v.end(), from);
    return v;
}

// Keeps the order of the batch, so a test can see which record was put first.
std::vector<int> EventNumbers(const std::string& batch) {
    std::vector<int> out;
    const auto parsed = nlohmann::json::parse(batch);
    for (const auto& e : parsed["events"]) out.push_back(e["n"].get<int>());
    return out;
}

using PipelineTest = RecordTest;

// 19 records stay in the ring and nothing is queued; number 19, the twentieth, triggers the cut.
// The batch then reads 19 down to 0.
TEST_F(PipelineTest, TheBatchCountthRecordCutsOneBatchNewestFirstAndEmptiesTheRing) {
    Start({Kit("PmLike", 20)});
    Post("PmLike", 19);
    ASSERT_TRUE(Flush());
    EXPECT_EQ(Held("PmLike"), 19);
    EXPECT_EQ(Queued(), 0);
    Post("PmLike", 1, 19);
    ASSERT_TRUE(WaitFor([&] { return collector->Uploads().size() == 1; }));
    EXPECT_EQ(EventNumbers(collector->Uploads()[0].batch), [] {
        auto v = Range(0, 20);
        std::reverse(v.begin(), v.end());
        return v;
    }());
    // Can be checked without waiting: the ring was emptied when the batch was cut, before its
    // upload. The queue lets go of the batch only after the answer, so that check has to wait.
    EXPECT_EQ(Held("PmLike"), 0);
    ASSERT_TRUE(WaitFor([&] { return Queued() == 0; }));
    EXPECT_EQ(console.Errors(), 0) << console.All();
}

// The batch is decided by what the ring holds, not by a count kept in memory. 5 records from the
// first run and 14 new ones make 19 and send nothing; one more makes 20.
TEST_F(PipelineTest, RecordsHeldAtARestartCountTowardsTheNextBatch) {
    Start({Kit("PmLike", 20)});
    Post("PmLike", 5);
    ASSERT_TRUE(Flush());
    Restart();
    Start({Kit("PmLike", 20)});
    EXPECT_EQ(Held("PmLike"), 5);
    Post("PmLike", 14, 5);
    ASSERT_TRUE(Flush());
    EXPECT_EQ(Held("PmLike"), 19);
    EXPECT_TRUE(collector->Uploads().empty());
    Post("PmLike", 1, 19);
    ASSERT_TRUE(WaitFor([&] { return collector->Uploads().size() == 1; }));
    auto numbers = StoredNumbers();
    // A batch is stored newest first, so the numbers are sorted before they are compared.
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, Range(0, 20));
}

TEST_F(PipelineTest, AFailedUploadStaysFirstAndGoesAfterTheBackOffWhileNewRecordsWait) {
    Fault("/collect/es:status=500,times=1");
    SLUploadOptions o = FastUploads();
    // Long enough that the 400 ms pause below ends well within the back-off, so a request seen
    // there would be one that did not wait.
    o.firstBackoff = std::chrono::milliseconds(1500);
    Start({Kit("One", 1)}, o);
    Post("One", 1);
    ASSERT_TRUE(WaitFor([&] { return server->CountOf("/collect/es") == 1; }));
    // Records in the back-off are stored and queued, not sent.
    Post("One", 2, 1);
    ASSERT_TRUE(Flush());
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(server->CountOf("/collect/es"), 1);
    // With a batch size of 1 each record is an upload of its own: the failed one, which keeps its
    // place, and two new ones.
    EXPECT_EQ(Queued(), 3);
    // After it, the three go one after another without a further record, the failed one first.
    ASSERT_TRUE(WaitFor([&] { return collector->Uploads().size() == 3; }));
    EXPECT_EQ(StoredNumbers(), (std::vector<int>{0, 1, 2}));
    const auto seen = server->Seen();
    // One failed request and three that were accepted.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_GE(seen[1].at - seen[0].at, std::chrono::milliseconds(1500));
    ASSERT_TRUE(WaitFor([&] { return Queued() == 0; }));
}

// The collector turns down the group header of the first kit, so repeating the request cannot
// help. If that item kept its place at the front, the two of the other kit would never go out.
TEST_F(PipelineTest, AnItemTheServerRefusesGoesBehindTheOthersAndIsKept) {
    auto refused = std::make_shared<TestKit>("Refused", Url("/collect/ge/device"), keys.ge, 1);
    refused->headers = std::map<std::string, std::string>{{"group", "not-ours"}};
    // The slow answer gives the other kit's records time to be queued behind the item in flight.
    Fault("/collect/ge/device:delay=0.2");
    Start({refused, Kit("Fine", 1)});
    SLLoopThread::Instance().AddRecordMsg("Refused", {{"n", 100}});
    Post("Fine", 2);
    ASSERT_TRUE(WaitFor([&] { return collector->Uploads().size() == 2; }));
    EXPECT_EQ(StoredNumbers(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(WaitFor([&] { return Queued() == 1; }))
        << "the refused item is kept for a run that fixes its kit";
    // At least one, since the item kept in the queue may be tried again before the test ends.
    EXPECT_GE(collector->Rejected(), 1);
    EXPECT_GE(console.Count("E temp_error sumpline-上传失败"), 1);
}

// Four failures wait 200, 400, 500 and 500 ms: doubling would give 800 and 1600, and the cap holds
// both at 500. The success in between starts the series over, so the next failure waits 200 again.
TEST_F(PipelineTest, TheBackOffDoublesToItsCapAndASuccessResetsIt) {
    Fault("/collect/es:status=500,times=4");
    SLUploadOptions o = FastUploads();
    o.firstBackoff = std::chrono::milliseconds(200);
    o.maxBackoff = std::chrono::milliseconds(500);
    Start({Kit("One", 1)}, o);
    Post("One", 1);
    ASSERT_TRUE(WaitFor([&] { return collector->Uploads().size() == 1; }));
    Fault("/collect/es:status=500,times=1");
    Post("One", 1, 1);
    ASSERT_TRUE(WaitFor([&] { return collector->Uploads().size() == 2; }));
    const auto seen = server->Seen();
    // Four failures and a success, then one failure and a success.
    ASSERT_EQ(seen.size(), 7u);
    // The entry -1 is the gap between the first success and the next record. It depends on when
    // the test posts, so it is not checked.
    const std::vector<int> atLeastMs = {200, 400, 500, 500, -1, 200};
    for (size_t i = 0; i < atLeastMs.size(); ++i) {
        if (atLeastMs[i] < 0) continue;
        SCOPED_TRACE("wait " + std::to_string(i));
        const auto gap =
            std::chrono::duration_cast<std::chrono::milliseconds>(seen[i + 1].at - seen[i].at).count();
        EXPECT_GE(gap, atLeastMs[i]);
        // The upper bound leaves 450 ms for a slow machine. It still catches a missing cap: the
        // fourth wait would be 1600 ms against a limit of 950.
        EXPECT_LT(gap, atLeastMs[i] + 450);
    }
}

// Three records with a batch size of 1 leave the ring at once and wait in the upload queue, which
// is a file and so survives the restart.
TEST_F(PipelineTest, NoServerListeningLosesNothingAndTheNextRunSendsIt) {
    // Asked for while the server still runs, since the address comes from it.
    const std::string deadUrl = Url();
    server->Stop();
    Start({std::make_shared<TestKit>("One", deadUrl, keys.es, 1)});
    Post("One", 3);
    ASSERT_TRUE(WaitFor([&] { return console.Count("sumpline-上传失败") >= 1; }));
    ASSERT_TRUE(Flush());
    EXPECT_EQ(Held("One"), 0);
    EXPECT_EQ(Queued(), 3);
    Restart();

    server = std::make_unique<content_server::ContentServer>(serverRoot);
    auto routes = content_server::MakeCollectRoutes(keys, serverRoot / "collected");
    // The old pointer belonged to the server just replaced.
    collector = routes.get();
    server->Add(std::move(routes));
    ASSERT_TRUE(server->Start());
    // The kit has the same id as before, which ties the queued items to it, and brings the address
    // of the new server.
    Start({Kit("One", 1)});
    ASSERT_TRUE(WaitFor([&] { return Queued() == 0 && collector->Uploads().size() == 3; }));
    EXPECT_EQ(StoredNumbers(), (std::vector<int>{0, 1, 2}));
}

// An item removed when it is sent would be lost if the program ended before the answer, so it has
// to be counted until then. The collector answers the second attempt, and the number is stored
// once.
TEST_F(PipelineTest, AnItemLeavesTheQueueOnlyOnceItsAnswerCame) {
    Fault("/collect/es:noanswer,times=1");
    Start({Kit("One", 1)});
    Post("One", 1);
    ASSERT_TRUE(WaitFor([&] { return server->CountOf("/collect/es") == 1; }));
    EXPECT_EQ(Queued(), 1) << "sent, not answered: still on disk";
    // The request times out (2 s here); the item goes after the back-off.
    ASSERT_TRUE(WaitFor([&] { return collector->Uploads().size() == 1; }, 15));
    ASSERT_TRUE(WaitFor([&] { return Queued() == 0; }));
    EXPECT_EQ(StoredNumbers(), std::vector<int>{0});
}

// The slow answer is still due when the shutdown begins, and its 0.6 s fit into the time given.
// The second batch stays in the queue file and is sent by the next run.
TEST_F(PipelineTest, TheWayOutBooksTheUploadInFlightAndStartsNoOther) {
    Fault("/collect/es:delay=0.6,times=1");
    SLLoopThread& loop = Start({Kit("One", 1)});
    Post("One", 1);
    ASSERT_TRUE(WaitFor([&] { return server->CountOf("/collect/es") == 1; }));
    Post("One", 1, 1);  // its batch is cut while the first is in flight, and waits
    ASSERT_TRUE(loop.Shutdown(std::chrono::seconds(2), std::chrono::seconds(5)));
    EXPECT_EQ(server->CountOf("/collect/es"), 1) << "no upload starts on the way out";
    EXPECT_EQ(collector->Uploads().size(), 1u);
    Restart();
    Start({Kit("One", 1)});
    ASSERT_TRUE(WaitFor([&] { return collector->Uploads().size() == 2 && Queued() == 0; }));
    EXPECT_EQ(StoredNumbers(), (std::vector<int>{0, 1}));
    // Had the loop ended without removing the answered batch, the second run would send it again
    // and the collector would count a duplicate.
    EXPECT_EQ(collector->Duplicates(), 0) << "the answered batch was booked before the thread ended";
}

// The extra upload steps arrive while the first request waits 0.4 s for its answer. After 250 ms
// there must still be one request, and the later ones start only when the one before has been
// answered.
TEST_F(PipelineTest, OneRequestAtATimeHowEverManyStepsArePosted) {
    Fault("/collect/es:delay=0.4");
    Start({Kit("One", 1)});
    Post("One", 3);
    for (int i = 0; i < 5; ++i) SLLoopThread::Instance().UploadImmediately("One");
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_EQ(server->CountOf("/collect/es"), 1);
    ASSERT_TRUE(WaitFor([&] { return collector->Uploads().size() == 3; }));
    const auto seen = server->Seen();
    // 10 ms below the delay, as slack for the moments at which the server notes its requests.
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i].at - seen[i - 1].at, std::chrono::milliseconds(390));
    EXPECT_EQ(StoredNumbers(), (std::vector<int>{0, 1, 2}));
}

TEST_F(PipelineTest, ARecordThatDoesNotReadIsSkippedAndTheRestOfItsBatchIsSent) {
    {
        // Written before the loop starts and closed by the scope, because the kit could not open
        // the file a second time. The geometry is that of TestKit, or the kit would start with an
        // empty ring.
        FileRecordQueue ring(SLUtils::GetFileRecordPath("Three"), 1024, 30000);
        ring.WriteRecord("not json at all");
        // The record itself is valid, but its content is an array where an event has to be an
        // object.
        ring.WriteRecord(SLRecordItem{"2026-01-01T00:00:00Z", "[1, 2]", "e-1"}.ToJson());
    }
    Start({Kit("Three", 3)});
    // The third record completes the batch of 3. The two unreadable ones count towards it, cost
    // one error line each and leave the ring with the good one.
    Post("Three", 1);
    ASSERT_TRUE(WaitFor([&] { return collector->Uploads().size() == 1; }));
    EXPECT_EQ(StoredNumbers(), std::vector<int>{0});
    EXPECT_EQ(console.Count("sumpline-这一条有问题:"), 2);
    EXPECT_EQ(Held("Three"), 0);
}

// A batch size of 1 gives two uploads, which is what it takes to see that the token changes
// between requests.
TEST_F(PipelineTest, TheWireCarriesTheEncryptedBatchAFreshTokenAndOnlyHeadersWithValues) {
    auto kit = Kit("Wire", 1);
    kit->headers = std::map<std::string, std::string>{{"x-kit", "on"}, {"x-empty", ""}};
    Start({kit});
    Post("Wire", 2);
    ASSERT_TRUE(WaitFor([&] { return collector->Uploads().size() == 2; }));
    const auto uploads = collector->Uploads();
    EXPECT_NE(uploads[0].token, uploads[1].token);
    for (const auto& u : uploads) {
        EXPECT_EQ(u.headers.at("content-type"), "application/json; charset=utf-8");
        EXPECT_EQ(u.headers.at("x-kit"), "on");
        EXPECT_EQ(u.headers.count("x-empty"), 0u);
        auto batch = nlohmann::ordered_json::parse(u.batch);
        std::vector<std::string> keysInOrder;
        for (const auto& [k, v] : batch.items()) keysInOrder.push_back(k);
        // The kit's head comes first and the events last, in the order the kit wrote them.
        EXPECT_EQ(keysInOrder, (std::vector<std::string>{"product_name", "uid", "events"}));
        const auto& event = batch["events"][0];
        // 36 characters is the length of a UUID in its text form.
        EXPECT_EQ(event["event_id"].get<std::string>().size(), 36u);
        EXPECT_EQ(event["log_time"].get<std::string>().back(), 'Z');
    }
    // The body is what the collector decrypted: Base64 of AES under the kit's key.
    const std::string batch = uploads[0].batch;
    const std::string body = SLUtils::GetEncryptContent(batch, keys.es);
    EXPECT_EQ(KPCryptoManager(keys.es).Decrypt(KPCryptoManager::FromBase64(body)), batch);
    EXPECT_EQ(collector->Rejected(), 0);
}

// 25 records are more than the batch of 20, so a kit with a usable address would have sent. These
// kits keep all 25, and a bad setting costs one error line, not one per record. A missing address
// is no error, as that is simply an offline kit.
TEST_F(PipelineTest, AKitWithoutAUsableEndpointKeepsItsRecordsAndSaysWhyOnce) {
    struct Case {
        const char* name;
        std::string url, key;
        int errorLines;
    };
    // The key that is not ASCII has 14 letters and one character of two bytes, 16 bytes in all, so
    // a check of the byte length alone would accept it.
    const std::vector<Case> cases = {
        {"no address", "", "", 0},
        {"no address, a key", "", "devEventSecret16", 0},
        {"a key of 15 characters", "/collect/es", "devEventSecret1", 1},
        {"a key that is not ASCII", "/collect/es", "devEventSecret\xc3\xa9", 1},
        {"plain http to another machine", "http://192.0.2.1/collect/es", "devEventSecret16", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        std::error_code ec;
        // Done after the restart has closed the files, so each case begins with an empty ring and
        // queue.
        fs::remove_all(dataDir / "SLFileLog", ec);
        // Stops the HTTP side left from before, so that Started() below speaks for this case
        // alone.
        engine::net::Http::Shutdown();
        const int errorsBefore = console.Errors();
        // A path gets the test server's address in front; a full or empty address is used as it
        // stands.
        const std::string url = c.url.rfind("/", 0) == 0 ? Url(c.url) : c.url;
        Start({std::make_shared<TestKit>("Off", url, c.key, 20)});
        Post("Off", 25);
        ASSERT_TRUE(Flush());
        EXPECT_EQ(Held("Off"), 25);
        EXPECT_EQ(Queued(), 0);
        EXPECT_EQ(console.Errors() - errorsBefore, c.errorLines) << console.All();
        EXPECT_FALSE(engine::net::Http::Started()) << "no socket opens";
    }
    EXPECT_EQ(server->CountOf("/collect"), 0);
    // A later run with an address sends what was kept, a batch at a time.
    Restart();
    Start({Kit("Off", 20)});
    ASSERT_TRUE(WaitFor([&] { return collector->Uploads().size() == 1; }));
    // The ring still has the 25 records of the last case: one batch of 20 goes out and 5 wait for
    // the next.
    EXPECT_EQ(Held("Off"), 5);
}

TEST_F(PipelineTest, ABatchCountNotAboveZeroMeansTwentyAndIsSaidOnce) {
    for (int count : {0, -3}) {
        SCOPED_TRACE(count);
        Restart();
        std::error_code ec;
        fs::remove_all(dataDir / "SLFileLog", ec);
        // The collector and the console go on counting across both rounds, so each round compares
        // with its own start.
        const int uploadsBefore = static_cast<int>(collector->Uploads().size());
        const int errorsBefore = console.Count("is not above 0");
        Start({Kit("Zero", count)});
        Post("Zero", 19);
        ASSERT_TRUE(Flush());
        EXPECT_EQ(Held("Zero"), 19);
        Post("Zero", 1, 19);
        ASSERT_TRUE(
            WaitFor([&] { return static_cast<int>(collector->Uploads().size()) == uploadsBefore + 1; }));
        EXPECT_EQ(console.Count("is not above 0") - errorsBefore, 1);
    }
}

// The record numbered -1 comes before there is a kit to take it and leaves no trace. The batch
// size of 50 keeps the other two in the ring, where they can be read back.
TEST_F(PipelineTest, RecordsBeforeInitAreDroppedAndAnUnknownKitIsAnErrorLine) {
    SLLoopThread::Instance().AddRecordMsg("One", {{"n", -1}});
    auto kit = Kit("One", 50);
    Start({kit});
    Post("One", 2);
    SLLoopThread::Instance().AddRecordMsg("NoSuchKit", {{"n", 9}});
    ASSERT_TRUE(Flush());
    auto held = kit->Recorder()->FetchRecord(10, false);
    ASSERT_EQ(held.size(), 2u);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(nlohmann::json::parse(SLRecordItem::FromJson(held[static_cast<size_t>(i)])->content)["n"],
                  i);
    EXPECT_EQ(console.Count("E temp_error sumpline-Loop插入Record执行出错"), 1);
    // The second registration is refused and the first kit stays in place.
    EXPECT_FALSE(SLLoopThread::Instance().AddKit(Kit("One"))) << "an id registers once";
    EXPECT_EQ(console.Count("a kit is registered as One already"), 1);
}

// The queue is filled by hand as an earlier run would have left it, with an item of the missing
// kit in front. The item behind it has its kit but must not overtake, or the stored order would be
// 1, 0.
TEST_F(PipelineTest, UploadsOfAKitThatJoinsLateWaitForItThenGoInOrder) {
    {
        FileRecordQueue queue(SLUtils::GetFileRecordPath(SLRecordUploader::kName),
                              SLRecordUploader::kSlotSize, SLRecordUploader::kCount);
        for (int n : {0, 1}) {
            // The events key holds an array with one object. Its event_id is given here because
            // these batches never pass through the step that adds one.
            nlohmann::ordered_json batch = {
                {"events", {{{"n", n}, {"event_id", "late-" + std::to_string(n)}}}}};
            queue.WriteRecord(SLUploadItem{n == 0 ? "Late" : "Early", batch.dump()}.ToJson());
        }
    }
    Start({Kit("Early", 20)});
    ASSERT_TRUE(Flush());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(server->CountOf("/collect"), 0) << "the first item waits for its kit";
    EXPECT_EQ(Queued(), 2);
    // Called from another thread, as a kit may join from outside the loop while it runs. Joining
    // makes sure the call is over before the result is checked.
    std::thread other([&] { EXPECT_TRUE(SLLoopThread::Instance().AddKit(Kit("Late", 20))); });
    other.join();
    ASSERT_TRUE(WaitFor([&] { return collector->Uploads().size() == 2; }));
    EXPECT_EQ(StoredNumbers(), (std::vector<int>{0, 1}));
}

TEST_F(PipelineTest, AnItemEvictedWhileItWasSentDoesNotTakeTheNextOneWithIt) {
    // Two records each longer than half the upload queue: the second evicts the first while it is
    // in flight, and the first one's answer must not remove the second.
    Fault("/collect/es:delay=0.5,times=1");
    auto kit = Kit("Big", 1);
    // The collector needs seconds to decrypt 11 MB under the sanitizers: with the short time-out
    // of the other tests every attempt would end before its answer and the item would never leave.
    SLUploadOptions o = FastUploads();
    o.totalSeconds = 120;
    Start({kit}, o);
    const std::string pad(11 * 1000 * 1000, 'p');
    SLLoopThread::Instance().AddRecordMsg("Big", {{"n", 0}, {"pad", pad}});
    // Encrypting 11 MB is slow under the sanitizers.
    ASSERT_TRUE(WaitFor([&] { return server->CountOf("/collect/es") == 1; }, 90));
    SLLoopThread::Instance().AddRecordMsg("Big", {{"n", 1}, {"pad", pad}});
    // Both numbers arrive: the first because it was already on its way, the second because the
    // first one's answer left it in the queue.
    ASSERT_TRUE(WaitFor([&] { return collector->Uploads().size() == 2; }, 180));
    EXPECT_EQ(StoredNumbers(), (std::vector<int>{0, 1}));
    ASSERT_TRUE(WaitFor([&] { return Queued() == 0; }, 90));
}

// The four threads post 1000 records, exactly 50 batches of 20, so none stays behind in the ring.
// Another total would leave a rest there and the wait below would run out.
TEST_F(PipelineTest, FourProducersAndAKitAddedAfterStartLoseNothing) {
    Start({Kit("Many", 20)});
    std::vector<std::thread> producers;
    for (int p = 0; p < 4; ++p)
        producers.emplace_back([p] {
            // The ranges 0 to 249, 1000 to 1249 and so on do not overlap, so a lost or doubled
            // number shows in the comparison.
            for (int i = 0; i < 250; ++i)
                SLLoopThread::Instance().AddRecordMsg("Many", {{"n", p * 1000 + i}});
        });
    auto late = std::make_shared<TestKit>("Late");  // offline: it keeps what it gets
    EXPECT_TRUE(SLLoopThread::Instance().AddKit(late));
    for (int i = 0; i < 100; ++i) SLLoopThread::Instance().AddRecordMsg("Late", {{"n", i}});
    for (auto& t : producers) t.join();
    ASSERT_TRUE(Flush());
    EXPECT_EQ(Held("Late"), 100);
    ASSERT_TRUE(WaitFor([&] { return StoredNumbers().size() == 1000; }, 60)) << StoredNumbers().size();
    auto numbers = StoredNumbers();
    // The threads interleave freely and batches are newest first, so only the set of numbers is
    // fixed, not their order.
    std::sort(numbers.begin(), numbers.end());
    std::vector<int> expected;
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 250; ++i) expected.push_back(p * 1000 + i);
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(collector->Duplicates(), 0);
    EXPECT_EQ(console.Errors(), 0) << console.All();
}

}  // namespace
}  // namespace sol::record_test

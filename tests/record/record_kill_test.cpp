// Kills a process that writes records against the collector at seeded points; a last run drains
// what is left. Nothing the ring took is lost, nothing arrives twice, every file still opens.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/platform/atomic_file.h"
#include "record_fixture.h"

namespace sol::record_test {
namespace {

constexpr const char* kDirEnv = "SOL_RECORD_KILL_DIR";
constexpr const char* kServerEnv = "SOL_RECORD_KILL_SERVER";
constexpr const char* kRunEnv = "SOL_RECORD_KILL_RUN";  // the run's number, or "drain"
constexpr const char* kKit = "KillKit";
constexpr int kBatch = 10;
constexpr int kPerRun = 100000;  // numbers of run r start at r * kPerRun

// The writer: posts numbered records, and after each one the loop has written, acknowledges it in
// a side file. With "drain" it sends everything held and ends.
TEST(RecordKillChild, WritesUntilKilled) {
    const char* dir = std::getenv(kDirEnv);
    if (dir == nullptr) GTEST_SKIP() << "runs only as the child of the kill test";
    engine::SetConsoleOutputEnabled(false);
    engine::platform::SetDataDir(dir);
    KPFileUtil::ResetForTests();
    auto& cnf = KPAppCnfManager::GetInstance();
    cnf.LoadAppEnv("key,value\n");
    // The game's --server: the collector's address and the build's development keys.
    ASSERT_TRUE(cnf.UseServer(std::getenv(kServerEnv)));
    auto kit = std::make_shared<TestKit>(kKit, *cnf.ES_Report_Url(), *cnf.ES_Secret(), kBatch);
    SLLoopThread& loop = SLLoopThread::Instance();
    SLUploadOptions uploads = FastUploads(std::chrono::milliseconds(50), std::chrono::milliseconds(200));
    // An upload that times out on a loaded machine after the collector stored it is sent again:
    // only the kills may cost a batch twice.
    uploads.connectSeconds = uploads.totalSeconds = 30;
    loop.SetUploadOptions(uploads);
    loop.Init({kit});
    const std::string run = std::getenv(kRunEnv);
    if (run == "drain") {
        loop.UploadImmediately(kKit);
        // Records move from the ring to the upload queue and leave it once sent, so they are
        // looked for in that order: an empty queue read first could be refilled by the ring
        // before the ring is read.
        ASSERT_TRUE(WaitFor(
            [&] {
                return kit->Recorder()->RecordCount() == 0 && loop.Uploader()->QueuedCount() == 0 &&
                       !loop.Uploader()->IsUploading();
            },
            60));
        // As the program's way out: the loop ends before the process tears down what it uses.
        ASSERT_TRUE(loop.Shutdown(std::chrono::seconds(10), std::chrono::seconds(0)));
        return;
    }
    const int base = std::stoi(run) * kPerRun;
    for (int i = 0;; ++i) {
        loop.AddRecordMsg(kKit, {{"n", base + i}});
        if (!loop.Flush(std::chrono::seconds(10))) std::abort();
        if (!engine::platform::WriteFileAtomic(fs::path(dir) / ("ack" + run), std::to_string(i)))
            std::abort();
    }
}

class RecordKillTest : public RecordTest {
protected:
    pid_t Spawn(const std::string& run) {
        const pid_t pid = fork();
        if (pid == 0) {
            setenv(kDirEnv, dataDir.c_str(), 1);
            setenv(kServerEnv, server->BaseUrl().c_str(), 1);
            setenv(kRunEnv, run.c_str(), 1);
            const char* argv[] = {"record_tests", "--gtest_filter=RecordKillChild.WritesUntilKilled",
                                  nullptr};
            execv("/proc/self/exe", const_cast<char* const*>(argv));
            _exit(127);
        }
        return pid;
    }
    int Acked(int run) {
        auto text = engine::platform::ReadFile(dataDir / ("ack" + std::to_string(run)));
        return text ? std::stoi(*text) : -1;
    }
    // Opens both files as the next start would and reads every record back.
    void ExpectEveryFileOpens() {
        const int damagedBefore = console.Count("is damaged");
        {
            FileRecordQueue ring(SLUtils::GetFileRecordPath(kKit), 1024, 30000);
            for (const auto& r : ring.FetchRecord(30000, false)) EXPECT_TRUE(SLRecordItem::FromJson(r)) << r;
            FileRecordQueue uploads(SLUtils::GetFileRecordPath(SLRecordUploader::kName),
                                    SLRecordUploader::kSlotSize, SLRecordUploader::kCount);
            for (const auto& r : uploads.FetchRecord(1000, false))
                EXPECT_TRUE(SLUploadItem::FromJson(r)) << r;
        }
        EXPECT_EQ(console.Count("is damaged"), damagedBefore) << console.All();
    }
};

TEST_F(RecordKillTest, KilledWritersLoseNothingTheRingTookAndSendEachRecordOnce) {
    std::mt19937 rng(20261230);
    std::uniform_int_distribution<int> delayMs(150, 600);
    constexpr int kKills = 6;
    std::vector<int> acked;
    for (int run = 0; run < kKills; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        // Slow answers keep uploads in flight, so kills land there; every other run the first
        // upload is never answered, so its kill lands before any answer.
        server->ClearFaults();
        if (run % 2 == 0) Fault("/collect/es:noanswer,times=1");
        Fault("/collect/es:delay=0.01");
        const pid_t pid = Spawn(std::to_string(run));
        ASSERT_GT(pid, 0);
        const int delay = delayMs(rng);
        // The seeded time counts from the writer's first record, however slowly it started.
        const bool writing = WaitFor([&] { return Acked(run) >= 0; }, 60);
        if (writing) usleep(static_cast<useconds_t>(delay) * 1000);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(writing) << "the writer never got a record in, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
        acked.push_back(Acked(run));
        ExpectEveryFileOpens();
    }
    const pid_t drain = Spawn("drain");
    int status = 0;
    waitpid(drain, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the draining run failed, status " << status;

    std::map<int, int> arrived;
    for (int n : StoredNumbers()) ++arrived[n];
    for (const auto& [n, times] : arrived) EXPECT_EQ(times, 1) << "number " << n;
    for (int run = 0; run < kKills; ++run)
        for (int i = 0; i <= acked[static_cast<size_t>(run)]; ++i)
            EXPECT_EQ(arrived.count(run * kPerRun + i), 1u) << "lost: run " << run << " record " << i;
    // A kill may cost a batch sent twice: the receiver keeps one.
    EXPECT_LE(collector->Duplicates(), kBatch * kKills);
    EXPECT_EQ(collector->Rejected(), 0);
    ExpectEveryFileOpens();
}

}  // namespace
}  // namespace sol::record_test

// Kills a downloading process at random points and checks what the next start finds.
#include <csignal>
#include <cstdlib>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "downloads_fixture.h"

namespace {

// Spawn sets these three variables and the child test reads them. The directory also acts as the
// switch: without it the child test skips itself.
constexpr const char* kChildDir = "SOL_DOWNLOAD_KILL_DIR";
constexpr const char* kChildServer = "SOL_DOWNLOAD_KILL_SERVER";
constexpr const char* kChildHash = "SOL_DOWNLOAD_KILL_HASH";

// The downloader: one remote bundle, fetched by the updater in a frame loop that never ends.
TEST(DownloadKillChild, DownloadsUntilKilled) {
    const char* dir = std::getenv(kChildDir);
    // In an ordinary run of the whole test program the endless loop below would hang it.
    if (!dir) GTEST_SKIP() << "runs only as the child of the kill test";
    engine::SetConsoleOutputEnabled(false);
    engine::platform::SetDataDir(dir);
    auto tables = std::make_shared<assets_test::FakeTables>();
    tables->remoteSwitch = 1;
    tables->bundles.push_back({1, "big", "kill", "", 2, std::getenv(kChildHash), 0});
    sol::ResTables::Set(tables);
    sol::KPAppCnfManager::GetInstance().LoadAppEnv("key,value\n");
    ASSERT_TRUE(sol::KPAppCnfManager::GetInstance().UseServer(std::getenv(kChildServer)));
    auto& clock = engine::Time::UseFakeClock();
    // Sweeps before the manager exists, so no download of this process can lose its own part file.
    sol::KPDownloadManager::SweepPartFiles(dir);
    sol::SingletonObj::CreateIns<sol::KPDownloadManager>();
    sol::SingletonObj::CreateIns<sol::UpdateMgr>()->Init();
    for (;;) {
        // Each turn adds 1/60 s of fake time but sleeps about 1 ms, so the updater's frame time
        // runs faster than real time.
        clock.Advance(1.0 / 60.0);
        engine::Time::BeginFrame();
        engine::TickSchedulers();
        usleep(1000);
    }
}

class DownloadKillTest : public downloads_test::DownloadsTest {
protected:
    // Starts this same program again with a filter for the child test. The strings are built
    // before fork, and exec replaces the copied process, so the child shares no test state with
    // the parent.
    pid_t Spawn(const std::string& hash) {
        const std::string dir = (root_ / "child").string(), base = server_->server->BaseUrl();
        const pid_t pid = fork();
        if (pid == 0) {
            setenv(kChildDir, dir.c_str(), 1);
            setenv(kChildServer, base.c_str(), 1);
            setenv(kChildHash, hash.c_str(), 1);
            const char* argv[] = {"downloads_tests", "--gtest_filter=DownloadKillChild.DownloadsUntilKilled",
                                  nullptr};
            execv("/proc/self/exe", const_cast<char* const*>(argv));
            // Reached only if exec fails. _exit skips the destructors and exit handlers that
            // belong to the parent's copy.
            _exit(127);
        }
        return pid;
    }
    // SIGKILL cannot be caught, so the child gets no chance to clean up. waitpid reaps it and
    // shows whether the signal ended it; a child that exited earlier fails the check.
    static void Kill(pid_t pid) {
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;
    }
};

TEST_F(DownloadKillTest, AKilledDownloadNeverLeavesAPartialBundleUnderItsName) {
    const std::string hash = PublishBundle("kill", "big", net_test::Pattern(600 * 1024));
    const auto final = root_ / "child" / "bundles" / "kill" / ("big_" + hash);
    // About a second and a half per download, so kills land before, during and after the body.
    server_->Fault("/res/kill/:rate=400000");
    // The fixed seed gives the same delays on each run of the test.
    std::mt19937 rng(20261230);
    std::uniform_int_distribution<int> delayMs(100, 1400);
    int sawPart = 0;
    for (int run = 0; run < 6; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        // Without this, a bundle finished in an earlier round would leave the child nothing to
        // download.
        std::filesystem::remove(final);
        pid_t pid = Spawn(hash);
        ASSERT_GT(pid, 0);
        usleep(static_cast<useconds_t>(delayMs(rng)) * 1000);
        Kill(pid);
        // A missing file is a valid outcome; one that exists must open and match its hash.
        if (std::filesystem::exists(final)) {
            std::string why;
            EXPECT_TRUE(engine::assets::AssetBundle::Open(final, hash, &why))
                << "a bundle under its name is whole: " << why;
        }
        for (const auto& f : FilesUnder(root_ / "child" / "bundles"))
            sawPart += f.find(".part") != std::string::npos;
        // Does what the child does at its start, then checks that no part file is left.
        sol::KPDownloadManager::SweepPartFiles(root_ / "child");
        for (const auto& f : FilesUnder(root_ / "child")) EXPECT_EQ(f.find(".part"), std::string::npos) << f;
    }
    // Guards the test itself: if no round left a part file, the checks above would have proved
    // little.
    EXPECT_GT(sawPart, 0) << "no kill landed mid-body";
    // Left alone, the next start finishes it.
    std::filesystem::remove(final);
    pid_t pid = Spawn(hash);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(final) && std::chrono::steady_clock::now() < until) usleep(20000);
    // The child runs on briefly after the file appears, so the check also covers what it does
    // right after finishing.
    usleep(100000);
    Kill(pid);
    EXPECT_TRUE(engine::assets::AssetBundle::Open(final, hash, nullptr));
}

}  // namespace

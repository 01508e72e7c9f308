/*
 * Drives the resources manager frame by frame against fake tables and bundle files on disk, and
 * checks what its callbacks receive. A request resolves a resource row to its bundle, queues the
 * bundle's dependencies, the bundle and then the asset, and later frames work through that queue.
 * Failures found while resolving are answered inside the request; failures met while loading are
 * answered in a later frame. Recorder writes each answer into an Answer, and RunUntil or Frames
 * advances the manager until it can be checked.
 */
#include "assets_fixture.h"

using namespace assets_test;
using sol::E_LoadFunction;

namespace {

// Holds the latest answer and the number of answers, so a test can tell a missing callback from a
// repeated one.
struct Answer {
    int calls = 0;
    engine::assets::AssetPtr asset;
    size_t allCount = 0;
    std::any param;
};

// The callback keeps a reference to the Answer, so the Answer has to outlive every frame in which
// the request may still be answered.
sol::LoadCallback Recorder(Answer& a) {
    return [&a](engine::assets::AssetPtr asset, const std::vector<engine::assets::AssetPtr>* all,
                const std::any& param) {
        ++a.calls;
        a.asset = std::move(asset);
        // The list may be null, which is recorded as 0 and so looks the same as an empty list.
        a.allCount = all ? all->size() : 0;
        a.param = param;
    };
}

class ResourcesManagerTest : public AssetsTest {
protected:
    // The condition is tested before each frame, so nothing runs if it already holds. The final
    // call counts the effect of the last frame too; false means maxFrames was not enough.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 30) {
        for (int i = 0; i < maxFrames && !done(); ++i) Frame();
        return done();
    }
};

TEST_F(ResourcesManagerTest, DependenciesLoadFirstAndTheAssetArrivesWithItsParam) {
    // The fourth argument lists the bundles a bundle depends on: 5 needs 4, and 4 needs 2. Asset
    // 500 sits at the end of that chain.
    AddBundle(2, "base", {{200, "base.txt"}});
    AddBundle(4, "mid", {{400, "mid.txt"}}, "2");
    AddBundle(5, "top", {{500, "top.txt"}}, "4");
    auto& m = Manager();
    Answer a;
    m.RequestLoadAsset(500, Recorder(a), std::string("p"));

    // The queue empties as frames run, so its order is copied now. Dependencies come deepest
    // first, 2, 4, 5, and the asset follows its own bundle.
    std::vector<std::pair<int, E_LoadFunction>> queued;
    for (const auto& r : m.loadQueue()) queued.emplace_back(r.ResId, r.LoadFunction);
    const std::vector<std::pair<int, E_LoadFunction>> expected = {{2, E_LoadFunction::LoadAssetBundle},
                                                                  {4, E_LoadFunction::LoadAssetBundle},
                                                                  {5, E_LoadFunction::LoadAssetBundle},
                                                                  {500, E_LoadFunction::LoadObjectAsync}};
    EXPECT_EQ(queued, expected);
    EXPECT_EQ(a.calls, 0) << "results never arrive inside the request";

    ASSERT_TRUE(RunUntil([&] { return a.calls > 0; }));
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(TextOf(a.asset), "text of top.txt");
    // A request for a single asset also receives a list, here with that one asset in it.
    EXPECT_EQ(a.allCount, 1u);
    EXPECT_EQ(std::any_cast<std::string>(a.param), "p");
    EXPECT_TRUE(m.IsBundleCached(2) && m.IsBundleCached(4) && m.IsBundleCached(5));

    // Cached dependencies are not queued again.
    Answer b;
    m.RequestLoadAsset(400, Recorder(b));
    // The two entries are bundle 4 itself and asset 400; dependency 2 is cached and left out.
    // Bundle 4 is then served from the cache, which is why the read count below stays at 3.
    EXPECT_EQ(m.loadQueue().size(), 2u);
    ASSERT_TRUE(RunUntil([&] { return b.calls > 0; }));
    EXPECT_EQ(TextOf(b.asset), "text of mid.txt");
    EXPECT_EQ(m.bundleFileReads(), 3);
}

TEST_F(ResourcesManagerTest, TwoRequestsInOneFrameReadTheBundleOnceAndBothAreAnswered) {
    AddBundle(3, "pair", {{301, "one.txt"}, {302, "two.txt"}});
    auto& m = Manager();
    Answer a, b;
    m.RequestLoadAsset(301, Recorder(a));
    m.RequestLoadAsset(302, Recorder(b));
    // Two requests queue a bundle step and an asset step each, which makes 4. Sharing happens when
    // the queue is worked off, so the file is still read once.
    EXPECT_EQ(m.loadQueue().size(), 4u) << "the bundle is queued twice";
    ASSERT_TRUE(RunUntil([&] { return a.calls && b.calls; }));
    EXPECT_EQ(TextOf(a.asset), "text of one.txt");
    EXPECT_EQ(TextOf(b.asset), "text of two.txt");
    EXPECT_EQ(m.bundleFileReads(), 1);

    Answer all;
    // The id of one resource selects its whole bundle, so asking for 301 yields both 301 and 302.
    m.RequestLoadAllAssets(301, Recorder(all));
    ASSERT_TRUE(RunUntil([&] { return all.calls > 0; }));
    EXPECT_EQ(all.allCount, 2u);
}

// Runs each failure through a manager of its own. Whatever goes wrong, the callback must come
// exactly once, with a null asset.
TEST_F(ResourcesManagerTest, EveryFailureAnswersOnceWithItsMessage) {
    struct Case {
        const char* what;
        std::function<void(FakeTables&, const std::filesystem::path&)> setup;
        int resId;
        std::string message;  // expected fatal text (substring)
        // True where the tables alone reveal the fault, so the callback runs inside the request;
        // false where it appears while the queue is being worked off.
        bool answeredAtOnce;
    };
    const std::vector<Case> cases = {
        {"no resource row", [](auto&, auto&) {}, 999, "Res表不存在：999", true},
        {"no bundle row",
         [](FakeTables& t, auto&) {
             // The resource row exists but points to bundle 60, which has no row.
             t.res.push_back({600, "x.txt", 60, "", 0});
         },
         600, "bundle表不存在：60", true},
        {"dependency without a row",
         [this](FakeTables&, auto&) {
             AddBundle(7, "seven", {{700, "a.txt"}}, "77");
         },
         700, "bundle表不存在：77", true},
        {"dependency that is not a number",
         [this](FakeTables&, auto&) {
             AddBundle(7, "seven", {{700, "a.txt"}}, "2_x");
         },
         700, "is not a number", true},
        {"dependency cycle",
         [this](FakeTables&, auto&) {
             // Resource 800 lies in bundle 8, which needs 9, which needs 8 again. The message
             // lists the bundles in the order they were visited.
             AddBundle(8, "eight", {{800, "a.txt"}}, "9");
             AddBundle(9, "nine", {{900, "b.txt"}}, "8");
         },
         800, "bundle dependency cycle: 8 -> 9 -> 8", true},
        {"locate 0 builds no location",
         [this](FakeTables&, auto&) {
             AddBundle(10, "ten", {{1000, "a.txt"}}, "", 0);
         },
         1000, "AssetbundleCache中不存在：10", false},
        {"locate 3 builds no location",
         [this](FakeTables&, auto&) {
             AddBundle(10, "ten", {{1000, "a.txt"}}, "", 3);
         },
         1000, "AssetbundleCache中不存在：10", false},
        {"locate 4 builds no location",
         [this](FakeTables&, auto&) {
             AddBundle(10, "ten", {{1000, "a.txt"}}, "", 4);
         },
         1000, "AssetbundleCache中不存在：10", false},
        {"locate 2 with no download in the data folder",
         [this](FakeTables&, auto&) {
             // The fixture still writes the file to the package folder, so this also shows that a
             // packaged copy does not stand in for a missing download.
             AddBundle(10, "ten", {{1000, "a.txt"}}, "", 2);
         },
         1000, "网络 错误", false},
        {"bundle file missing",
         [this](FakeTables& t, auto&) {
             AddBundle(11, "eleven", {{1100, "a.txt"}});
             // The file name includes the hash. Changing the row after the file was written makes
             // the manager look for eleven_0000, which does not exist.
             t.bundles.back().hash = "0000";
         },
         1100, "网络 错误", false},
        {"bundle file damaged",
         [this](FakeTables& t, const std::filesystem::path& root) {
             AddBundle(12, "twelve", {{1200, "a.txt"}});
             // The name stays correct and the content is replaced, so the file is found and the
             // failure comes from opening it.
             engine::platform::WriteFileAtomic(
                 root / "package/bundles/test" / ("twelve_" + t.bundles.back().hash), "junk");
         },
         1200, "GetContent 错误：AssetBundle is null", false},
        // A sound bundle waits at the escaped place: only the guard stands between it and a load.
        {"folder leaving the package",
         [this](FakeTables&, const std::filesystem::path& root) {
             // Starting at package/bundles, two steps up lead to root_, so the bundle is written
             // to the folder outside next to the package.
             AddBundle(13, "thirteen", {{1300, "a.txt"}}, "", 1, "../../outside");
             ASSERT_TRUE(
                 std::filesystem::exists(root / "outside" / ("thirteen_" + tables_->bundles.back().hash)));
         },
         1300, "网络 错误", false},
        {"downloaded folder leaving the data folder",
         [this](FakeTables& t, const std::filesystem::path& root) {
             // From the data folder, ../package/bundles/test is the packaged bundle's folder.
             AddBundle(15, "fifteen", {{1500, "a.txt"}});
             ASSERT_TRUE(std::filesystem::exists(root / "package/bundles/test" /
                                                 ("fifteen_" + t.bundles.back().hash)));
             t.bundles.back().locate = 2;
             t.bundles.back().path = "../package/bundles/test";
         },
         1500, "网络 错误", false},
        {"asset name the bundle lacks",
         [this](FakeTables& t, auto&) {
             AddBundle(14, "fourteen", {{1400, "a.txt"}});
             // Bundle 14 loads normally and just lacks this name. The expected message is left
             // empty, so no fatal text is checked for this case.
             t.res.push_back({1401, "absent.txt", 14, "", 0});
         },
         1401, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Tables, log and manager are reset before setup, so rows, messages and cached bundles
        // from the previous case cannot affect this one. The manager is asked for again after
        // setup has filled the tables.
        tables_->res.clear();
        tables_->bundles.clear();
        log_->lines.clear();
        manager_.reset();
        c.setup(*tables_, root_);
        auto& m = Manager();
        Answer a;
        m.RequestLoadAsset(c.resId, Recorder(a));
        // Counted before any frame has run, which separates an immediate answer from a queued one.
        EXPECT_EQ(a.calls, c.answeredAtOnce ? 1 : 0);
        if (c.answeredAtOnce) {
            EXPECT_TRUE(m.loadQueue().empty()) << "a refused request queues nothing";
        }
        // Keeps running past the answer, so a second callback would raise the count above 1.
        Frames(20);
        EXPECT_EQ(a.calls, 1);
        EXPECT_FALSE(a.asset);
        if (!c.message.empty()) {
            EXPECT_GE(FatalCount(c.message), 1) << c.message;
        }
    }
}

TEST_F(ResourcesManagerTest, AllAssetsOfBundleZeroAndPackagedResourcesAreAnswered) {
    // Bundle id 0 has no bundle behind it, yet a request for all its assets must still be
    // answered, and that happens inside the call.
    tables_->res.push_back({50, "a.txt", 0, "", 0});
    auto dir = root_ / "package" / "resources" / "cfg";
    std::filesystem::create_directories(dir);
    engine::platform::WriteFileAtomic(dir / "b.txt", "packaged");
    // Folder and name join to cfg/b.txt below package/resources, where the file was written above.
    // The bundle id of this row is -1.
    tables_->res.push_back({51, "b.txt", -1, "cfg", 0});
    auto& m = Manager();
    Answer zero, packaged, missing;
    m.RequestLoadAllAssets(50, Recorder(zero));
    EXPECT_EQ(zero.calls, 1);
    m.LoadResourcesAsync(51, Recorder(packaged));
    // No row has id 52, so this request must be answered with null.
    m.LoadResourcesAsync(52, Recorder(missing));
    Frames(6);
    EXPECT_EQ(TextOf(packaged.asset), "packaged");
    EXPECT_EQ(missing.calls, 1);
    EXPECT_FALSE(missing.asset);

    EXPECT_EQ(TextOf(m.LoadAssetSync(51)), "packaged");
    // Uses 53 rather than 52, so the log line checked next can come from this call alone and not
    // from the asynchronous one.
    EXPECT_FALSE(m.LoadAssetSync(53));
    EXPECT_TRUE(Logged("Res表不存在：53"));
}

TEST_F(ResourcesManagerTest, IdleBundlesAreReleasedAndTakenAssetsStayValid) {
    AddBundle(3, "idle", {{301, "one.txt"}});
    auto& m = Manager();
    Answer a;
    m.RequestLoadAsset(301, Recorder(a));
    ASSERT_TRUE(RunUntil([&] { return a.calls > 0; }));
    ASSERT_TRUE(m.IsBundleCached(3));

    // Busy frames neither count nor reset: the release comes on the first idle frame after 30.
    int idleFrames = 0;
    // The cap of 100 frames ends the loop if the bundle is never released; the check after the
    // loop then fails instead of the test hanging.
    while (m.IsBundleCached(3) && idleFrames < 100) {
        int before = m.curReleaseCount();
        Frame();
        ++idleFrames;
        if (m.IsBundleCached(3)) {
            // An idle frame raises the counter by one. Once it has reached BundleReleaseInterval,
            // the next idle frame releases the bundle and sets the counter back to 0.
            EXPECT_EQ(m.curReleaseCount(), before + 1);
        } else {
            EXPECT_EQ(before, sol::ResourcesManager::BundleReleaseInterval);
        }
    }
    EXPECT_FALSE(m.IsBundleCached(3));
    EXPECT_EQ(m.curReleaseCount(), 0);
    EXPECT_EQ(TextOf(a.asset), "text of one.txt") << "the taken asset outlives its bundle";

    Answer again;
    m.RequestLoadAsset(301, Recorder(again));
    ASSERT_TRUE(RunUntil([&] { return again.calls > 0; }));
    EXPECT_EQ(m.bundleFileReads(), 2) << "a released bundle is read again";
}

TEST_F(ResourcesManagerTest, BundleLocationsFollowTheLocateColumn) {
    auto& m = Manager();
    // Name and path contain capitals on purpose: the location is built in lower case, as path,
    // name, underscore and hash, giving theme/front/front01_9f2c.
    sol::BundleModel row{1, "Front01", "Theme/Front", "", 1, "9f2c", 0};
    EXPECT_EQ(m._GetAssetBundleURI(row), sol::ResourcesManager::RawPath + "theme/front/front01_9f2c");
    row.locate = 2;
    EXPECT_EQ(m._GetAssetBundleURI(row), sol::ResourcesManager::PersistPath + "theme/front/front01_9f2c");
    row.locate = 4;
    // A locate value without a folder leaves just the underscore and the hash, with no prefix,
    // path or name.
    EXPECT_EQ(m._GetAssetBundleURI(row), "_9f2c");
    EXPECT_EQ(sol::ResourcesManager::PersistPath, "file://" + (root_ / "data" / "bundles").string() + "/");
    row.locate = 2;
    // Four shapes that are refused: steps to a parent folder, an absolute path, a backslash and an
    // empty segment. They give the same bare result as a locate value without a folder.
    for (const char* path : {"../../etc", "/etc", "a\\b", "theme//front"}) {
        row.path = path;
        EXPECT_EQ(m._GetAssetBundleURI(row), "_9f2c") << path << " names no file";
    }
}

}  // namespace

namespace {

TEST_F(ResourcesManagerTest, DownloadedBundlesLoadFromTheDataFolder) {
    AddBundle(20, "remote", {{2000, "r.txt"}}, "", 2);
    // Refers to an element of the bundles vector, so no row may be added while it is in use.
    const auto& row = tables_->bundles.back();
    std::filesystem::create_directories(root_ / "data" / "bundles" / "test");
    // The fixture writes the file to the package folder even for locate 2. It is moved, not
    // copied, so a successful load can have read it from the data folder alone.
    std::filesystem::rename(root_ / "package/bundles/test" / ("remote_" + row.hash),
                            root_ / "data/bundles/test" / ("remote_" + row.hash));
    Answer a;
    Manager().RequestLoadAsset(2000, Recorder(a));
    ASSERT_TRUE(RunUntil([&] { return a.calls > 0; }));
    EXPECT_EQ(TextOf(a.asset), "text of r.txt");
}

}  // namespace

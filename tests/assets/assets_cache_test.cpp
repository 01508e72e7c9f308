/*
 * Checks how a resource id becomes an asset: whether its bundle is available, how the cache
 * answers or loads it, how the preloader fills the cache and how atlas requests are served. The
 * loading tests set up table rows and bundle zips, have the resources manager built, and then run
 * frames while routines do the work. Timing tells two failures apart in the cache: a refusal
 * answers inside the call, a failed load some frames later. The cache is one shared instance, so
 * what one step of a test keeps is seen by the next.
 */
#include "assets_fixture.h"

#include "resources/pre_load_assets_manager.h"
#include "resources/sprite_atlas_loader.h"
#include "resources/update_mgr.h"
#include "engine/assets/atlas_requests.h"

using namespace assets_test;
using engine::assets::AssetPtr;
using engine::assets::AssetType;

namespace {

class AvailabilityTest : public AssetsTest {};

TEST_F(AvailabilityTest, RemoteBundlesCountOnlyWithACurrentDownloadAndTheSwitchOn) {
    auto& t = *tables_;
    // The fifth value is the locate and the sixth the hash. Locate 1 needs no download, as
    // resource 11 in bundle 1 shows; bundle 3 at locate 2 needs the switch and a current
    // downloader row.
    t.bundles = {{1, "app", "p", "", 1, "h1", 0},
                 {2, "res", "p", "", 0, "h2", 0},
                 {3, "remote", "p", "", 2, "h3", 0},
                 {4, "remote3", "p", "", 3, "h4", 0},
                 {5, "cache", "p", "", 4, "h5", 0}};
    // The third value is the bundle id. Resource 10 has -1 and counts as both downloaded and local
    // without any bundle; resource 16 points to bundle 99, which has no row, and does not count as
    // downloaded. Id 99 in the first case is a resource id with no row.
    t.res = {{10, "packaged", -1, "x", 0}, {11, "a", 1, "", 0}, {12, "b", 2, "", 0}, {13, "c", 3, "", 0},
             {14, "d", 4, "", 0},          {15, "e", 5, "", 0}, {16, "f", 99, "", 0}};
    struct Case {
        const char* what;
        int remoteSwitch;
        std::optional<sol::RemoteResModel> remote3;  // the downloader's row for bundle 3
        std::map<int, bool> expected;                // resource id -> downloaded
    };
    // Hash and count must both fit. With bundle 3's own hash h3, count -1 makes resource 13
    // downloaded and count 2 does not; with the hash "old", count -1 is not enough.
    auto row = [](const char* hash, int count) {
        sol::RemoteResModel r(3, "p/remote", hash, 0);
        r.count = count;
        return r;
    };
    const std::vector<Case> cases = {
        // Bundle 2 is at locate 0, which names no file: nothing can load from it.
        {"switch off",
         0,
         row("h3", -1),
         {{10, true},
          {11, true},
          {12, false},
          {13, false},
          {14, false},
          {15, false},
          {16, false},
          {99, false}}},
        {"switch on, downloaded", 1, row("h3", -1), {{13, true}, {14, false}, {15, false}}},
        {"switch on, old hash", 1, row("old", -1), {{13, false}}},
        {"switch on, not yet downloaded", 1, row("h3", 2), {{13, false}}},
        {"switch on, no row", 1, std::nullopt, {{13, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        t.remoteSwitch = c.remoteSwitch;
        // Without this the last case would still find the row left by the case before it and would
        // not test a missing row.
        t.remote.clear();
        if (c.remote3) t.remote[3] = *c.remote3;
        for (const auto& [resId, downloaded] : c.expected)
            EXPECT_EQ(sol::UpdateMgr::IsRemoteResDownloaded(resId), downloaded) << resId;
    }
    EXPECT_TRUE(sol::UpdateMgr::IsLocalRes(11));
    EXPECT_TRUE(sol::UpdateMgr::IsLocalRes(10));
    EXPECT_FALSE(sol::UpdateMgr::IsLocalRes(13));
    // This differs from the download check, which is false for resource 16 in the same bundle 99,
    // so neither answer can be derived from the other.
    EXPECT_TRUE(sol::UpdateMgr::IsLocalBundle(99)) << "no row counts as local";
    EXPECT_FALSE(sol::UpdateMgr::IsLocalBundle(5));
}

class AssetsCacheTest : public AssetsTest {
protected:
    void SetUp() override {
        AssetsTest::SetUp();
        AddBundle(3, "theme", {{18000, "bg.txt"}, {82102, "sound.txt"}});
        // The fixture builds the manager on first use, and the two loading tests below do not ask
        // for it themselves.
        Manager();
    }
    // Empty answers are appended too, so the size counts callbacks, not successes. The vector is
    // held by reference and must outlive any load still pending.
    sol::AssetCallback Into(std::vector<AssetPtr>& answers) {
        return [&answers](AssetPtr a) { answers.push_back(std::move(a)); };
    }
    sol::AssetsCache& Cache() { return sol::AssetsCache::Instance(); }
};

// No frame runs in this test, so each answer must have come from inside its call, and the empty
// load queue at the end shows that nothing was requested.
TEST_F(AssetsCacheTest, RefusalsAnswerAtOnce) {
    std::vector<AssetPtr> answers;
    Cache().GetAssets(0, Into(answers), true);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0]);
    EXPECT_TRUE(Logged("AssetsCache GetAssets error resId is less than 0, resId:0"));

    Cache().GetAssets(4242, Into(answers), true);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_TRUE(Logged("AssetsCache GetAssets res not downloaded resId: 4242."));

    // Resource 18000 is available, as the next test loads it, so the type alone is the reason for
    // this refusal.
    Cache().GetAssetsOfType(18000, AssetType::Texture, Into(answers), true);
    ASSERT_EQ(answers.size(), 3u) << "an unsupported type is still answered";
    EXPECT_TRUE(Logged("请求资源的 type: texture, 类型错误，请添加新的类型或检查代码"));
    EXPECT_TRUE(Manager().loadQueue().empty());
}

TEST_F(AssetsCacheTest, KeepsWhatItIsAskedToKeepAndServesItAtOnce) {
    std::vector<AssetPtr> answers;
    Cache().GetAssets(18000, Into(answers), false);
    Frames(6);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(TextOf(answers[0]), "text of bg.txt");
    EXPECT_TRUE(Cache().GetCachedResIds().empty()) << "keepInCache false keeps nothing";

    // The count is still 1 right after the call, which proves that a real load was started and not
    // a lookup.
    Cache().GetAssets(18000, Into(answers), true);
    EXPECT_EQ(answers.size(), 1u) << "not held: loads again";
    Frames(6);
    ASSERT_EQ(answers.size(), 2u);
    // A load without a callback is allowed; it still puts the asset in the cache.
    Cache().GetAssets(82102, nullptr, true);
    Frames(6);
    EXPECT_EQ(Cache().GetCachedResIds(), (std::vector<int>{18000, 82102}));

    // Held: answered inside the call, whatever type is asked.
    Cache().GetAssetsOfType(18000, AssetType::Sprite, Into(answers), false);
    // The type matters for loading but not for an asset already held: this Sprite request gets the
    // very text asset that the second load kept.
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[2], answers[1]);

    // A resource that stops being available is refused even though it is held.
    tables_->bundles[0].locate = 2;
    // Bundle 3 now needs a download and the remote switch is 0, so 18000 is no longer available.
    // Availability is therefore checked ahead of the held assets.
    Cache().GetAssets(18000, Into(answers), true);
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_FALSE(answers[3]);
}

TEST_F(AssetsCacheTest, FailedLoadsAnswerNoneAndKeepNothing) {
    // The row names an available bundle that has no such asset, so the request passes the
    // availability check and fails in the load itself.
    tables_->res.push_back({777, "absent.txt", 3, "", 0});
    std::vector<AssetPtr> answers;
    Cache().GetAssets(777, Into(answers), true);
    Frames(6);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0]);
    EXPECT_TRUE(Logged("AssetsCache LoadAssets RequestLoadAsset error Object is null, resId:777"));
    EXPECT_TRUE(Cache().GetCachedResIds().empty());
}

class PreloadTest : public AssetsTest {
protected:
    void SetUp() override {
        AssetsTest::SetUp();
        sol::PreLoadAssetsManager::SetExtraPreloadSource(nullptr);
        // Built by hand because AddBundle makes text assets only, and 18000 must be a picture to
        // load as a sprite.
        std::vector<FileSpec> files = {{"bg.png", "texture", "bg.png", SmallPng()},
                                       {"s.txt", "text", "s.txt", "tap"},
                                       {"late.txt", "text", "late.txt", "late"}};
        std::vector<engine::assets::DigestEntry> e;
        for (const auto& f : files) e.push_back({f.file, f.bytes});
        // The hash is part of the file name, so it is needed before WriteBundle runs. The bundle
        // row must carry the same value.
        std::string hash = engine::assets::BundleContentHash(e);
        WriteBundle(root_ / "package/bundles/p" / ("pre_" + hash), "pre", files);
        tables_->bundles.push_back({1, "pre", "p", "", 1, hash, 0});
        // With the switch left at 0 this bundle is unavailable, which makes resource 400 a refused
        // id in the tests below.
        tables_->bundles.push_back({2, "far", "p", "", 2, "zz", 0});
        tables_->res = {{18000, "bg.png", 1, "", 0},
                        {82102, "s.txt", 1, "", 0},
                        {300, "late.txt", 1, "", 0},
                        {400, "remote.txt", 2, "", 0}};
    }

    // Runs the start-up preload as the mode switch does; returns the frames it took.
    int RunStartUp(sol::PreLoadAssetsManager& p, int maxFrames) {
        bool ended = false;
        // The state comes in as parameters, not captures, because a coroutine frame keeps its
        // parameters but not the captures of the lambda.
        auto wait = [](sol::PreLoadAssetsManager& pm, bool& flag) -> engine::Routine {
            co_await pm.CacheResOnStartUp();
            flag = true;
        };
        engine::Routines::Start(&p, wait(p, ended));
        int frames = 0;
        while (!ended && frames < maxFrames) {
            Frame();
            ++frames;
        }
        // The -1 marks a preload that did not end within maxFrames, so callers checking for more
        // than 0 catch that as well.
        return ended ? frames : -1;
    }
};

TEST_F(PreloadTest, StartUpListTakesLevelOneRowsAndTheSoundWith18000AsASprite) {
    // The second value is the level: 300 at level 2 is left out. Resource 400 stays in although it
    // is unavailable, since building the list does not filter on that; the refusal comes when it
    // is loaded.
    tables_->cache = {{300, 2}, {18000, 1}, {400, 1}};
    sol::PreLoadAssetsManager p;
    auto list = p.BuildStartUpList();
    const std::vector<sol::PreloadEntry> expected = {
        {18000, AssetType::Sprite}, {400, AssetType::Object}, {82102, AssetType::Object}};
    EXPECT_EQ(list, expected);

    // The sound 82102 is added even with no cache rows at all.
    tables_->cache.clear();
    EXPECT_EQ(p.BuildStartUpList(), (std::vector<sol::PreloadEntry>{{82102, AssetType::Object}}));
}

TEST_F(PreloadTest, AnsweredListEndsWithoutTimeOutAndKeepsTheAssets) {
    tables_->cache = {{18000, 1}, {400, 1}, {300, 2}};
    Manager();
    sol::PreLoadAssetsManager p;
    int frames = RunStartUp(p, 600);
    ASSERT_GT(frames, 0);
    EXPECT_EQ(p.startUpAnsweredCount, 3) << "the refused remote id counts as answered";
    EXPECT_EQ(FatalCount("预加载资源超时"), 0);
    // Answered and kept are different counts: 18000, 400 and 82102 were answered, but the refused
    // 400 leaves nothing to keep.
    EXPECT_EQ(sol::AssetsCache::Instance().GetCachedResIds(), (std::vector<int>{18000, 82102}));
    std::vector<AssetPtr> held;
    sol::AssetsCache::Instance().GetAssets(
        18000, [&](AssetPtr a) { held.push_back(a); }, false);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_TRUE(engine::assets::As<engine::assets::SpriteAsset>(held[0])) << "18000 is kept as a sprite";

    EXPECT_EQ(RunStartUp(p, 5), 1) << "a second start-up preload only waits a frame";

    // This second stage brings in 300, the level 2 row. The earlier request for 18000 with
    // keepInCache false did not drop it, as the list still shows it.
    p.CacheResOnPlayingBegin();
    Frames(10);
    EXPECT_EQ(sol::AssetsCache::Instance().GetCachedResIds(), (std::vector<int>{300, 18000, 82102}));
}

TEST_F(PreloadTest, TimesOutAfterFifteenSecondsListingTheMissingIds) {
    tables_->cache = {{18000, 1}, {300, 1}};
    auto& m = Manager();
    // A stalled loader: requests stay queued and are never answered.
    engine::Routines::StopAll(&m);
    sol::PreLoadAssetsManager p;
    int frames = RunStartUp(p, 2000);
    ASSERT_GT(frames, 0);
    EXPECT_TRUE(p.startUpTimedOut);
    // At 60 frames a second, 15 seconds are 900 frames, well under the cap of 2000; the tolerance
    // of 0.1 seconds allows 6 frames either way. The clock is fake, so the test does not really
    // wait.
    EXPECT_NEAR(frames * kFrame, 15.0, 0.1);
    EXPECT_TRUE(Logged("预加载资源超时，加载失败的resid为：[18000,300,82102]"));
}

class SpriteAtlasLoaderTest : public AssetsTest {};

TEST_F(SpriteAtlasLoaderTest, DeliversTheAtlasNamedExactlyAndNoneOtherwise) {
    std::string atlas = R"({"texture":"c.png","sprites":[{"name":"x","x":0,"y":0,"w":2,"h":2}]})";
    // The third file is named like an atlas but has the type text, so its row is found and the
    // loaded object is then rejected.
    std::vector<FileSpec> files = {{"Common.spriteatlas", "atlas", "Common.spriteatlas", atlas},
                                   {"c.png", "texture", "c.png", SmallPng()},
                                   {"plain.spriteatlas", "text", "plain.txt", "not an atlas"}};
    std::vector<engine::assets::DigestEntry> e;
    for (const auto& f : files) e.push_back({f.file, f.bytes});
    std::string hash = engine::assets::BundleContentHash(e);
    WriteBundle(root_ / "package/bundles/ui" / ("atlas_" + hash), "atlas", files);
    tables_->bundles.push_back({1, "atlas", "ui", "", 1, hash, 0});
    tables_->res = {{19001, "Common.spriteatlas", 1, "", 0}, {19002, "plain.spriteatlas", 1, "", 0}};
    Manager();
    std::vector<std::shared_ptr<engine::assets::SpriteAtlasAsset>> got;
    auto deliver = [&](std::shared_ptr<engine::assets::SpriteAtlasAsset> a) { got.push_back(std::move(a)); };
    EXPECT_FALSE(engine::assets::AtlasRequests::Request("Common", deliver)) << "nobody listens yet";
    auto loader = std::make_unique<sol::SpriteAtlasLoader>();
    loader->Start();

    EXPECT_TRUE(engine::assets::AtlasRequests::Request("Common", deliver));
    // Lower case "common" finds no row, because the lookup is case sensitive; "plain" finds row
    // 19002 but no atlas. Both must still be answered, with an empty pointer.
    loader->OnAtlasRequested("common", deliver);
    loader->OnAtlasRequested("plain", deliver);
    EXPECT_TRUE(got.empty()) << "answers come from a routine, a frame later";
    Frames(12);
    ASSERT_EQ(got.size(), 3u);
    // The order of the three answers is not part of the check, so the atlas is counted wherever it
    // arrives.
    int atlases = 0;
    for (auto& a : got)
        if (a) {
            ++atlases;
            EXPECT_TRUE(a->GetSprite("x"));
        }
    EXPECT_EQ(atlases, 1);
    EXPECT_TRUE(Logged("SpriteAtlasLoader no resModel : common.spriteatlas"));
    EXPECT_TRUE(Logged("SpriteAtlasLoader object is not a sprite atlas : 19002"));
    loader.reset();
    EXPECT_FALSE(engine::assets::AtlasRequests::Request("Common", deliver)) << "unsubscribed with the loader";
}

}  // namespace

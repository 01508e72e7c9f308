// Data upgrade steps over starts of the app: between starts every store is read again from disk.
#include <stdexcept>

#include "engine/platform/settings.h"
#include "foundation/app_cnf/kp_app_cnf_manager.h"
#include "foundation/app_info/kpf_app_info.h"
#include "foundation/upgrade/kp_upgrade_helper.h"
#include "foundation_fixture.h"

namespace {

using sol::KPPreferences;
using sol::KPUpgradeHelper;
using sol::KPUpgradeMgr;

// A set named "Set" whose steps, and pre and post steps, note their runs in `ran`.
class NotingSet : public KPUpgradeHelper {
public:
    int steps = 3;
    int throwAt = -1;  // the step that throws; -2 the pre step, -3 the post step
    bool withPrePost = true;
    std::vector<std::string>* ran = nullptr;

    std::string GetIdentify() const override { return "Set"; }
    std::vector<Action> GetUpgradeActions() const override {
        std::vector<Action> out;
        // Each closure copies its own i, which both names the step and is compared with throwAt.
        // It also holds this, so the set must stay alive until its actions have run.
        for (int i = 0; i < steps; ++i)
            out.push_back([this, i] { Note("step" + std::to_string(i), throwAt == i); });
        return out;
    }
    Action GetPreUpgrade() const override {
        // An empty Action means the set has no such step.
        if (!withPrePost) return {};
        return [this] { Note("pre", throwAt == -2); };
    }
    Action GetPostUpgrade() const override {
        if (!withPrePost) return {};
        return [this] { Note("post", throwAt == -3); };
    }

private:
    // Notes the run before throwing, so a step that fails still appears in the list of what ran.
    void Note(const std::string& what, bool fail) const {
        ran->push_back(what);
        if (fail) throw std::runtime_error("disk full");
    }
};

class UpgradeStepsTest : public soltest::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        sol::KPAppCnfManager::GetInstance().LoadAppEnv("key,value\n");
        // GameVersion 2 is the number the fresh install test later finds under "SetPre" and
        // "SetPost"; pre and post run once for each value of it.
        sol::KPAppCnfManager::GetInstance().LoadAppInfoFromJson(R"({"GameVersion": 2})");
        // Newer than the "1.0.0" that tests pass to InstalledFirst, which is what makes such a
        // player an upgrading one.
        sol::KPFAppInfo::SetAppVersionForTests("1.1.0");
        KPUpgradeMgr::ResetForTests();
    }
    void TearDown() override {
        sol::KPFAppInfo::ResetForTests();
        sol::KPAppCnfManager::ResetForTests();
        KPUpgradeMgr::ResetForTests();
        FoundationTest::TearDown();
    }
    // A player who first ran `version` (the first-login version the framework kept).
    void InstalledFirst(const std::string& version) {
        KPPreferences::SetString(sol::KPFAppInfo::PREF_KEY_FIRST_LOGIN_APP_VER, version);
    }
    // One start of the app with this set; returns what ran.
    std::vector<std::string> Start(int steps, int throwAt = -1) {
        std::vector<std::string> ran;
        auto set = std::make_shared<NotingSet>();
        set->steps = steps;
        set->throwAt = throwAt;
        // The set writes into a local of this function, so its steps have to be done before it
        // returns. Restart comes after the upgrade, so the next call sees what was stored and not
        // what was left in memory.
        set->ran = &ran;
        KPUpgradeMgr::Instance().StartUpgrade({set});
        Restart();
        return ran;
    }
    // The fallback of -1 tells "nothing stored" from a stored 0, which a set without steps leaves.
    int Progress() { return KPPreferences::GetInt("UpgradeVersionSet", -1); }
    using Runs = std::vector<std::string>;
};

TEST_F(UpgradeStepsTest, FreshInstallRunsNoStepAndIsUpToDate) {
    // No first-login version was stored, so the player counts as new. The steps are skipped, yet
    // progress is set to 3, so they do not run at a later start either.
    EXPECT_EQ(Start(3), (Runs{"pre", "post"}));
    EXPECT_EQ(Progress(), 3);
    EXPECT_EQ(KPPreferences::GetInt("SetPre", 0), 2);
    EXPECT_EQ(KPPreferences::GetInt("SetPost", 0), 2);
    EXPECT_EQ(Start(3), Runs{}) << "the same version again: neither pre nor post";
}

TEST_F(UpgradeStepsTest, AnUpgradingPlayerRunsOnlyTheNewSteps) {
    InstalledFirst("1.0.0");
    // The older build knew two steps and ran them.
    KPPreferences::SetInt("UpgradeVersionSet", 2);
    // The stored progress is the number of steps done and so the index of the next one: with 2
    // stored, steps 0 and 1 are passed over.
    EXPECT_EQ(Start(3), (Runs{"pre", "step2", "post"}));
    EXPECT_EQ(Progress(), 3);
    EXPECT_EQ(Start(3), Runs{});
}

TEST_F(UpgradeStepsTest, AnUpgradingPlayerIsNotTakenForNewByTheEngineSettings) {
    // The first-login version lives in the framework preferences; the engine's settings never
    // had it. Asking them would write the current version and skip every step.
    InstalledFirst("1.0.0");
    ASSERT_FALSE(engine::Settings::Instance().HasKey(sol::KPFAppInfo::PREF_KEY_FIRST_LOGIN_APP_VER));
    EXPECT_EQ(Start(2), (Runs{"pre", "step0", "step1", "post"}));
    // Asked again after the upgrade, because a lookup made along the way could have written the
    // key.
    EXPECT_FALSE(engine::Settings::Instance().HasKey(sol::KPFAppInfo::PREF_KEY_FIRST_LOGIN_APP_VER));
}

TEST_F(UpgradeStepsTest, AThrowingStepRunsAgainAtTheNextStartAndTheOneBeforeItDoesNot) {
    InstalledFirst("1.0.0");
    // Step 1 is in the list because it notes itself before it throws; step 2 and post are held
    // back by the failure.
    EXPECT_EQ(Start(3, 1), (Runs{"pre", "step0", "step1"}));
    // Progress is stored after each finished step and not once at the end, so the failure of step
    // 1 does not undo step 0.
    EXPECT_EQ(Progress(), 1) << "step 0 is done";
    EXPECT_TRUE(log_->Contains("fatal -2: UpgradeHelper error, 1, Set, disk full")) << log_->All();
    EXPECT_EQ(Start(3), (Runs{"step1", "step2", "post"})) << "pre ran for this version already";
    EXPECT_EQ(Progress(), 3);
}

TEST_F(UpgradeStepsTest, AThrowingPreOrPostStepIsTriedAgainAndStopsWhatFollows) {
    InstalledFirst("1.0.0");
    // A failing pre step stops everything, so no progress is stored (-1) and the second start runs
    // the lot. A failing post step comes after step 0 was stored (1), so the second start has just
    // post left to do.
    const struct {
        int throwAt;
        Runs first, second;
        int progressAfterFirst;
    } cases[] = {
        {-2, {"pre"}, {"pre", "step0", "post"}, -1},
        {-3, {"pre", "step0", "post"}, {"post"}, 1},
    };
    for (const auto& c : cases) {
        // Clears the progress and the pre and post marks of the previous case. That also removes
        // the first-login version, so it is set again; without it the player would count as new
        // and step0 would be skipped.
        KPPreferences::DeleteAll();
        InstalledFirst("1.0.0");
        Restart();
        EXPECT_EQ(Start(1, c.throwAt), c.first) << c.throwAt;
        EXPECT_EQ(Progress(), c.progressAfterFirst) << c.throwAt;
        EXPECT_EQ(Start(1), c.second) << c.throwAt;
        EXPECT_EQ(Progress(), 1) << c.throwAt;
    }
}

TEST_F(UpgradeStepsTest, ASetWithoutStepsStillRunsPreAndPostOncePerVersion) {
    InstalledFirst("1.0.0");
    EXPECT_EQ(Start(0), (Runs{"pre", "post"}));
    EXPECT_EQ(Progress(), 0);
    // Progress is the same as before, so the changed game version alone makes pre and post run
    // again.
    sol::KPAppCnfManager::GetInstance().LoadAppInfoFromJson(R"({"GameVersion": 3})");
    EXPECT_EQ(Start(0), (Runs{"pre", "post"})) << "a new game version";
}

// Fails before running anything of its own.
class BrokenSet : public KPUpgradeHelper {
public:
    std::string GetIdentify() const override { return "Broken"; }
    // Throws while the list is being fetched, outside any step, so the manager reports it, with
    // neither a step number nor the set's name in the message.
    std::vector<Action> GetUpgradeActions() const override { throw std::runtime_error("no list"); }
};

TEST_F(UpgradeStepsTest, AThrowingSetDoesNotStopTheNextAndTheEndIsReported) {
    InstalledFirst("1.0.0");
    std::vector<std::string> ran;
    auto good = std::make_shared<NotingSet>();
    good->steps = 1;
    good->ran = &ran;
    int finished = 0;
    // Expected once for the whole batch, not once per set, and also when one of the sets failed.
    KPUpgradeMgr::Instance().onUpgradeFinished = [&] { ++finished; };
    // The broken set goes first; behind the good one it could not show that the run carries on
    // after a failure.
    KPUpgradeMgr::Instance().StartUpgrade({std::make_shared<BrokenSet>(), good});
    EXPECT_EQ(ran, (Runs{"pre", "step0", "post"}));
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(log_->Contains("fatal -2: UpgradeMgr : no list")) << log_->All();
}

TEST_F(UpgradeStepsTest, TheGamesOwnSetHasNoStepYet) {
    InstalledFirst("1.0.0");
    KPUpgradeMgr::Instance().StartUpgrade(sol::SolitaireUpgradeSets());
    // The key is "UpgradeVersion" plus the set's name. Finding 0 and not the fallback -1 proves
    // the set was run and its progress stored; adding a step to the game's set changes this
    // number.
    EXPECT_EQ(KPPreferences::GetInt("UpgradeVersionSolitaire", -1), 0);
}

}  // namespace

// The dispatcher's routing, the particle player's timers and the audio player's pools, on the
// fake clock with the silent audio backend.
#include "effects_fixture.h"

namespace sol::testing {
namespace {

// What one impact row shows when its event fires.
struct RouteCase {
    const char* name;
    int type, stype;
    // Which player must hold something one frame after the event. All false means that nothing of
    // the kind is shown.
    bool local, background, music, sound, overlay;
};

TEST_F(EffectsTest, EachTypeAndSubKindReachesItsPlayer) {
    // The type picks the player and the sub-kind the way it plays. Types 4/1 and 3/1 show nothing,
    // yet still have to run their follow-up.
    const RouteCase cases[] = {
        {"local particle", 1, 1, true, false, false, false, false},
        {"global particle", 1, 2, false, true, false, false, false},
        {"music", 2, 1, false, false, true, false, false},
        {"sound", 2, 2, false, false, false, true, false},
        {"overlay", 4, 2, false, false, false, false, true},
        {"local animation", 4, 1, false, false, false, false, false},
        {"unknown type", 3, 1, false, false, false, false, false},
    };
    int id = 5000;
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A resource id per case, 95000 for the first, keeps a clip or template loaded earlier
        // from answering for this one.
        const int resid = 90000 + id;
        rows = {Row(id, c.type, c.stype, resid)};
        // The rows of the previous case are cached; without this the new id would not be found.
        Impacts().ForgetRows();
        assets[resid] =
            c.type == 2
                ? SoundAsset(std::to_string(resid))
                : PrefabAsset(std::to_string(resid),
                              c.type == 4 ? R"({"name": "o", "components": [{"type": "EffectCanvas"}]})"
                                          : R"({"name": "p", "components": [{"type": "ParticleSystem"}]})");
        int followUps = 0;
        // With a next action time of -1 the follow-up does not wait for the effect.
        Impacts().ShowImpact(
            id, nullptr, -1, [&] { ++followUps; }, ImpactShowPlace::ParticleBgLayer);
        Frames(1);
        EXPECT_EQ(Particles().LocalInstance(resid) != nullptr, c.local);
        EXPECT_EQ(Particles().BackgroundInstance() != nullptr, c.background);
        EXPECT_EQ(Audio().BGMSource() != nullptr && Audio().BGMSource()->isPlaying(), c.music);
        EXPECT_EQ(!Audio().Sources(std::to_string(resid)).empty(), c.sound);
        EXPECT_EQ(Anims().Instance() != nullptr, c.overlay);
        EXPECT_EQ(followUps, 1) << "every kind ends in its follow-up, so a win never waits";
        // Clears the players for the next case, whose flags expect them to be empty. Sound sources
        // may stay, since they are looked up by a name no other case uses.
        Impacts().StopBackgroundParticle();
        Impacts().StopBackgroundAnim();
        Audio().BGMStop();
        Particles().DestroyParticle(resid);
        ++id;
    }
    EXPECT_EQ(log->fatal, 0);

    // The last row set has no id 1108, which is the one a shake asks for. Up to here no case has
    // logged a fatal line, not even the unknown type.
    Impacts().OnShake();
    EXPECT_EQ(log->fatal, 1);
    EXPECT_TRUE(log->Contains("ImpactModel error: no ID: 1108."));
}

TEST_F(EffectsTest, EventsBeforeTheFirstInitShowNothing) {
    // SetUp has already initialised the manager, so it is torn down again to get the state before
    // the first init.
    SingletonObj::ReleaseAll();
    ImpactManager::ResetForTests();
    // With the shake's row present, a missing row cannot be the reason for the silence.
    rows = {Row(1108, 2, 2, 82208)};
    ImpactManager::Instance().SetRowSource([this] { return rows; });
    bool followed = false;
    ImpactManager::Instance().OnAllCardCollected(0, nullptr, [&] { followed = true; });
    ImpactManager::Instance().OnShake();
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(followed);
    EXPECT_EQ(log->fatal, 0);
}

// Caching spares a table read on each event; the price is that a table change has to be followed
// by ForgetRows.
TEST_F(EffectsTest, RowsAreReadOnceUntilTheTablesChange) {
    int reads = 0;
    rows = {Row(1108, 2, 2, 82208)};
    Impacts().SetRowSource([&] {
        ++reads;
        return rows;
    });
    assets[82208] = SoundAsset("82208");
    for (int i = 0; i < 3; ++i) Impacts().OnShake();
    EXPECT_EQ(reads, 1);
    Impacts().ForgetRows();
    Impacts().OnShake();
    EXPECT_EQ(reads, 2);
}

// The effect before the win animation, by kind, and what happens when it cannot show.
TEST_F(EffectsTest, CollectedCardsShowTheirEffectAndStartTheWinAfterIt) {
    // A shownRes of 0 means that no effect appears. The follow-up must come in every case, because
    // it starts the win.
    struct Case {
        const char* name;
        int kind;
        bool haveRow, haveAsset;
        int shownRes;
        double followUpAfter;  // seconds; 0 = the same frame
    };
    // Kind 0 uses row 1203 and kind 1 row 1204. Their follow-ups come at 1.5 s and 1.0 s, before
    // the 2.5 s lifetime ends, so the win starts while the effect still runs.
    const Case cases[] = {
        {"fireworks", 0, true, true, 84203, 1.5}, {"ribbons", 1, true, true, 84204, 1.0},
        {"another kind", 2, true, true, 0, 0},    {"no row", 0, false, true, 0, 0},
        {"asset missing", 0, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rows.clear();
        if (c.haveRow) rows = {Row(1203, 1, 1, 84203, 1, 2500), Row(1204, 1, 1, 84204, 1, 2500)};
        Impacts().ForgetRows();
        assets.clear();
        if (c.haveAsset) {
            assets[84203] = EmitterAsset(84203);
            assets[84204] = EmitterAsset(84204);
        }
        int followUps = 0;
        Impacts().OnAllCardCollected(c.kind, nullptr, [&] { ++followUps; });
        if (c.shownRes) EXPECT_NE(Particles().LocalInstance(c.shownRes), nullptr);
        if (c.followUpAfter == 0) {
            EXPECT_EQ(followUps, 1);
        } else {
            // Checks 50 ms to either side of the due time: for the fireworks no follow-up at 1.45
            // s and one at 1.55 s.
            Seconds(c.followUpAfter - 0.05);
            EXPECT_EQ(followUps, 0);
            Seconds(0.1);
            EXPECT_EQ(followUps, 1);
        }
        // Runs past the end of the 2.5 s lifetime, to show that removing the effect does not call
        // the follow-up a second time.
        Seconds(3);
        EXPECT_EQ(followUps, 1);
        Particles().DestroyParticle(84203);
        Particles().DestroyParticle(84204);
    }
}

TEST_F(EffectsTest, LocalParticleLifetimeAndFollowUp) {
    struct Case {
        const char* name;
        int lifeMs, nextMs;
        double followAt, goneAt;  // seconds after the show; -1 = the frame of the show
    };
    // The follow-up and the removal have separate timers. Without a next action time the follow-up
    // runs in the frame of the show; with a lifetime of 0 no instance is left after it.
    const Case cases[] = {
        {"follow-up before the end", 2000, 1500, 1.5, 2.0},
        {"no next action time", 2000, -1, -1, 2.0},
        {"no lifetime", 0, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rows = {Row(7001, 1, 1, 97001, 1, c.lifeMs)};
        Impacts().ForgetRows();
        assets[97001] = EmitterAsset(97001);
        int followUps = 0;
        Impacts().ShowImpact(
            7001, nullptr, c.nextMs, [&] { ++followUps; }, ImpactShowPlace::ParticleBgLayer);
        if (c.followAt < 0) EXPECT_EQ(followUps, 1);
        if (c.goneAt < 0) {
            EXPECT_EQ(Particles().LocalInstance(97001), nullptr);
            continue;
        }
        // At 1.95 s the follow-up due at 1.5 s has already run, so one call is expected in both
        // remaining cases. The instance must be there now and gone at 2.05 s.
        Seconds(c.goneAt - 0.05);
        EXPECT_NE(Particles().LocalInstance(97001), nullptr);
        EXPECT_EQ(followUps, 1);
        Seconds(0.1);
        EXPECT_EQ(Particles().LocalInstance(97001), nullptr);
        EXPECT_EQ(followUps, 1);
    }
}

TEST_F(EffectsTest, AnEarlyReplayReplacesTheOlderInstanceAndItsTimerSparesTheNewOne) {
    rows = {Row(7002, 1, 1, 97002, 1, 2000)};
    assets[97002] = EmitterAsset(97002);
    Impacts().ShowImpact(7002, nullptr, -1, nullptr, ImpactShowPlace::ParticleBgLayer);
    // The Ref turns false once its node is destroyed, so it can be tested after the removal, when
    // a plain pointer would dangle.
    engine::Ref<engine::Node> first(Particles().LocalInstance(97002));
    Seconds(1.0);
    Impacts().ShowImpact(7002, nullptr, -1, nullptr, ImpactShowPlace::ParticleBgLayer);
    engine::Ref<engine::Node> second(Particles().LocalInstance(97002));
    // The replaced node is checked only after a frame has passed.
    Frames(1);
    EXPECT_FALSE(first) << "the older instance goes when the effect plays again";
    ASSERT_TRUE(second);
    // The first show would end at 2.0 s and the second, begun at 1.0 s, ends at 3.0 s. This check
    // falls at about 2.2 s and the last one at about 3.2 s.
    Seconds(1.2);  // past the first show's lifetime
    EXPECT_TRUE(second) << "the first timer removes only its own instance";
    Seconds(1.0);
    EXPECT_FALSE(second);
}

TEST_F(EffectsTest, BackgroundChangesStopTheRunningEffectsFirst) {
    rows = {Row(1301, 1, 2, 84301), Row(1302, 4, 2, 84302)};
    assets[84301] = PrefabAsset("84301", R"({"name": "b", "components": [{"type": "ParticleSystem"}]})");
    assets[84302] = PrefabAsset("84302", R"({"name": "o", "components": [{"type": "EffectCanvas"}]})");
    engine::Node* parent = engine::Node::Create("Board");
    // Stops whatever runs and then shows row 1301. The overlay is added with ShowImpact because
    // another background change would stop the particles again.
    Impacts().OnBackgroundChanged(1301, parent);
    Impacts().ShowImpact(1302, parent, -1, nullptr, ImpactShowPlace::ParticleBgLayer);
    engine::Ref<engine::Node> particle(Particles().BackgroundInstance()), overlay(Anims().Instance());
    ASSERT_TRUE(particle && overlay);
    EXPECT_EQ(particle->parent(), parent);
    EXPECT_EQ(particle->GetComponent<engine::fx::ParticleSystem>()->sortingLayer, "ParticleBgLayer");
    EXPECT_EQ(overlay->GetComponent<EffectCanvas>()->sortingLayer, "ParticleBgLayer");
    const size_t before = requests.size();
    // Has to end both the particles and the overlay, although they belong to different players.
    Impacts().OnBackgroundChanged(-1, parent);
    Frames(1);
    EXPECT_FALSE(particle);
    EXPECT_FALSE(overlay);
    EXPECT_EQ(requests.size(), before) << "-1 only stops";

    // The same board twice without a stop: the template is reused, the newer instance tracked.
    Impacts().ShowImpact(1301, parent, -1, nullptr, ImpactShowPlace::ParticleBgLayer);
    engine::Node* older = Particles().BackgroundInstance();
    Impacts().ShowImpact(1301, parent, -1, nullptr, ImpactShowPlace::ParticleBgLayer);
    EXPECT_NE(Particles().BackgroundInstance(), older);
    // The second show in a row adds no request, so the template is shared. The stop let go of it,
    // which is why the first show after it had to load again.
    EXPECT_EQ(Requests(84301), 2) << "one load before the -1 stop, one after";
    Impacts().StopBackgroundParticle();

    // A missing overlay shows nothing and says nothing.
    const int fatalBefore = log->fatal;
    // The overlay is loaded anew for the next show, so taking its asset away is enough to make
    // that show fail.
    assets.erase(84302);
    Impacts().ShowImpact(1302, parent, -1, nullptr, ImpactShowPlace::ParticleBgLayer);
    EXPECT_EQ(Anims().Instance(), nullptr);
    EXPECT_EQ(log->fatal, fatalBefore);

    // An overlay without its canvas still shows, unsorted, and says so.
    assets[84302] = PrefabAsset("84302", R"({"name": "o"})");
    Impacts().ShowImpact(1302, parent, -1, nullptr, ImpactShowPlace::ParticleBgLayer);
    EXPECT_NE(Anims().Instance(), nullptr);
    EXPECT_TRUE(log->Contains("背景特效动画没有canvas组件"));
}

TEST_F(EffectsTest, ThemePreviewDrawsOnTheTopLayer) {
    rows = {Row(1301, 1, 2, 84301)};
    // The nested system is there to check that the sorting layer reaches the children and not just
    // the root.
    assets[84301] = PrefabAsset("84301", R"({"name": "b", "components": [{"type": "ParticleSystem"}],
        "children": [{"name": "c", "components": [{"type": "ParticleSystem"}]}]})");
    engine::Node* view = engine::Node::Create("Preview");
    Impacts().OnThemePreview(1301, view, ImpactShowPlace::TopLayer);
    engine::Node* shown = Particles().PreviewInstance();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetComponent<engine::fx::ParticleSystem>()->sortingLayer, "TopParticleBgLayer");
    EXPECT_EQ(shown->GetChild(0)->GetComponent<engine::fx::ParticleSystem>()->sortingLayer,
              "TopParticleBgLayer");
    // A preview is tracked apart from the board's own effect and must not take its place.
    EXPECT_EQ(Particles().BackgroundInstance(), nullptr);
}

// --- audio ------------------------------------------------------------------------------------

TEST_F(EffectsTest, SoundSourcesArePooledUpToTheirCacheNumber) {
    // The cache number of 4 is the limit the fifth shake runs into.
    rows = {Row(1108, 2, 2, 82208, 4, 10000)};
    assets[82208] = SoundAsset("82208", 1.0);
    for (int i = 0; i < 4; ++i) Impacts().OnShake();
    auto sources = Audio().Sources("82208");
    ASSERT_EQ(sources.size(), 4u);
    for (auto* s : sources) EXPECT_TRUE(s->isPlaying());
    // All four sources start at 0 s with a 1 s clip. The fifth shake restarts the first source at
    // 0.5 s, so at 1.1 s that one still plays while the others have ended.
    Seconds(0.5);
    Impacts().OnShake();
    EXPECT_EQ(Audio().Sources("82208").size(), 4u) << "the fifth takes the first over";
    Seconds(0.6);
    EXPECT_TRUE(sources[0]->isPlaying()) << "restarted 0.6 s ago, a 1 s clip";
    EXPECT_FALSE(sources[1]->isPlaying());
    EXPECT_EQ(Requests(82208), 1) << "the clip is loaded once";
}

// At most five clips stay loaded, oldest first. The sixth, 82205, pushes out 82200, so the list
// begins with 82201.
TEST_F(EffectsTest, ASixthClipEvictsTheOldest) {
    for (int i = 0; i < 6; ++i) {
        rows.push_back(Row(1100 + i, 2, 2, 82200 + i));
        assets[82200 + i] = SoundAsset(std::to_string(82200 + i), 0.2);
    }
    for (int i = 0; i < 6; ++i)
        Impacts().ShowImpact(1100 + i, nullptr, -1, nullptr, ImpactShowPlace::ParticleBgLayer);
    ASSERT_EQ(Audio().Clips().size(), 5u);
    EXPECT_EQ(Audio().Clips().front()->name(), "82201");
    EXPECT_EQ(Audio().Clips().back()->name(), "82205");
}

TEST_F(EffectsTest, IdleSourcesAreDroppedAfterTheirLifeTime) {
    // The 0.2 s clip ends long before the 3 s lifetime, so the source is idle for most of the
    // test. It must still be pooled at 2.7 s and be gone by 3.2 s.
    rows = {Row(1108, 2, 2, 82208, 4, 3000)};
    assets[82208] = SoundAsset("82208", 0.2);
    Impacts().OnShake();
    ASSERT_EQ(Audio().Sources("82208").size(), 1u);
    Seconds(2.7);
    EXPECT_EQ(Audio().Sources("82208").size(), 1u);
    Seconds(0.5);
    EXPECT_TRUE(Audio().Sources("82208").empty()) << "dropped by 3.2 s";
    Impacts().OnShake();
    EXPECT_EQ(Audio().Sources("82208").size(), 1u) << "a later play gets a new source";
}

TEST_F(EffectsTest, AFirstPlayWaitsForItsClipAndASecondRequestAddsNothing) {
    rows = {Row(1108, 2, 2, 82208)};
    assets[82208] = SoundAsset("82208");
    // Keeps the clip's load pending, so that the second shake arrives while the first still waits.
    holdLoads = true;
    Impacts().OnShake();
    Impacts().OnShake();
    EXPECT_TRUE(Audio().Sources("82208").empty());
    EXPECT_EQ(Requests(82208), 1);
    ReleaseLoads();
    // A request made during the load is dropped, not queued; otherwise two sources would start
    // together here.
    EXPECT_EQ(Audio().Sources("82208").size(), 1u) << "the load's completion plays it once";
}

TEST_F(EffectsTest, SoundOffAndFailedLoadsStaySilent) {
    // Row 1108 is a sound and 1001 is music, so both paths are tried with the sound off. Row 1109
    // belongs to the hint and has no asset.
    rows = {Row(1108, 2, 2, 82208), Row(1109, 2, 2, 82209), Row(1001, 2, 1, 82001)};
    GamePrefsStore::SetSoundOn(false);
    Impacts().OnShake();
    Impacts().ShowImpact(1001, nullptr, -1, nullptr, ImpactShowPlace::ParticleBgLayer);
    EXPECT_TRUE(requests.empty()) << "nothing loads with the sound off";

    GamePrefsStore::SetSoundOn(true);
    Impacts().OnHint();  // 82209 has no asset: the load fails
    Impacts().OnHint();
    // The failure is remembered, so a missing clip costs one request and not one per hint.
    EXPECT_EQ(Requests(82209), 1) << "a failed clip is not asked for again this run";
    EXPECT_TRUE(Audio().Sources("82209").empty());
}

TEST_F(EffectsTest, MusicLoopsUntilStopped) {
    rows = {Row(1001, 2, 1, 82001)};
    assets[82001] = SoundAsset("82001", 0.5);
    Impacts().ShowImpact(1001, nullptr, -1, nullptr, ImpactShowPlace::ParticleBgLayer);
    ASSERT_NE(Audio().BGMSource(), nullptr);
    // The clip lasts 0.5 s, so at 1.2 s it would have ended long ago if it did not loop.
    Seconds(1.2);
    EXPECT_TRUE(Audio().BGMSource()->isPlaying());
    Audio().BGMStop();
    // Stopping lets go of the source instead of pausing it, so a null source also means that no
    // music is on.
    EXPECT_EQ(Audio().BGMSource(), nullptr);
    // The preload list does not come from the rows of this test, which do not mention 82102.
    EXPECT_EQ(Audio().GetPreloadEffect().size(), 1u);
    EXPECT_EQ(Audio().GetPreloadEffect()[0].first, 82102);
}

}  // namespace
}  // namespace sol::testing

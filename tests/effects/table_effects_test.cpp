// The table with the shipped effect templates and impact rows: every event sounds, landings
// flash, a blocked card shakes, the fireworks come before the win animation; and pictures of the
// effects for a person to look at.
#include "core/hint/hint_controller.h"
#include "effects/win_anim_mgr.h"
#include "effects_fixture.h"
#include "table/table_services.h"
#include "ui/ui_hooks.h"

namespace sol::testing {
namespace {

// Answers integer lookups from a map that a test can fill and falls back to the caller's default,
// so a key nobody set behaves as if it were not configured.
class Config : public DefaultConfigValues {
public:
    // The transparent comparator lets GetInt search with a string_view without building a
    // std::string for each lookup.
    std::map<std::string, int, std::less<>> ints;
    int GetInt(std::string_view key, int d) const override {
        auto it = ints.find(key);
        return it == ints.end() ? d : it->second;
    }
};

class TableEffectsTest : public EffectsTest {
protected:
    // The fixture keeps its own pointer to the config it hands over, so a test can still change
    // ints later, before it opens a table.
    void SetUp() override {
        EffectsTest::SetUp();
        config = std::make_shared<Config>();
        CoreServices::SetConfig(config);
        UseShippedEffects();
        UseShippedRows();
        // Each asset is named by its id in decimal, the same string Sounded searches for; the two
        // must stay in step.
        for (int id : {82102, 82200, 82201, 82202, 82203, 82204, 82205, 82206, 82208, 82209, 82210, 82211})
            assets[id] = SoundAsset(std::to_string(id), 0.3);
        ImpactTableEffects::Install();
        FastTimings();
    }
    // The hooks are reached through static functions, so one left set would carry over into the
    // next test.
    void TearDown() override {
        UIHooks::Reset();
        EffectsTest::TearDown();
    }
    // True once the audio holds at least one source under the id's decimal name. The cast is there
    // because the helper is const while Audio() is called on a non-const fixture.
    bool Sounded(int resId) const {
        return !const_cast<TableEffectsTest*>(this)->Audio().Sources(std::to_string(resId)).empty();
    }
    // The shake component sits on the face image's node, while the landing effect's component sits
    // on the card's own node. A shake therefore shows in the face's position, not in the card's.
    CardFontAnimation* Shaker(TableCardView* v) {
        return v->cardFrontImg->node()->GetComponent<CardFontAnimation>();
    }
    // No missing row, template that does not build or object without what it must carry.
    ::testing::AssertionResult NoEffectFaults() const {
        // The search covers the log as captured so far and stops at the first match, which becomes
        // the failure message. Tests call this last so that everything they did is included.
        for (const char* fault : {"ImpactModel error", "does not parse", "PlayLocalParticle", "没有"})
            if (log->Contains(fault)) return ::testing::AssertionFailure() << fault;
        return ::testing::AssertionSuccess();
    }
    CardResultEffect* Landing(TableCardView* v) { return v->node()->GetComponent<CardResultEffect>(); }
    // Creating the directory again when it exists is harmless, so each test can ask for the path
    // without caring which ran first.
    std::filesystem::path Shots() {
        auto dir = std::filesystem::path(SOL_BINARY_DIR) / "effects_screenshots";
        std::filesystem::create_directories(dir);
        return dir;
    }

    // A♥ alone in column 6, 3♠ on column 5 can go onto 4♥ on column 4, 9♦ on column 3 has no move.
    std::vector<int32_t> KnownDeal() {
        // Each entry gives a column, a position in it and a card. ColumnCard takes the same first
        // two numbers: ColumnCard(5, 1) is the 3♠ and ColumnCard(3, 3) the 9♦.
        return MakeDeal({{6, 0, Id(1, 2)},
                         {5, 1, Id(3, 1)},
                         {4, 2, Id(4, 2)},
                         {3, 3, Id(9, 4)},
                         {2, 4, Id(5, 3)},
                         {1, 5, Id(7, 3)},
                         {0, 6, Id(12, 4)}},
                        {});
    }
    // Looks the card up by id rather than by column, so it still finds the ace after it has moved
    // to a foundation.
    TableCardView* Ace() { return table->Card(Id(1, 2)); }

    std::shared_ptr<Config> config;
};

TEST_F(TableEffectsTest, EveryTableEventSounds) {
    OpenTable();
    ImpactTableEffects::AttachToTable(table->node(), -1);
    Deal(KnownDeal());
    EXPECT_TRUE(Sounded(82202)) << "the deal";

    // The 3♠ goes onto the 4♥. This move and the ace's also give the undo further down something
    // to take back.
    Tap(ColumnCard(5, 1));
    EXPECT_TRUE(Sounded(82203)) << "a tap onto the tableau";
    Tap(Ace());
    EXPECT_TRUE(Sounded(82102)) << "a card landing on a foundation";
    Tap(ColumnCard(3, 3));
    EXPECT_TRUE(Sounded(82208)) << "a blocked card";
    table->GetUndoController()->UndoOperation();
    Settle();
    EXPECT_TRUE(Sounded(82210)) << "an undo";
    // Only picking up and letting go matter here; the test does not check where the card ends up.
    DragTo(ColumnCard(2, 4), {0, 0});
    EXPECT_TRUE(Sounded(82204)) << "a drag begins";
    EXPECT_TRUE(Sounded(82205)) << "a drag ends";
    table->GetHintController().ShowHint(false, false);
    EXPECT_TRUE(Sounded(82209)) << "a hint";
    // The stock must be tapped until it is empty before the recycle tap can refill it.
    table->RemoveAllMoveHint();
    while (StockTop()) Tap(StockTop());
    EXPECT_TRUE(Sounded(82203)) << "a stock draw";
    TapRecycle();
    EXPECT_TRUE(Sounded(82201)) << "the stock refilled";
    // Calls the hook directly instead of clicking a button, so no button has to exist on the
    // table.
    UIHooks::Get().normalButtonClicked();
    EXPECT_TRUE(Sounded(82200)) << "a button";
    EXPECT_EQ(Requests(82206), 0) << "no event plays the plain move";
    EXPECT_EQ(Requests(82001), 0) << "no event starts the music";
    EXPECT_TRUE(NoEffectFaults());
}

TEST_F(TableEffectsTest, SoundOffMutesTheTableButEffectsStillShow) {
    // Switched off before the table opens, so the deal is covered as well as the later taps.
    GamePrefsStore::SetSoundOn(false);
    OpenTable();
    Deal(KnownDeal());
    Tap(ColumnCard(3, 3));
    Tap(Ace());
    // Deal, blocked card and foundation landing in turn. Zero requests means a muted sound is not
    // even loaded, rather than being played at no volume.
    for (int id : {82202, 82208, 82102}) EXPECT_EQ(Requests(id), 0) << id;
    EXPECT_NE(Landing(table->Card(Id(1, 2)))->Effect(), nullptr);
}

TEST_F(TableEffectsTest, ABlockedCardShakesUntilItsClipEnds) {
    OpenTable();
    Deal(KnownDeal());
    TableCardView* nine = ColumnCard(3, 3);
    ASSERT_NE(Shaker(nine), nullptr);
    // Press and release fall in separate frames, and four more frames leave the clip in the middle
    // of its shake.
    engine::EventSystem::Instance().InjectPointerDown(Canvas(GrabPoint(nine)));
    Frames(1);
    engine::EventSystem::Instance().InjectPointerUp(Canvas(GrabPoint(nine)));
    Frames(4);
    EXPECT_TRUE(Shaker(nine)->IsShaking);
    EXPECT_FALSE(nine->CanTouch());
    EXPECT_NE(nine->cardFrontImg->node()->rect().anchoredPosition.x, 0.0f) << "the face moves sideways";
    Seconds(0.4);
    EXPECT_FALSE(Shaker(nine)->IsShaking) << "the clip's ShakeEnd";
    // The comparison is exact: the face has to return to its resting place, or repeated shakes
    // could leave it displaced.
    EXPECT_EQ(nine->cardFrontImg->node()->rect().anchoredPosition.x, 0.0f);
    Tap(nine);
    Frames(4);
    EXPECT_TRUE(Shaker(nine)->IsShaking) << "and shakes again on the next tap";
}

TEST_F(TableEffectsTest, LandingEffectBySuitAndItsOneSecondLife) {
    struct Case {
        int landEffect;
        int expected;
    };
    // Pairs the configured value with the effect id expected when the A♥ lands, so the ids are
    // those for hearts.
    for (Case c : {Case{1, 81000}, Case{2, 81053}, Case{3, 81050}}) {
        SCOPED_TRACE(c.landEffect);
        // Reset before the new value is set, so that the choice made in the previous round cannot
        // decide this one.
        CardLandEffectConfig::ResetForTests();
        config->ints["card_land_effect"] = c.landEffect;
        OpenTable();
        Deal(KnownDeal());
        TableCardView* ace = Ace();
        // Cleared after the deal so that the count covers the landing alone.
        requests.clear();
        Tap(ace);
        EXPECT_EQ(Requests(c.expected), 1);
        engine::Node* effect = Landing(ace)->Effect();
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->parent(), ace->node());
        EXPECT_NE(effect->Find(CardResultEffect::ParticleChild), nullptr);
        // Just past the one-second life.
        Seconds(1.1);
        EXPECT_EQ(Landing(ace)->Effect(), nullptr);
        // The destruction is completed in the following frame, before the next round opens its own
        // table.
        engine::Destroy(table->node());
        Frames(1);
    }
}

TEST_F(TableEffectsTest, LandingTwiceWithinASecondReplaysTheEffect) {
    OpenTable();
    Deal(KnownDeal());
    TableCardView* ace = Ace();
    requests.clear();
    Tap(ace);
    // The Ref turns false when the node is destroyed, so it can be checked after removal, where a
    // raw pointer would dangle.
    engine::Ref<engine::Node> effect(Landing(ace)->Effect());
    ASSERT_TRUE(effect);
    Seconds(0.3);
    table->GetUndoController()->UndoOperation();
    Settle();
    Tap(ace);
    EXPECT_EQ(Requests(81000), 1) << "the effect still there plays again";
    EXPECT_EQ(Landing(ace)->Effect(), effect.get());
    // At least 1.1 s have now passed since the first landing (0.3 + 0.8), so a timer that had not
    // restarted would have removed the effect. Another 0.4 s makes 1.2 s since the second landing.
    Seconds(0.8);
    EXPECT_TRUE(effect) << "its removal timer restarted with the second landing";
    Seconds(0.4);
    EXPECT_FALSE(effect);
}

TEST_F(TableEffectsTest, TwoLandingsInOneLoadMakeOneEffect) {
    OpenTable();
    Deal(KnownDeal());
    TableCardView* ace = Ace();
    // Loads now wait until ReleaseLoads, so the second call arrives while the first one's effect
    // is still on its way and must not ask for another.
    holdLoads = true;
    requests.clear();
    Landing(ace)->PlayMoveResultAnimation(ace->card);
    Landing(ace)->PlayMoveResultAnimation(ace->card);
    EXPECT_EQ(Requests(81000), 1);
    ReleaseLoads();
    ASSERT_NE(Landing(ace)->Effect(), nullptr);
    EXPECT_EQ(ace->node()->Find("81000"), Landing(ace)->Effect());
    Landing(ace)->RemoveResultAnimation();
    EXPECT_EQ(Landing(ace)->Effect(), nullptr);
}

TEST_F(TableEffectsTest, FireworksComeBeforeTheWinAnimation) {
    config->ints["flycard_particle_effects_switch"] = 1;
    OpenTable();
    ImpactTableEffects::AttachToTable(table->node(), -1);
    // The position is restored into the model first, and the game then starts from it instead of
    // from a new deal.
    ASSERT_TRUE(table->Model().Restore(OneCardFromTheWin()));
    table->StartGameWithMemory();
    GamePrefsStore::SetLastGameState(GameEndState::START);
    Tap(table->Card(48));
    engine::Node* fireworks = Particles().LocalInstance(84203);
    ASSERT_NE(fireworks, nullptr);
    EXPECT_EQ(fireworks->parent(), table->node());
    // FINISHED here means the win is recorded but its animation has not begun; the state changes
    // again when it does.
    EXPECT_EQ(Data().PlayState(), GamePlayState::FINISHED) << "the win animation waits for the effect";
    Seconds(0.8);
    ASSERT_TRUE(app->SaveScreenshot((Shots() / "fireworks.png").string()));
    // Together with the previous wait this makes 1.6 s, just past the 1.5 s delay.
    Seconds(0.8);
    EXPECT_NE(Data().PlayState(), GamePlayState::FINISHED) << "the win animation began after 1.5 s";
    Seconds(1.2);
    EXPECT_EQ(Particles().LocalInstance(84203), nullptr) << "gone after its lifetime";
}

// For a person to look at: the landing flash, the Deep Blue board's motes and the Wine Red
// board's overlay.
TEST_F(TableEffectsTest, ScreenshotsOfTheBoardEffectsAndALanding) {
    OpenTable();
    ImpactTableEffects::AttachToTable(table->node(), 1301);
    Deal(KnownDeal());
    engine::Node* motes = Particles().BackgroundInstance();
    ASSERT_NE(motes, nullptr);
    EXPECT_EQ(motes->parent()->name(), "ParticleBgLayer");
    EXPECT_GT(motes->GetComponent<engine::fx::ParticleSystem>()->particleCount(), 20);
    engine::EventSystem::Instance().InjectPointerDown(Canvas(GrabPoint(Ace())));
    Frames(1);
    engine::EventSystem::Instance().InjectPointerUp(Canvas(GrabPoint(Ace())));
    // Waits for the card to arrive, at most 40 frames, then lets the flash run eight more so that
    // it is visible in the picture.
    for (int i = 0; i < 40 && !Landing(table->Card(Id(1, 2)))->Effect(); ++i) Frames(1);
    Frames(8);
    ASSERT_TRUE(app->SaveScreenshot((Shots() / "landing_and_board_particles.png").string()));

    // Board 1301 shows particles and 1302 an animation held by another manager, so this change
    // must clear the one and start the other.
    ImpactManager::Instance().OnBackgroundChanged(1302, table->node()->Find("Bg/ParticleBgLayer"));
    EXPECT_EQ(Particles().BackgroundInstance(), nullptr);
    engine::Node* overlay = Anims().Instance();
    ASSERT_NE(overlay, nullptr);
    Seconds(2);
    ASSERT_TRUE(app->SaveScreenshot((Shots() / "board_overlay.png").string()));
    EXPECT_TRUE(NoEffectFaults());
}

// The board changes as the table's background makes it (its effect stopped when the change
// starts, the new one's asked for when it ends) while the effects are still loading: only the
// last board's effect shows, once, on the table's layer.
TEST_F(TableEffectsTest, OnlyTheLastBoardsEffectShowsWhenBoardsChangeWhileEffectsLoad) {
    OpenTable();
    // Keeps every callback until ReleaseLoads, so all the board changes of a case happen before
    // any effect has arrived.
    EffectAssets::SetLoaderForTests(
        [this](int resId, AssetCallback cb) { held.emplace_back(resId, std::move(cb)); });
    ITableEffects& effects = TableServices::Effects();
    // Lists the active children in order. Inactive leftovers do not count, and a missing layer
    // reads as empty.
    auto shown = [&] {
        std::vector<std::string> names;
        if (engine::Node* layer = table->node()->Find("Bg/ParticleBgLayer"))
            for (const auto& c : layer->children())
                if (c->activeSelf()) names.push_back(c->name());
        return names;
    };
    using Names = std::vector<std::string>;
    // In {1301, 1302} the late 84301 must not appear. In {1302, -1, 1302} the first load belongs
    // to the same board as the last, yet the effect may show only once.
    const struct Case {
        std::vector<int> boards;  // board impacts, -1 for a board without an effect
        Names after;
    } cases[] = {
        {{1301}, {"84301"}},       {{1302}, {"84302"}},           {{1301, -1}, {}},
        {{1302, -1}, {}},          {{1301, 1302}, {"84302"}},     {{1302, 1301}, {"84301"}},
        {{1301, 1301}, {"84301"}}, {{1302, -1, 1302}, {"84302"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.boards));
        // Starts each case from an empty layer: stop the effect, let held loads finish, then give
        // removal a frame.
        effects.StopBackgroundEffects();
        ReleaseLoads();
        Frames(1);
        ASSERT_EQ(shown(), Names{});
        for (int impact : c.boards) {
            effects.StopBackgroundEffects();
            effects.OnBackgroundChanged(impact, table->node());
        }
        ReleaseLoads();
        Frames(2);
        EXPECT_EQ(shown(), c.after);
    }
    // A change to a board without an effect only clears the layer.
    effects.OnBackgroundChanged(-1, table->node());
    // The last case left 84302 showing, so the layer really has something to lose here.
    Frames(1);
    EXPECT_EQ(shown(), Names{});
    EXPECT_TRUE(NoEffectFaults());
}

}  // namespace
}  // namespace sol::testing

namespace sol::testing {
namespace {

// Four foundations of two cards: one card every 0.2 s from the top row down, and the end once,
// after the very last card.
TEST_F(TableEffectsTest, PerCardWinAnimationPlaysTopRowFirstAndEndsOnce) {
    OpenTable();
    std::vector<std::vector<TableCardView*>> piles(4);
    // Cards 0 to 3 form the bottom row and 4 to 7 the top row, which is why an id of at least 4
    // identifies the top row below.
    for (int p = 0; p < 4; ++p) piles[static_cast<size_t>(p)] = {table->Card(p), table->Card(4 + p)};
    auto* controller = table->node()->AddComponent<CardViewWinAnimationController>();
    int done = 0;
    controller->StartCardsWinAnimation(piles, [&] { ++done; });
    Seconds(0.1);
    TableCardView* first = nullptr;
    // The card in flight is recognised by being the last of its siblings, so that it is drawn over
    // the others.
    for (TableCardView* v : table->Cards())
        if (v->node()->GetSiblingIndex() == v->node()->parent()->childCount() - 1) first = v;
    ASSERT_NE(first, nullptr);
    EXPECT_GE(first->card.id, 4) << "the top row goes first";
    // Card n starts at 0.2 × (n − 1) s, and the checks fall at 1.2 s and 1.5 s, either side of the
    // last start.
    Seconds(1.1);  // 1.2 s: the seventh card
    EXPECT_EQ(done, 0);
    Seconds(0.3);  // the eighth at 1.4 s
    EXPECT_EQ(done, 1);
    Seconds(1.0);
    EXPECT_EQ(done, 1);

    controller->StartCardsWinAnimation(piles, [&] { ++done; });
    controller->StopCardsWinAnimation();
    // Longer than the 1.4 s a full run needs, so a callback that survived the stop would have
    // fired.
    Seconds(2.0);
    EXPECT_EQ(done, 1) << "a stopped animation never ends";
}

}  // namespace
}  // namespace sol::testing

// Hint search and tap-target search on mid-game positions (per call).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "core/deal/deal_creator.h"
#include "core/prefs/game_prefs_store.h"
#include "core/services/core_random.h"
#include "core/table_model/game_table_model.h"
#include "engine/core/log.h"
#include "engine/platform/settings.h"

namespace {

using namespace sol;

// Times two searches on 64 seeded tables that are built once and shared by both benchmarks. Each
// table is dealt and advanced by 25 taps, on a hinted card or on the stock, and then kept alive
// because raw pointers to it and to its face-up cards are collected. The hint benchmark cycles
// through the tables, the tap benchmark through the collected cards. Neither timed loop plays a
// move.
struct Positions {
    Positions() {
        engine::SetConsoleOutputEnabled(false);
        const auto dir = std::filesystem::temp_directory_path() / "sol_core_bench";
        std::filesystem::create_directories(dir);
        settings = std::make_unique<engine::Settings>(dir / "settings.json");
        GamePrefsStore::SetStoreForTests(settings.get());
        for (int deal = 0; deal < 64; ++deal) {
            // Deal 0 uses seed 100 and deal 63 seed 163, so a rerun starts from the same seeds and
            // its timings can be compared.
            CoreRandom::Seed(static_cast<uint64_t>(deal) + 100);
            auto m = std::make_unique<GameTableModel>();
            m->NewGameFromIds(DealCreator::ShuffledIds());
            // Play hinted moves until the game is well under way.
            for (int step = 0; step < 25; ++step) {
                const MoveRecord hint = m->Hints().FindHintMove();
                if (!hint.HasTarget() || hint.positionStatus == CardAreaType::HINT) {
                    m->TapStock();
                } else {
                    m->Tap(hint.cardList.front());
                }
            }
            m->Data().SetPlayState(GamePlayState::PLAYING);
            for (CardView* v : m->Views()) {
                if (!v->isShowingBack && v->positionStatus != CardAreaType::no)
                    faceUp.emplace_back(m.get(), v);
            }
            // Moving the unique_ptr leaves the model at its address, so the m.get() pointers
            // stored in faceUp stay valid.
            tables.push_back(std::move(m));
        }
    }
    // Declared first and so destroyed last: the tables go before the settings object whose raw
    // pointer GamePrefsStore was given.
    std::unique_ptr<engine::Settings> settings;
    std::vector<std::unique_ptr<GameTableModel>> tables;
    std::vector<std::pair<GameTableModel*, CardView*>> faceUp;
};

Positions& Shared() {
    // Both benchmarks call this before their loop, so the slow setup stays out of the timing, and
    // later repetitions reuse it.
    static Positions p;
    return p;
}

void BM_HintSearch(benchmark::State& state) {
    Positions& p = Shared();
    size_t i = 0;
    for (auto _ : state) {
        GameTableModel& m = *p.tables[i++ % p.tables.size()];
        MoveRecord r = m.Hints().FindHintMove();
        // A table without a direct hint also pays for the unblocking search, so the reported time
        // is a mix of one and two searches.
        if (!r.HasTarget()) benchmark::DoNotOptimize(m.Hints().FindUnblockingMove(false));
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_HintSearch)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_TapTargetSearch(benchmark::State& state) {
    Positions& p = Shared();
    size_t i = 0;
    for (auto _ : state) {
        auto& [m, card] = p.faceUp[i++ % p.faceUp.size()];
        MoveRecord r = m->Rules().FindMoveForCard(card, m->Rules().IsCoveredInTableau(card));
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_TapTargetSearch)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();

/*
 * Runs the shuffle as a chain of completion callbacks: gather, wiggle passes, deal out, done. One
 * shared Run holds the state, and the callbacks that capture it keep it alive between steps. A
 * countdown in Run starts the next step when the last card of the current one reports. Home
 * positions are read from the table's piles only when dealing out.
 */
#include "table/shuffle_animation.h"

#include <algorithm>
#include <memory>

#include "engine/scene/object.h"
#include "table/game_area_controller.h"
#include "table/table_card_view.h"
#include "table/table_layout.h"

namespace sol {
namespace {

// pending counts the cards still to report in the current step; the gather and each wiggle pass
// set it anew before starting their cards.
struct Run {
    engine::Ref<GameAreaController> table;
    std::vector<TableCardView*> cards;
    std::function<void()> done;
    int passes = 0;
    int pass = 0;
    int pending = 0;
};

engine::Vec2 Home(const GameSessionData& d, const CardView* c) {
    switch (c->positionStatus) {
        case CardAreaType::HINT:
            return TableLayout::StockPosition();
        case CardAreaType::REVEALED: {
            // Depth counts back from the waste's end and stops at 2. With five cards, row 4 gives
            // 0, row 3 gives 1, and rows 2 to 0 give 2.
            const int depth = static_cast<int>(d.WasteCards().size()) - 1 - c->row;
            return TableLayout::WasteCardPosition(std::clamp(depth, 0, 2));
        }
        default:
            return TableLayout::TableauCardPosition(c->column, c->row, d);
    }
}

void DealOut(const std::shared_ptr<Run>& run) {
    GameAreaController* table = run->table.get();
    if (!table) return;
    const GameSessionData& d = table->Data();
    // Each action raises its card to the top as it starts, so going backwards leaves the list's
    // first card above the others. That card also carries the final callback. If the table is
    // gone, the function has already returned and done is not called.
    for (size_t i = run->cards.size(); i-- > 0;) {
        TableCardView* v = run->cards[i];
        std::function<void()> landed;
        if (i == 0) {
            landed = [run] {
                if (GameAreaController* t = run->table.get()) t->PlaceAllCards(false);
                if (run->done) run->done();
            };
        }
        v->DoShuffleFlipMoveAction(Home(d, v), ShuffleAnimation::DealOutSeconds, v->isShowingBack,
                                   std::move(landed));
    }
}

void WigglePass(const std::shared_ptr<Run>& run) {
    if (run->pass >= run->passes) {
        DealOut(run);
        return;
    }
    ++run->pass;
    const int n = std::min(ShuffleAnimation::WiggleCardLimit, static_cast<int>(run->cards.size()));
    run->pending = n;
    // Card k waits k times the stagger, so the last one to finish brings pending to zero and
    // starts the next pass.
    for (int k = 0; k < n; ++k) {
        run->cards[static_cast<size_t>(k)]->DoShuffleWiggleAction(
            TableLayout::CenterPosition(), ShuffleAnimation::WiggleStagger * static_cast<float>(k), [run] {
                if (--run->pending == 0) WigglePass(run);
            });
    }
}

}  // namespace

int ShuffleAnimation::WigglePasses(int listLength) {
    // Short lists repeat more: 7 cards get 20 / 7 = 2 passes, while 52 cards give 0, raised to 1.
    return listLength <= 0 ? 0 : std::max(1, 20 / listLength);
}

double ShuffleAnimation::Duration(int listLength) {
    const int wigglers = std::min(WiggleCardLimit, listLength);
    // The 0.3, 0.3 and 0.1 are the three legs in DoShuffleWiggleAction and must change together
    // with them. For 10 cards a pass takes 0.54 + 0.7 = 1.24 seconds, and the total is 0.5 + 2 *
    // 1.24 + 1.0 = 3.98.
    const double pass = WiggleStagger * std::max(0, wigglers - 1) + 0.3 + 0.3 + 0.1;
    return GatherSeconds + WigglePasses(listLength) * pass + DealOutSeconds;
}

std::vector<CardView*> ShuffleAnimation::AnimationList(const GameSessionData& d) {
    std::vector<CardView*> list;
    const auto& cols = d.TableauColumns();
    // The test compares before it decrements, so the unsigned index ends cleanly at zero and an
    // empty column is skipped.
    for (size_t c = cols.size(); c-- > 0;)
        for (size_t r = cols[c].size(); r-- > 0;) list.push_back(cols[c][r]);
    for (size_t i = d.StockCards().size(); i-- > 0;) list.push_back(d.StockCards()[i]);
    for (size_t i = d.WasteCards().size(); i-- > 0;) list.push_back(d.WasteCards()[i]);
    return list;
}

void ShuffleAnimation::Play(GameAreaController& table, std::function<void()> done) {
    auto run = std::make_shared<Run>();
    run->table = engine::Ref<GameAreaController>(&table);
    run->done = std::move(done);
    for (CardView* c : AnimationList(table.Data())) run->cards.push_back(static_cast<TableCardView*>(c));
    run->passes = WigglePasses(static_cast<int>(run->cards.size()));
    // With no cards no callback would ever fire, so done has to be called here.
    if (run->cards.empty()) {
        if (run->done) run->done();
        return;
    }
    run->pending = static_cast<int>(run->cards.size());
    for (TableCardView* v : run->cards) {
        v->DoShuffleFlipMoveAction(TableLayout::CenterPosition(), GatherSeconds, true, [run] {
            if (--run->pending == 0) WigglePass(run);
        });
    }
}

}  // namespace sol

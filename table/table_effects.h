#pragma once
// What the table reports to the effects module (sounds, particles, card effects). The effects
// module registers its implementation at start-up; until then nothing shows and the table's own
// stand-ins answer (the face wobble for a shake, an immediate end for the collected-cards effect).
#include <functional>

namespace engine {
class Node;
}

namespace sol {

class TableCardView;

enum class TableEvent {
    SendCardBegin,
    SendCardPassage,
    ResetAllCards,
    HintCardRevealed,
    CardMoved,
    DragCardBegin,
    DragCardEnd,
    CardMoveToResultAreaEnd,
    Shake,
    Hint,
    Undo,
    ScoreRecordBreak,
};

class ITableEffects {
public:
    using Default = ITableEffects;  // no effects until the effects module registers
    virtual ~ITableEffects() = default;
    virtual void OnEvent(TableEvent) {}
    // All 52 cards are home and the effect before the win animation is switched on; `done`
    // starts the win animation and must run exactly once, whatever happens to the effect.
    virtual void OnAllCardCollected(int /*kind*/, engine::Node* /*table*/, std::function<void()> done) {
        if (done) done();
    }
    // A new card view: the effects add their components to it.
    virtual void AttachCard(TableCardView&) {}
    // The card ended its move onto a foundation / left it or was reset.
    virtual void PlayMoveResultAnimation(TableCardView&) {}
    virtual void RemoveMoveResultAnimation(TableCardView&) {}
    // False when no shake animation is attached: the table plays its own.
    virtual bool Shake(TableCardView&) { return false; }
    virtual bool IsShaking(const TableCardView&) const { return false; }
    // The board is about to change: its effect goes.
    virtual void StopBackgroundEffects() {}
    // A board change ended: any running board effect goes and `impactId` (-1 for none) shows on the
    // table's background effect layer.
    virtual void OnBackgroundChanged(int /*impactId*/, engine::Node* /*table*/) {}
};

}  // namespace sol

#pragma once
// The auto-complete solver: each step sends at most one card, home to a foundation when it can,
// or onto a column when that frees a card for a foundation. The table carries the move out.
namespace sol {

class CardView;
class GameTableModel;
class MoveRecord;

class AutoCompleteSolverBase {
public:
    explicit AutoCompleteSolverBase(GameTableModel& controller) : controller_(controller) {}
    virtual ~AutoCompleteSolverBase() = default;

    GameTableModel& Controller() const { return controller_; }
    // Sends one card; false when no card could be sent.
    virtual bool Step() = 0;
    // One timer tick: while auto-completing and a foundation is not full, a step and false;
    // otherwise whether the table is finished.
    virtual bool Tick();
    // The last tick's step moved nothing: the timer must stop (the game cannot finish this way).
    bool IsStalled() const { return stalled_; }

protected:
    bool stalled_ = false;

private:
    GameTableModel& controller_;
};

class AutoCompleteMover : public AutoCompleteSolverBase {
public:
    using AutoCompleteSolverBase::AutoCompleteSolverBase;
    bool Step() override;
    void SendCard(CardView* card, MoveRecord record);
};

}  // namespace sol

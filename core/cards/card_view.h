#pragma once
// The card state that the rules read and write. The on-screen table derives its card object from
// this class and overrides the presentation hooks; the headless table uses it as it is.
#include <cstdint>
#include <string>

#include "core/cards/card_model.h"
#include "core/game_define.h"

namespace sol {

class CardView {
public:
    CardView() = default;
    explicit CardView(const CardModel& model) : card(model) {}
    virtual ~CardView() = default;
    CardView(const CardView&) = delete;
    CardView& operator=(const CardView&) = delete;

    bool IsEquals(const CardView* other) const { return other != nullptr && other->card.id == card.id; }

    // Whether the end of this card's next move reports to the table (the finish check runs then).
    void SetNeedMoveEndCallBack(bool flag) { needMoveEndCallBack_ = flag; }
    bool NeedMoveEndCallBack() const { return needMoveEndCallBack_; }

    void ShowFront() {
        isShowingBack = false;
        OnFaceChanged();
    }
    void ShowBack() {
        isShowingBack = true;
        OnFaceChanged();
    }
    // Brings the card to the front of the drawing order.
    virtual void SetRootParentTop() {}

    std::string ToString() const { return card.ToString(); }

    CardModel card;
    CardAreaType positionStatus = CardAreaType::no;
    int32_t column = -1;
    int32_t row = -1;
    bool isShowingBack = true;

protected:
    virtual void OnFaceChanged() {}

private:
    bool needMoveEndCallBack_ = false;
};

}  // namespace sol

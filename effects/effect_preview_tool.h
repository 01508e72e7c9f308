#pragma once
// A preview of one win animation on cards of its own, for whoever tunes the effects' documents:
// tools 1 to 5 play the documents of types 1, 2 (3 is 2 without the scale back), 4 and 5; 11
// plays a 3D effect. A "Time" text counts the play in steps of 0.21 s and stops when the effect
// has ended (tool 4: its last card faded).
#include <memory>
#include <vector>

#include "effects/win_anim_base.h"
#include "engine/ui/text.h"

namespace sol {

class EffectPreviewTool : public engine::Component {
public:
    static constexpr float TIME_INTERVAL = 0.21f;

    // The parameter resource each tool plays; 0 for a tool there is none of.
    static int ResourceOf(int tool);
    static int TypeOf(int tool);
    // A preview over the whole canvas, above everything; enabled at once.
    static EffectPreviewTool* Open(engine::Node* canvas, int tool);

    // Builds the cards (those of the last enabling go first) and plays the effect.
    void Enable();
    void Update() override;
    void OnDestroy() override;

    int tool = 1;
    const std::vector<TableCardView*>& Cards() const { return cards_; }
    bool Ended() const { return ended_; }
    double TimeTotal() const { return timeTotal_; }

private:
    engine::Routine TimeRoutine();
    void ClearCards();

    std::vector<TableCardView*> cards_;
    std::unique_ptr<IWinAnim> anim_;
    engine::Node* panel_ = nullptr;
    engine::Text* timeText_ = nullptr;
    double timeTotal_ = 0;
    bool ended_ = false;
};

}  // namespace sol

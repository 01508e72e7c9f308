#pragma once
// The winning-deal rate popup: the share of free-play deals dealt as winning deals, one of five
// steps on a slider that snaps to the nearest. And the deal information label for testers.
#include <array>

#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "ui/ui_base_view.h"

namespace sol {

class UIWinningDealView : public UIBaseView {
public:
    static constexpr std::array<float, 5> Steps = {0.f, 0.25f, 0.5f, 0.75f, 1.0f};
    static constexpr int PercentTextId = 103122;

    bool Init() override;
    void OnOpening() override;
    void OnSliderChanged(float v);
    // The track's pointer-down at a canvas point.
    void OnTrackDown(engine::Vec2 canvasPoint);
    void OnDownClick();

    // The step nearest to v (the first of equally near steps).
    static float NearestStep(float v);
    float Rate() const { return rate_; }

private:
    void ShowRate();

    engine::Ref<engine::Slider> slider_;
    engine::Ref<engine::Text> percent_;
    engine::Ref<engine::Node> track_;
    float rate_ = 1.f;
};

// Prints the current deal's strategy information on the screen (debug builds).
class PlayerInfoText : public engine::Component {
public:
    static PlayerInfoText* AttachTo(engine::Node* parent);
    void Update() override;
    std::string Line() const;

    std::string level, mode;
    int id = 0;
    int difficult = 0;

private:
    engine::Ref<engine::Text> label_;
};

}  // namespace sol

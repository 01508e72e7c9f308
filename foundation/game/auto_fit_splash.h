#pragma once
// Fits the splash picture over the whole canvas at its own aspect ratio (the overflow is cut at
// two opposite edges) and keeps the progress bar at its place on the picture; the bar is hidden
// and shows after waitFrameCount frames.
#include "engine/scene/component.h"
#include "engine/scene/math.h"

namespace engine {
class Image;
class Node;
}  // namespace engine

namespace sol {

class AutoFitSplash : public engine::Component {
public:
    struct Fit {
        engine::Vec2 pictureSize;
        engine::Vec2 barScale{1, 1};
        engine::Vec2 barPosition;
    };
    // texture (tw, th) over canvas (cw, ch); the bar's scale is picture size / reference
    // resolution per axis, its anchored position multiplied by that scale.
    static Fit ComputeFit(engine::Vec2 textureSize, engine::Vec2 canvasSize, engine::Vec2 referenceResolution,
                          engine::Vec2 barAnchoredPosition);

    engine::Node* canvasRT = nullptr;
    engine::Image* img = nullptr;
    engine::Node* imgRT = nullptr;
    engine::Node* progressRT = nullptr;  // may be absent
    int waitFrameCount = 3;
    engine::Vec2 referenceResolution{1242, 2208};

    // Fits once the fields are set (before the first frame of the component).
    void Start() override;
    void Update() override;

private:
    int framesLeft_ = -1;
};

}  // namespace sol

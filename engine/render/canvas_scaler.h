#pragma once
// Fits the design canvas into a target of any size, keeping its aspect ratio (letterbox), and
// maps points both ways. Canvas points are y-up from the bottom-left corner; target points are
// pixels, y-down from the top-left corner.
#include <algorithm>
#include <cmath>

#include "engine/scene/math.h"

namespace engine {

class CanvasScaler {
public:
    CanvasScaler(Vec2 canvasSize = {1242, 2208}, int targetWidth = 1242, int targetHeight = 2208)
        : canvas_(canvasSize) {
        SetTargetSize(targetWidth, targetHeight);
    }

    void SetCanvasSize(Vec2 size) {
        canvas_ = size;
        SetTargetSize(targetW_, targetH_);
    }
    void SetTargetSize(int width, int height) {
        targetW_ = std::max(width, 1);
        targetH_ = std::max(height, 1);
        scale_ = std::min(targetW_ / canvas_.x, targetH_ / canvas_.y);
        // Whole-pixel bars keep the canvas edges crisp.
        offset_ = {std::floor((targetW_ - canvas_.x * scale_) / 2),
                   std::floor((targetH_ - canvas_.y * scale_) / 2)};
    }

    Vec2 canvasSize() const { return canvas_; }
    int targetWidth() const { return targetW_; }
    int targetHeight() const { return targetH_; }
    float scale() const { return scale_; }
    // The canvas area in target pixels (x, y = top-left corner).
    Rect Viewport() const { return {offset_.x, offset_.y, canvas_.x * scale_, canvas_.y * scale_}; }

    Vec2 CanvasToWindow(Vec2 p) const {
        return {offset_.x + p.x * scale_, offset_.y + (canvas_.y - p.y) * scale_};
    }
    Vec2 WindowToCanvas(Vec2 p) const {
        return {(p.x - offset_.x) / scale_, canvas_.y - (p.y - offset_.y) / scale_};
    }
    bool IsOnCanvas(Vec2 windowPoint) const {
        Vec2 c = WindowToCanvas(windowPoint);
        return c.x >= 0 && c.y >= 0 && c.x <= canvas_.x && c.y <= canvas_.y;
    }

private:
    Vec2 canvas_;
    int targetW_ = 1, targetH_ = 1;
    float scale_ = 1;
    Vec2 offset_;
};

}  // namespace engine

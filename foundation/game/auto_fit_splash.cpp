/*
 * Sizes the splash picture to cover the canvas, then scales and moves the progress bar by the same
 * fit. Start feeds the scene's sizes to ComputeFit, which touches no node, and writes the result
 * back. It also hides the bar and arms the countdown that Update runs down.
 */
#include "foundation/game/auto_fit_splash.h"

#include "engine/scene/node.h"
#include "engine/ui/image.h"

namespace sol {

AutoFitSplash::Fit AutoFitSplash::ComputeFit(engine::Vec2 t, engine::Vec2 c, engine::Vec2 reference,
                                             engine::Vec2 barAnchoredPosition) {
    Fit fit;
    if (t.x <= 0 || t.y <= 0 || c.x <= 0 || c.y <= 0) {
        fit.pictureSize = c;
    } else if (t.y / t.x > c.y / c.x) {
        // The width fits exactly and the height overflows. In the other branch a 1000x1000 texture
        // on a 1000x2000 canvas becomes 2000x2000.
        fit.pictureSize = {c.x, t.y * c.x / t.x};
    } else {
        fit.pictureSize = {t.x * c.y / t.y, c.y};
    }
    if (reference.x > 0 && reference.y > 0) {
        fit.barScale = {fit.pictureSize.x / reference.x, fit.pictureSize.y / reference.y};
    }
    fit.barPosition = barAnchoredPosition * fit.barScale;
    return fit;
}

void AutoFitSplash::Start() {
    if (canvasRT == nullptr || imgRT == nullptr || img == nullptr || !img->sprite || !img->sprite->texture)
        return;
    engine::Vec2 textureSize{static_cast<float>(img->sprite->texture->width()),
                             static_cast<float>(img->sprite->texture->height())};
    auto& rect = imgRT->rect();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0.5f, 0.5f};
    // Start reads this position and writes it back scaled, so a second run would scale it twice.
    engine::Vec2 barPosition = progressRT != nullptr ? progressRT->rect().anchoredPosition : engine::Vec2{};
    Fit fit = ComputeFit(textureSize, canvasRT->Size(), referenceResolution, barPosition);
    imgRT->SetSize(fit.pictureSize);
    if (progressRT != nullptr) {
        progressRT->rect().scale = fit.barScale;
        progressRT->rect().anchoredPosition = fit.barPosition;
        progressRT->SetActive(false);
        framesLeft_ = waitFrameCount;
    }
}

void AutoFitSplash::Update() {
    if (framesLeft_ < 0) return;
    // Tested before the decrement: a count of 3 shows the bar on the fourth Update, then stays at
    // -1.
    if (framesLeft_-- == 0 && progressRT != nullptr) progressRT->SetActive(true);
}

}  // namespace sol

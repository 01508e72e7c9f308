#pragma once
// The table's background: two stacked layers, "BackGroundBack" and "BackGroundFront" (pictures),
// the video player of a video board under both ("BackGroundVideo"), and an animator whose three
// cross-over clips call the end handlers here. It shows the board the themes name for the current
// mode, directly or with a cross-over from the previous one.
//
// A video board shows its still (the board sprite) until the first video frame is up; a video
// that has shown no frame after kVideoWaitSeconds, or fails, leaves the still with a fatal line.
#include <memory>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "resources/game_theme_manager.h"

namespace engine {
class Animator;
class Image;
class Node;
namespace video {
class VideoPlayer;
}
}  // namespace engine

namespace sol {

class BgAnimatorController : public engine::Component {
public:
    static constexpr const char* kTemplate = "ui/table/TableBg.prefab";
    static constexpr double kVideoWaitSeconds = 2.0;

    void InitData(engine::Node* effectParent);
    void ResetBgAppearance(bool animate);
    void OnStaticToStaticAnimEnd();
    void OnStaticToVideoAnimEnd();
    void OnVideoToStaticAnimEnd();
    void OnVideoToVideoAnimEnd();

    void Update() override;

    // What is on show, for tests and screenshots.
    engine::Image* backLayer() const;
    engine::Image* frontLayer() const;
    engine::video::VideoPlayer* videoPlayer() const;
    engine::Animator* animator() const { return animator_.get(); }
    bool videoShowing() const { return videoShowing_; }
    bool waitingForVideo() const { return wait_ != Wait::None; }
    const BackgroundPtr& gameBackground() const { return gameBackground_; }

private:
    enum class Wait { None, DirectFirstFrame, CrossFirstFrame, Prepared };
    void EnsureLayers();
    void DirectShow();
    void ShowEffect();
    bool StartVideo(Wait wait);
    void StopVideo();
    void VideoFailed(const std::string& why);
    static void SetLayerAlpha(engine::Image* layer, float alpha);
    engine::SpritePtr Board() const;

    engine::Ref<engine::Node> root_;
    engine::Ref<engine::Node> back_;
    engine::Ref<engine::Node> front_;
    engine::Ref<engine::Node> video_;
    engine::Ref<engine::Animator> animator_;
    engine::Ref<engine::Node> effectParent_;
    BackgroundPtr gameBackground_;
    Wait wait_ = Wait::None;
    double waited_ = 0;
    bool videoShowing_ = false;
};

}  // namespace sol

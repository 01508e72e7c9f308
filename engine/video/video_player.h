#pragma once
// A looping video on a texture. The file decodes on a worker thread (VideoDecoder); each frame the
// player advances its play time by the frame's game time and uploads the newest frame due, on the
// main thread. A RawImage on the same node shows the texture.
//
// In lockstep (headless runs) the player waits for the frame its play time names, so the frame on
// show is a function of the game time alone. Otherwise it never waits: a late frame is skipped.
//
// The player sets no time limit on anything: a missing or damaged file ends in onError as soon as
// the worker knows, and callers that must not wait long keep their own clock.
//
//   {"type": "VideoPlayer", "url": "video/intro.webm", "loop": true, "playOnAwake": true}
// The prefab's url names a file under the package folder; one that leaves it is refused.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/texture.h"
#include "engine/scene/component.h"

namespace engine::video {

class VideoDecoder;

class VideoPlayer : public Component {
public:
    VideoPlayer();
    ~VideoPlayer() override;

    // First frame decoded, size known.
    std::function<void()> onPrepared;
    // First frame on show after Play.
    std::function<void()> onStarted;
    // Play passed the end of the file: a looping player went back to the start, another stopped.
    std::function<void()> onLoopPointReached;
    // The file is missing, is no video, or does not decode; the player stops.
    std::function<void(const std::string& error)> onError;

    bool isLooping = true;
    // Plays from its first frame in the scene, and whenever it is enabled again, when it has a url.
    bool playOnAwake = false;

    // A trusted path; a player that plays switches to it (the old picture stays until the new
    // file's first frame).
    void SetUrl(std::filesystem::path file);
    // A path from data, relative to the package folder, given whole or as parts to join (a
    // table's folder and file name). Refused (false, onError) when it leaves the folder.
    bool SetPackageUrl(std::string_view relative) { return SetPackageUrl({relative}); }
    bool SetPackageUrl(std::initializer_list<std::string_view> parts);
    const std::filesystem::path& url() const { return url_; }

    // Starts decoding without playing.
    void Prepare();
    void Play();
    void Pause();
    // Ends decoding and rewinds; the last picture stays on the texture.
    void Stop();

    bool isPrepared() const { return prepared_; }
    bool isPlaying() const { return playing_; }
    // Index within the file of the frame on show; -1 before the first.
    int64_t frame() const { return frameInLoop_; }
    // Frames of the file once one pass has ended, else 0.
    int64_t frameCount() const;
    // Seconds of play since the first frame, across loops.
    double time() const { return time_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const TexturePtr& texture() const { return texture_; }
    const std::string& lastError() const { return error_; }
    // The decoder of the file in play (benchmarks read its worker figures); null when stopped.
    const VideoDecoder* decoder() const { return decoder_.get(); }

    // Advances play by seconds of game time and shows the frame due (Update passes the frame's
    // delta time).
    void Step(double seconds);

    // Headless runs: every Step waits for the frame it needs.
    static void SetLockstep(bool on);
    static bool lockstep();

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Restart(bool play);
    void ReportError(const std::string& why);
    void ShowOnNode();
    void Late(const std::string& what);

    std::filesystem::path url_;
    std::unique_ptr<VideoDecoder> decoder_;
    TexturePtr texture_;
    TexturePtr pending_;  // the new file's texture until its first frame shows
    std::string error_;
    bool prepared_ = false;
    bool playing_ = false;
    bool started_ = false;
    bool endReported_ = false;
    bool lateReported_ = false;  // lockstep gave up waiting for this file
    bool inScene_ = false;       // Start ran
    double time_ = 0;
    double fps_ = 0;
    int width_ = 0, height_ = 0;
    int64_t shown_ = -1;
    int64_t frameInLoop_ = -1;
    int shownLoop_ = 0;
    uint64_t generation_ = 0;  // bumped by every restart, so callbacks can tell
};

}  // namespace engine::video

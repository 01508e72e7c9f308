/*
 * Turns play time into pictures: each Step asks the worker's decoder for the newest frame due and
 * uploads it to the texture that a sibling RawImage shows. Restart replaces the decoder through
 * Stop, which clears the per-file state and raises generation_. Step must first see the file open,
 * and only then does it create the texture, move time and report start, loop or end. Since
 * callbacks may stop or restart the player, Step compares generation_ after onPrepared and
 * onStarted and leaves if it changed.
 */
#include "engine/video/video_player.h"

#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/log.h"
#include "engine/platform/paths.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/node.h"
#include "engine/time/time.h"
#include "engine/ui/image.h"
#include "engine/video/video_decoder.h"

namespace engine::video {
namespace {

bool g_lockstep = false;
// The longest a lockstep step waits for its frame: a stalled worker must not hang the run.
constexpr std::chrono::milliseconds kLockstepWait{2000};

}  // namespace

// Both are defaulted here because the header only forward-declares VideoDecoder, and destroying
// the unique_ptr needs the complete type.
VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::SetLockstep(bool on) { g_lockstep = on; }
bool VideoPlayer::lockstep() { return g_lockstep; }

void VideoPlayer::SetUrl(std::filesystem::path file) {
    url_ = std::move(file);
    error_.clear();
    // playing_ goes by value, so the Stop inside Restart can clear the member and the new file
    // still plays or stays paused as the old one did.
    if (decoder_) Restart(playing_);
}

bool VideoPlayer::SetPackageUrl(std::initializer_list<std::string_view> parts) {
    std::string why;
    auto file = platform::ResolveUnder(platform::PackageDir(), parts, &why);
    if (!file) {
        Stop();
        url_.clear();
        ReportError("video url refused: " + why);
        return false;
    }
    SetUrl(std::move(*file));
    return true;
}

void VideoPlayer::Restart(bool play) {
    Stop();
    playing_ = play;
    if (url_.empty()) return ReportError("video: no file to play");
    // isLooping is read only here, so a change during play takes effect at the next restart.
    decoder_ = std::make_unique<VideoDecoder>(url_, isLooping);
}

void VideoPlayer::Prepare() {
    if (!decoder_) Restart(false);
}

void VideoPlayer::Play() {
    // After a reported end Play begins again from the first frame; a paused player keeps its
    // decoder and resumes where it was.
    if (!decoder_ || endReported_) Restart(true);
    else playing_ = true;
}

void VideoPlayer::Pause() { playing_ = false; }

void VideoPlayer::Stop() {
    decoder_.reset();
    ++generation_;
    prepared_ = playing_ = started_ = endReported_ = lateReported_ = false;
    pending_.reset();
    time_ = 0;
    shown_ = frameInLoop_ = -1;
    shownLoop_ = 0;
}

int64_t VideoPlayer::frameCount() const { return decoder_ ? decoder_->framesPerLoop() : 0; }

void VideoPlayer::ReportError(const std::string& why) {
    decoder_.reset();
    playing_ = false;
    error_ = why;
    LogWarning(why);
    if (onError) onError(why);
}

void VideoPlayer::Late(const std::string& what) {
    lateReported_ = true;
    LogWarning("video " + url_.filename().string() + ": " + what + "; frames no longer wait for the decoder");
}

void VideoPlayer::ShowOnNode() {
    if (auto* raw = GetComponent<RawImage>()) raw->texture = texture_;
}

void VideoPlayer::Step(double seconds) {
    if (!decoder_) return;
    using State = VideoDecoder::State;
    const uint64_t generation = generation_;
    // Lockstep waits for the worker until it once failed to keep up; a stalled worker then costs
    // one late frame, not every frame.
    const bool wait = g_lockstep && !lateReported_;
    const State state = wait && !prepared_ ? decoder_->WaitOpened(kLockstepWait) : decoder_->state();
    if (state == State::Failed) return ReportError("video " + decoder_->error());
    if (!prepared_ && state != State::Opening) {
        prepared_ = true;
        const VideoInfo info = decoder_->info();
        fps_ = info.fps;
        width_ = info.width;
        height_ = info.height;
        // A texture of the same size is reused; otherwise the new one waits in pending_, so the
        // old picture stays until there are pixels to replace it.
        if (!texture_ || texture_->width() != width_ || texture_->height() != height_)
            pending_ = Texture::CreateStreaming(width_, height_, url_.filename().string());
        if (onPrepared) {
            onPrepared();
            if (generation != generation_) return;
        }
    }
    if (!prepared_) {
        if (wait) Late("the file did not open in time");
        return;
    }
    if (!playing_) return;

    // Time stands still until the first frame has shown, so a slow opening skips no frames.
    if (started_) time_ += seconds;
    // The small addend absorbs rounding: at 30 fps a summed time of 0.0999999999 gives
    // 2.999999997, which would floor to frame 2 instead of 3.
    const int64_t target = static_cast<int64_t>(std::floor(time_ * fps_ + 1e-6));
    const VideoDecoder::Frame* f =
        decoder_->Take(target, wait ? kLockstepWait : std::chrono::milliseconds(0));
    bool startedNow = false, looped = false;
    if (f && f->index != shown_) {
        if (pending_) texture_ = std::move(pending_);
        if (texture_) texture_->UpdatePixels(f->pixels.data(), width_ * 4);
        ShowOnNode();
        shown_ = f->index;
        frameInLoop_ = f->frameInLoop;
        startedNow = !started_;
        started_ = true;
        looped = f->loop > shownLoop_;
        shownLoop_ = f->loop;
    }
    // The last frame keeps its full duration: with 90 frames at 30 fps the last index is 89, and
    // the end is reported once the target reaches 90, at 3 seconds.
    const bool ended = !endReported_ && decoder_->finished() && (!f || target > f->index);
    if (ended) {
        endReported_ = true;
        playing_ = false;
    } else if (wait && (!f || f->index < target) && decoder_->state() == State::Ready) {
        Late("frame " + std::to_string(target) + " came late");
    }
    if (startedNow && onStarted) {
        onStarted();
        if (generation != generation_) return;
    }
    if ((looped || ended) && onLoopPointReached) onLoopPointReached();
}

void VideoPlayer::Start() {
    inScene_ = true;
    if (playOnAwake && !url_.empty() && !decoder_) Play();
}

void VideoPlayer::Update() { Step(Time::deltaTime()); }

void VideoPlayer::OnEnable() {
    if (inScene_ && playOnAwake && !url_.empty()) Play();
}

void VideoPlayer::OnDisable() { Stop(); }

}  // namespace engine::video

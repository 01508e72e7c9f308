#pragma once
// Decodes a video file into frames of 32-bit pixels on a worker thread; the main thread takes the frame it
// shows. Frames are numbered across loops (frame n plays from n / fps seconds on), so the frame
// for a play time never depends on how fast the worker ran.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine::video {

struct VideoInfo {
    int width = 0;
    int height = 0;
    double fps = 0;
};

class VideoDecoder {
public:
    enum class State { Opening, Ready, Ended, Failed };

    struct Frame {
        int64_t index = -1;  // across loops
        int loop = 0;        // 0 on the first pass through the file
        int64_t frameInLoop = 0;
        std::vector<uint8_t>
            pixels;  // ARGB8888 words (as streaming textures hold them), width * 4 bytes a row
    };

    // Frames decoded ahead of the one on show.
    static constexpr int kAheadFrames = 3;

    // Starts the worker at once; it opens the file, then decodes ahead.
    VideoDecoder(std::filesystem::path file, bool loop);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Ready once the first frame is decoded; Ended once a file that does not loop is read to its
    // end (frames may still wait to be taken).
    State state() const { return Read(state_); }
    VideoInfo info() const { return Read(info_); }
    std::string error() const { return Read(error_); }
    // Frames of one pass once the first pass has ended, else 0.
    int64_t framesPerLoop() const { return Read(framesPerLoop_); }
    // Ended and every frame taken: nothing more will come.
    bool finished() const;
    // Bytes of the frame buffers (what decoding holds beyond the codec's own state).
    size_t bufferBytes() const { return Read(bufferBytes_); }

    // Waits until the first frame is decoded or the worker gave up, at most `timeout`.
    State WaitOpened(std::chrono::milliseconds timeout);

    // The newest frame numbered at most `target`; older frames go back to the worker. With a
    // wait, waits up to it for frame `target` (or the end). Null when no frame at or below the
    // target has come yet. The frame stays valid until the next call.
    const Frame* Take(int64_t target, std::chrono::milliseconds wait);

    // Worker time spent on decoding and converting, in total, and the frames it made.
    double decodeSeconds() const { return Read(decodeSeconds_); }
    int64_t framesDecoded() const { return Read(framesDecoded_); }

private:
    template <class T>
    T Read(const T& field) const {
        std::lock_guard lock(mutex_);
        return field;
    }
    struct Codec;
    void Run();
    void Fail(std::string why);

    const std::filesystem::path file_;
    const bool loop_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    State state_ = State::Opening;
    std::string error_;
    VideoInfo info_;
    int64_t framesPerLoop_ = 0;
    std::atomic<bool> stop_{false};
    std::vector<std::unique_ptr<Frame>> free_;
    std::deque<std::unique_ptr<Frame>> ready_;
    std::unique_ptr<Frame> current_;
    size_t bufferBytes_ = 0;
    double decodeSeconds_ = 0;
    int64_t framesDecoded_ = 0;
    std::thread worker_;
};

}  // namespace engine::video

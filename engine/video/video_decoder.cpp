/*
 * Decodes a video file on a worker thread and hands frames to a reader by index. A fixed set of
 * buffers circulates: free_ to the worker, to ready_, to current_, and back to free_, so the
 * worker pauses when the reader falls behind. mutex_ guards the queues, the state and the
 * statistics, and changed_ wakes either side. Run opens the file, fills the pool and decodes until
 * the end, a failure or a stop; the libraries' objects never leave it.
 */
#include "engine/video/video_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libswscale/swscale.h>
}

#include <SDL_endian.h>

#include <algorithm>
#include <atomic>
#include <utility>

namespace engine::video {
namespace {

// Packets in a row that fail to decode before the file counts as damaged.
constexpr int kMaxBadPackets = 24;
constexpr int kMaxSide = 4096;
// ARGB8888 words: B, G, R, A in the memory of a little-endian machine.
static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN, "frames are laid out for little-endian words");
constexpr AVPixelFormat kOutFormat = AV_PIX_FMT_BGRA;

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

void QuietLibraries() {
    static std::once_flag once;
    // Our own messages name the file and the failure; the libraries' lines would only repeat them.
    std::call_once(once, [] { av_log_set_level(AV_LOG_FATAL); });
}

}  // namespace

// The libraries' state for one file; lives on the worker thread only.
struct VideoDecoder::Codec {
    enum class Step { Frame, End, Error };

    explicit Codec(std::atomic<bool>* stop) : stop_(stop) {}
    ~Codec() { Close(); }

    bool Open(const std::filesystem::path& file, std::string* why) {
        // Rewind may call this on a codec that is already open. A failed step below releases
        // nothing itself; the next Close does.
        Close();
        fmt = avformat_alloc_context();
        packet = av_packet_alloc();
        frame = av_frame_alloc();
        if (!fmt || !packet || !frame) return *why = "out of memory", false;
        // The library polls this during blocking reads, so setting the stop flag also breaks off a
        // long open or read.
        fmt->interrupt_callback = {&Codec::Interrupted, stop_};
        // A file from the package, read as a plain file: no playlists or links that reach further.
        AVDictionary* options = nullptr;
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        av_dict_set(&options, "format_whitelist", "matroska,webm,mov,mp4", 0);
        av_dict_set(&options, "codec_whitelist", "vp8,vp9,h264", 0);
        int ret = avformat_open_input(&fmt, file.c_str(), nullptr, &options);
        // The open call leaves the options it did not use in the dictionary, which still has to be
        // freed.
        av_dict_free(&options);
        if (ret < 0) {
            fmt = nullptr;  // freed by the failed open
            return *why = "cannot open: " + AvError(ret), false;
        }
        if ((ret = avformat_find_stream_info(fmt, nullptr)) < 0)
            return *why = "unreadable: " + AvError(ret), false;
        const AVCodec* decoder = nullptr;
        stream = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (stream < 0 || !decoder) return *why = "no video stream", false;
        const AVCodecParameters* par = fmt->streams[stream]->codecpar;
        if (par->codec_id != AV_CODEC_ID_VP8 && par->codec_id != AV_CODEC_ID_VP9 &&
            par->codec_id != AV_CODEC_ID_H264)
            return *why = std::string("codec ") + avcodec_get_name(par->codec_id) + " is not played", false;
        ctx = avcodec_alloc_context3(decoder);
        if (!ctx || avcodec_parameters_to_context(ctx, par) < 0) return *why = "codec parameters", false;
        ctx->thread_count = 1;  // the worker is the one thread decoding needs
        if ((ret = avcodec_open2(ctx, decoder, nullptr)) < 0) return *why = "decoder: " + AvError(ret), false;
        // Checked before the buffers are sized: at the limit a frame takes 4096 * 4096 * 4 bytes,
        // or 64 MiB.
        if (ctx->width <= 0 || ctx->height <= 0 || ctx->width > kMaxSide || ctx->height > kMaxSide)
            return *why = "bad size " + std::to_string(ctx->width) + "x" + std::to_string(ctx->height), false;
        if (width == 0) {  // a reopened file keeps the first size: the buffers have it
            width = ctx->width;
            height = ctx->height;
            AVRational rate = av_guess_frame_rate(fmt, fmt->streams[stream], nullptr);
            // A rate of 30000/1001 gives about 29.97. An unknown rate becomes 30, and extremes are
            // held to 1 to 240.
            fps = rate.num > 0 && rate.den > 0 ? std::clamp(av_q2d(rate), 1.0, 240.0) : 30.0;
        }
        draining = false;
        return true;
    }

    // May run repeatedly: the library calls that take a pointer's address reset it to null, and
    // sws is reset by hand. The size and rate stay, as a reopened file relies on them.
    void Close() {
        if (sws) sws_freeContext(sws);
        sws = nullptr;
        if (ctx) avcodec_free_context(&ctx);
        if (fmt) avformat_close_input(&fmt);
        if (packet) av_packet_free(&packet);
        if (frame) av_frame_free(&frame);
    }

    // Decodes the next frame of the stream into pixels (width x height, ARGB8888).
    Step Next(std::vector<uint8_t>& pixels, std::string* why) {
        for (;;) {
            int ret = avcodec_receive_frame(ctx, frame);
            if (ret == 0) return Convert(pixels, why);
            if (ret == AVERROR_EOF) return Step::End;
            if (ret != AVERROR(EAGAIN) && !Bad(ret, why)) return Step::Error;
            if (draining) return Step::End;
            ret = av_read_frame(fmt, packet);
            if (ret == AVERROR_EXIT) return *why = "stopped", Step::Error;
            if (ret < 0) {  // the end, or a cut file: what was read still plays
                // A null packet starts draining: the decoder then hands out the frames it was
                // still holding back, followed by AVERROR_EOF.
                avcodec_send_packet(ctx, nullptr);
                draining = true;
                continue;
            }
            if (packet->stream_index != stream) {
                av_packet_unref(packet);
                continue;
            }
            ret = avcodec_send_packet(ctx, packet);
            // The decoder keeps its own reference to the data, so the packet can be released
            // whether or not it was accepted.
            av_packet_unref(packet);
            if (ret < 0 && ret != AVERROR(EAGAIN) && !Bad(ret, why)) return Step::Error;
        }
    }

    // Back to the first frame; a file that cannot seek is opened again.
    bool Rewind(const std::filesystem::path& file, std::string* why) {
        const AVStream* st = fmt->streams[stream];
        // Streams need not start at timestamp 0; an unset start time counts as 0.
        int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
        if (av_seek_frame(fmt, stream, start, AVSEEK_FLAG_BACKWARD) >= 0) {
            // Drops frames left from before the seek and ends draining; without it the decoder
            // would go on reporting the end.
            avcodec_flush_buffers(ctx);
            draining = false;
            return true;
        }
        return Open(file, why);
    }

    AVFormatContext* fmt = nullptr;
    AVCodecContext* ctx = nullptr;
    SwsContext* sws = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    int width = 0, height = 0;
    double fps = 0;
    bool draining = false;
    int bad = 0;

private:
    static int Interrupted(void* stop) { return static_cast<std::atomic<bool>*>(stop)->load() ? 1 : 0; }

    // Returns true while decoding may go on. Convert resets the count with each good frame, so 24
    // failures in a row pass and the 25th gives up.
    bool Bad(int ret, std::string* why) {
        if (++bad <= kMaxBadPackets) return true;
        *why = "damaged: " + AvError(ret);
        return false;
    }

    Step Convert(std::vector<uint8_t>& pixels, std::string* why) {
        // Reuses the scaler while the frame's size and format stay the same and replaces it if
        // they change mid-stream. The output keeps the first size, which the buffers were made
        // for.
        sws =
            sws_getCachedContext(sws, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                 width, height, kOutFormat, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!sws) {
            av_frame_unref(frame);
            return *why = "no conversion from the frame's pixel format", Step::Error;
        }
        uint8_t* dst[4] = {pixels.data(), nullptr, nullptr, nullptr};
        int dstStride[4] = {width * 4, 0, 0, 0};
        sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
        av_frame_unref(frame);
        bad = 0;
        return Step::Frame;
    }

    std::atomic<bool>* stop_;
};

VideoDecoder::VideoDecoder(std::filesystem::path file, bool loop) : file_(std::move(file)), loop_(loop) {
    QuietLibraries();
    // Started in the body, when all members are constructed, because Run uses them at once.
    worker_ = std::thread([this] { Run(); });
}

VideoDecoder::~VideoDecoder() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so the worker cannot test its wait condition, miss the change and
        // then sleep through the notification.
        stop_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
}

// State and message change under one lock, so whoever sees Failed also finds the reason. Frames
// already in ready_ can still be taken.
void VideoDecoder::Fail(std::string why) {
    {
        std::lock_guard lock(mutex_);
        state_ = State::Failed;
        error_ = std::move(why);
    }
    changed_.notify_all();
}

void VideoDecoder::Run() {
    Codec codec(&stop_);
    std::string why;
    if (!codec.Open(file_, &why)) return Fail(file_.filename().string() + ": " + why);
    {
        std::lock_guard lock(mutex_);
        // The state is still Opening here. It turns Ready with the first decoded frame, so Ready
        // means there is a picture to take.
        info_ = {codec.width, codec.height, codec.fps};
        const size_t bytes = static_cast<size_t>(codec.width) * static_cast<size_t>(codec.height) * 4;
        // One buffer more than kAheadFrames, because the reader holds on to one as current_.
        for (int i = 0; i < kAheadFrames + 1; ++i) {
            free_.push_back(std::make_unique<Frame>());
            free_.back()->pixels.resize(bytes);
        }
        bufferBytes_ = bytes * (kAheadFrames + 1);
    }
    int64_t index = 0, inLoop = 0;
    int loop = 0;
    for (;;) {
        std::unique_ptr<Frame> buffer;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stop_ || !free_.empty(); });
            if (stop_) return;
            buffer = std::move(free_.back());
            free_.pop_back();
        }
        const auto started = std::chrono::steady_clock::now();
        // Decoding runs without the lock: the buffer belongs to the worker alone until it is
        // queued, so the reader is not held up.
        const Codec::Step step = codec.Next(buffer->pixels, &why);
        const double spent =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (step == Codec::Step::Frame) {
            // index keeps counting across loops while frameInLoop restarts: in a looping 100-frame
            // file, index 250 is frame 50 of loop 2.
            buffer->index = index++;
            buffer->loop = loop;
            buffer->frameInLoop = inLoop++;
            {
                std::lock_guard lock(mutex_);
                ready_.push_back(std::move(buffer));
                if (state_ == State::Opening) state_ = State::Ready;
                decodeSeconds_ += spent;
                ++framesDecoded_;
            }
            changed_.notify_all();
            continue;
        }
        {
            std::lock_guard lock(mutex_);
            free_.push_back(std::move(buffer));
        }
        // A stop makes the interrupted read look like an error, so it is tested first and not
        // recorded as a failure.
        if (stop_) return;
        if (step == Codec::Step::Error) return Fail(file_.filename().string() + ": " + why);
        // Without this, a looping file that yields no frames would rewind forever.
        if (inLoop == 0) return Fail(file_.filename().string() + ": no frame decodes");
        if (!loop_) {
            {
                std::lock_guard lock(mutex_);
                state_ = State::Ended;
            }
            changed_.notify_all();
            return;
        }
        {
            std::lock_guard lock(mutex_);
            // The length is known only after a full pass; the first one sets it and later passes
            // leave it alone.
            if (framesPerLoop_ == 0) framesPerLoop_ = inLoop;
        }
        if (!codec.Rewind(file_, &why)) return Fail(file_.filename().string() + ": " + why);
        ++loop;
        inLoop = 0;
    }
}

bool VideoDecoder::finished() const {
    std::lock_guard lock(mutex_);
    // Ended only means that decoding is done; frames may still be waiting in ready_.
    return state_ == State::Ended && ready_.empty();
}

// Returns Opening if the timeout passes first.
VideoDecoder::State VideoDecoder::WaitOpened(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [this] { return state_ != State::Opening; });
    return state_;
}

// Returns the newest frame whose index is not past target, or null if there has been none. With 3,
// 4, 5 and 6 ready and target 5, frames 3 and 4 are recycled, 5 is returned and 6 stays queued.
// The decoder owns the frame, and a later call that moves on recycles its buffer.
const VideoDecoder::Frame* VideoDecoder::Take(int64_t target, std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // A wait of zero or less counts as timed out from the start, so the call takes what is ready
    // and never sleeps.
    bool released = false, timedOut = wait.count() <= 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        while (!ready_.empty() && ready_.front()->index <= target) {
            if (current_) free_.push_back(std::move(current_));
            current_ = std::move(ready_.front());
            ready_.pop_front();
            released = true;
        }
        // Frames arrive in index order, so one still queued beyond the target means nothing closer
        // can come.
        const bool reached = (current_ && current_->index == target) || !ready_.empty();
        if (reached || timedOut || state_ == State::Ended || state_ == State::Failed) break;
        if (released) changed_.notify_all();  // the worker may be waiting for a buffer
        released = false;
        // After a timeout the loop runs once more, picking up a frame that arrived right at the
        // deadline.
        timedOut = changed_.wait_until(lock, deadline) == std::cv_status::timeout;
    }
    lock.unlock();
    if (released) changed_.notify_all();
    return current_.get();
}

}  // namespace engine::video

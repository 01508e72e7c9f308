/*
 * Draws frames on worker threads, converts them to YUV and feeds them in order to a VP8 encoder
 * whose packets go into a WebM file. EncodeWebm works in a fixed sequence: codec options, codec
 * open, stream parameters, output file, header, frames, flush, trailer. One Encoder object holds
 * the library objects, and its Send carries both the frames and the final flush. The output grows
 * under a temporary name and takes its real name in the last step.
 */
#include "tools/artgen/video_encode.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace artgen {
namespace {

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

struct Encoder {
    AVFormatContext* out = nullptr;
    AVCodecContext* ctx = nullptr;
    // Belongs to out and is freed with it, so the destructor does not touch it.
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* sws = nullptr;

    // These free calls accept null, so a return from any stage of the setup releases just what
    // exists by then.
    ~Encoder() {
        sws_freeContext(sws);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&ctx);
        if (out) {
            if (out->pb) avio_closep(&out->pb);
            avformat_free_context(out);
        }
    }

    // Sends one frame (null: the end) and writes every packet that comes out.
    int Send(AVFrame* f) {
        int ret = avcodec_send_frame(ctx, f);
        if (ret < 0) return ret;
        for (;;) {
            ret = avcodec_receive_packet(ctx, packet);
            // Neither code is a failure: EAGAIN means the encoder wants another frame, EOF that
            // the flush is complete. Draining down to here leaves room for the next
            // avcodec_send_frame.
            if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) return 0;
            if (ret < 0) return ret;
            // The encoder counts in frames, the stream in the muxer's own unit. At 24 fps frame 12
            // is half a second in, so it becomes 500 if the stream counts milliseconds.
            av_packet_rescale_ts(packet, ctx->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // Takes over the packet's data and leaves the packet blank, ready for the next
            // receive.
            ret = av_interleaved_write_frame(out, packet);
            if (ret < 0) return ret;
        }
    }
};

}  // namespace

bool EncodeWebm(const std::string& path, const VideoFormat& format,
                const std::function<void(Canvas&, int)>& draw, std::string* error) {
    auto fail = [error](const std::string& why) {
        *error = why;
        return false;
    };
    const std::string tmp = path + ".tmp";
    // libvpx announces its version otherwise.
    struct QuietLog {
        // Initialized before the constructor body runs, so it holds the level from before the
        // change. The level is process-wide, hence the restore.
        int was = av_log_get_level();
        QuietLog() { av_log_set_level(AV_LOG_ERROR); }
        ~QuietLog() { av_log_set_level(was); }
    } quiet;
    Encoder e;
    const AVCodec* codec = avcodec_find_encoder_by_name("libvpx");
    if (!codec) return fail("no VP8 encoder in libavcodec");
    // The format is named outright because the ".tmp" ending tells the muxer lookup nothing.
    int ret = avformat_alloc_output_context2(&e.out, nullptr, "webm", tmp.c_str());
    if (ret < 0 || !e.out) return fail("webm muxer: " + AvError(ret));
    e.stream = avformat_new_stream(e.out, nullptr);
    e.ctx = avcodec_alloc_context3(codec);
    e.frame = av_frame_alloc();
    e.packet = av_packet_alloc();
    if (!e.stream || !e.ctx || !e.frame || !e.packet) return fail("out of memory");
    e.ctx->width = format.width;
    e.ctx->height = format.height;
    e.ctx->time_base = {1, format.fps};
    e.ctx->framerate = {format.fps, 1};
    e.ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    // Largest distance between key frames: 48 frames give 24, and a single frame gives 1 instead
    // of 0.
    e.ctx->gop_size = std::max(1, format.frames / 2);
    e.ctx->bit_rate = format.bitRate;
    e.ctx->rc_max_rate = format.bitRate * 2;
    // Counted in bits, so this is two seconds' worth at the target rate.
    e.ctx->rc_buffer_size = format.bitRate * 2;
    // hardware_concurrency may return 0. The lower bound matters twice, since this count is also
    // the batch size below, and a batch of 0 would never advance the frame loop.
    e.ctx->thread_count = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    e.ctx->color_range = AVCOL_RANGE_MPEG;
    // This flag and the private options below are read by avcodec_open2, so they have to be set
    // before it.
    if (e.out->oformat->flags & AVFMT_GLOBALHEADER) e.ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(e.ctx->priv_data, "deadline", "good", 0);
    av_opt_set_int(e.ctx->priv_data, "cpu-used", 4, 0);
    av_opt_set_int(e.ctx->priv_data, "crf", 10, 0);
    if ((ret = avcodec_open2(e.ctx, codec, nullptr)) < 0) return fail("VP8 encoder: " + AvError(ret));
    if ((ret = avcodec_parameters_from_context(e.stream->codecpar, e.ctx)) < 0) return fail(AvError(ret));
    // Only a hint: avformat_write_header may pick another unit, which is why Send reads the
    // stream's value for each packet.
    e.stream->time_base = e.ctx->time_base;
    if ((ret = avio_open(&e.out->pb, tmp.c_str(), AVIO_FLAG_WRITE)) < 0) return fail("cannot write " + tmp);
    if ((ret = avformat_write_header(e.out, nullptr)) < 0) return fail("webm header: " + AvError(ret));

    e.frame->format = e.ctx->pix_fmt;
    e.frame->width = format.width;
    e.frame->height = format.height;
    if ((ret = av_frame_get_buffer(e.frame, 0)) < 0) return fail(AvError(ret));
    // Canvas pixels are ARGB8888 words: B, G, R, A in memory.
    e.sws = sws_getContext(format.width, format.height, AV_PIX_FMT_BGRA, format.width, format.height,
                           AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!e.sws) return fail("no colour conversion");

    // Frames are drawn a batch at a time on as many threads, then encoded in order.
    const int batch = e.ctx->thread_count;
    std::vector<Canvas> canvases;
    // Canvases are reused from batch to batch. With a batch of 4, frame 4 is drawn over frame 0,
    // so draw has to cover the whole picture.
    for (int i = 0; i < batch; ++i) canvases.emplace_back(format.width, format.height);
    for (int first = 0; first < format.frames; first += batch) {
        const int count = std::min(batch, format.frames - first);
        std::vector<std::thread> painters;
        // i is copied because the loop changes it while painters run; first stays put until they
        // are joined.
        for (int i = 0; i < count; ++i) painters.emplace_back([&, i] { draw(canvases[i], first + i); });
        for (auto& t : painters) t.join();
        for (int i = 0; i < count; ++i) {
            // The encoder may still hold a reference to the previous picture's buffers; in that
            // case this gives the frame new ones.
            if ((ret = av_frame_make_writable(e.frame)) < 0) return fail(AvError(ret));
            SDL_Surface* s = canvases[i].Surface();
            const uint8_t* src[4] = {static_cast<const uint8_t*>(s->pixels), nullptr, nullptr, nullptr};
            const int srcStride[4] = {s->pitch, 0, 0, 0};
            sws_scale(e.sws, src, srcStride, 0, format.height, e.frame->data, e.frame->linesize);
            e.frame->pts = first + i;
            if ((ret = e.Send(e.frame)) < 0) return fail("encoding: " + AvError(ret));
        }
    }
    // The encoder may be holding back packets, and they must be written before the trailer.
    if ((ret = e.Send(nullptr)) < 0) return fail("encoding: " + AvError(ret));
    if ((ret = av_write_trailer(e.out)) < 0) return fail("webm trailer: " + AvError(ret));
    // Closes the file ahead of the rename and sets pb to null, so the destructor does not close it
    // again.
    avio_closep(&e.out->pb);
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) return fail("cannot move " + tmp + " into place: " + ec.message());
    return true;
}

}  // namespace artgen

/*
 * Encodes a run of generated pictures as an MPEG-4 video and maps a decoded colour back to the
 * frame it came from. writeVideo sets up muxer, encoder and scaler in one Writer, then for each
 * frame fills an RGBA buffer, converts it to YUV 4:2:0 and sends it through drain, which moves
 * finished packets into the file. Both the default picture and whichFrame take their colours from
 * frameColour, so writing and lookup agree.
 */
#include "video_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdlib>

namespace videotest {

// Red climbs, green falls and blue alternates between 60 and 180: frame 0 is (20, 230, 60), frame
// 1 is (42, 210, 180). The channels fit a byte for i from 0 to 10; at 11 red is 262.
Rgb frameColour(int i) { return {20 + 22 * i, 230 - 20 * i, 60 + (i % 2) * 120}; }

// Distance is the largest difference in one channel, not a sum. (45, 205, 170) is 10 from frame 1,
// so a tolerance of 12 accepts it. Ties keep the lower index, and zero frames give -1.
int whichFrame(Rgb c, int frames, int tolerance) {
    int best = -1, bestDist = 1 << 30;
    for (int i = 0; i < frames; ++i) {
        Rgb f = frameColour(i);
        int d = std::max({std::abs(f.r - c.r), std::abs(f.g - c.g), std::abs(f.b - c.b)});
        if (d < bestDist) best = i, bestDist = d;
    }
    return bestDist <= tolerance ? best : -1;
}

namespace {

struct Writer {
    AVFormatContext* oc = nullptr;
    AVCodecContext* c = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* pkt = nullptr;
    SwsContext* sws = nullptr;
    AVStream* st = nullptr;
    ~Writer() {
        sws_freeContext(sws);
        av_packet_free(&pkt);
        av_frame_free(&frame);
        avcodec_free_context(&c);
        if (oc) {
            // avformat_free_context does not close the file, so this must come first. The stream
            // st belongs to oc and goes with it.
            if (oc->pb) avio_closep(&oc->pb);
            avformat_free_context(oc);
        }
    }
    // Sends one frame, or null to start the flush, then writes packets until the encoder wants
    // more input or has ended. With B-frames a send may yield no packet. No frame can follow a
    // flush.
    bool drain(bool flush) {
        if (avcodec_send_frame(c, flush ? nullptr : frame) < 0) return false;
        for (;;) {
            int rc = avcodec_receive_packet(c, pkt);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
            if (rc < 0) return false;
            if (pkt->duration == 0) pkt->duration = 1;
            // Writing the header may change the stream's time base, so it is read here for each
            // packet. At 10 fps and a stream base of 1/10000, a duration of 1 becomes 1000.
            av_packet_rescale_ts(pkt, c->time_base, st->time_base);
            pkt->stream_index = st->index;
            if (av_interleaved_write_frame(oc, pkt) < 0) return false;
        }
    }
};

}  // namespace

std::string writeVideo(const std::string& path, const VideoRecipe& recipe) {
    Writer w;
    if (avformat_alloc_output_context2(&w.oc, nullptr, nullptr, path.c_str()) < 0 || !w.oc) return "no muxer";
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec) return "no mpeg4 encoder";
    w.st = avformat_new_stream(w.oc, nullptr);
    w.c = avcodec_alloc_context3(codec);
    w.c->width = recipe.width;
    w.c->height = recipe.height;
    w.c->time_base = AVRational{1, recipe.fps};
    w.c->framerate = AVRational{recipe.fps, 1};
    w.c->pix_fmt = AV_PIX_FMT_YUV420P;
    w.c->gop_size = recipe.gop;
    w.c->max_b_frames = recipe.bFrames;
    // Near-lossless, so decoded colours can be compared closely.
    w.c->flags |= AV_CODEC_FLAG_QSCALE;
    w.c->global_quality = FF_QP2LAMBDA * 2;
    if (w.oc->oformat->flags & AVFMT_GLOBALHEADER) w.c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(w.c, codec, nullptr) < 0) return "encoder did not open";
    w.st->time_base = w.c->time_base;
    // Copied after the encoder opens, so that the header data it produced reaches the muxer.
    avcodec_parameters_from_context(w.st->codecpar, w.c);
    if (avio_open(&w.oc->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return "cannot write " + path;
    if (avformat_write_header(w.oc, nullptr) < 0) return "header";

    w.frame = av_frame_alloc();
    w.frame->format = w.c->pix_fmt;
    w.frame->width = recipe.width;
    w.frame->height = recipe.height;
    if (av_frame_get_buffer(w.frame, 0) < 0) return "frame buffer";
    w.pkt = av_packet_alloc();
    w.sws = sws_getContext(recipe.width, recipe.height, AV_PIX_FMT_RGBA, recipe.width, recipe.height, AV_PIX_FMT_YUV420P,
                           SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    std::vector<uint8_t> rgba(size_t(recipe.width) * recipe.height * 4);
    for (int i = 0; i < recipe.frames; ++i) {
        if (recipe.paint) {
            recipe.paint(i, rgba);
        } else {
            Rgb col = frameColour(i);
            for (size_t p = 0; p < rgba.size(); p += 4) {
                rgba[p] = uint8_t(col.r);
                rgba[p + 1] = uint8_t(col.g);
                rgba[p + 2] = uint8_t(col.b);
                rgba[p + 3] = 255;
            }
        }
        // The encoder may still hold the last picture's buffer; this gives the frame its own copy
        // before it is overwritten.
        if (av_frame_make_writable(w.frame) < 0) return "frame not writable";
        const uint8_t* src[1] = {rgba.data()};
        int srcStride[1] = {recipe.width * 4};
        sws_scale(w.sws, src, srcStride, 0, recipe.height, w.frame->data, w.frame->linesize);
        w.frame->pts = i;
        w.frame->quality = w.c->global_quality;
        if (!w.drain(false)) return "encode";
    }
    if (!w.drain(true)) return "flush";
    if (av_write_trailer(w.oc) < 0) return "trailer";
    return {};
}

}  // namespace videotest

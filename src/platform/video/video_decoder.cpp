#include "platform/video/video_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace zt::platform {

namespace {

// Demuxers whose files are self-contained. Playlist and list formats (hls,
// concat, ...) would open further files or addresses named inside the file.
constexpr const char* kFormats = "mov,mp4,m4a,3gp,3g2,mj2,avi,asf,flv,live_flv,matroska,webm,mpeg,mpegts,ogg";

// Bounds on damaged input: how far to read without getting a frame.
constexpr int kMaxPacketsWithoutFrame = 4096;
// Times past this (about four months) are taken as damage, not as a real length.
constexpr double kMaxSeconds = 1e7;

std::string averr(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

int refuseOpen(AVFormatContext*, AVIOContext**, const char* url, int, AVDictionary**) {
    return AVERROR(EPERM);
}

int readFile(void* opaque, uint8_t* buf, int size) {
    size_t n = std::fread(buf, 1, size_t(size), static_cast<FILE*>(opaque));
    if (n == 0) return AVERROR_EOF;
    return int(n);
}

int64_t seekFile(void* opaque, int64_t offset, int whence) {
    FILE* f = static_cast<FILE*>(opaque);
    if (whence & AVSEEK_SIZE) {
        long here = std::ftell(f);
        if (std::fseek(f, 0, SEEK_END) != 0) return -1;
        long size = std::ftell(f);
        std::fseek(f, here, SEEK_SET);
        return size;
    }
    whence &= ~AVSEEK_FORCE;
    if (std::fseek(f, long(offset), whence) != 0) return -1;
    return std::ftell(f);
}

}  // namespace

struct VideoDecoder::Impl {
    FILE* file = nullptr;
    AVIOContext* io = nullptr;
    AVFormatContext* fmt = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* sws = nullptr;
    AVPacket* packet = nullptr;
    int stream = -1;
    AVRational timeBase{1, 1};
    int64_t startPts = 0;
    bool demuxEnded = false;   // the container has no more packets
    bool flushed = false;      // the decoder was told so
    bool decoderEnded = false;
    double lastTime = -1;
    std::vector<uint8_t> scratch;  // top-down conversion target

    ~Impl() {
        if (sws) sws_freeContext(sws);
        if (packet) av_packet_free(&packet);
        if (codec) avcodec_free_context(&codec);
        if (fmt) avformat_close_input(&fmt);  // frees fmt only: the I/O is ours
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
        if (file) std::fclose(file);
    }
};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() { close(); }

bool VideoDecoder::isOpen() const { return impl_ != nullptr; }

void VideoDecoder::dropQueued() {
    for (Raw& r : queued_) av_frame_free(&r.frame);
    queued_.clear();
}

void VideoDecoder::close() {
    dropQueued();
    impl_.reset();
    info_ = {};
}

bool VideoDecoder::open(const std::string& path, const VideoLimits& limits) {
    static std::once_flag quiet;
    // Our own messages say what failed; FFmpeg's stderr chatter is for debugging.
    std::call_once(quiet, [] { av_log_set_level(std::getenv("ZENTORRA_FFMPEG_LOG") ? AV_LOG_INFO : AV_LOG_QUIET); });
    close();
    error_.clear();
    path_ = path;
    limits_ = limits;
    auto fail = [&](std::string msg) {
        error_ = std::move(msg);
        impl_.reset();
        info_ = {};
        return false;
    };
    auto m = std::make_unique<Impl>();
    m->file = std::fopen(path.c_str(), "rb");
    if (!m->file) return fail("Video file not found: " + path);

    constexpr int kBuf = 64 * 1024;
    auto* buf = static_cast<uint8_t*>(av_malloc(kBuf));
    m->io = avio_alloc_context(buf, kBuf, 0, m->file, &readFile, nullptr, &seekFile);
    if (!m->io) {
        av_free(buf);
        return fail("Out of memory");
    }
    m->fmt = avformat_alloc_context();
    if (!m->fmt) return fail("Out of memory");
    m->fmt->pb = m->io;
    m->fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
    m->fmt->io_open = &refuseOpen;
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "format_whitelist", kFormats, 0);
    av_dict_set(&opts, "protocol_whitelist", "file", 0);
    int rc = avformat_open_input(&m->fmt, path.c_str(), nullptr, &opts);
    av_dict_free(&opts);
    if (rc < 0) {
        m->fmt = nullptr;  // freed by the failed open
        return fail("Not a playable video file (" + averr(rc) + "): " + path);
    }
    if ((rc = avformat_find_stream_info(m->fmt, nullptr)) < 0)
        return fail("Could not read the video's streams (" + averr(rc) + "): " + path);

    m->stream = av_find_best_stream(m->fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (m->stream < 0) return fail("The file has no video stream: " + path);
    for (unsigned i = 0; i < m->fmt->nb_streams; ++i)
        if (int(i) != m->stream) m->fmt->streams[i]->discard = AVDISCARD_ALL;  // audio is never played
    AVStream* st = m->fmt->streams[m->stream];
    const AVCodecParameters* par = st->codecpar;
    if (par->width <= 0 || par->height <= 0) return fail("The video has no frame size: " + path);
    if (par->width > limits.maxSide || par->height > limits.maxSide ||
        int64_t(par->width) * par->height > limits.maxPixels)
        return fail("The video's frames are too large (" + std::to_string(par->width) + "x" +
                    std::to_string(par->height) + "): " + path);

    const AVCodec* dec = avcodec_find_decoder(par->codec_id);
    if (!dec) return fail(std::string("No decoder for the video codec ") + avcodec_get_name(par->codec_id) + ": " + path);
    m->codec = avcodec_alloc_context3(dec);
    if (!m->codec || avcodec_parameters_to_context(m->codec, par) < 0) return fail("Out of memory");
    // Slice threads add no frame delay; a background video needs no more.
    m->codec->thread_count = int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    m->codec->thread_type = FF_THREAD_SLICE;
    if ((rc = avcodec_open2(m->codec, dec, nullptr)) < 0)
        return fail("Could not open the video decoder (" + averr(rc) + "): " + path);
    m->packet = av_packet_alloc();
    if (!m->packet) return fail("Out of memory");

    if (st->time_base.num <= 0 || st->time_base.den <= 0) return fail("The video has no time base: " + path);
    m->timeBase = st->time_base;
    m->startPts = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    info_.width = par->width;
    info_.height = par->height;
    AVRational fr = av_guess_frame_rate(m->fmt, st, nullptr);
    info_.frameRate = fr.num > 0 && fr.den > 0 ? av_q2d(fr) : 0;
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        info_.length = double(st->duration) * av_q2d(st->time_base);
    else if (m->fmt->duration != AV_NOPTS_VALUE && m->fmt->duration > 0)
        info_.length = double(m->fmt->duration) / AV_TIME_BASE;
    if (!std::isfinite(info_.length) || info_.length > kMaxSeconds) info_.length = 0;
    if (!std::isfinite(info_.frameRate) || info_.frameRate > 1000) info_.frameRate = 0;
    info_.frameCount = st->nb_frames > 0 ? st->nb_frames : int64_t(std::llround(info_.length * info_.frameRate));
    info_.codec = dec->name;
    impl_ = std::move(m);

    // Time zero is the first frame shown: some containers start their stamps
    // later (reordered frames in AVI, for one).
    Raw first = readRaw();
    if (!first.frame) return fail("No decodable video frame in " + path);
    if (first.frame->best_effort_timestamp != AV_NOPTS_VALUE) impl_->startPts = first.frame->best_effort_timestamp;
    first.time = 0;
    impl_->lastTime = 0;
    queued_.push_back(first);
    return true;
}

double VideoDecoder::frameTime(AVFrame* f) {
    Impl& m = *impl_;
    int64_t pts = f->best_effort_timestamp;
    double t;
    if (pts == AV_NOPTS_VALUE) {
        if (m.lastTime < 0) return -1;  // unknown: right after a seek, nothing to count from
        double step = info_.frameRate > 0 ? 1.0 / info_.frameRate : 1.0 / 30.0;
        t = m.lastTime + step;
    } else {
        t = (double(pts) - double(m.startPts)) * av_q2d(m.timeBase);
    }
    if (!std::isfinite(t) || t > kMaxSeconds) return -1;
    m.lastTime = t;
    return std::max(0.0, t);
}

VideoDecoder::Raw VideoDecoder::readRaw() {
    if (!impl_) return {};
    Impl& m = *impl_;
    if (m.decoderEnded) return {};
    AVFrame* f = av_frame_alloc();
    if (!f) return {};
    for (int packets = 0; packets < kMaxPacketsWithoutFrame; ++packets) {
        int rc = avcodec_receive_frame(m.codec, f);
        if (rc == 0) {
            if (f->width > limits_.maxSide || f->height > limits_.maxSide ||
                int64_t(f->width) * f->height > limits_.maxPixels || f->width <= 0 || f->height <= 0) {
                av_frame_unref(f);
                continue;  // a hostile size change mid-stream: skip that frame
            }
            return {f, frameTime(f)};
        }
        if (rc == AVERROR_EOF) break;
        if (rc != AVERROR(EAGAIN)) break;  // the decoder gave up
        if (m.demuxEnded) {
            if (m.flushed) break;
            avcodec_send_packet(m.codec, nullptr);
            m.flushed = true;
            continue;
        }
        rc = av_read_frame(m.fmt, m.packet);
        if (rc < 0) {  // end of file, or damage we cannot read past
            m.demuxEnded = true;
            continue;
        }
        if (m.packet->stream_index == m.stream) avcodec_send_packet(m.codec, m.packet);  // bad packets are skipped
        av_packet_unref(m.packet);
    }
    m.decoderEnded = true;
    av_frame_free(&f);
    return {};
}

bool VideoDecoder::convert(AVFrame* src, VideoFrame& out) {
    Impl& m = *impl_;
    const int w = info_.width, h = info_.height;
    m.sws = sws_getCachedContext(m.sws, src->width, src->height, AVPixelFormat(src->format), w, h, AV_PIX_FMT_RGBA,
                                 SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (!m.sws) return false;
    int cs = src->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
    int srcFull = src->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
    const int* coeffs = sws_getCoefficients(cs);
    int* inv;
    int* table;
    int srcRange, dstRange, brightness, contrast, saturation;
    if (sws_getColorspaceDetails(m.sws, &inv, &srcRange, &table, &dstRange, &brightness, &contrast, &saturation) >= 0)
        sws_setColorspaceDetails(m.sws, coeffs, srcFull || srcRange, coeffs, 1, brightness, contrast, saturation);

    const int stride = w * 4;
    m.scratch.resize(size_t(stride) * h);
    uint8_t* dst[4] = {m.scratch.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {stride, 0, 0, 0};
    if (sws_scale(m.sws, src->data, src->linesize, 0, src->height, dst, dstStride) <= 0) return false;
    out.rgba.resize(m.scratch.size());
    for (int y = 0; y < h; ++y)  // files store the top row first; textures the bottom one
        std::memcpy(out.rgba.data() + size_t(h - 1 - y) * stride, m.scratch.data() + size_t(y) * stride, size_t(stride));
    out.width = w;
    out.height = h;
    return true;
}

VideoDecoder::Raw VideoDecoder::nextRaw() {
    if (queued_.empty()) return readRaw();
    Raw r = queued_.front();
    queued_.pop_front();
    return r;
}

bool VideoDecoder::decodeNext(VideoFrame& out) {
    if (!impl_) return false;
    for (;;) {
        Raw r = nextRaw();
        if (!r.frame) return false;
        bool ok = convert(r.frame, out);
        av_frame_free(&r.frame);
        if (!ok) continue;  // an unconvertible frame is dropped, the next may work
        out.time = r.time;
        out.index = info_.frameRate > 0 ? int64_t(std::llround(r.time * info_.frameRate)) : 0;
        return true;
    }
}

bool VideoDecoder::rewind(int64_t ts) {
    Impl& m = *impl_;
    int rc = ts == INT64_MIN ? avformat_seek_file(m.fmt, -1, INT64_MIN, INT64_MIN, INT64_MIN, 0)
                             : avformat_seek_file(m.fmt, m.stream, INT64_MIN, ts, ts, 0);
    if (rc < 0) rc = av_seek_frame(m.fmt, m.stream, ts == INT64_MIN ? 0 : ts, AVSEEK_FLAG_BACKWARD);
    if (rc < 0) {
        // Unseekable stream: start over from the top and decode forward.
        std::string path = path_;
        VideoLimits lim = limits_;
        VideoInfo keep = info_;
        if (!open(path, lim)) return false;
        info_ = keep;
        return true;
    }
    avcodec_flush_buffers(m.codec);
    m.demuxEnded = m.flushed = m.decoderEnded = false;
    m.lastTime = -1;
    return true;
}

bool VideoDecoder::seek(double seconds) {
    if (!impl_) return false;
    seconds = std::clamp(std::isfinite(seconds) ? seconds : 0.0, 0.0, kMaxSeconds);
    constexpr double eps = 1e-4;
    // A key frame at or before the target in decode order can still show after
    // it (reordered frames): then seek further back, and at last from the top.
    double back = 0;
    for (int attempt = 0; attempt < 6; ++attempt) {
        dropQueued();
        double at = attempt == 5 ? -1.0 : seconds - back;  // below 0: from the top
        double stamp = double(impl_->startPts) + at * av_q2d(av_inv_q(impl_->timeBase));
        int64_t ts = at < 0 ? INT64_MIN : int64_t(std::clamp(stamp, -4e18, 4e18));
        if (!rewind(ts) || !impl_) return false;
        Raw first = nextRaw();  // a reopened file has its first frame queued
        while (first.frame && first.time < 0) {  // no stamp to place it by
            av_frame_free(&first.frame);
            first = readRaw();
        }
        if (!first.frame && ts == INT64_MIN) return false;
        if (!first.frame || (first.time > seconds + eps && ts != INT64_MIN)) {
            av_frame_free(&first.frame);
            back = back == 0 ? 0.5 : back * 2;
            continue;
        }
        // Decode forward, keeping the frame that covers `seconds` and the one
        // after it (already decoded, so it is not lost).
        Raw prev = first;
        for (Raw r = readRaw(); r.frame; r = readRaw()) {
            if (r.time <= seconds + eps) {
                av_frame_free(&prev.frame);
                prev = r;
                continue;
            }
            queued_.push_back(r);
            break;
        }
        queued_.push_front(prev);
        return true;
    }
    return false;
}

}  // namespace zt::platform

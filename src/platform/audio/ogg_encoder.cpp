#include "platform/audio/ogg_encoder.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <random>

namespace zt::platform {

struct OggVorbisEncoder::State {
    ogg_stream_state os{};
    vorbis_info vi{};
    vorbis_comment vc{};
    vorbis_dsp_state vd{};
    vorbis_block vb{};
    bool info = false, comment = false, dsp = false, block = false, stream = false;
    ~State() {
        if (stream) ogg_stream_clear(&os);
        if (block) vorbis_block_clear(&vb);
        if (dsp) vorbis_dsp_clear(&vd);
        if (comment) vorbis_comment_clear(&vc);
        if (info) vorbis_info_clear(&vi);
    }
};

OggVorbisEncoder::OggVorbisEncoder() = default;
OggVorbisEncoder::~OggVorbisEncoder() = default;

bool OggVorbisEncoder::begin(int channels, int rate, float quality, const Tags& tags, Sink sink, int64_t serial) {
    s_.reset();
    started_ = finished_ = false;
    error_.clear();
    if (channels < 1 || channels > 255 || rate < 1 || !sink) {
        error_ = "bad encoder set-up: " + std::to_string(channels) + " channels at " + std::to_string(rate) + " Hz";
        return false;
    }
    sink_ = std::move(sink);
    channels_ = channels;
    auto s = std::make_unique<State>();
    vorbis_info_init(&s->vi);
    s->info = true;
    if (vorbis_encode_init_vbr(&s->vi, channels, rate, std::clamp(quality, -0.1f, 1.0f)) != 0) {
        error_ = "Vorbis has no VBR mode for " + std::to_string(channels) + " channels at " + std::to_string(rate) + " Hz";
        return false;
    }
    vorbis_comment_init(&s->vc);
    s->comment = true;
    for (auto& [k, v] : tags) vorbis_comment_add_tag(&s->vc, k.c_str(), v.c_str());
    vorbis_analysis_init(&s->vd, &s->vi);
    s->dsp = true;
    vorbis_block_init(&s->vd, &s->vb);
    s->block = true;
    if (serial < 0) {
        std::random_device rd;
        serial = int64_t(rd() & 0x7fffffff);
    }
    ogg_stream_init(&s->os, int(serial));
    s->stream = true;

    ogg_packet id, comm, code;
    vorbis_analysis_headerout(&s->vd, &s->vc, &id, &comm, &code);
    ogg_stream_packetin(&s->os, &id);
    ogg_stream_packetin(&s->os, &comm);
    ogg_stream_packetin(&s->os, &code);
    s_ = std::move(s);
    started_ = true;
    // Audio data must start on a fresh page.
    flushPages(true);
    return true;
}

void OggVorbisEncoder::flushPages(bool force) {
    if (!s_) return;
    ogg_page og;
    while (force ? ogg_stream_flush(&s_->os, &og) : ogg_stream_pageout(&s_->os, &og)) {
        sink_(og.header, size_t(og.header_len));
        sink_(og.body, size_t(og.body_len));
    }
}

void OggVorbisEncoder::drainPackets() {
    ogg_packet op;
    while (vorbis_analysis_blockout(&s_->vd, &s_->vb) == 1) {
        vorbis_analysis(&s_->vb, nullptr);
        vorbis_bitrate_addblock(&s_->vb);
        while (vorbis_bitrate_flushpacket(&s_->vd, &op)) {
            ogg_stream_packetin(&s_->os, &op);
            flushPages(false);
        }
    }
}

bool OggVorbisEncoder::write(const float* const* channelData, int frames) {
    if (!started_ || finished_) {
        error_ = "encoder not started or already finished";
        return false;
    }
    if (frames <= 0) return true;
    float** buf = vorbis_analysis_buffer(&s_->vd, frames);
    for (int c = 0; c < channels_; ++c) std::copy(channelData[c], channelData[c] + frames, buf[c]);
    vorbis_analysis_wrote(&s_->vd, frames);
    drainPackets();
    return true;
}

bool OggVorbisEncoder::writeInterleaved(const float* data, int frames) {
    if (!started_ || finished_) {
        error_ = "encoder not started or already finished";
        return false;
    }
    if (frames <= 0) return true;
    float** buf = vorbis_analysis_buffer(&s_->vd, frames);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels_; ++c) buf[c][i] = data[size_t(i) * size_t(channels_) + size_t(c)];
    vorbis_analysis_wrote(&s_->vd, frames);
    drainPackets();
    return true;
}

bool OggVorbisEncoder::finish() {
    if (!started_) return false;
    if (finished_) return true;
    vorbis_analysis_wrote(&s_->vd, 0);
    drainPackets();
    flushPages(true);
    finished_ = true;
    s_.reset();
    return true;
}

std::string encodeOggVorbis(const float* interleaved, int64_t frames, int channels, int rate, float quality,
                            const OggVorbisEncoder::Tags& tags, std::string* error, int64_t serial) {
    std::string out;
    OggVorbisEncoder enc;
    auto sink = [&out](const unsigned char* d, size_t n) { out.append(reinterpret_cast<const char*>(d), n); };
    if (!enc.begin(channels, rate, quality, tags, sink, serial)) {
        if (error) *error = enc.error();
        return {};
    }
    const int block = 1024;
    for (int64_t at = 0; at < frames; at += block) {
        int n = int(std::min<int64_t>(block, frames - at));
        enc.writeInterleaved(interleaved + at * channels, n);
    }
    enc.finish();
    return out;
}

}  // namespace zt::platform

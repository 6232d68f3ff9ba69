/*
 * Turns a stretch of a clip's interleaved float samples into Vorbis data, in a coroutine that
 * gives way to the game between slices. EncodeToOgg gets one plane of samples per channel from
 * PrepareChannels, feeds them to the encoder in blocks and gathers the encoded bytes in memory
 * through a sink. Failures are logged and also left in the outcome, if the caller passed one.
 */
#include "foundation/ogg_conversion.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/ogg_encoder.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"

using namespace zt::platform;

namespace zt {

int16_t AudioclipToOggEncoder::ToSixteenBit(float v) {
    if (v > 1.0f) return 32767;
    if (v < -1.0f) return -32767;
    // 0.5 gives 16383.5 and is stored as 16383.
    return int16_t(v * RescaleFactor);  // truncates toward zero
}

std::vector<std::vector<float>> AudioclipToOggEncoder::PrepareChannels(const std::vector<float>& all, int f, int c,
                                                                       float startTime, float duration) {
    std::vector<std::vector<float>> planes(size_t(std::max(c, 0)));
    if (f <= 0 || c <= 0) return planes;
    const int64_t total = int64_t(all.size());
    // Interleaved positions, kept on a frame boundary so channels never swap.
    auto at = [&](float seconds) {
        double s = std::floor(double(seconds * float(f) * float(c)));
        // A negative or non-finite time falls back to the clip's start; the next line caps a late
        // one at its end.
        if (!std::isfinite(s) || s < 0) s = 0;
        int64_t i = int64_t(std::min(s, double(total)));
        // With two channels, position 7 becomes 6.
        return i - i % c;
    };
    // A negative duration gives an empty window, since the end may not come before the start.
    const int64_t s0 = at(startTime), s1 = std::max(s0, at(startTime + duration));
    int64_t pad = int64_t(std::floor(float(f) * Padding * float(c)));
    pad -= pad % c;
    const int64_t count = pad + (s1 - s0);

    // Zero-filled, so the part the window does not overwrite is the silence at the end.
    std::vector<int16_t> pcm(size_t(count), 0);
    for (int64_t i = s0; i < s1; ++i) pcm[size_t(i - s0)] = ToSixteenBit(all[size_t(i)]);

    const int64_t n = count / c;
    // One second at 44100 Hz plus 13230 frames of silence makes 57330 frames, cut to 111 blocks or
    // 56832 frames.
    const int64_t m = n - n % WriteBufferSize;  // the last partial block is dropped
    for (int j = 0; j < c; ++j) {
        planes[size_t(j)].resize(size_t(m));
        for (int64_t i = 0; i < m; ++i) planes[size_t(j)][size_t(i)] = float(pcm[size_t(i * c + j)]) / 32768.0f;
    }
    return planes;
}

void AudioclipToOggEncoder::FlushPages(OggVorbisEncoder& oggStream, bool force) { oggStream.flushPages(force); }

Routine AudioclipToOggEncoder::EncodeToOgg(std::shared_ptr<AudioClip> clip, float startTime, float duration,
                                           std::string outputPath, std::function<void(float)> progressCallback,
                                           std::shared_ptr<OggEncodeOutcome> outcome) {
    auto fail = [&](const std::string& why) {
        Log::error("Ogg conversion of " + outputPath + " failed: " + why);
        if (outcome) {
            outcome->finished = true;
            outcome->error = why;
        }
    };
    if (!clip || clip->isStreamed() || !clip->loaded()) {
        fail("the clip has no samples to read");
        co_return;
    }
    const int f = clip->frequency(), c = clip->channels();
    std::vector<std::vector<float>> planes = PrepareChannels(clip->data(), f, c, startTime, duration);
    const int m = planes.empty() ? 0 : int(planes[0].size());

    // The file's bytes stay in memory until the last block is in.
    std::string output;
    OggVorbisEncoder enc;
    auto sink = [&output](const unsigned char* d, size_t n) { output.append(reinterpret_cast<const char*>(d), n); };
    if (!enc.begin(c, f, 0.5f, {{"ARTIST", "TEST"}}, sink)) {
        fail(enc.error());
        co_return;
    }
    std::vector<const float*> block(static_cast<size_t>(c));
    int r = 0;
    float last = -1;
    // m is a multiple of the block size, so r lands on it exactly and that extra pass finishes the
    // stream. Empty input goes straight to it.
    while (r <= m) {
        float p = m > 0 ? float(r) / float(m) * 100.0f : 100.0f;
        // Waits a frame only when the whole percent changes, so blocks that fall within the same
        // percent are encoded together.
        if (std::floor(p) != last) {
            last = std::floor(p);
            if (progressCallback) progressCallback(p);
            co_await nextFrame();
        }
        bool ok;
        if (r == m) {
            ok = enc.finish();
        } else {
            for (int j = 0; j < c; ++j) block[size_t(j)] = planes[size_t(j)].data() + r;
            ok = enc.write(block.data(), WriteBufferSize);
        }
        if (!ok) {
            fail(enc.error());
            co_return;
        }
        r += WriteBufferSize;
    }
    // Has to come before the write below, because output goes to the file just once.
    FlushPages(enc, true);
    std::string err;
    if (!writeFileAtomic(outputPath, output, &err)) {
        fail(err);
        co_return;
    }
    if (outcome) {
        outcome->finished = true;
        outcome->written = true;
    }
}

}  // namespace zt

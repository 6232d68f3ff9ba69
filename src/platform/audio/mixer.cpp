#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zt::platform {

Mixer::Mixer(int rate, int channels)
    : rate_(rate > 0 ? rate : 48000), channels_(std::clamp(channels, 1, 2)),
      filters_(std::make_shared<const std::vector<FilterEntry>>()) {
    releaseCoef_ = float(1.0 - std::exp(-1.0 / (0.08 * double(rate_))));
}

Mixer::~Mixer() = default;

int64_t Mixer::frameAt(double t) const {
    if (!std::isfinite(t)) return t > 0 ? Voice::kNever : 0;
    double f = std::round(t * rate_);
    if (f >= 9.0e18) return Voice::kNever;
    if (f <= -9.0e18) return -Voice::kNever;
    return int64_t(f);
}

std::shared_ptr<Voice> Mixer::createVoice() {
    auto v = std::make_shared<Voice>();
    std::lock_guard lk(regM_);
    pending_.push_back(v);
    all_.push_back(v);
    return v;
}

void Mixer::stopAll() {
    std::vector<std::shared_ptr<Voice>> copy;
    {
        std::lock_guard lk(regM_);
        copy = all_;
    }
    for (auto& v : copy) v->stop();
}

int Mixer::voiceCount() const {
    std::lock_guard lk(regM_);
    int n = 0;
    for (auto& v : all_) n += v->released() ? 0 : 1;
    return n;
}

int Mixer::addFilter(AudioFilter f) {
    std::lock_guard lk(filterM_);
    auto copy = std::make_shared<std::vector<FilterEntry>>(*filters_);
    int id = nextFilterId_++;
    copy->push_back({id, std::move(f)});
    filters_ = std::move(copy);
    return id;
}

void Mixer::removeFilter(int id) {
    std::lock_guard lk(filterM_);
    auto copy = std::make_shared<std::vector<FilterEntry>>(*filters_);
    copy->erase(std::remove_if(copy->begin(), copy->end(), [id](auto& e) { return e.id == id; }), copy->end());
    filters_ = std::move(copy);
}

void Mixer::mix(float* out, int n) {
    if (n <= 0) return;
    std::fill(out, out + size_t(n) * size_t(channels_), 0.0f);
    const uint64_t f0 = frames_.load(std::memory_order_relaxed);
    {
        std::lock_guard lk(regM_);
        for (auto& v : pending_) voices_.push_back(std::move(v));
        pending_.clear();
        all_.erase(std::remove_if(all_.begin(), all_.end(), [](auto& v) { return v->released(); }), all_.end());
    }
    // Released voices leave the mixing list here; their clips go with the last owner.
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](auto& v) { return v->released(); }),
                  voices_.end());

    const bool lpaused = listenerPaused();
    tmp_.resize(size_t(n) * size_t(channels_));

    // Over the limit, the least important voices keep their place but are not heard.
    const int limit = maxAudible_.load(std::memory_order_relaxed);
    audible_.assign(voices_.size(), 1);
    if (int(voices_.size()) > limit) {
        order_.clear();
        prio_.resize(voices_.size());
        for (size_t i = 0; i < voices_.size(); ++i) {
            std::lock_guard lk(voices_[i]->m_);
            auto st = voices_[i]->state_;
            if (st == VoiceState::Playing || st == VoiceState::Scheduled) order_.push_back(int(i));
            prio_[i] = voices_[i]->s_.priority;
        }
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) { return prio_[size_t(a)] < prio_[size_t(b)]; });
        for (size_t k = size_t(limit); k < order_.size(); ++k) audible_[size_t(order_[k])] = 0;
    }
    for (size_t i = 0; i < voices_.size(); ++i) mixVoice(*voices_[i], f0, n, out, lpaused, audible_[i] != 0);

    std::shared_ptr<const std::vector<FilterEntry>> filters;
    {
        std::lock_guard lk(filterM_);
        filters = filters_;
    }
    for (auto& f : *filters) f.fn(out, n, channels_, rate_);

    const float lv = listenerVolume();
    if (lv != 1.0f)
        for (size_t i = 0; i < size_t(n) * size_t(channels_); ++i) out[i] *= lv;

    applyLimiter(out, n);
    if (lpaused) pausedFrames_.fetch_add(uint64_t(n), std::memory_order_acq_rel);
    frames_.store(f0 + uint64_t(n), std::memory_order_release);
}

// A peak limiter without look-ahead (a look-ahead would delay the sound
// against the audio clock): the gain drops at once to what keeps a frame at
// the ceiling and recovers smoothly, the same for both channels so the
// stereo image holds.
void Mixer::applyLimiter(float* out, int n) {
    const int ch = channels_;
    float g = limiterGain_;
    if (g == 1.0f) {
        // The usual case: nothing near full scale, nothing to do.
        bool loud = false;
        for (size_t i = 0; i < size_t(n) * size_t(ch) && !loud; ++i) loud = std::abs(out[i]) > kCeiling;
        if (!loud) return;
    }
    for (int i = 0; i < n; ++i) {
        float* f = out + size_t(i) * size_t(ch);
        float peak = 0;
        for (int c = 0; c < ch; ++c) peak = std::max(peak, std::abs(f[c]));
        if (g < 1.0f) g = std::min(1.0f, g + (1.0f - g) * releaseCoef_ + 1e-7f);
        if (peak * g > kCeiling) g = kCeiling / peak;
        if (g != 1.0f)
            for (int c = 0; c < ch; ++c) f[c] *= g;
    }
    limiterGain_ = g;
}

void Mixer::mixVoice(Voice& v, uint64_t f0, int n, float* out, bool lpaused, bool audible) {
    VoiceSettings s;
    VoiceState state;
    int64_t start, endF;
    double pos;
    uint64_t gen;
    bool seek, capture;
    {
        std::lock_guard lk(v.m_);
        state = v.state_;
        if (state != VoiceState::Playing && state != VoiceState::Scheduled) return;
        if (lpaused && !v.s_.ignoreListenerPause) {
            // Frozen: neither starts nor advances, and its schedule waits with it.
            if (state == VoiceState::Scheduled && v.startFrame_ != Voice::kAsap) v.startFrame_ += n;
            if (v.endFrame_ != Voice::kNever) v.endFrame_ += n;
            return;
        }
        s = v.s_;
        start = v.startFrame_;
        endF = v.endFrame_;
        pos = v.position_;
        gen = v.gen_;
        seek = v.needSeek_;
        capture = v.capture_;
    }
    const int64_t bufStart = int64_t(f0);
    int begin = 0;
    if (state == VoiceState::Scheduled) {
        if (start != Voice::kAsap) {
            if (start >= bufStart + n) return;
            begin = int(std::max<int64_t>(0, start - bufStart));
        }
        state = VoiceState::Playing;
    }
    int end = n;
    bool endedBySchedule = false;
    if (endF != Voice::kNever && endF < bufStart + n) {
        end = int(std::clamp<int64_t>(endF - bufStart, begin, n));
        endedBySchedule = true;
    }

    const int ch = channels_;
    const float gain = (s.mute || !audible) ? 0.0f : s.volume;
    float* tmp = tmp_.data();
    bool ended = false;
    // A whole clip with nothing to see or change its sound mixes straight
    // into the output; streams, filters and the spectrum's capture go
    // through the scratch buffer.
    const bool direct = s.clip && !s.clip->isStreamed() && !s.filter && !capture;
    if (direct) {
        if (begin < end) ended = renderWhole(s, pos, begin, end, out, gain);
    } else {
        std::fill(tmp, tmp + size_t(n) * size_t(ch), 0.0f);
        if (s.clip && begin < end) {
            ended = s.clip->isStreamed() ? renderStream(v, s, pos, seek, begin, end, tmp)
                                         : renderWhole(s, pos, begin, end, tmp, 1.0f);
        } else if (!s.clip && !s.filter) {
            ended = true;  // nothing to play and nothing to generate
        }
        if (s.filter) (*s.filter)(tmp, n, ch, rate_);
        if (gain != 0.0f)
            for (size_t i = 0; i < size_t(n) * size_t(ch); ++i) out[i] += tmp[i] * gain;
    }

    std::lock_guard lk(v.m_);
    if (capture && v.capture_) {
        for (int i = 0; i < n; ++i) {
            for (int c = 0; c < 2; ++c) v.ring_[size_t(c)][size_t(v.ringPos_)] = tmp[size_t(i * ch + std::min(c, ch - 1))] * gain;
            v.ringPos_ = (v.ringPos_ + 1) % Voice::kSpectrumWindow;
        }
    }
    if (v.gen_ != gen) return;  // the game moved or stopped the voice meanwhile
    v.needSeek_ = false;
    if (ended) {
        v.state_ = VoiceState::Ended;
        v.position_ = s.clip ? double(s.clip->samples()) : 0.0;
        if (v.oneShot_) v.released_.store(true, std::memory_order_release);
    } else if (endedBySchedule) {
        v.state_ = VoiceState::Stopped;
        v.position_ = 0;
        v.endFrame_ = Voice::kNever;
        if (v.oneShot_) v.released_.store(true, std::memory_order_release);
    } else {
        v.state_ = state;
        v.position_ = pos;
    }
}

// Whole clips: linear interpolation between frames, exact at integer positions.
bool Mixer::renderWhole(const VoiceSettings& s, double& pos, int begin, int end, float* dst, float gain) {
    auto pcmRef = s.clip->pcm();
    const int cc = s.clip->channels();
    const int64_t len = pcmRef ? int64_t(pcmRef->size() / size_t(cc)) : 0;
    if (len <= 0) return true;
    const float* d = pcmRef->data();
    const double step = double(s.pitch) * s.clip->frequency() / rate_;
    if (!(step > 0)) return false;  // a stopped tape: silence, no movement
    const int ch = channels_;
    const int c1 = std::min(1, cc - 1);
    const double flen = double(len);
    int i = begin;
    while (i < end) {
        if (pos >= flen) {
            if (!s.loop) return true;
            pos = std::fmod(pos, flen);
        }
        // Frames whose right neighbour is inside the clip: no wrap or clamp to
        // test. Rounded down, so the summed steps never reach the last frame.
        int64_t run = pos < flen - 1 ? int64_t((flen - 1 - pos) / step) : 0;
        int count = int(std::min<int64_t>(end - i, run));
        if (count > 0) {
            float* o = dst + size_t(i) * size_t(ch);
            if (step == 1.0 && pos == std::floor(pos)) {
                const float* p = d + int64_t(pos) * cc;
                if (ch == 2)
                    for (int k = 0; k < count; ++k, p += cc, o += 2) {
                        o[0] += p[0] * gain;
                        o[1] += p[c1] * gain;
                    }
                else
                    for (int k = 0; k < count; ++k, p += cc, ++o) *o += (cc > 1 ? 0.5f * (p[0] + p[c1]) : p[0]) * gain;
                pos += double(count);
            } else if (ch == 2) {
                // Within one run the position steps in 32.32 fixed point: the
                // whole part indexes, the fraction weighs, with no conversion
                // from floating point per frame. The run's end is then taken
                // from the exact sum, so no error builds up across buffers.
                const double start = pos;
                uint64_t fx = uint64_t(std::ldexp(pos, 32));
                const uint64_t fstep = uint64_t(std::llround(std::ldexp(step, 32)));
                constexpr float kFrac = 1.0f / 4294967296.0f;
                for (int k = 0; k < count; ++k, o += 2, fx += fstep) {
                    const float* p = d + int64_t(fx >> 32) * cc;
                    const float fr = float(uint32_t(fx)) * kFrac;
                    o[0] += (p[0] + (p[cc] - p[0]) * fr) * gain;
                    o[1] += (p[c1] + (p[cc + c1] - p[c1]) * fr) * gain;
                }
                pos = start + step * double(count);
            } else {
                for (int k = 0; k < count; ++k, ++o) {
                    const int64_t i0 = int64_t(pos);
                    const float fr = float(pos - double(i0));
                    const float* p = d + i0 * cc;
                    float a0 = p[0] + (p[cc] - p[0]) * fr, a1 = p[c1] + (p[cc + c1] - p[c1]) * fr;
                    *o += (cc > 1 ? 0.5f * (a0 + a1) : a0) * gain;
                    pos += step;
                }
            }
            i += count;
            continue;
        }
        // The clip's last frame: its neighbour is the loop's start, or itself.
        const int64_t i0 = int64_t(pos);
        float a0 = d[i0 * cc], a1 = d[i0 * cc + c1];
        const float fr = float(pos - double(i0));
        if (fr != 0.0f) {
            int64_t i1 = i0 + 1;
            if (i1 >= len) i1 = s.loop ? 0 : i0;
            a0 += (d[i1 * cc] - a0) * fr;
            a1 += (d[i1 * cc + c1] - a1) * fr;
        }
        if (ch == 2) {
            dst[size_t(i) * 2] += a0 * gain;
            dst[size_t(i) * 2 + 1] += a1 * gain;
        } else {
            dst[size_t(i)] += (cc > 1 ? 0.5f * (a0 + a1) : a0) * gain;
        }
        pos += step;
        ++i;
    }
    // Many voices each read a short run a buffer, far apart in memory: ask now
    // for what this one reads next buffer, so it arrives while the others mix.
    if (pos < flen) {
        const double next = std::min(flen - 1, pos + step * double(end - begin) + 1);
        const char* q = reinterpret_cast<const char*>(d + int64_t(pos) * cc);
        const char* qEnd = reinterpret_cast<const char*>(d + (int64_t(next) + 1) * cc);
        for (; q < qEnd; q += 64) __builtin_prefetch(q);
    }
    return pos >= flen && !s.loop;
}

// Makes the stream window cover clip frames [from, upto], reading forward or seeking.
bool Mixer::fetchStream(Voice& v, AudioClip& clip, int64_t from, int64_t upto, bool seek) {
    const int cc = clip.channels();
    const int64_t len = clip.samples();
    upto = std::min(upto, len - 1);
    if (seek || from < v.sbufStart_ || from > v.sbufStart_ + v.sbufFrames_) {
        clip.setStreamPosition(int(from));
        v.sbufStart_ = from;
        v.sbufFrames_ = 0;
        v.streamNext_ = from;
        v.streamDry_ = false;
    } else if (from > v.sbufStart_) {
        int64_t drop = from - v.sbufStart_;
        v.sbuf_.erase(v.sbuf_.begin(), v.sbuf_.begin() + drop * cc);
        v.sbufStart_ = from;
        v.sbufFrames_ -= drop;
    }
    int64_t need = upto + 1 - (v.sbufStart_ + v.sbufFrames_);
    if (need > 0 && !v.streamDry_) {
        size_t at = size_t(v.sbufFrames_) * size_t(cc);
        v.sbuf_.resize(at + size_t(need) * size_t(cc), 0.0f);
        std::fill(v.sbuf_.begin() + long(at), v.sbuf_.end(), 0.0f);
        clip.readStream(v.sbuf_.data() + at, int(need * cc));
        v.sbufFrames_ += need;
        v.streamNext_ += need;
        if (clip.streamEnded()) v.streamDry_ = true;
    } else if (need > 0) {
        v.sbuf_.resize(size_t(v.sbufFrames_ + need) * size_t(cc), 0.0f);
        v.sbufFrames_ += need;
    }
    return !v.streamDry_;
}

// Streamed clips are read just ahead of the play position; a seek repositions the stream.
bool Mixer::renderStream(Voice& v, const VoiceSettings& s, double& pos, bool seek, int begin, int end, float* tmp) {
    AudioClip& clip = *s.clip;
    const int cc = clip.channels();
    const int64_t len = clip.samples();
    if (len <= 0) return true;
    const double step = double(s.pitch) * clip.frequency() / rate_;
    if (!(step > 0)) return false;
    const int ch = channels_;
    const int c1 = std::min(1, cc - 1);
    int i = begin;
    while (i < end) {
        if (pos >= double(len)) {
            if (!s.loop) return true;
            pos = std::fmod(pos, double(len));
            seek = true;
        }
        // Frames this stretch covers before the clip's end.
        int64_t i0 = int64_t(pos);
        int count = end - i;
        double last = pos + step * (count - 1);
        if (last >= double(len)) {
            count = std::max(1, int(std::ceil((double(len) - pos) / step)));
            last = pos + step * (count - 1);
        }
        int64_t upto = std::min<int64_t>(int64_t(last) + 1, len - 1);
        bool wet = fetchStream(v, clip, i0, upto, seek);
        seek = false;
        const float* d = v.sbuf_.data();
        const int64_t base = v.sbufStart_;
        const int64_t have = v.sbufFrames_;
        for (int k = 0; k < count; ++k, ++i) {
            int64_t j0 = int64_t(pos) - base;
            float fr = float(pos - std::floor(pos));
            int64_t j1 = std::min(j0 + 1, have - 1);
            j0 = std::clamp<int64_t>(j0, 0, have - 1);
            float a0 = d[j0 * cc], a1 = d[j0 * cc + c1];
            if (fr != 0.0f) {
                a0 += (d[j1 * cc] - a0) * fr;
                a1 += (d[j1 * cc + c1] - a1) * fr;
            }
            if (ch == 2) {
                tmp[size_t(i) * 2] = a0;
                tmp[size_t(i) * 2 + 1] = a1;
            } else {
                tmp[size_t(i)] = cc > 1 ? 0.5f * (a0 + a1) : a0;
            }
            pos += step;
        }
        if (!wet) return true;  // the stream gave out: this buffer is its last
    }
    if (pos >= double(len) && !s.loop) return true;
    return false;
}

}  // namespace zt::platform

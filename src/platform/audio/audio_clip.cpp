/*
 * Builds clips in two forms: a streamed clip keeps its callbacks and no samples, while a whole
 * clip keeps one shared vector that is replaced, not edited, once stored. Readers take that
 * pointer under the mutex and then read without the lock. A later write or unload therefore cannot
 * change the samples they hold.
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>

namespace zt::platform {

// A stream request without a reader falls through to a whole clip of silence. Bad sizes give null,
// but a length of zero is accepted.
std::shared_ptr<AudioClip> AudioClip::create(std::string name, int lengthFrames, int channels, int frequency,
                                             bool stream, PcmReader reader, PcmSetPosition setPosition) {
    if (lengthFrames < 0 || channels < 1 || frequency < 1) return nullptr;
    std::shared_ptr<AudioClip> c(new AudioClip());
    c->name_ = std::move(name);
    c->frames_ = lengthFrames;
    c->channels_ = channels;
    c->frequency_ = frequency;
    c->streamed_ = stream && reader;
    if (c->streamed_) {
        c->reader_ = std::move(reader);
        c->setPosition_ = std::move(setPosition);
        return c;
    }
    auto pcm = std::make_shared<std::vector<float>>(size_t(lengthFrames) * size_t(channels), 0.0f);
    if (reader) {
        // Filled once, in slices the size a streaming read would use.
        if (setPosition) setPosition(0);
        // Slices hold whole frames: 10000 stereo frames are 20000 samples, read as 8192, 8192 and
        // 3616.
        const size_t slice = 4096 * size_t(channels);
        for (size_t at = 0; at < pcm->size(); at += slice) {
            size_t n = std::min(slice, pcm->size() - at);
            reader(pcm->data() + at, int(n));
        }
    }
    c->pcm_ = std::move(pcm);
    return c;
}

std::shared_ptr<AudioClip> AudioClip::fromPcm(std::string name, std::vector<float> interleaved, int channels,
                                              int frequency) {
    if (channels < 1 || frequency < 1) return nullptr;
    std::shared_ptr<AudioClip> c(new AudioClip());
    c->name_ = std::move(name);
    c->channels_ = channels;
    c->frequency_ = frequency;
    // Cuts a trailing partial frame, so 7 stereo samples become 6, which is 3 frames.
    interleaved.resize(interleaved.size() - interleaved.size() % size_t(channels));
    c->frames_ = int(interleaved.size() / size_t(channels));
    c->pcm_ = std::make_shared<const std::vector<float>>(std::move(interleaved));
    return c;
}

bool AudioClip::loaded() const {
    if (streamed_) return true;
    std::lock_guard lk(m_);
    return pcm_ != nullptr;
}

std::shared_ptr<const std::vector<float>> AudioClip::pcm() const {
    std::lock_guard lk(m_);
    return pcm_;
}

bool AudioClip::getData(float* out, int sampleCount, int offsetFrames) const {
    auto p = pcm();
    if (!p || sampleCount < 0 || offsetFrames < 0) return false;
    if (p->empty()) {
        std::fill(out, out + sampleCount, 0.0f);
        return true;
    }
    // The empty check above keeps this from dividing by zero. In a stereo clip of 4 frames, offset
    // 5 gives 10 % 8 = 2, the start of frame 1.
    size_t at = (size_t(offsetFrames) * size_t(channels_)) % p->size();
    for (int i = 0; i < sampleCount; ++i) {
        out[i] = (*p)[at];
        if (++at == p->size()) at = 0;
    }
    return true;
}

std::vector<float> AudioClip::data() const {
    auto p = pcm();
    return p ? *p : std::vector<float>{};
}

bool AudioClip::setData(const float* in, int sampleCount, int offsetFrames) {
    if (streamed_ || sampleCount < 0 || offsetFrames < 0) return false;
    std::lock_guard lk(m_);
    if (!pcm_) return false;
    // Copies the whole clip however few samples are written. The lock is held from copy to swap,
    // so two writers cannot lose each other's changes.
    auto copy = std::make_shared<std::vector<float>>(*pcm_);
    if (!copy->empty()) {
        size_t at = (size_t(offsetFrames) * size_t(channels_)) % copy->size();
        for (int i = 0; i < sampleCount; ++i) {
            (*copy)[at] = in[i];
            if (++at == copy->size()) at = 0;
        }
    }
    pcm_ = std::move(copy);
    return true;
}

void AudioClip::unloadAudioData() {
    std::lock_guard lk(m_);
    // Drops the clip's own reference; the memory goes when the last holder of pcm() lets go.
    pcm_.reset();
}

void AudioClip::readStream(float* data, int sampleCount) {
    if (reader_) reader_(data, sampleCount);
}

void AudioClip::setStreamPosition(int frame) {
    // Cleared before the callback, so an endStream made during the seek still counts.
    streamEnded_.store(false, std::memory_order_release);
    if (setPosition_) setPosition_(frame);
}

}  // namespace zt::platform

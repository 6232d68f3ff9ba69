/*
 * Turns the address of a local file into a clip. The address is first reduced to a path, a decoder
 * is opened on it, and the decoder is then either drained into one sample buffer or handed to
 * callbacks that pull from it during playback. Failures come back as a status and a message in the
 * result, not as exceptions thrown here. The resource loader registered at the end goes through
 * the same function, always decoding whole files, and turns a failure into a log line and a null
 * clip.
 */
#include "platform/audio/audio_loader.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace zt::platform {

bool localPathOf(const std::string& address, std::string& path) {
    static const std::string file = "file://";
    if (address.size() >= file.size()) {
        bool isFile = true;
        for (size_t i = 0; i < file.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(address[i])) != file[i]) isFile = false;
        if (isFile) {
            path = address.substr(file.size());
            return !path.empty();
        }
    }
    // "scheme://..." of any other kind is a remote address: never fetched from here.
    auto colon = address.find("://");
    if (colon != std::string::npos && colon > 0) {
        bool scheme = std::isalpha(static_cast<unsigned char>(address[0]));
        for (size_t i = 0; i < colon && scheme; ++i) {
            char c = address[i];
            scheme = std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
        }
        if (scheme) return false;
    }
    path = address;
    return !path.empty();
}

namespace {

std::string baseName(const std::string& p) {
    auto s = p.find_last_of('/');
    return s == std::string::npos ? p : p.substr(s + 1);
}

// A streamed clip reads its decoder on the audio thread, so the decoder is shared
// by the two callbacks and lives as long as the clip.
std::shared_ptr<AudioClip> streamedClip(std::string name, std::shared_ptr<PcmDecoder> dec, int frames) {
    const int ch = dec->channels();
    // The reader has to reach the clip, but the clip is created from the reader. This shared slot
    // is filled after creation, and it holds a weak pointer so that clip and callback don't keep
    // each other alive.
    auto weakClip = std::make_shared<std::weak_ptr<AudioClip>>();
    auto reader = [dec, ch, weakClip](float* data, int count) {
        // The callback counts single floats while the decoder counts frames: 2048 floats of stereo
        // are 1024 frames.
        int64_t want = count / ch;
        int64_t got = 0;
        // The decoder may return fewer frames than asked, so reading goes on until the request is
        // filled or a read gives zero or less.
        while (got < want) {
            int64_t n = dec->read(data + got * ch, want - got);
            if (n <= 0) break;
            got += n;
        }
        if (got < want) {
            if (!dec->error().empty()) Log::warning("Audio stream ended early: " + dec->error());
            // Both a normal end and a decode error land here. The lock gives null while the slot
            // is still unset or once the clip is gone, and the call is then skipped.
            if (auto c = weakClip->lock()) c->endStream();
        }
    };
    auto setPos = [dec](int frame) { dec->seek(frame); };
    auto clip = AudioClip::create(std::move(name), frames, ch, dec->rate(), true, reader, setPos);
    *weakClip = clip;
    return clip;
}

}  // namespace

AudioLoadResult loadAudioClip(const std::string& address, AudioType type, bool streamed) {
    AudioLoadResult r;
    std::string path;
    if (address.empty()) {
        // The status keeps its default, FileNotFound.
        r.message = "no file named";
        return r;
    }
    if (!localPathOf(address, path)) {
        r.status = AudioLoadStatus::UnsupportedAddress;
        r.message = "only local files can be loaded: " + address;
        return r;
    }
    if (type == AudioType::Auto) type = audioTypeForPath(path);
    std::unique_ptr<PcmDecoder> dec = openPcmDecoder(path, type, r.status, r.message);
    if (!dec) return r;
    const int ch = dec->channels();
    const std::string name = baseName(path);

    // Streaming needs a known length, because the clip is created with its frame count. When the
    // decoder reports none, the request falls through and the file is decoded whole.
    if (streamed && dec->lengthFrames() > 0) {
        int frames = int(std::min<int64_t>(dec->lengthFrames(), INT_MAX));
        r.clip = streamedClip(name, std::shared_ptr<PcmDecoder>(std::move(dec)), frames);
        r.status = r.clip ? AudioLoadStatus::Ok : AudioLoadStatus::Corrupt;
        return r;
    }

    // Whole file. The length in the header is only a hint: a truncated file ends
    // where its data ends, and a hostile header cannot make us allocate for it.
    std::vector<float> pcm;
    const int64_t hint = dec->lengthFrames();
    // A hint of 2^28 frames or more is ignored, and the vector then grows only as samples arrive.
    if (hint > 0 && hint < int64_t(1) << 28) pcm.reserve(size_t(hint) * size_t(ch));
    const int64_t chunk = 8192;
    // Stopping one chunk short of INT_MAX keeps the frame count within an int: the last read
    // starts below the cap and adds at most 8192 frames.
    const int64_t cap = int64_t(INT_MAX) - chunk;
    std::vector<float> buf(size_t(chunk) * size_t(ch));
    int64_t total = 0;
    while (total < cap) {
        int64_t n = dec->read(buf.data(), chunk);
        if (n <= 0) break;
        pcm.insert(pcm.end(), buf.begin(), buf.begin() + long(n * ch));
        total += n;
    }
    if (!dec->error().empty()) {
        // An error before the first frame fails the load. After some frames it is only logged, and
        // what was decoded becomes the clip.
        if (total == 0) {
            r.status = AudioLoadStatus::Corrupt;
            r.message = path + ": " + dec->error();
            return r;
        }
        Log::warning("Audio file " + path + " decoded partly: " + dec->error());
    }
    if (total == 0) {
        r.status = AudioLoadStatus::Empty;
        r.message = path + " holds no audio";
        return r;
    }
    r.clip = AudioClip::fromPcm(name, std::move(pcm), ch, dec->rate());
    r.status = AudioLoadStatus::Ok;
    return r;
}

void registerAudioClipLoader() {
    Resources::setLoader<AudioClip>([](const std::string& name) -> std::shared_ptr<AudioClip> {
        std::string file = Resources::findAsset(name, {".ogg", ".wav"});
        if (file.empty()) return nullptr;
        AudioLoadResult r = loadAudioClip(file);
        if (!r) {
            Log::warning("Audio resource " + name + " could not be read: " + r.message);
            return nullptr;
        }
        auto s = name.find_last_of('/');
        // The loader named the clip after the file, extension included. Here it takes the last
        // part of the resource name, so "Audio/sndHat" becomes "sndHat".
        r.clip->setName(s == std::string::npos ? name : name.substr(s + 1));
        return r.clip;
    });
}

}  // namespace zt::platform

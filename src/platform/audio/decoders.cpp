/*
 * Turns Ogg Vorbis, WAV, AIFF and MP3 files into interleaved float frames behind one PcmDecoder
 * interface. openPcmDecoder looks at the first twelve bytes, picks a codec class and runs its
 * open, which fills in channel count, rate and length; a refusal gives null with a status and a
 * message. read and seek then work on the library handle that the decoder owns and its destructor
 * releases. MP3 takes two layers: Mp3Decoder pulls 16-bit bytes out of mpg123, and Mp3PcmDecoder
 * turns them into floats. A decode failure reaches the caller as a short read with text in
 * error().
 */
#include "platform/audio/decoders.h"

#include <mpg123.h>
#include <sndfile.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

namespace zt::platform {

const char* audioLoadStatusName(AudioLoadStatus s) {
    switch (s) {
        case AudioLoadStatus::Ok: return "Ok";
        case AudioLoadStatus::FileNotFound: return "FileNotFound";
        case AudioLoadStatus::UnsupportedAddress: return "UnsupportedAddress";
        case AudioLoadStatus::UnsupportedFormat: return "UnsupportedFormat";
        case AudioLoadStatus::Corrupt: return "Corrupt";
        case AudioLoadStatus::Empty: return "Empty";
    }
    return "?";
}

// A dot counts only after the last slash, so "songs.v2/intro" gives Auto, while "songs/Intro.OGG"
// is lowered to "ogg" and gives OggVorbis.
AudioType audioTypeForPath(const std::string& path) {
    auto dot = path.find_last_of('.');
    auto slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return AudioType::Auto;
    std::string ext = path.substr(dot + 1);
    for (auto& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "ogg") return AudioType::OggVorbis;
    if (ext == "wav") return AudioType::Wav;
    if (ext == "aif" || ext == "aiff") return AudioType::Aiff;
    if (ext == "mp3") return AudioType::Mp3;
    return AudioType::Auto;
}

namespace {

// Limits that no real song file exceeds; beyond them a header is taken as hostile.
constexpr int kMaxChannels = 32;
constexpr int kMaxRate = 768000;

// Both bounds matter to later code: the channel count is a divisor and a buffer factor, so zero
// must not get past open.
bool sane(int channels, int rate) { return channels >= 1 && channels <= kMaxChannels && rate >= 1 && rate <= kMaxRate; }

// ---- Ogg Vorbis ----

class VorbisDecoder : public PcmDecoder {
public:
    ~VorbisDecoder() override {
        // ov_clear also closes the file that ov_fopen opened. After a failed ov_fopen there is
        // nothing left to clear, hence the flag.
        if (open_) ov_clear(&vf_);
    }
    bool open(const std::string& path, std::string& msg) {
        int r = ov_fopen(path.c_str(), &vf_);
        if (r != 0) {
            msg = r == OV_ENOTVORBIS ? "not an Ogg Vorbis stream" : "broken Ogg Vorbis headers (" + std::to_string(r) + ")";
            return false;
        }
        // Set before the parameters are checked, so that a stream refused below is still cleared
        // by the destructor.
        open_ = true;
        vorbis_info* vi = ov_info(&vf_, -1);
        if (!vi || !sane(vi->channels, int(vi->rate))) {
            msg = "unusable Ogg Vorbis parameters";
            return false;
        }
        channels_ = vi->channels;
        rate_ = int(vi->rate);
        ogg_int64_t total = ov_pcm_total(&vf_, -1);
        // ov_pcm_total answers with a negative error code when the total cannot be known; that
        // becomes the interface's -1.
        length_ = total >= 0 ? int64_t(total) : -1;
        return true;
    }
    // Loops because libvorbisfile may hand out fewer frames per call than asked for. The result
    // falls short of the request only at the end of the stream or once dead_ is set.
    int64_t read(float* out, int64_t frames) override {
        int64_t got = 0;
        int errors = 0;
        while (got < frames && !dead_) {
            float** pcm = nullptr;
            int section = 0;
            // The cap of 4096 also keeps the 64-bit remainder within int. The pcm arrays belong to
            // the library and hold one plane per channel.
            long n = ov_read_float(&vf_, &pcm, int(std::min<int64_t>(frames - got, 4096)), &section);
            if (n == 0) break;
            if (n < 0) {
                // A hole is skipped data; anything else ends the stream here.
                if (n == OV_HOLE && ++errors < 64) continue;
                // Holes are counted per read call: the first 63 are skipped and the 64th ends the
                // stream like any other error.
                error_ = "Ogg Vorbis decode error " + std::to_string(n);
                dead_ = true;
                break;
            }
            // A chained file can switch to another logical stream midway. Its channel count is
            // checked before copying, because the caller's buffer is laid out for channels_.
            vorbis_info* vi = ov_info(&vf_, section);
            if (!vi || vi->channels != channels_) {
                error_ = "chained stream changes its channel count";
                dead_ = true;
                break;
            }
            // Planes become interleaved frames: in stereo, with got at 100, i = 2 and c = 1 land
            // in out[205].
            for (long i = 0; i < n; ++i)
                for (int c = 0; c < channels_; ++c) out[(got + i) * channels_ + c] = pcm[c][i];
            got += n;
        }
        return got;
    }
    bool seek(int64_t frame) override {
        if (ov_pcm_seek(&vf_, ogg_int64_t(std::max<int64_t>(0, frame))) != 0) return false;
        // A successful seek revives a decoder that an earlier error had stopped; a failed one
        // leaves it as it was.
        dead_ = false;
        return true;
    }

private:
    OggVorbis_File vf_{};
    bool open_ = false;
    // Once set, read returns 0 without touching the library until a seek succeeds.
    bool dead_ = false;
};

// ---- WAV / AIFF ----

class SndfileDecoder : public PcmDecoder {
public:
    ~SndfileDecoder() override {
        if (f_) sf_close(f_);
    }
    bool open(const std::string& path, std::string& msg) {
        // libsndfile wants the format field zero when opening for reading, which the braces
        // ensure.
        SF_INFO info{};
        f_ = sf_open(path.c_str(), SFM_READ, &info);
        if (!f_) {
            // With no handle to ask, a null argument fetches the error of the failed sf_open.
            msg = sf_strerror(nullptr);
            return false;
        }
        // On refusal f_ stays set and the destructor closes it.
        if (!sane(info.channels, info.samplerate)) {
            msg = "unusable channel count or sample rate";
            return false;
        }
        channels_ = info.channels;
        rate_ = info.samplerate;
        length_ = info.frames >= 0 ? int64_t(info.frames) : -1;
        seekable_ = info.seekable != 0;
        return true;
    }
    int64_t read(float* out, int64_t frames) override {
        // The readf variant counts frames, not single samples, so no multiplication by channels is
        // needed.
        sf_count_t n = sf_readf_float(f_, out, sf_count_t(frames));
        if (n < 0) n = 0;
        // A short read is normal at the end of the file, so error_ is written only if libsndfile
        // also reports an error.
        if (n < frames && sf_error(f_) != SF_ERR_NO_ERROR) error_ = sf_strerror(f_);
        return int64_t(n);
    }
    bool seek(int64_t frame) override {
        return seekable_ && sf_seek(f_, sf_count_t(std::max<int64_t>(0, frame)), SEEK_SET) >= 0;
    }

private:
    SNDFILE* f_ = nullptr;
    bool seekable_ = false;
};

// ---- MP3 ----

class Mp3PcmDecoder : public PcmDecoder {
public:
    bool open(const std::string& path, std::string& msg) {
        if (!mp3_.open(path, &msg)) return false;
        channels_ = mp3_.channels();
        rate_ = mp3_.frequency();
        // Taken without a scan, so this may be an estimate.
        length_ = mp3_.lengthFrames();
        return true;
    }
    // Fetches two bytes per sample into bytes_, which is kept between calls to reuse its memory.
    // For 512 stereo frames that is 2048 bytes.
    int64_t read(float* out, int64_t frames) override {
        bytes_.resize(size_t(frames) * size_t(channels_) * 2);
        size_t got = mp3_.read(bytes_.data(), bytes_.size());
        size_t samples = got / 2;
        for (size_t i = 0; i < samples; ++i) {
            // Joins low byte first, whatever the machine's byte order. Bytes 00 80 make 0x8000,
            // which is -32768 and scales to -1.0; the largest value, 32767, stays just under 1.0.
            int16_t v = int16_t(uint16_t(bytes_[2 * i]) | uint16_t(bytes_[2 * i + 1]) << 8);
            out[i] = float(v) / 32768.0f;
        }
        if (mp3_.failed()) error_ = mp3_.error();
        // Mp3Decoder::read returns whole frames, so this division leaves no remainder.
        return int64_t(samples / size_t(channels_));
    }
    bool seek(int64_t frame) override { return mp3_.seekFrame(frame); }

private:
    Mp3Decoder mp3_;
    std::vector<uint8_t> bytes_;
};

// Guesses the format from the leading bytes and reports through readable whether the file could be
// opened at all. Each test first checks n, so a file shorter than a signature cannot match it.
AudioType sniff(const std::string& path, bool& readable, int64_t& size) {
    readable = false;
    size = 0;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return AudioType::Auto;
    readable = true;
    unsigned char b[12] = {};
    size_t n = std::fread(b, 1, sizeof b, f);
    std::fseek(f, 0, SEEK_END);
    size = std::ftell(f);
    std::fclose(f);
    if (n >= 4 && std::memcmp(b, "OggS", 4) == 0) return AudioType::OggVorbis;
    // RIFF is a container for other content too, so the form type at offset 8 must also say WAVE.
    // The AIFF test below does the same with FORM.
    if (n >= 12 && (std::memcmp(b, "RIFF", 4) == 0 || std::memcmp(b, "RIFX", 4) == 0 ||
                    std::memcmp(b, "RF64", 4) == 0) && std::memcmp(b + 8, "WAVE", 4) == 0)
        return AudioType::Wav;
    if (n >= 12 && std::memcmp(b, "FORM", 4) == 0 &&
        (std::memcmp(b + 8, "AIFF", 4) == 0 || std::memcmp(b + 8, "AIFC", 4) == 0))
        return AudioType::Aiff;
    if (n >= 3 && std::memcmp(b, "ID3", 3) == 0) return AudioType::Mp3;
    // An MPEG frame header starts with eleven set bits: FF FB passes because FB & E0 is E0. Such a
    // short pattern is easily met by chance, so it is tried last.
    if (n >= 2 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0) return AudioType::Mp3;
    return AudioType::Auto;
}

}  // namespace

std::unique_ptr<PcmDecoder> openPcmDecoder(const std::string& path, AudioType type, AudioLoadStatus& status,
                                           std::string& message) {
    std::error_code ec;
    // The error_code overload does not throw; a directory or a failed lookup counts as not found.
    if (!std::filesystem::is_regular_file(path, ec)) {
        status = AudioLoadStatus::FileNotFound;
        message = "no such file: " + path;
        return nullptr;
    }
    bool readable = false;
    int64_t size = 0;
    AudioType content = sniff(path, readable, size);
    if (!readable) {
        status = AudioLoadStatus::FileNotFound;
        message = "cannot read " + path;
        return nullptr;
    }
    // The bytes decide over the extension; an MP3 may start with junk, so its
    // decoder gets a try when the bytes say nothing.
    AudioType use = content != AudioType::Auto ? content : type == AudioType::Mp3 ? AudioType::Mp3 : AudioType::Auto;
    if (use == AudioType::Auto) {
        // Content that matches nothing is Corrupt if the caller named a type, and merely
        // unsupported if the caller left it at Auto.
        status = type == AudioType::Auto ? AudioLoadStatus::UnsupportedFormat : AudioLoadStatus::Corrupt;
        message = size == 0 ? "empty file: " + path : "not a known audio format: " + path;
        return nullptr;
    }
    std::string why;
    // open is not part of PcmDecoder, so each branch calls it on the concrete type before moving
    // the object into the base pointer.
    std::unique_ptr<PcmDecoder> d;
    bool ok = false;
    if (use == AudioType::OggVorbis) {
        auto v = std::make_unique<VorbisDecoder>();
        ok = v->open(path, why);
        d = std::move(v);
    } else if (use == AudioType::Mp3) {
        auto m = std::make_unique<Mp3PcmDecoder>();
        ok = m->open(path, why);
        d = std::move(m);
    } else {
        auto s = std::make_unique<SndfileDecoder>();
        ok = s->open(path, why);
        d = std::move(s);
    }
    // Returning null here destroys d, which releases whatever a half-finished open had acquired.
    if (!ok) {
        status = AudioLoadStatus::Corrupt;
        message = path + ": " + why;
        return nullptr;
    }
    status = AudioLoadStatus::Ok;
    return d;
}

// ---- Mp3Decoder ----

namespace {
void initMpg123() {
    // Decoders may be constructed on several threads; call_once lets one run the library setup
    // while the others wait.
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}
}  // namespace

Mp3Decoder::Mp3Decoder() { initMpg123(); }
Mp3Decoder::~Mp3Decoder() { close(); }

// Can be called again on a used object: the old handle and error go first. On failure the object
// ends up closed with failed() true, and the reason is in error() as well as in the optional
// argument.
bool Mp3Decoder::open(const std::string& path, std::string* error) {
    close();
    failed_ = false;
    error_.clear();
    auto fail = [&](const std::string& why) {
        error_ = why;
        failed_ = true;
        if (error) *error = why;
        close();
        return false;
    };
    std::error_code ec;
    auto bytes = std::filesystem::file_size(path, ec);
    if (ec) return fail("cannot read " + path);
    fileBytes_ = int64_t(bytes);
    int err = MPG123_OK;
    auto* mh = mpg123_new(nullptr, &err);
    if (!mh) return fail("mpg123 could not start");
    // Stored at once so that the close() inside fail can free the handle on later errors.
    handle_ = mh;
    // Gapless mode trims the encoder's delay and padding, so frame 0 is the first frame of the
    // actual music. It has to be set before the file is opened.
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
    // Everything arrives as 16-bit integers, at the file's own rate and channel count.
    mpg123_format_none(mh);
    const long* rates = nullptr;
    size_t nrates = 0;
    mpg123_rates(&rates, &nrates);
    for (size_t i = 0; i < nrates; ++i) mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(mh, path.c_str()) != MPG123_OK) return fail("mpg123 could not open " + path);
    long rate = 0;
    int ch = 0, enc = 0;
    // Asking for the format makes mpg123 parse up to the first audio frame, so data that is not
    // MP3 is turned down here and not at the first read.
    if (mpg123_getformat(mh, &rate, &ch, &enc) != MPG123_OK || rate <= 0 || ch < 1 || ch > 2)
        return fail("not MP3 data: " + path);
    rate_ = int(rate);
    channels_ = ch;
    return true;
}

// Harmless to repeat. Rate, channels, file size and error text survive, which lets fail call it
// after storing the reason.
void Mp3Decoder::close() {
    if (handle_) {
        auto* mh = static_cast<mpg123_handle*>(handle_);
        mpg123_close(mh);
        mpg123_delete(mh);
        handle_ = nullptr;
    }
}

size_t Mp3Decoder::read(uint8_t* out, size_t bytes) {
    if (!handle_ || failed_) return 0;
    auto* mh = static_cast<mpg123_handle*>(handle_);
    const size_t frameBytes = size_t(channels_) * 2;
    // Rounds the request down to whole frames: 1002 bytes of stereo become 1000.
    bytes -= bytes % frameBytes;
    size_t got = 0;
    while (got < bytes) {
        size_t done = 0;
        int r = mpg123_read(mh, out + got, bytes - got, &done);
        // Added before the status is looked at, since a call can deliver bytes along with a status
        // other than MPG123_OK.
        got += done;
        if (r == MPG123_DONE) break;
        if (r == MPG123_NEW_FORMAT) {
            long rate = 0;
            int ch = 0, enc = 0;
            mpg123_getformat(mh, &rate, &ch, &enc);
            // mpg123 also announces a format when nothing differs from what open saw; then reading
            // just goes on. A real change stops it, as the caller's layout would no longer fit.
            if (rate != rate_ || ch != channels_) {
                error_ = "MP3 stream changes its format";
                failed_ = true;
                break;
            }
            continue;
        }
        if (r != MPG123_OK) {
            error_ = std::string("MP3 decode error: ") + mpg123_strerror(mh);
            failed_ = true;
            break;
        }
        // A reader that keeps answering with nothing would spin forever on hostile input.
        if (done == 0 && ++quietReads_ > 1000) {
            error_ = "MP3 stream gives no data";
            failed_ = true;
            break;
        }
        // The counter is a member, so empty answers add up across read calls until data arrives;
        // the 1001st in a row gives up.
        if (done) quietReads_ = 0;
    }
    // mpg123 delivers samples in native byte order, so big-endian machines swap each pair to keep
    // the output little-endian.
    if constexpr (std::endian::native == std::endian::big)
        for (size_t i = 0; i + 1 < got; i += 2) std::swap(out[i], out[i + 1]);
    return got - got % frameBytes;
}

int64_t Mp3Decoder::position() const {
    // A closed decoder reports the file as fully read, or 0 if none was ever opened.
    if (!handle_) return fileBytes_;
    off_t p = mpg123_tell_stream(static_cast<mpg123_handle*>(handle_));
    return p < 0 ? 0 : int64_t(p);
}

int64_t Mp3Decoder::lengthFrames() const {
    if (!handle_) return -1;
    off_t n = mpg123_length(static_cast<mpg123_handle*>(handle_));
    return n < 0 ? -1 : int64_t(n);
}

void Mp3Decoder::scan() {
    if (handle_) mpg123_scan(static_cast<mpg123_handle*>(handle_));
}

bool Mp3Decoder::seekFrame(int64_t frame) {
    if (!handle_) return false;
    frame = std::max<int64_t>(0, frame);
    // Right after a seek, Layer III frames whose bit reservoir lies before the
    // seek point decode to garbage for up to a frame or so. Landing a few frames
    // early and decoding up to the target gives the same samples as playing through.
    const int64_t preroll = std::min<int64_t>(frame, 4 * 1152);
    // For frame 10000 the preroll is 4608, so mpg123 goes to 5392 and 4608 frames are decoded and
    // dropped. For frame 1000 the preroll is 1000 and decoding starts at 0.
    off_t r = mpg123_seek(static_cast<mpg123_handle*>(handle_), off_t(frame - preroll), SEEK_SET);
    if (r < 0) return false;
    // Must come before the read below, which returns 0 at once while failed_ is set.
    failed_ = false;
    quietReads_ = 0;
    std::vector<uint8_t> skip(size_t(preroll) * size_t(channels_) * 2);
    // If the stream ends or breaks before the target is reached, fewer bytes come back and the
    // seek reports failure.
    return read(skip.data(), skip.size()) == skip.size() || preroll == 0;
}

}  // namespace zt::platform

// Decode speed of song files as a multiple of real time ("x_realtime"): 30 s of
// stereo 44.1 kHz music-like sound, encoded here (Vorbis with our encoder, MP3
// with libsndfile's LAME writer), decoded whole and, for MP3, by byte reads
// the way the game's own streaming does.
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <vector>

#include "platform/audio/audio_loader.h"
#include "platform/audio/decoders.h"
#include "platform/audio/ogg_encoder.h"

using namespace zt::platform;

namespace {

constexpr int kRate = 44100;
constexpr double kSeconds = 30;

// Interleaved stereo, left then right: 30 s at 44100 Hz is 1,323,000 frames, so 2,646,000 floats.
// The noise starts from a fixed seed, so each run encodes the same signal.
std::vector<float> music() {
    const int frames = int(kSeconds * kRate);
    std::vector<float> d(static_cast<size_t>(frames) * 2);
    uint32_t x = 99;
    const double chord[] = {220, 277.18, 329.63, 440};
    for (int i = 0; i < frames; ++i) {
        double t = double(i) / kRate, s = 0;
        // The sin(t) factor bends each chord note slowly, so the tones are not perfectly steady.
        for (double f : chord) s += std::sin(2 * std::numbers::pi * f * t * (1 + 0.001 * std::sin(t)));
        // Unsigned overflow wraps by definition, which this generator relies on. Dropping the low
        // 8 bits below leaves 24, scaled to -0.5 up to just under 0.5.
        x = x * 1664525u + 1013904223u;
        // A noise burst restarts every half second and fades to about e^-10 before the next.
        double beat = std::exp(-std::fmod(t, 0.5) * 20) * (double(x >> 8) / double(1 << 24) - 0.5);
        // Four sines at 0.15 reach at most 0.6 and the burst adds at most 0.2, so the peak stays
        // within 0.8 and cannot clip.
        d[size_t(2 * i)] = float(0.15 * s + 0.4 * beat);
        d[size_t(2 * i + 1)] = float(0.15 * s - 0.3 * beat);
    }
    return d;
}

struct Files {
    std::filesystem::path dir;
    std::string ogg, mp3;
    Files() {
        // The process id keeps benchmarks running at the same time out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("zt_bench_decode_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        auto d = music();
        ogg = (dir / "song.ogg").string();
        mp3 = (dir / "song.mp3").string();
        std::string bytes = encodeOggVorbis(d.data(), int64_t(d.size() / 2), 2, kRate, 0.5f);
        if (FILE* f = std::fopen(ogg.c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        SF_INFO info{};
        info.samplerate = kRate;
        info.channels = 2;
        info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
        if (SNDFILE* f = sf_open(mp3.c_str(), SFM_WRITE, &info)) {
            sf_writef_float(f, d.data(), sf_count_t(d.size() / 2));
            sf_close(f);
        }
    }
    ~Files() {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    static Files& get() {
        // Built on the first call and shared by later ones; the folder goes when the static is
        // destroyed at normal exit.
        static Files f;
        return f;
    }
};

void wholeDecode(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        auto r = loadAudioClip(path);
        if (!r) {
            state.SkipWithError(r.message.c_str());
            return;
        }
        benchmark::DoNotOptimize(r.clip->samples());
    }
    // The counter is multiplied by the iterations and divided by the time: 30 s decoded in 0.1 s
    // gives 300.
    state.counters["x_realtime"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

// The path is fetched before the timed loop, so encoding the files is not counted.
void BM_DecodeVorbisWhole(benchmark::State& state) { wholeDecode(state, Files::get().ogg); }
void BM_DecodeMp3Whole(benchmark::State& state) { wholeDecode(state, Files::get().mp3); }

// 16-bit PCM in 4096-byte reads, as the game's whole-file MP3 decode asks for it.
void BM_DecodeMp3Bytes(benchmark::State& state) {
    std::vector<uint8_t> buf(4096);
    for (auto _ : state) {
        // A new decoder per iteration starts from the beginning, so opening the file is timed too.
        Mp3Decoder d;
        if (!d.open(Files::get().mp3)) {
            state.SkipWithError("mp3 fixture did not open");
            return;
        }
        // The loop stops at the first short read, whose bytes are still in n and are added
        // afterwards.
        size_t total = 0, n;
        while ((n = d.read(buf.data(), buf.size())) == buf.size()) total += n;
        benchmark::DoNotOptimize(total + n);
    }
    state.counters["x_realtime"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_DecodeVorbisWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeMp3Whole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeMp3Bytes)->Unit(benchmark::kMillisecond);

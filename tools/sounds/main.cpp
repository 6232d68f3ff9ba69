// Writes every built-in sound into a folder (default: the source tree's assets/Audio).
//
//   zt_sounds [folder]
//
// Short sounds are 16-bit mono WAV, so their onsets stay sample-exact; long ones
// are Ogg Vorbis through our own encoder, to keep the repository small.
#include <cstdio>
#include <functional>
#include <string>

#include "platform/audio/builtin_sounds.h"
#include "platform/audio/ogg_encoder.h"
#include "platform/audio/wav_writer.h"
#include "platform/core/paths.h"
#include "zt_build_paths.h"

using namespace zt::platform;

int main(int argc, char** argv) {
    std::string dir = argc > 1 ? argv[1] : std::string(ZT_ASSET_DIR) + "/Audio";
    if (!makeDirs(dir)) {
        std::fprintf(stderr, "cannot create %s\n", dir.c_str());
        return 1;
    }
    const int rate = 44100;
    int failures = 0;
    for (const BuiltinSound& s : builtinSounds()) {
        std::vector<float> pcm = synthesizeBuiltinSound(s.name, rate);
        std::string path = dir + "/" + s.name + (s.ogg ? ".ogg" : ".wav");
        std::string error;
        bool ok;
        size_t bytes;
        if (s.ogg) {
            // A serial fixed by the name keeps the file identical run after run.
            int64_t serial = int64_t(std::hash<std::string>{}(s.name) & 0x7fffffff);
            std::string ogg = encodeOggVorbis(pcm.data(), int64_t(pcm.size()), 1, rate, 0.4f, {{"TITLE", s.name}},
                                              &error, serial);
            bytes = ogg.size();
            ok = !ogg.empty() && writeFileAtomic(path, ogg, &error);
        } else {
            std::string wav = encodeWav(pcm.data(), int64_t(pcm.size()), 1, rate);
            bytes = wav.size();
            ok = writeFileAtomic(path, wav, &error);
        }
        if (!ok) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
            ++failures;
            continue;
        }
        std::printf("%-24s %6.3f s %7zu bytes\n", (s.name + (s.ogg ? ".ogg" : ".wav")).c_str(),
                    double(pcm.size()) / rate, bytes);
    }
    return failures ? 1 : 0;
}

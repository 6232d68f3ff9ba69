// Makes small test videos with FFmpeg's own encoder (mpeg4), so the player's
// tests know exactly which frame holds which picture.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace videotest {

struct Rgb {
    int r, g, b;
};

struct VideoRecipe {
    int width = 32, height = 32;
    int frames = 10;
    int fps = 10;
    int gop = 12;       // frames between key frames
    int bFrames = 0;    // reordered frames: decode order differs from display order
    // Fills one frame, top row first, RGBA; by default frame i is solid frameColour(i).
    std::function<void(int frame, std::vector<uint8_t>& rgba)> paint;
};

// A colour per frame, far enough apart to tell frames from each other after encoding.
Rgb frameColour(int i);
// The frame index whose colour is nearest, or -1 when none is within `tolerance`.
int whichFrame(Rgb c, int frames, int tolerance = 12);

// Writes the video to `path` (the container follows the extension). Empty on
// success, else what failed.
std::string writeVideo(const std::string& path, const VideoRecipe& recipe);

}  // namespace videotest

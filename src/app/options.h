// The command line: zentorra [options] [LEVEL_FILE]
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace zt::app {

struct Options {
    bool headless = false;
    long frames = -1;             // quit after this many frames; -1 runs until quit
    double fixedStep = 0;         // seconds per frame (audio clock included); 0 = real time
    std::string scene;            // start in this scene
    double speedTrial = 0;        // play the scene's level as a speed trial at this multiplier; 0 = not
    std::string screenshot;       // write the last frame here (PNG)
    std::string audioOut;         // write what the null audio device mixed here (WAV)
    std::string frameTimes;       // write each frame's wall time here, in milliseconds, one a line
    std::string levelFile;
    bool edit = false;                    // open the level editor
    std::optional<std::string> editFile;  // on this file (a new level when it does not exist yet)
    bool autoplay = false;
    bool metronome = false;       // click on every beat of a level's song
    bool benchmark = false;       // the next level runs the resolution benchmark
    std::string presses;                 // a file of press times (audio-clock seconds from the song's zero)
    std::optional<double> pressOffsetMs;  // press this long after each floor's exact time
    std::string input;                   // a script of timed keys, clicks, text and dialog answers
    int width = 1280, height = 720;
    std::vector<std::pair<std::string, std::string>> extra;  // --key value pairs for test scenes
    bool help = false;
};

// Parses argv; on a bad command line returns nothing and fills `error`.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
std::string usage();

}  // namespace zt::app

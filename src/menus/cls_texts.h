// What the custom level select's portal reads out: the statistics line, the
// world-size caption, names from level files made safe for rich text, and the
// media links of a level with their icons and the addresses they may open.
#pragma once
#include <string>
#include <vector>

namespace zt::ClsTexts {

struct Stats {
    float completion = 0, accuracy = 0, speedTrial = 0;
    int attempts = 0;
    int fewestCheckpoints = -1;  // -1: never finished
};
// The statistics text (translated, numbers in white).
std::string StatsText(const Stats& s);

// "Single level", or the world's level count with the lines after the first
// at half of `fontSize`.
std::string WorldNameText(int levelCount, int fontSize);

// A name from a level file shown in rich text: every tag is removed (also
// ones that removing others would form), so the file cannot restyle the
// interface around it.
std::string Plain(const std::string& fromLevelFile);

struct MediaLink {
    std::string link;  // as written in the level, without spaces
    std::string icon;  // "youtube", "spotify", "bandcamp", "twitter", "soundcloud", "link_white"
};
// The level's comma-separated artist links that get a button.
std::vector<MediaLink> MediaLinks(const std::string& artistLinks);

// The address a media button opens: "https://" in front unless the link has
// a scheme or starts with "www."; empty when it is not an http, https or
// mailto address (and then nothing is opened).
std::string OpenableAddress(const std::string& link);

// Opens a link through the desktop, logging what it does; false (with a log
// line) for anything but http, https and mailto.
bool OpenLink(const std::string& link);

}  // namespace zt::ClsTexts

/*
 * Turns level data into the strings the portal shows and decides which links may be opened. The
 * text builders fetch a translated template and replace its bracketed marks with values. Links
 * take two separate steps: MediaLinks splits a level's list and picks an icon for each, without
 * judging the address, while OpenLink passes a link through OpenableAddress before the desktop
 * sees it. No state is kept between calls, so the functions can be used in any order.
 */
#include "menus/cls_texts.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "foundation/kv_string.h"
#include "platform/core/log.h"
#include "platform/desktop/opener.h"
#include "platform/text/rich_text.h"
#include "foundation/kv_utils.h"

namespace zt::ClsTexts {

using platform::Log;

namespace {

std::string format(const char* f, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, f, v);
    return buf;
}

std::string white(const std::string& s) { return "<color=white>" + s + "</color>"; }

// Always returns at least one part, so callers may use front() unchecked. Empty parts are kept:
// "a,,b" gives "a", "" and "b".
std::vector<std::string> split(const std::string& s, char at) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t p = s.find(at); p != std::string::npos; p = s.find(at, from)) {
        parts.push_back(s.substr(from, p - from));
        from = p + 1;
    }
    parts.push_back(s.substr(from));
    return parts;
}

std::string lower(std::string s) {
    // The cast matters: tolower is undefined for negative values, which a plain char can hold for
    // bytes above 127.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The scheme of "scheme:rest" (letters, digits, + - . after a first letter), or empty.
std::string schemeOf(const std::string& s) {
    size_t i = 0;
    if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return {};
    while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '+' || s[i] == '-' || s[i] == '.'))
        ++i;
    return (i < s.size() && s[i] == ':') ? lower(s.substr(0, i)) : std::string();
}

}  // namespace

std::string StatsText(const Stats& s) {
    std::string t = KvString::Get(s.completion >= 1 ? "cls.worldStatsComplete" : "cls.worldStatsIncomplete");
    // Rounded down, so 0.996 reads 99% and 100% is not shown before the world is complete.
    // Accuracy below is rounded to one decimal instead.
    t = KvUtils::ReplaceAll(t, "[pctCompleted]", white(format("%.0f", std::floor(double(s.completion) * 100)) + "%"));
    t = KvUtils::ReplaceAll(t, "[pctAccuracy]", white(format("%.1f", double(s.accuracy) * 100) + "%"));
    t = KvUtils::ReplaceAll(t, "[speedTrial]",
                   white(KvUtils::ReplaceAll(KvString::Get("levelSelect.multiplier"), "[multiplier]",
                                    format("%.1f", double(s.speedTrial)))));
    t = KvUtils::ReplaceAll(t, "[attempts]", white(std::to_string(s.attempts)));
    // A negative count leaves the line out, zero uses a phrase of its own, and a higher count is
    // shown as a number.
    if (s.fewestCheckpoints >= 0) {
        const std::string n =
            s.fewestCheckpoints == 0 ? KvString::Get("cls.noCheckpointsUsed") : std::to_string(s.fewestCheckpoints);
        t += "\n" + KvUtils::ReplaceAll(KvString::Get("cls.lowestCheckpointsUsed"), "[checkpoints]", white(n));
    }
    return t;
}

std::string WorldNameText(int levelCount, int fontSize) {
    if (levelCount < 2) return KvString::Get("cls.singleLevel");
    std::string t = KvUtils::ReplaceAll(KvString::Get("cls.worldCount"), "[levelCount]", std::to_string(levelCount));
    // The size is rounded to a whole number: a fontSize of 25 gives 12.5 and so 13.
    const std::string small = "<size=" + std::to_string(int(std::lround(fontSize * 0.5))) + ">";
    return KvUtils::ReplaceAll(t, "\n", "\n" + small) + "</size>";
}

std::string Plain(const std::string& fromLevelFile) {
    std::string s = fromLevelFile;
    // Removing "<b>" from "<<b>b>" leaves a new "<b>": strip until nothing changes.
    for (int i = 0; i < 64; ++i) {
        // Ends as soon as a pass changes nothing; the bound of 64 passes limits the work a deeply
        // nested name can cause.
        std::string next = platform::stripRichTags(s);
        if (next == s) break;
        s = std::move(next);
    }
    return s;
}

std::vector<MediaLink> MediaLinks(const std::string& artistLinks) {
    std::vector<MediaLink> out;
    if (artistLinks.empty()) return out;
    std::string all;
    for (char c : artistLinks)
        if (c != ' ') all += c;
    for (const std::string& link : split(all, ',')) {
        // The prefixes are dropped from a copy used to find the icon; the link stored in the
        // result keeps them.
        std::string bare = KvUtils::ReplaceAll(KvUtils::ReplaceAll(KvUtils::ReplaceAll(link, "https://", ""), "http://", ""), "www.", "");
        const std::vector<std::string> parts = split(bare, '.');
        // An entry without a dot is no address and gets no button. This also drops the empty
        // entries left by doubled or trailing commas.
        if (parts.size() < 2) {
            Log::info("linkParts is smaller than 2! first part is " + parts.front());
            continue;
        }
        const std::string& first = parts[0];
        std::string icon = "link_white";
        if (first == "youtube" || first == "youtu")
            icon = "youtube";
        else if (first == "spotify" || first == "bandcamp" || first == "twitter" || first == "soundcloud")
            icon = first;
        // Here the service is the second part, as in "open.spotify.com" or "name.bandcamp.com",
        // and it overrides the icon found from the first.
        if (parts[1] == "bandcamp" || parts[1] == "spotify") icon = parts[1];
        out.push_back({link, icon});
    }
    return out;
}

std::string OpenableAddress(const std::string& link) {
    if (link.empty()) return {};
    // Spaces, control characters and DEL refuse the whole link. Reading bytes as unsigned lets
    // UTF-8 letters through, which as negative chars would count as below a space.
    for (unsigned char c : link)
        if (c <= ' ' || c == 0x7f) return {};
    std::string address = schemeOf(link).empty() ? "https://" + link : link;
    // The scheme is read again from the finished address, so "a.com/x" passes as https while
    // "file:/x" is refused. Letter case does not matter, because schemeOf returns lower case.
    const std::string scheme = schemeOf(address);
    if (scheme != "http" && scheme != "https" && scheme != "mailto") return {};
    return address;
}

bool OpenLink(const std::string& link) {
    const std::string address = OpenableAddress(link);
    if (address.empty()) {
        Log::warning("Refused to open \"" + link + "\": only http, https and mailto addresses are opened");
        return false;
    }
    Log::info("Attempting to open URL: " + address);
    if (auto r = platform::desktop::openUrl(address); !r) {
        Log::warning("Could not open " + address + ": " + r.error);
        return false;
    }
    return true;
}

}  // namespace zt::ClsTexts

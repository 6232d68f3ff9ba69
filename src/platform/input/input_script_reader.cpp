/*
 * Parses the text of an input script into records sorted by time. The text is cut into trimmed
 * lines; for each, the time and the verb are split off the front and the verb decides how the
 * remaining words are read. A line that cannot be read yields a reason, to which the script's
 * name, the line number and the line itself are added, and reading stops there. The caller's list
 * is replaced only after every line has parsed, so a failed read leaves it as it was.
 */
#include "platform/input/input_script_reader.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/core/paths.h"

namespace zt::platform {

namespace {

// Accepts s only if strtod uses all of it, so "1.5x" fails. errno is cleared first because strtod
// sets it on a range error such as 1e999 but never resets it. The isfinite test refuses "inf" and
// "nan", which strtod itself accepts. On failure `out` is left alone.
bool number(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    if (errno || *end || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Stripping '\r' lets files with Windows line ends read the same as others.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Splits off the first word; `rest` is what follows it, trimmed.
std::string firstWord(const std::string& s, std::string& rest) {
    // Expects s without leading blanks, which would give an empty word. "key Left Ctrl" splits
    // into "key" and "Left Ctrl". s and rest must be different strings, since rest is written
    // before the result is taken from s.
    size_t e = s.find_first_of(" \t");
    if (e == std::string::npos) {
        rest.clear();
        return s;
    }
    rest = trim(s.substr(e));
    return s.substr(0, e);
}

// A double-quoted string taking up all of `s`.
bool quoted(const std::string& s, std::string& out, std::string& why) {
    // The length test matters for a single '"', which is both the first and the last character.
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') {
        why = "needs its text in double quotes";
        return false;
    }
    out.clear();
    for (size_t i = 1; i + 1 < s.size(); ++i) {
        char c = s[i];
        if (c == '"') {
            why = "has a '\"' inside its text that is not written \\\"";
            return false;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        // In "a\" the backslash stands right before the closing quote, so there is no character
        // left for it to escape.
        if (i + 2 >= s.size()) {
            why = "ends its text with a lone '\\'";
            return false;
        }
        char n = s[++i];
        switch (n) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            default: why = std::string("has an unknown escape '\\") + n + "'"; return false;
        }
    }
    return true;
}

bool parseLine(const std::string& line, ScriptedInput& ev, std::string& why) {
    std::string rest;
    std::string timeWord = firstWord(line, rest);
    if (!number(timeWord, ev.time) || ev.time < 0) {
        why = "starts with '" + timeWord + "', not a time in seconds (0 or more)";
        return false;
    }
    std::string args;
    std::string verb = firstWord(rest, args);
    using K = ScriptedInput::Kind;
    if (verb == "key" || verb == "down" || verb == "up") {
        ev.kind = verb == "key" ? K::Key : verb == "down" ? K::Down : K::Up;
        if (args.empty()) {
            why = "names no key";
            return false;
        }
        // All of args is the name, so names with spaces work.
        SDL_Keycode k = SDL_GetKeyFromName(args.c_str());
        if (k == SDLK_UNKNOWN) {
            why = "names no key SDL knows: '" + args + "'";
            return false;
        }
        ev.keycode = int(k);
        return true;
    }
    if (verb == "click" || verb == "press" || verb == "move" || verb == "release") {
        ev.kind = verb == "click" ? K::Click : verb == "press" ? K::Press : verb == "move" ? K::Move : K::Release;
        std::string ys;
        // ys takes everything after the first word, so for "1 2 3" it is "2 3", which number()
        // refuses; extra words are therefore an error.
        std::string xs = firstWord(args, ys);
        double x = 0, y = 0;
        if (!number(xs, x) || !number(ys, y) || x < 0 || y < 0) {
            why = "needs two pixel positions 'X Y' (0 or more), not '" + args + "'";
            return false;
        }
        ev.x = float(x);
        ev.y = float(y);
        return true;
    }
    if (verb == "text") {
        ev.kind = K::Text;
        // An empty pair of quotes is accepted, and playing it delivers no event.
        return quoted(args, ev.text, why);
    }
    if (verb == "wheel") {
        ev.kind = K::Wheel;
        double dy = 0;
        // Negative amounts are allowed, unlike positions; a missing amount fails because number()
        // refuses an empty string.
        if (!number(args, dy)) {
            why = "needs an amount to scroll, not '" + args + "'";
            return false;
        }
        ev.y = float(dy);
        return true;
    }
    if (verb == "answer") {
        ev.kind = K::Answer;
        if (args.empty()) {
            why = "needs a path (\"\" cancels the dialog)";
            return false;
        }
        // Only a quoted path has its escapes replaced; an unquoted one is taken as written,
        // backslashes and inner spaces included.
        if (args.front() == '"') return quoted(args, ev.text, why);
        ev.text = args;
        return true;
    }
    if (verb == "quit") {
        ev.kind = K::Quit;
        if (!args.empty()) {
            why = "takes nothing after 'quit'";
            return false;
        }
        return true;
    }
    why = verb.empty() ? "has a time and nothing to do"
                       : "has an unknown event '" + verb + "' (key, down, up, click, press, move, release, text, wheel, answer, quit)";
    return false;
}

}  // namespace

bool readInputScript(const std::string& text, const std::string& name, std::vector<ScriptedInput>& out,
                     std::string& error) {
    std::vector<ScriptedInput> events;
    size_t start = 0;
    int lineNo = 0;
    // The <= gives the text after the last newline its own turn, so a final line without a newline
    // is still read. start then becomes size + 1 and the loop ends.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        std::string line = trim(text.substr(start, nl - start));
        start = nl + 1;
        ++lineNo;
        // A '#' further along a line does not start a comment; it belongs to the arguments.
        if (line.empty() || line[0] == '#') continue;
        ScriptedInput ev;
        ev.line = lineNo;
        std::string why;
        if (!parseLine(line, ev, why)) {
            error = name + " line " + std::to_string(lineNo) + ": '" + line + "' " + why;
            return false;
        }
        events.push_back(std::move(ev));
    }
    // InputScriptPlayer depends on this order because it stops at the first entry not yet due. A
    // stable sort keeps a "down" ahead of an "up" written after it with the same time.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptedInput& a, const ScriptedInput& b) { return a.time < b.time; });
    out = std::move(events);
    return true;
}

bool loadInputScript(const std::string& path, std::vector<ScriptedInput>& out, std::string& error) {
    std::string text;
    if (!readFile(path, text)) {
        error = "cannot read " + path;
        return false;
    }
    // The path serves as the script's name in error messages.
    return readInputScript(text, path, out, error);
}

}  // namespace zt::platform

/*
 * Checks an address and hands it to xdg-open as one argument, and turns a path into its folder so
 * that the same check and call serve the file browser. A failure comes back as text in
 * OpenOutcome.
 */
#include "platform/desktop/opener.h"

#include <cctype>
#include <filesystem>

#include "platform/desktop/process.h"

namespace zt::platform::desktop {

namespace fs = std::filesystem;

namespace {

// The prefix must be lower case, since only the characters of s are folded.
bool startsWithNoCase(const std::string& s, const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

bool isOpenableAddress(const std::string& a) {
    if (a.empty() || a.size() > 8192) return false;
    for (char c : a) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return false;
    }
    if (a[0] == '/') return true;
    for (const char* scheme : {"http://", "https://", "file://"})
        if (startsWithNoCase(a, scheme)) return a.size() > std::char_traits<char>::length(scheme);
    if (startsWithNoCase(a, "mailto:")) return a.size() > 7;
    return false;
}

OpenOutcome openUrl(const std::string& address) {
    OpenOutcome o;
    if (!isOpenableAddress(address)) {
        o.error = "refused to open \"" + address + "\": only http(s), mailto and file addresses are opened";
        return o;
    }
    if (findProgram("xdg-open").empty()) {
        o.error = "no opener available: xdg-open is not installed";
        return o;
    }
    // A true result means only that xdg-open started; its exit code is not reported.
    o.ok = startDetached({"xdg-open", address}, &o.error);
    return o;
}

OpenOutcome revealInFileBrowser(const std::string& path) {
    OpenOutcome o;
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    if (ec || !fs::exists(p, ec)) {
        o.error = "cannot show \"" + path + "\": it does not exist";
        return o;
    }
    // For the file "/a/b.txt" this opens "/a".
    if (!fs::is_directory(p, ec)) p = p.parent_path();
    return openUrl(p.lexically_normal().string());
}

}  // namespace zt::platform::desktop

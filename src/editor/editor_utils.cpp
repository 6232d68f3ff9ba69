/*
 * Brings files the user picks into the level's folder, and answers small questions about
 * extensions, key names, colours and sounds. The selectors for audio, images and video only add
 * their filter and pass on to ShowFileSelector, which asks through FileChoice, cleans the answer
 * with PathFromDialogEntry and hands it to BringIntoFolder. Callers get back a bare file name
 * relative to the level's folder, or nullopt. The audio functions decide by that name: with a
 * known audio extension it is a file beside the level, otherwise a clip of the game. The level's
 * path is read from QorBase at each call.
 */
#include "editor/editor_utils.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "foundation/file_choice.h"
#include "foundation/audio_manager.h"
#include "foundation/gcs.h"
#include "foundation/kv_string.h"
#include "foundation/persistence.h"
#include "foundation/qor_base.h"
#include "platform/core/log.h"
#include "platform/desktop/file_dialog.h"
#include "platform/desktop/opener.h"
#include "platform/input/input.h"

namespace zt::editor {

namespace fs = std::filesystem;
using namespace zt::platform;

namespace {

// Goes through unsigned char because tolower is undefined for negative values, which bytes above
// 127 become where char is signed.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The value of one hex digit in either case, or -1 for any other character, so callers test for
// less than zero.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

void KvEditorUtils::ShowFileSelectorForAudio(const std::string& title, long maximumSize, Picked done) {
    ShowFileSelector(title, KvString::Get("editor.dialog.audioFileFormat"), GCS::SupportedAudioFiles, maximumSize,
                     std::move(done));
}

void KvEditorUtils::ShowFileSelectorForImage(const std::string& title, long maximumSize, Picked done) {
    ShowFileSelector(title, KvString::Get("editor.dialog.imageFileFormat"), GCS::SupportedImageFiles, maximumSize,
                     std::move(done));
}

void KvEditorUtils::ShowFileSelectorForVideo(const std::string& title, long maximumSize, Picked done) {
    ShowFileSelector(title, KvString::Get("editor.dialog.videoFileFormat"), GCS::SupportedVideoFiles, maximumSize,
                     std::move(done));
}

// Answers through done: the file's name on success, nullopt when nothing was picked, when the file
// could not be brought in, or when the level has no file yet. In that last case done runs before
// this function returns; otherwise it runs when the choice is answered.
void KvEditorUtils::ShowFileSelector(const std::string& title, const std::string& extensionDescription,
                                     const std::vector<std::string>& extensions, long maximumSize, Picked done) {
    // A level without a file has no folder to bring the file into.
    if (QorBase::levelPath().empty()) {
        if (done) done(std::nullopt);
        return;
    }
    FilePickRequest req;
    req.title = title;
    req.startFolder = Persistence::GetLastUsedFolder();
    req.filters.push_back({extensionDescription, extensions});
    // The level's folder as it is now: the answer may come frames later.
    const std::string levelFolder = GetCurrentLevelFolderPath();
    // The callback owns done and copies of the folder and limit, since this function's own
    // variables may be gone by then. A failure is logged here, because the caller sees the same
    // nullopt as for a cancelled choice.
    FileChoice::Ask(req, [done = std::move(done), levelFolder, maximumSize](const std::string& path) {
        std::optional<std::string> name;
        if (!path.empty()) {
            std::string error;
            name = BringIntoFolder(PathFromDialogEntry(path), levelFolder, maximumSize, &error);
            if (!name) Log::error(error);
        }
        if (done) done(name);
    });
}

// Makes the picked file available in levelFolder and returns its bare name: "/home/x/a.png"
// becomes "a.png". A negative maximumSize means no limit. On failure it returns nullopt and fills
// error if one was given.
std::optional<std::string> KvEditorUtils::BringIntoFolder(const std::string& pickedPath,
                                                          const std::string& levelFolder, long maximumSize,
                                                          std::string* error) {
    const fs::path picked(pickedPath);
    const std::string name = picked.filename().string();
    // A path ending in a separator, such as "/music/", has no file name.
    if (name.empty()) {
        if (error) *error = "\"" + pickedPath + "\" names no file";
        return std::nullopt;
    }
    const fs::path target = fs::path(levelFolder) / name;
    std::error_code ec;
    // A file already in the folder, or another one there with the same name, is used as it is:
    // nothing is copied, contents are not compared and the size limit is not applied.
    if (picked.parent_path().string() == levelFolder || fs::exists(target, ec)) return name;
    if (maximumSize >= 0) {
        const auto size = fs::file_size(picked, ec);
        // The limit itself is already too much: with 1000, a file of 999 bytes passes and one of
        // 1000 does not. A size that cannot be read is refused as well.
        if (ec || size >= uintmax_t(maximumSize)) {
            if (error) *error = "\"" + pickedPath + "\" is larger than " + std::to_string(maximumSize) + " bytes";
            return std::nullopt;
        }
    }
    // Copied under a temporary name and linked into place: a copy cut short
    // never leaves a part file under the real name, and the link fails rather
    // than replace a file of that name that appeared meanwhile.
    const fs::path part = fs::path(levelFolder) / ("." + name + ".part");
    // Overwriting clears away a part file left by an earlier copy that was cut short. The part
    // lies in the level's folder because a hard link cannot cross file systems.
    fs::copy_file(picked, part, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::create_hard_link(part, target, ec);
    std::error_code ignored;
    // Runs after success and failure alike; once linked, the data stays under the real name. The
    // separate error code keeps ec as the copy or link left it for the test below.
    fs::remove(part, ignored);
    // If the link failed because a file of that name has appeared meanwhile, that file is used,
    // just as if it had been there from the start.
    if (ec && !fs::exists(target, ignored)) {
        if (error) *error = "Cannot copy \"" + pickedPath + "\" into the level's folder: " + ec.message();
        return std::nullopt;
    }
    return name;
}

std::string KvEditorUtils::PathFromDialogEntry(const std::string& entry) {
    std::string s = entry;
    for (size_t p; (p = s.find("file:")) != std::string::npos;) s.erase(p, 5);
    // "file:///home/x" leaves "///home/x".
    while (s.size() > 1 && s[0] == '/' && s[1] == '/') s.erase(0, 1);
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // A percent sign without two hex digits after it is kept, so "100%" stays as it is. The
        // result is not decoded again: "%2520" ends as "%20".
        if (s[i] == '%' && i + 2 < s.size() && hexDigit(s[i + 1]) >= 0 && hexDigit(s[i + 2]) >= 0) {
            // Each escape yields one raw byte, so a letter written as several escapes in UTF-8
            // comes together again.
            out += char(hexDigit(s[i + 1]) * 16 + hexDigit(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Compares what follows the last dot, in lower case, so "Take.OGG" is looked up as "ogg". The list
// must therefore hold lower-case entries without the dot.
bool KvEditorUtils::HasExtensionIn(const std::string& name, const std::vector<std::string>& extensions) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string ext = lower(name.substr(dot + 1));
    return std::find(extensions.begin(), extensions.end(), ext) != extensions.end();
}

bool KvEditorUtils::HasAudioFileExtension(const std::string& name) {
    return HasExtensionIn(name, GCS::SupportedAudioFiles);
}

bool KvEditorUtils::HasImageFileExtension(const std::string& name) {
    return HasExtensionIn(name, GCS::SupportedImageFiles);
}

// Empty while the level has no file; the audio functions below test for that.
std::string KvEditorUtils::GetCurrentLevelFolderPath() {
    return fs::path(QorBase::levelPath()).parent_path().string();
}

// The ranges rely on letters, digits, function keys and keypad digits each having consecutive
// codes: F5 is 4 after F1 and gives "f5". For letters the code itself is used as the character.
std::string KvEditorUtils::KeyName(Key key) {
    const int k = int(key);
    if (key >= Key::A && key <= Key::Z) return std::string(1, char(k));
    if (key >= Key::Alpha0 && key <= Key::Alpha9) return std::string(1, char('0' + (k - int(Key::Alpha0))));
    if (key >= Key::F1 && key <= Key::F15) return "f" + std::to_string(k - int(Key::F1) + 1);
    if (key >= Key::Keypad0 && key <= Key::Keypad9) return "keypad" + std::to_string(k - int(Key::Keypad0));
    switch (key) {
        case Key::LeftBracket: return "[";
        case Key::RightBracket: return "]";
        case Key::LeftArrow: return "left";
        case Key::RightArrow: return "right";
        case Key::UpArrow: return "up";
        case Key::DownArrow: return "down";
        case Key::Space: return "space";
        case Key::Tab: return "tab";
        case Key::Return: return "return";
        case Key::Escape: return "escape";
        case Key::Backspace: return "backspace";
        case Key::Delete: return "delete";
        case Key::Home: return "home";
        case Key::End: return "end";
        // Words keep a combination readable: "ctrl-minus" instead of "ctrl--".
        case Key::Minus: return "minus";
        case Key::Equals: return "equals";
        case Key::Comma: return "comma";
        case Key::Period: return "period";
        case Key::Slash: return "slash";
        case Key::BackQuote: return "backquote";
        case Key::KeypadPlus: return "keypadplus";
        case Key::KeypadMinus: return "keypadminus";
        // Other keys with a printable character code show that character; the rest show "key" and
        // their number.
        default: return k > 32 && k < 127 ? std::string(1, char(k)) : "key" + std::to_string(k);
    }
}

// Puts the modifiers in a fixed order before the key, all in lower case: control, shift and S give
// "ctrl-shift-s".
std::string KvEditorUtils::KeyComboToString(bool control, bool shift, Key key) {
    std::string s;
    if (control) s += QorBase::platform == Platform::Mac ? "cmd-" : "ctrl-";
    if (shift) s += "shift-";
    return s + lower(KeyName(key));
}

// Accepts six or eight characters without a leading "#", so "ff8800" passes and "#ff8800" fails on
// its length.
bool KvEditorUtils::IsValidHexColor(const std::string& text) {
    if (text.size() != 6 && text.size() != 8) return false;
    // Blanks at either end are read past, as a number reading does; they still count towards the length.
    size_t b = 0, e = text.size();
    while (b < e && std::isspace((unsigned char)text[b])) ++b;
    while (e > b && std::isspace((unsigned char)text[e - 1])) --e;
    // Text made only of blanks has the right length but no digit.
    if (b == e) return false;
    for (size_t i = b; i < e; ++i)
        if (hexDigit(text[i]) < 0) return false;
    return true;
}

bool KvEditorUtils::IsValidHexColor(const std::string& text, bool hasAlpha) {
    return text.size() == (hasAlpha ? 8u : 6u) && IsValidHexColor(text);
}

// Joins with the path operator, so an absolute part discards everything before it: "a" and "/b"
// give "/b".
std::string KvEditorUtils::CombinePaths(const std::vector<std::string>& parts) {
    fs::path p;
    for (const auto& part : parts) p /= part;
    return p.string();
}

// Tells where a sound would come from without handing it over. A game clip may be loaded in the
// process, while a file is only checked for.
KvAudioLoadType KvEditorUtils::FindClip(const std::string& name) {
    if (HasAudioFileExtension(name)) {
        std::error_code ec;
        // Without the test for an empty folder, the name would be looked for in the program's
        // working directory.
        if (!GetCurrentLevelFolderPath().empty() && fs::exists(fs::path(GetCurrentLevelFolderPath()) / name, ec))
            return KvAudioLoadType::SuccessExternalClipLoaded;
    } else if (AudioManager* a = AudioManager::Instance(); a && a->FindOrLoadAudioClip(name)) {
        return KvAudioLoadType::SuccessInternalClipLoaded;
    }
    Log::warning("KvEditorUtils - Audio not found: " + name);
    return KvAudioLoadType::ErrorFileNotFound;
}

// A coroutine, so it takes the name by value and shares the result: both must last until it
// finishes. The caller reads the outcome from result afterwards; if none is passed, a private one
// keeps the writes valid.
Routine KvEditorUtils::AudioClipFromFilename(std::string name, std::shared_ptr<KvAudioLoadResult> result) {
    if (!result) result = std::make_shared<KvAudioLoadResult>();
    const std::string folder = GetCurrentLevelFolderPath();
    std::error_code ec;
    AudioManager* a = AudioManager::Instance();
    if (HasAudioFileExtension(name) && !folder.empty() && fs::exists(fs::path(folder) / name, ec) && a) {
        // The result is handed on and filled during the wait. Returning right after keeps the
        // not-found outcome at the end from overwriting it.
        co_await a->FindOrLoadAudioClipExternal((fs::path(folder) / name).string(), false, 0, result);
        co_return;
    }
    if (!HasAudioFileExtension(name) && a)
        if (auto clip = a->FindOrLoadAudioClip(name)) {
            *result = KvAudioLoadResult(KvAudioLoadType::SuccessInternalClipLoaded, clip);
            co_return;
        }
    Log::warning("AudioClip doesn't exist: " + name);
    *result = KvAudioLoadResult(KvAudioLoadType::ErrorFileNotFound, nullptr);
}

}  // namespace zt::editor

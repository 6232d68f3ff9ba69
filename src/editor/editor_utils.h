// The editor utilities: file pickers that bring a file into the level's
// folder, extension tests, key combinations and their captions, colour text
// checks, and showing a path in the file browser. The level-file writer
// pieces come from the levels layer's KvEditorUtils, which this extends.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/song_loading.h"
#include "levels/kv_editor_utils.h"
#include "platform/core/routine.h"
#include "platform/input/keycode.h"

namespace zt::editor {

class KvEditorUtils : public zt::KvEditorUtils {
public:
    // File pickers: `done` gets the picked file's name inside the level's
    // folder, or nothing (no level file yet, nothing picked, or the copy
    // failed). With a dialog program or a scripted answer `done` runs before
    // the call returns; the game's own picker answers on a later frame.
    using Picked = std::function<void(std::optional<std::string>)>;
    static void ShowFileSelectorForAudio(const std::string& title, long maximumSize, Picked done);
    static void ShowFileSelectorForImage(const std::string& title, long maximumSize, Picked done);
    static void ShowFileSelectorForVideo(const std::string& title, long maximumSize, Picked done);
    static void ShowFileSelector(const std::string& title, const std::string& extensionDescription,
                                 const std::vector<std::string>& extensions, long maximumSize, Picked done);
    // The picked file brought into `levelFolder`: its name there. A file of
    // that name already in the folder is used as it is, never overwritten.
    static std::optional<std::string> BringIntoFolder(const std::string& pickedPath, const std::string& levelFolder,
                                                      long maximumSize, std::string* error = nullptr);
    // A dialog's answer as a path: "file:" taken out, percent-escapes decoded.
    static std::string PathFromDialogEntry(const std::string& entry);

    static bool HasAudioFileExtension(const std::string& name);
    static bool HasImageFileExtension(const std::string& name);
    static bool HasExtensionIn(const std::string& name, const std::vector<std::string>& extensions);
    static std::string GetCurrentLevelFolderPath();

    static std::string KeyComboToString(bool control, bool shift, platform::Key key);
    // The key's name as captions write it, lower case ("s", "f1", "left", "[").
    static std::string KeyName(platform::Key key);
    static bool IsValidHexColor(const std::string& text);
    static bool IsValidHexColor(const std::string& text, bool hasAlpha);

    static std::string CombinePaths(const std::vector<std::string>& parts);
    // LogPath and RevealInExplorer come from the foundation's KvEditorKeys.

    // A sound a level names: a file in the level's folder, or a built-in clip.
    static KvAudioLoadType FindClip(const std::string& name);
    // Loads that sound; the result is written to `result` when it ends.
    static platform::Routine AudioClipFromFilename(std::string name, std::shared_ptr<KvAudioLoadResult> result);
};

}  // namespace zt::editor

// The editor utilities' key combinations, text test and file-browser reveal,
// kept in the foundation so that every layer's shortcuts (the play
// controller's scene keys, the player's way into the editor, the pause
// menu's log reveal, the editor's own) share one rule. The levels layer's
// KvEditorUtils extends this class.
#pragma once
#include <string>

#include "platform/input/keycode.h"

namespace zt {

class KvEditorKeys {
public:
    static bool IsNullOrEmpty(const std::string* text) { return !text || text->empty(); }
    static bool IsNullOrEmpty(const std::string& text) { return text.empty(); }
    // The command modifier: Command on macOS, Control elsewhere.
    static bool ControlIsPressed();
    // True in the frame `key` goes down while the asked modifiers are held (a
    // modifier not asked is not looked at); never true when neither is asked.
    static bool CheckForKeyCombo(bool control, bool shift, platform::Key key);

    // The game's log file, or empty when it writes none (the log then goes
    // to standard error only).
    static std::string LogPath();
    // Shows the path in the desktop's file browser (the folder that holds a
    // file, a folder itself); an empty path only logs.
    static void RevealInExplorer(const std::string& path);
};

}  // namespace zt

// The editor utilities' key combinations and text test, kept in the
// foundation so that every layer's shortcuts (the play controller's scene
// keys, the player's way into the editor, the editor's own) share one rule.
// The levels layer's KvEditorUtils extends this class.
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
};

}  // namespace zt

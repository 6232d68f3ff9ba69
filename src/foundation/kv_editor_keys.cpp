/*
 * Answers shortcut questions from the platform's live key state, with the command modifier chosen
 * by platform, and passes log path and reveal requests on to the platform layer.
 */
#include "foundation/kv_editor_keys.h"

#include "foundation/qor_base.h"
#include "platform/core/log.h"
#include "platform/desktop/opener.h"
#include "platform/input/input.h"

namespace zt {

using platform::Input;

bool KvEditorKeys::ControlIsPressed() {
    if (QorBase::platform == Platform::Mac) return Input::command();
    return Input::control();
}

bool KvEditorKeys::CheckForKeyCombo(bool control, bool shift, platform::Key key) {
    // Without this test a bare key press would pass both modifier checks below and count as a
    // combination.
    if (!control && !shift) return false;
    if (control && !ControlIsPressed()) return false;
    if (shift && !Input::shift()) return false;
    return Input::getKeyDown(key);
}

std::string KvEditorKeys::LogPath() { return platform::Log::filePath(); }

void KvEditorKeys::RevealInExplorer(const std::string& path) {
    platform::Log::info("Revealing " + path);
    if (path.empty()) return;
    // A failed reveal ends in a warning; the caller gets no result to test.
    if (auto r = platform::desktop::revealInFileBrowser(path); !r)
        platform::Log::warning("Cannot reveal the file: " + r.error);
}

}  // namespace zt

// The one way the game asks the player for a file: the desktop's dialog
// program, an input script's answer, or the platform's own picker, with the
// picker's words taken from the translation table. The editor's files and
// pickers and the custom level select's import go through it.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs/file_picker.h"

namespace zt {

using FilePickRequest = platform::dialogs::FilePickRequest;

class FileChoice {
public:
    // One file: `done` gets its absolute path, or "" when the choice was
    // cancelled or no dialog could be shown.
    static void Ask(FilePickRequest request, std::function<void(const std::string& path)> done);
    // Several files where the dialog program allows it (the own picker takes one).
    static void AskMany(FilePickRequest request, std::function<void(const std::vector<std::string>& paths)> done);
    // The game's own picker is open: the scene under it leaves the keys alone.
    static bool IsOpen() { return platform::dialogs::FilePicker::IsOpen(); }
    // The frame's input closed a dialog or the picker: not for the scene either.
    static bool JustClosed();
    static platform::dialogs::PickerWords Words();
};

}  // namespace zt

// Native file dialogs through zenity or kdialog, when one of them is
// installed (the game never installs them). Both run as child programs from
// an argument list, so no text of the request ever reaches a shell.
//
// ZENTORRA_FILE_DIALOG picks the program ("zenity", "kdialog") or switches
// dialogs off ("none"); by default zenity is tried first, then kdialog.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zt::platform::desktop {

struct FileFilter {
    std::string name;                     // shown to the user
    std::vector<std::string> extensions;  // without the point: "qorvan", "zip"
};

struct OpenFileRequest {
    std::string title;
    std::string startFolder;  // empty or missing: the home folder
    std::vector<FileFilter> filters;
    bool multiple = false;
};

struct SaveFileRequest {
    std::string title;
    std::string startFolder;
    std::string defaultName;  // "level"
    // Without the point. Filters the dialog and is appended to a chosen name
    // that has no extension.
    std::string extension;
    std::string filterName;
};

enum class DialogStatus { Chosen, Cancelled, NoDialog, Failed };

struct DialogResult {
    DialogStatus status = DialogStatus::NoDialog;
    std::vector<std::string> paths;  // Chosen: one or more absolute paths
    std::string message;             // NoDialog and Failed: what happened
    std::string path() const { return paths.empty() ? std::string() : paths.front(); }
    explicit operator bool() const { return status == DialogStatus::Chosen; }
};

DialogResult openFile(const OpenFileRequest& request);
DialogResult saveFile(const SaveFileRequest& request);

// Scripted answers (an input script's "answer" lines): the next dialog of
// either kind returns the oldest queued answer at once, without running a
// program; an empty path answers "Cancelled".
void queueAnswer(const std::string& path);
void clearAnswers();
bool hasScriptedAnswer();

// The dialog program that would run ("zenity", "kdialog"), or empty.
std::string dialogProgram();

// The frame (Time::frameCount) in which a dialog last closed, -1 before the
// first; the editor ignores input in that frame.
int64_t lastDialogFrame();
// A dialog of the game's own closed in this frame (it keeps the same rule).
void noteDialogClosed();

}  // namespace zt::platform::desktop

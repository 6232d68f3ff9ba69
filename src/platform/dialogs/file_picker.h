// Choosing a file: the desktop's dialog program when there is one (or an
// input script's answer), else the game's own picker: a window of the
// folder's subfolders and files, a path field to type into, Up, and Open or
// Save, worked by mouse, wheel and keys. Either way the answer comes to a
// callback, at once for a dialog program, on a later frame for the picker.
// The picker's words come with the request (the game's translation table is
// above this layer: the foundation's FileChoice fills them).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/desktop/file_dialog.h"

namespace zt::platform::ui {
class Button;
class Image;
class InputField;
class Text;
}  // namespace zt::platform::ui

namespace zt::platform::dialogs {

// What the picker says; "[path]" in the messages stands for the path.
struct PickerWords {
    std::string up, cancel, open, save;
    std::string emptyFolder, unreadableFolder, noSuchFile, noSuchFolder;
};

struct FilePickRequest {
    std::string title;
    bool save = false;
    std::string startFolder;
    // Open: the files offered (folders always show); none offers every file.
    std::vector<desktop::FileFilter> filters;
    // Open: a dialog program may return several files (the picker takes one).
    bool multiple = false;
    // Save: the name first offered and the extension (without the point) a
    // name without one gets.
    std::string defaultName;
    std::string extension;
    PickerWords words;
};

class FilePicker : public Component {
public:
    // The chosen absolute paths; none when the choice was cancelled or no
    // dialog could be shown.
    using Done = std::function<void(const std::vector<std::string>& paths)>;

    static void Ask(const FilePickRequest& request, Done done);
    static FilePicker* instance() { return current_.get(); }
    static bool IsOpen() { return current_.alive(); }

    static constexpr int kRows = 11;
    static constexpr int kSortingOrder = 1700;  // over the game's interfaces and their popups

    struct Entry {
        std::string name;
        bool folder = false;
    };
    // The current folder and what it shows: folders first, then the files the
    // request offers, each group by name, hidden ones left out.
    const std::string& folder() const { return folder_; }
    const std::vector<Entry>& entries() const { return entries_; }
    int selected() const { return selected_; }
    std::string typedPath() const;

    // What the controls do (also reachable from tests).
    void Navigate(const std::string& folder);
    void Up();
    void ClickRow(int row);
    void Move(int by);
    void Submit();
    void Cancel();

    void update() override;
    void onDestroy() override;

private:
    void build();
    void refill();
    void say(const std::string& message);
    void finish(const std::string& path);
    // The typed text as an absolute path: relative to the current folder, "~" for home.
    std::string resolve(const std::string& typed) const;
    bool offered(const std::string& fileName) const;
    void choose(int index);

    static inline Handle<FilePicker> current_;
    FilePickRequest request_;
    Done done_;
    std::string folder_;
    std::vector<Entry> entries_;
    int selected_ = -1;
    int top_ = 0;
    bool finished_ = false;
    Handle<ui::Text> title_, message_;
    Handle<ui::InputField> pathField_;
    Handle<ui::Button> rows_[kRows];
    Handle<ui::Text> rowTexts_[kRows];
    Handle<ui::Image> rowImages_[kRows];
};

}  // namespace zt::platform::dialogs

// Choosing a file for the editor: the desktop's dialog program when there is
// one (or an input script's answer), else the game's own picker: a window of
// the folder's subfolders and files, a path field to type into, Up, and Open
// or Save, worked by mouse, wheel and keys. Either way the answer comes to a
// callback, at once for a dialog program, on a later frame for the picker.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "foundation/qor_base.h"
#include "platform/core/object.h"
#include "platform/desktop/file_dialog.h"

namespace zt {

namespace platform::ui {
class Button;
class Image;
class InputField;
class Text;
}  // namespace platform::ui

struct FilePickRequest {
    std::string title;
    bool save = false;
    std::string startFolder;
    // Open: the files offered (folders always show); none offers every file.
    std::vector<platform::desktop::FileFilter> filters;
    // Save: the name first offered and the extension (without the point) a
    // name without one gets.
    std::string defaultName;
    std::string extension;
};

class FilePicker : public QorBase {
public:
    using Done = std::function<void(const std::string& path)>;

    // Asks for one file; `done` gets its absolute path, or "" when the choice
    // was cancelled or no dialog could be shown.
    static void Ask(const FilePickRequest& request, Done done);
    static FilePicker* instance() { return Registered<FilePicker>::get(); }
    static bool IsOpen() { return Registered<FilePicker>::exists(); }

    static constexpr int kRows = 11;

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

    void awake() override;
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

    FilePickRequest request_;
    Done done_;
    std::string folder_;
    std::vector<Entry> entries_;
    int selected_ = -1;
    int top_ = 0;
    bool finished_ = false;
    platform::Handle<platform::ui::Text> title_, message_;
    platform::Handle<platform::ui::InputField> pathField_;
    platform::Handle<platform::ui::Button> rows_[kRows];
    platform::Handle<platform::ui::Text> rowTexts_[kRows];
    platform::Handle<platform::ui::Image> rowImages_[kRows];
};

}  // namespace zt

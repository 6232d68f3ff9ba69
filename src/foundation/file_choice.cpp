/*
 * Fills the translated words into a file request and hands it to the platform's picker. The
 * single-file form rests on the several-file form: it clears the multiple flag and reduces the
 * answer list to one path.
 */
#include "foundation/file_choice.h"

#include "foundation/kv_string.h"
#include "platform/core/time.h"

namespace zt {

platform::dialogs::PickerWords FileChoice::Words() {
    auto word = [](const char* key) { return KvString::Get(std::string("editor.filePicker.") + key); };
    platform::dialogs::PickerWords w;
    w.up = word("up");
    w.cancel = KvString::Get("editor.dialog.cancel");
    w.open = KvString::Get("editor.open");
    w.save = KvString::Get("editor.save");
    w.emptyFolder = word("emptyFolder");
    w.unreadableFolder = word("unreadableFolder");
    w.noSuchFile = word("noSuchFile");
    w.noSuchFolder = word("noSuchFolder");
    return w;
}

void FileChoice::AskMany(FilePickRequest request, std::function<void(const std::vector<std::string>&)> done) {
    request.words = Words();
    platform::dialogs::FilePicker::Ask(request, std::move(done));
}

void FileChoice::Ask(FilePickRequest request, std::function<void(const std::string&)> done) {
    request.multiple = false;
    AskMany(std::move(request), [done = std::move(done)](const std::vector<std::string>& paths) {
        // An empty list becomes an empty string. The callback is tested first because calling an
        // empty std::function throws.
        if (done) done(paths.empty() ? std::string() : paths.front());
    });
}

bool FileChoice::JustClosed() { return platform::desktop::lastDialogFrame() == platform::Time::frameCount(); }

}  // namespace zt

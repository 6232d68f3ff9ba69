// Importing a zipped level from an address the user types: fetched over
// http(s) only (redirects too), bounded in size and time, written to a scratch
// file we name, unpacked as safely as the custom level select unpacks, then
// opened. Every failure says why and leaves nothing behind.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "editor/editor_look.h"
#include "editor/scn_editor.h"
#include "foundation/kv_string.h"
#include "foundation/persistence.h"
#include "foundation/player_notice.h"
#include "platform/archive/zip.h"
#include "platform/core/log.h"
#include "platform/net/http.h"
#include "platform/ui/selectable.h"
#include "platform/ui/controls.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace zt {

namespace fs = std::filesystem;
using namespace zt::platform;

namespace {

// 100 MiB, or 104,857,600 bytes. The request gets this limit before it is sent. The body is held
// in memory until it is written out, so this bounds that buffer too.
constexpr int64_t kMaxDownloadBytes = int64_t(100) << 20;  // a level with its song is far smaller

// The whole transfer's time limit; ZENTORRA_DOWNLOAD_TIMEOUT (seconds) sets another for slow links.
double downloadTimeout() {
    // Text that atof cannot read gives 0, and 0 or less is passed over, so an unset, malformed or
    // negative value ends at the 90 seconds below, while "240" gives 240.
    if (const char* v = std::getenv("ZENTORRA_DOWNLOAD_TIMEOUT"))
        if (double s = std::atof(v); s > 0) return s;
    return 90;
}

std::string say(const std::string& key) { return KvString::Get(key); }

// The error_code overload reports instead of throwing, and the result is dropped. A missing path
// is no error, and a file or a whole folder tree will do, so the import calls it before a step as
// well as after a failure.
void removeQuietly(const fs::path& p) {
    std::error_code ec;
    fs::remove_all(p, ec);
}

}  // namespace

// Turns the part after the last slash into a path in the Temp folder. A tail of "my
// level.zip?dl=1" loses its ? and = and has the space replaced, which gives "my_level.zipdl1".
// Different addresses with the same tail share one path, so the caller clears it first.
std::string scnEditor::GetDataPathFromURL(const std::string& url) {
    std::string name = url.substr(url.rfind('/') == std::string::npos ? 0 : url.rfind('/') + 1);
    std::erase(name, '?');
    std::erase(name, '=');
    // Only plain characters reach the file system: the name comes from a stranger's address.
    for (char& ch : name)
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '.' || ch == '_' || ch == '-')) ch = '_';
    // An address ending in a slash leaves an empty name, and "." or ".." would name a directory
    // instead of a file in it. All of these become download.zip.
    if (name.empty() || name.find_first_not_of('.') == std::string::npos) name = "download.zip";
    const fs::path dir = fs::path(Persistence::DataPath()) / "Temp";
    std::error_code ec;
    fs::create_directories(dir, ec);
    return (dir / name).string();
}

// Returns the first match the walk meets. The standard leaves that order open, so with several
// levels in a package the choice is not fixed. The extension must match in case, names starting
// with a dot are skipped, and a failed step ends the walk with nothing found.
std::optional<std::string> scnEditor::FindQorvanLevelOnDirectory(const std::string& dir) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path& p = it->path();
        if (it->is_regular_file(ec) && p.extension() == ".qorvan" && p.filename().string()[0] != '.')
            return p.string();
    }
    return std::nullopt;
}

void scnEditor::buildImportControls() {
    ui::Button* download = popupURLDownload.get();
    ui::Button* cancel = popupURLCancel.get();
    GameObject* box = urlPopupContainer.get();
    if (!download || !cancel || !box) return;
    download->onClick.removeAllListeners();
    download->onClick.addListener([this] { StartLevelDownload(); });
    cancel->onClick.removeAllListeners();
    cancel->onClick.addListener([this] { CancelDownload(); });
    ui::Slider* bar = ui::controls::slider(&box->transform(), "DownloadBar", {480, 14});
    bar->rectTransform()->setAnchoredPosition({0, -45});
    bar->setInteractable(false);
    bar->gameObject()->setActive(false);
    downloadBar = bar;
}

void scnEditor::StartLevelDownload() {
    if (downloadingLevel) return;
    downloadRoutine_ = startRoutine(OpenLevelFromURL());
}

// With no transfer running this closes the popup. With one running it stops the transfer and
// leaves the popup open for another try.
void scnEditor::CancelDownload() {
    if (!downloadingLevel) {
        ShowPopup(false, PopupType::OpenURL, false);
        return;
    }
    downloadingLevel = false;
    // The routine is stopped before the request is aborted, so it does not resume to report the
    // cancelled download as failed. It cannot run its own idle step either, which is why the
    // button and bar are reset here.
    if (downloadRoutine_) Routines::stop(downloadRoutine_);
    downloadRoutine_ = 0;
    if (www_) www_->abort();
    www_.reset();
    if (ui::Button* b = popupURLDownload.get()) {
        b->setInteractable(true);
        editor_look::caption(b, say("editor.dialog.download"));
    }
    if (ui::Slider* s = downloadBar.get()) s->gameObject()->setActive(false);
    Log::info("Editor: Download cancelled");
}

Routine scnEditor::OpenLevelFromURL() {
    const std::string url = levelLinkInput.get() ? levelLinkInput->text() : std::string();
    ui::Button* button = popupURLDownload.get();
    auto idle = [this] {
        downloadingLevel = false;
        if (ui::Button* b = popupURLDownload.get()) {
            b->setInteractable(true);
            editor_look::caption(b, say("editor.dialog.download"));
        }
        if (ui::Slider* s = downloadBar.get()) s->gameObject()->setActive(false);
    };
    std::string why;
    // Checked before any state changes, so a refused address leaves the button enabled and the
    // flag clear.
    if (!isAllowedHttpUrl(url, &why)) {
        ShowNotification(say("editor.notification.addressNotHttp"));
        Log::warning("Editor: Not downloading " + url + ": " + why);
        co_return;
    }
    www_ = HttpRequest::get(url);
    www_->setMaxBytes(kMaxDownloadBytes);
    www_->setTimeout(downloadTimeout());
    downloadingLevel = true;
    if (button) {
        button->setInteractable(false);
        editor_look::caption(button, say("editor.dialog.downloading"));
    }
    if (ui::Slider* s = downloadBar.get()) {
        s->gameObject()->setActive(true);
        s->setValue(0);
    }
    www_->send();
    Log::info("Editor: Downloading " + url + " (time limit " + std::to_string(int(downloadTimeout())) + " s)");
    auto req = www_;
    while (!req->isDone()) {
        if (ui::Slider* s = downloadBar.get()) s->setValue(req->downloadProgress());
        co_await nextFrame();
    }
    if (req->failed()) {
        ShowNotification(say("editor.notification.downloadFailed"));
        Log::warning("Editor: Download of " + url + " failed: " + req->error());
        idle();
        co_return;
    }
    idle();
    // idle has just cleared the flag. It is set again so that StartLevelDownload keeps refusing
    // while the file is written, unpacked and opened, and every exit below has to clear it.
    downloadingLevel = true;
    const fs::path file = GetDataPathFromURL(url);
    const fs::path folder = file.string() + "_unzip";
    removeQuietly(file);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(req->body().data(), std::streamsize(req->body().size()));
        if (!out) {
            ShowNotification(say("editor.notification.downloadFailed"));
            Log::warning("Editor: Cannot write the download to " + file.string());
            removeQuietly(file);
            downloadingLevel = false;
            co_return;
        }
    }
    // Files left from an earlier package of the same name would otherwise turn up in the level
    // search.
    removeQuietly(folder);
    std::error_code ec;
    fs::create_directories(folder, ec);
    const archive::Outcome u = archive::unpack(file.string(), folder.string());
    if (!u) {
        // What the address gave is no level package: the level maker's
        // address, not a fault of the game, so it is said in words.
        ShowNotification(say("editor.notification.unzipFailed") + "\n" + PlayerNotice::PackageReason(u, url));
        Log::warning("Unzip failed: " + u.error);
        removeQuietly(folder);
        removeQuietly(file);
        downloadingLevel = false;
        co_return;
    }
    // On success the scratch folder and file stay, since the level is opened from inside that
    // folder. Only the other branch deletes them.
    if (const auto level = FindQorvanLevelOnDirectory(folder.string())) {
        PauseIfUnpaused();
        ShowPopup(false, PopupType::OpenURL, false);
        Log::info("Editor: Downloaded " + url + " (" + std::to_string(req->body().size()) + " bytes) as " +
                  file.filename().string());
        OpenLevelAt(*level);
    } else {
        ShowNotification(say("editor.notification.levelNotFound"));
        removeQuietly(folder);
        removeQuietly(file);
    }
    downloadingLevel = false;
}

}  // namespace zt

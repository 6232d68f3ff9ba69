// What the select's keys and buttons do: enter a level, import packages,
// switch the speed trial, delete a level after asking.
#include "menus/cls_scene.h"

#include <algorithm>
#include <filesystem>

#include "core/portal_travel.h"
#include "core/scr_flash.h"
#include "foundation/audio_manager.h"
#include "foundation/file_choice.h"
#include "foundation/gcs.h"
#include "foundation/kv_string.h"
#include "foundation/persistence.h"
#include "foundation/song_loading.h"
#include "menus/cls_build.h"
#include "menus/cls_common.h"
#include "menus/cls_texts.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/text/rich_text.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/canvas.h"

namespace zt {

namespace fs = std::filesystem;
using namespace platform;
using namespace cls_detail;

// Goes in only for a known, undeleted level, and only once: entered_ bars a second press while the
// travel is under way. CheckPlayable returns an empty text for a playable level and otherwise the
// reason, which is shown.
void scnCLS::EnterLevel() {
    const ClsEntry* e = entry(levelToSelect);
    if (!e || loadedLevelIsDeleted[e->key] || entered_) return;
    const std::string why = e->level->CheckPlayable();
    if (!why.empty()) {
        showMessage(why);
        return;
    }
    // Set only after the check has passed, so a refused level can be tried again.
    entered_ = true;
    StopCurrentLevelSong();
    GCS::customLevelIndex = 0;
    GCS::speedTrialMode = speedTrial;
    if (AudioManager* a = audioManager()) a->StopLoadingMP3File();
    const std::string file = normalPath(e->mainFile());
    if (speedTrial) {
        GCS::nextSpeedRun = 1.1f;
        PortalTravel::LoadCustomLevel(file);
    } else {
        GCS::nextSpeedRun = 1.0f;
        PortalTravel::LoadCustomWorld(file);
    }
}

void scnCLS::BrowseZip() {
    FilePickRequest req;
    req.title = KvString::Get("editor.dialog.importQorvanzip");
    req.startFolder = Persistence::GetLastUsedFolder();
    req.filters = {{KvString::Get("editor.dialog.qorvanzipDescription"), GCS::levelZipExtensions}};
    req.multiple = true;
    Handle<scnCLS> self(this);
    FileChoice::AskMany(req, [self](const std::vector<std::string>& paths) {
        // The answer may come after the scene has gone; the handle then gives null and nothing is
        // imported.
        if (scnCLS* c = self.get()) c->ImportPackages(paths);
    });
}

void scnCLS::ImportPackages(const std::vector<std::string>& paths) {
    if (paths.empty() || paths.front().empty()) return;
    Persistence::UpdateLastUsedFolder(paths.front());
    std::vector<std::string> added;
    // A package that fails gives an empty key and is left out, and the rest still go on.
    for (const std::string& zip : paths)
        if (std::string key = UnpackZip(zip); !key.empty()) added.push_back(std::move(key));
    Refresh(false);
    // An imported folder whose level the scan refused gets no tile: say why,
    // rather than leave "Imported" standing over a column without it.
    for (const ClsWorlds::Unreadable& u : unreadable_) {
        // Only folders from this import are reported. Each message replaces the one before, so
        // with several refused folders the last stays on screen while the log has them all.
        if (std::find(added.begin(), added.end(), u.key) == added.end()) continue;
        Log::warning("The imported \"" + u.key + "\" has no level the select can show: " + u.reason);
        showMessage(replaced(replaced(KvString::Get("cls.importedUnreadable"), "[name]", u.key), "[reason]", u.reason));
    }
}

std::string scnCLS::UnpackZip(const std::string& zip) {
    const std::string stem = fs::path(zip).stem().string();
    const ClsWorlds::ImportOutcome o = ClsWorlds::ImportPackage(zip, levelsDir, deletedKeys());
    if (!o.ok) {
        // The player's package (or disk), not a fault of the game: said in words, no error report.
        Log::warning("Unzip failed: " + o.error);
        showMessage(replaced(KvString::Get("cls.importFailed"), "[reason]", o.reason));
        return {};
    }
    // The folder can get another name than the package when that one is taken; the caller goes on
    // with the key actually made.
    if (o.key != stem) Log::warning("Level not unpacked as \"" + stem + "\": Directory already exists! Made \"" + o.key + "\"");
    Log::info("Imported " + zip + " into " + levelsDir + "/" + o.key);
    showMessage(replaced(KvString::Get("cls.imported"), "[name]", o.key));
    return o.key;
}

void scnCLS::ToggleSpeedTrial() {
    speedTrial = !speedTrial;
    scrFlash::Flash(Color::white(), 0.5f);
    if (ui::Image* b = background.get()) b->setColor(speedTrial ? bgColorSpeedTrial : bgColor);
    // The label's parent is the plate behind it, so both appear and vanish together.
    if (ui::Text* t = txtSpeedTrial.get()) t->transform().parent()->gameObject()->setActive(speedTrial);
}

void scnCLS::AskToDelete() {
    const std::string key = levelToSelect;
    const ClsEntry* e = entry(key);
    if (!e || loadedLevelIsDeleted[key]) return;
    // The key is kept apart from levelToSelect, so the answer applies to the level that was asked
    // about even if the selection moves.
    pendingDelete_ = key;
    if (ui::Text* t = txtConfirm.get())
        t->setText(replaced(KvString::Get("cls.confirmDelete"), "[level]", ClsTexts::Plain(e->level->song())));
    setActive(confirmPanel, true);
}

void scnCLS::AnswerDelete(bool yes) {
    // Copied before the clear, since DeleteLevel takes its key by reference and would otherwise
    // get an empty one.
    const std::string key = pendingDelete_;
    pendingDelete_.clear();
    setActive(confirmPanel, false);
    if (yes) DeleteLevel(key);
}

void scnCLS::DeleteLevel(const std::string& key) {
    if (key.empty() || loadedLevelIsDeleted[key] || !entry(key)) return;
    std::string err;
    // The folder goes first; when that fails, the tiles and flags stay as they were and only the
    // reason is shown.
    if (!ClsWorlds::DeleteEntry(levelsDir, key, err)) {
        Log::error("Could not delete " + key + ": " + err);
        showMessage(err);
        return;
    }
    Log::info("Deleted the level folder " + levelsDir + "/" + key);
    scrFlash::Flash(Color::white(), 0.5f);
    levelTransitionTimer = 0;
    changingLevel = true;
    // Null entries are skipped, and the loop runs on past a match.
    for (auto& t : loadedLevelTiles)
        if (t && t->levelKey == key) t->SetDeleted();
    // From here on EnterLevel and AskToDelete refuse this key.
    loadedLevelIsDeleted[key] = true;
    DisplayLevel("");
}

void scnCLS::DisableCLS(bool disable) {
    setActive(infoCanvas, !disable);
    setActive(entranceTile, !disable);
    setActive(portalContainer, !disable);
    setActive(columnRoot, !disable);
    // Clicks on the level tiles are ignored while this is set.
    disablePlanets = disable;
}

void scnCLS::showMessage(const std::string& text) {
    if (!text.empty()) Log::info("Level select says: " + text);
    if (ui::Text* t = txtMessage.get()) {
        t->setText(text);
        // An empty text hides the line; the timer starts again at 5 either way.
        t->gameObject()->setActive(!text.empty());
    }
    messageTimer_ = 5;
}

}  // namespace zt

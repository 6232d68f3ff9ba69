// The editor's level files: opening, saving, a new level, the timed backup
// beside the level and the package export. Every write goes through a
// temporary file renamed over the target, and a file that cannot be read
// leaves the level and its path as they were.
#include <algorithm>
#include <filesystem>
#include <random>
#include <set>

#include "editor/editor_utils.h"
#include "foundation/file_choice.h"
#include "editor/scn_editor.h"
#include "editor/inspector.h"
#include "foundation/discord_controller.h"
#include "foundation/gcs.h"
#include "foundation/kv_string.h"
#include "foundation/kv_utils.h"
#include "foundation/persistence.h"
#include "foundation/player_notice.h"
#include "platform/archive/zip.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/desktop/file_dialog.h"

namespace zt {

namespace fs = std::filesystem;
using namespace zt::platform;

namespace {

std::string notification(const std::string& name) { return KvString::Get("editor.notification." + name); }

// Fills the first "[reason]", eight characters long, in a translated text; a text without it comes
// back unchanged.
std::string withReason(std::string text, const std::string& reason) {
    if (size_t p = text.find("[reason]"); p != std::string::npos) text.replace(p, 8, reason);
    return text;
}

// A save that failed, as the level maker reads it: the file by its name, why
// in words, and that the level in the editor is not lost. The log keeps the
// system's own message with the whole path.
bool saveLevelOrSay(scnEditor& editor, const LevelData& level, const std::string& path) {
    std::string error;
    platform::WriteProblem problem = platform::WriteProblem::None;
    // Success is silent here, so each caller chooses its own notice; NewLevelAt, for one, adds
    // none.
    if (level.SaveLevel(path, &error, &problem)) return true;
    Log::warning("The level could not be saved: " + error);
    const std::string why = fs::path(path).filename().string() + ": " + PlayerNotice::ReasonFor(problem);
    editor.ShowNotification(withReason(KvString::Get("editor.notification.saveFailed"), why) + "\n" +
                                KvString::Get("editor.notification.saveKept"),
                            true);
    return false;
}

void refreshPresence() {
    if (DiscordController* d = DiscordController::instance.get()) d->UpdatePresence();
}

// The files a level names, relative to its folder, in the package's order.
void namedAssets(const LevelData& level, std::vector<std::string>& out) {
    // Names go in unfiltered, so the list can hold empty and repeated ones. The export drops the
    // empty ones in its add step and the repeats in ExportLevelTo.
    out.push_back(level.bgImage());
    out.push_back(level.songFilename());
    out.push_back(level.bgVideo());
    for (const auto& e : level.levelEvents) {
        if (!e) continue;
        if (e->eventType == LevelEventType::CustomBackground) out.push_back(e->GetString("bgImage"));
        else if (e->eventType == LevelEventType::AddDecoration) out.push_back(e->GetString("decorationImage"));
    }
}

}  // namespace

// Passes the chosen path to `done`. A cancelled dialog arrives there as an empty string, so
// callers must test for it before using the path.
void scnEditor::askForLevelPath(std::function<void(const std::string&)> done) {
    FilePickRequest req;
    req.title = KvString::Get("editor.dialog.saveLevel");
    req.save = true;
    req.startFolder = Persistence::GetLastUsedFolder();
    req.defaultName = "level";
    req.extension = "qorvan";
    req.filters.push_back({KvString::Get("editor.dialog.levelFileFormat"), {"qorvan"}});
    FileChoice::Ask(req, [done = std::move(done)](const std::string& path) {
        done(path.empty() ? path : editor::KvEditorUtils::PathFromDialogEntry(path));
    });
}

// Compares the paths as text, without touching the disk. With the scratch folder at data/Temp,
// data/Temp/ab/main.qorvan gives "ab/main.qorvan" and is inside, while data/levels/a.qorvan gives
// "../levels/a.qorvan" and is not.
bool scnEditor::insideScratchFolder(const std::string& path) const {
    if (path.empty()) return false;
    const fs::path scratch = fs::path(Persistence::DataPath()) / "Temp";
    const std::string rel = fs::path(path).lexically_normal().lexically_relative(scratch.lexically_normal()).string();
    return !rel.empty() && rel.rfind("..", 0) != 0;
}

void scnEditor::OpenLevel() {
    FilePickRequest req;
    req.title = KvString::Get("editor.dialog.openFile");
    req.startFolder = Persistence::GetLastUsedFolder();
    req.filters.push_back({KvString::Get("editor.dialog.levelFileFormat"), {"qorvan"}});
    ShowFileActionsPanel(false);
    ShowShortcutsPanel(false);
    // The answer comes through a callback, so it holds a handle and does nothing if the editor is
    // gone by then.
    Handle<scnEditor> self(this);
    FileChoice::Ask(req, [self](const std::string& path) {
        if (scnEditor* ed = self.get(); ed && !path.empty())
            ed->OpenLevelAt(editor::KvEditorUtils::PathFromDialogEntry(path));
    });
}

void scnEditor::OpenRecent() {
    const std::string recent = Persistence::GetLastOpenedLevel();
    // The error_code form keeps a path that cannot be queried from throwing; a recent level that
    // is gone is passed over without a notice.
    std::error_code ec;
    if (!recent.empty() && fs::exists(recent, ec)) OpenLevelAt(recent);
}

bool scnEditor::OpenLevelAt(const std::string& path) {
    CustomLevel* c = customLevel();
    if (!c) return false;
    const LevelLoadResult r = c->LoadLevel(path);
    // Cleared before the result is examined, so a failed load does not leave the level marked as
    // loading.
    c->isLoading = false;
    ShowFileActionsPanel(false);
    ShowShortcutsPanel(false);
    if (!r) {
        ShowNotification(withReason(notification("loadingFailed"), r.message));
        return false;
    }
    // Reached only after a good load: the file name, the recent level and the undo history are
    // left alone when the file cannot be read.
    setFileName(path);
    // Saves of an earlier run that was killed mid-write left their temporaries here.
    platform::removeStaleTemporaries(fs::path(path).parent_path().string());
    Persistence::UpdateLastUsedFolder(path);
    Persistence::UpdateLastOpenedLevel(path);
    version = c->levelData.version;
    // The stored states describe the level being left; an undo after the load would bring it back
    // under the new file's name.
    undoStates.clear();
    redoStates.clear();
    c->SetupConductorWithLevelData();
    // The path is remade before the first floor is selected, so the selection falls on the new
    // level's tiles.
    RemakePath();
    QorBase::ReleaseUnusedMemory();
    SelectFirstFloor();
    UpdateSongAndLevelSettings();
    c->ReloadAssets();
    refreshPresence();
    // What the load changed says more than that it loaded.
    if (!c->clampedOffsets.empty()) c->NoticeClampedOffsets();
    else ShowNotification(notification("levelLoaded"));
    return true;
}

void scnEditor::SaveLevel() {
    ShowFileActionsPanel(false);
    ShowShortcutsPanel(false);
    // A level in the scratch folder (an import) would go with it at quit: it asks for a place first.
    if (levelPath().empty() || insideScratchFolder(levelPath())) {
        // Nothing is written yet: the save happens in SaveLevelAt once a path is chosen, and a
        // cancelled dialog leaves the level unsaved.
        SaveLevelAs();
        return;
    }
    // A failure has already been announced by saveLevelOrSay, so only success needs a notice here.
    if (saveLevelOrSay(*this, levelData(), levelPath())) ShowNotification(notification("levelSaved"));
}

void scnEditor::SaveLevelAs() {
    if (!customLevel()) return;
    ShowFileActionsPanel(false);
    ShowShortcutsPanel(false);
    Handle<scnEditor> self(this);
    askForLevelPath([self](const std::string& chosen) {
        if (scnEditor* ed = self.get(); ed && !chosen.empty()) ed->SaveLevelAt(chosen);
    });
}

void scnEditor::SaveLevelAt(const std::string& chosen) {
    CustomLevel* c = customLevel();
    if (!c) return;
    // Copied before levelPath is replaced, since the scratch assets have to be looked up beside
    // the old file.
    const std::string previous = c->levelPath;
    if (insideScratchFolder(previous)) moveScratchAssets(previous, chosen);
    // The path changes before the write. If the write fails, the editor stays on the chosen file
    // and the next SaveLevel tries it again.
    c->levelPath = chosen;
    setFileName(chosen);
    Persistence::UpdateLastUsedFolder(chosen);
    Persistence::UpdateLastOpenedLevel(chosen);
    refreshPresence();
    if (saveLevelOrSay(*this, levelData(), chosen)) ShowNotification(notification("levelSaved"));
}

// Moves the files the level names from beside its scratch copy to beside its new place, keeping
// their relative names so the level still finds them. One file that cannot be moved is logged and
// the rest go on.
void scnEditor::moveScratchAssets(const std::string& fromLevelPath, const std::string& toLevelPath) {
    // These names are not among those namedAssets collects, so they are added by hand.
    std::vector<std::string> names{levelData().previewImage(), levelData().artistPermission()};
    if (auto icon = levelData().previewIcon()) names.push_back(*icon);
    namedAssets(levelData(), names);
    std::error_code ec;
    for (const std::string& name : names) {
        auto src = LevelData::ResolveLevelFile(fromLevelPath, name);
        auto dst = LevelData::ResolveLevelFile(toLevelPath, name);
        // A file already at the target is kept, not overwritten. A name listed twice is harmless:
        // after the first move its source no longer exists or its target does.
        if (!src || !dst || !fs::exists(*src, ec) || fs::exists(*dst, ec)) continue;
        // A name may contain folders, such as images/bg.png, and the rename needs them to exist.
        fs::create_directories(fs::path(*dst).parent_path(), ec);
        // Each call overwrites ec, so the check at the end reports the copy's error if there was a
        // copy, otherwise the rename's.
        fs::rename(*src, *dst, ec);
        // Across file systems a rename fails: copy, then the scratch copy goes at quit.
        if (ec) fs::copy_file(*src, *dst, fs::copy_options::skip_existing, ec);
        if (ec) Log::error("Cannot move " + *src + " beside the level: " + ec.message());
    }
}

void scnEditor::NewLevel() {
    ClearSelectedObject();
    ShowFileActionsPanel(false);
    ShowShortcutsPanel(false);
    if (!customLevel()) return;
    Handle<scnEditor> self(this);
    // The reset waits for the answer, because NewLevelAt replaces the level in memory.
    askForLevelPath([self](const std::string& chosen) {
        // A cancelled choice keeps the level and its file.
        if (scnEditor* ed = self.get(); ed && !chosen.empty()) ed->NewLevelAt(chosen);
    });
}

void scnEditor::NewLevelAt(const std::string& chosen) {
    CustomLevel* c = customLevel();
    if (!c) return;
    c->levelPath = chosen;
    setFileName(chosen);
    Persistence::UpdateLastUsedFolder(chosen);
    Persistence::UpdateLastOpenedLevel(chosen);
    // The file gets the new, empty level, not the one being left.
    ResetLevel();
    // Cleared after the reset, so no undo step can bring the old level back into the new file.
    undoStates.clear();
    redoStates.clear();
    saveLevelOrSay(*this, levelData(), chosen);
}

// Puts an empty level in the editor's memory. The path, the file on disk and the undo history are
// not touched here; NewLevelAt sees to those.
void scnEditor::ResetLevel() {
    CustomLevel* c = customLevel();
    if (!c) return;
    c->levelData = LevelData();
    c->levelData.Setup();
    // Clearing after Setup makes sure the new level starts without events, whatever Setup put
    // there.
    c->levelData.levelEvents.clear();
    // The selection refers to tiles of the old path, so it is dropped before RemakePath replaces
    // them.
    selectedFloor = {};
    multiSelectedFloors.clear();
    c->SetupConductorWithLevelData();
    RemakePath();
    c->ReloadSong();
    if (!GCS::standaloneLevelMode) {
        UpdateSongAndLevelSettings();
        c->ReloadAssets();
    }
    ShowNotification(notification("levelReset"));
}

// Redraws the editor's floor marks after the level's path is rebuilt. The offset lines are left
// out in standalone mode; the floor numbers are drawn in both.
void scnEditor::RemakePath() {
    if (CustomLevel* c = customLevel()) c->RemakePath();
    if (!GCS::standaloneLevelMode) DrawFloorOffsetLines();
    DrawFloorNums();
}

void scnEditor::UpdateSongAndLevelSettings() {
    // The settings inspector shows the level's song page first.
    settingsPanelEventType = LevelEventType::SongSettings;
    inspector::RefreshPanels();
}

void scnEditor::armBackupTimer() {
    // The running loop is stopped before another starts, so arming again restarts the wait instead
    // of adding a second timer.
    if (backupRoutine_) Routines::stop(backupRoutine_);
    backupRoutine_ = startRoutine(BackupCo());
}

Routine scnEditor::BackupCo() {
    for (;;) {
        // The wait comes first, so the first backup is written one full interval after arming. It
        // counts real seconds, apart from the game's time scale.
        co_await waitRealSeconds(backupInterval);
        writeBackup();
    }
}

void scnEditor::SaveBackup() {
    // Arming again first puts the next timed backup a whole interval after this one.
    armBackupTimer();
    writeBackup();
}

void scnEditor::writeBackup() {
    // A level without a file has no folder to put a backup in.
    if (levelPath().empty()) return;
    // The name is fixed: songs/a.qorvan is backed up to songs/backup.qorvan, each backup replaces
    // the last, and levels in the same folder share it.
    const std::string path = (fs::path(levelPath()).parent_path() / "backup.qorvan").string();
    std::string error;
    if (levelData().SaveLevel(path, &error)) ShowNotification(notification("backupSaved"));
    else Log::warning("The backup could not be written: " + error);
}

// Export.

ApprovalLevel scnEditor::ApprovalLevelForArtist(const std::string& artistName) {
    std::string name = artistName;
    // The character is taken as unsigned because std::isspace is undefined for negative values,
    // which the bytes of non-English letters can be.
    const auto notSpace = [](unsigned char ch) { return !std::isspace(ch); };
    name.erase(name.begin(), std::find_if(name.begin(), name.end(), notSpace));
    // base() of the reverse iterator points just past the last non-space character, so the erase
    // takes only the trailing spaces. A name of spaces alone is already empty by now.
    name.erase(std::find_if(name.rbegin(), name.rend(), notSpace).base(), name.end());
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
    // The listed names are compared as they stand, so they must be stored trimmed and in lower
    // case: " Foo Bar " is looked up as "foo bar". An artist not found counts as Pending.
    for (const auto& [n, level] : verifiedArtists)
        if (n == name) return level;
    return ApprovalLevel::Pending;
}

// Returns translation keys for what still blocks an export; an empty list means it may go on.
std::vector<std::string> scnEditor::MissingExportParams(const LevelData& d) {
    std::vector<std::string> keys;
    std::string artist = d.artist();
    const auto notSpace = [](unsigned char ch) { return !std::isspace(ch); };
    // An artist made only of spaces counts as missing, while the fields below are only tested for
    // being empty.
    if (std::find_if(artist.begin(), artist.end(), notSpace) == artist.end()) {
        keys.push_back("editor.artist");
    } else {
        // A declined artist blocks the export whatever else is filled in. A pending one passes
        // with either a permission file or a special artist type.
        const ApprovalLevel a = ApprovalLevelForArtist(artist);
        if (a == ApprovalLevel::Declined) keys.push_back("editor.artistDisclaimer.artistDeclinedRequirement");
        else if (a == ApprovalLevel::Pending && d.artistPermission().empty() &&
                 d.specialArtistType() == SpecialArtistType::None)
            keys.push_back("editor.artistDisclaimer.artistNewRequirement");
    }
    if (d.song().empty()) keys.push_back("editor.song");
    if (d.author().empty()) keys.push_back("editor.author");
    if (d.previewImage().empty()) keys.push_back("editor.previewImage");
    return keys;
}

// Shows one popup at a time, in order: a file must exist, then the required fields, then the
// song's format. The export popup comes up only when all three are met.
void scnEditor::ShowExportWindow() {
    ShowFileActionsPanel(false);
    if (levelPath().empty()) {
        ShowPopup(true, PopupType::SaveBeforeLevelExport, false);
        return;
    }
    if (!GetMissingExportParams().empty()) {
        ShowPopup(true, PopupType::MissingExportParams, false);
        return;
    }
    const std::string song = levelData().songFilename();
    if (SongNeedsConversion(song)) {
        // If the name does not resolve inside the level's folder, it is kept as written.
        songToConvert = LevelData::ResolveLevelFile(levelPath(), song).value_or(song);
        ShowPopup(true, PopupType::OggEncode, false);
        return;
    }
    ShowPopup(true, PopupType::ExportLevel, false);
}

bool scnEditor::SongNeedsConversion(const std::string& song) {
    // Letter case counts: "OGG" is converted too.
    const size_t dot = song.rfind('.');
    // Only the part after the last dot counts: "a.b.ogg" needs nothing, "a.mp3" and "a" are
    // converted, and a level without a song passes.
    return !song.empty() && (dot == std::string::npos || song.substr(dot + 1) != "ogg");
}

std::string scnEditor::GetExportLevelTempDirectory() {
    static const char* chars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device rd;
    std::mt19937 gen(rd());
    // Both ends are included, so 0 to 61 covers the 62 characters above.
    std::uniform_int_distribution<int> pick(0, 61);
    std::string name;
    for (int i = 0; i < 8; ++i) name += chars[pick(gen)];
    // The folder is only named here; GetExportLevelFiles creates it.
    return KvUtils::GetAvailableDirectoryName((fs::path(Persistence::DataPath()) / "Temp" / name).string());
}

// Returns pairs of a source path and the name it gets in the package. The level files are copied
// to tempDir under new names; assets are listed where they lie.
std::vector<std::pair<std::string, std::string>> scnEditor::GetExportLevelFiles(const std::string& tempDir) {
    std::vector<std::pair<std::string, std::string>> files;
    const std::string path = levelPath();
    std::string error;
    // Saving first brings the file on disk up to the editor's state, since the package is made
    // from that file. If it fails, the list comes back empty.
    if (!levelData().SaveLevel(path, &error)) {
        Log::error("The level could not be saved for the export: " + error);
        return files;
    }
    std::error_code ec;
    fs::create_directories(tempDir, ec);
    std::vector<std::string> levelFiles;
    auto copyLevel = [&](const std::string& from, const std::string& name) {
        const std::string to = (fs::path(tempDir) / name).string();
        std::string bytes;
        // A file that cannot be copied is logged and left out of both lists, so its assets are not
        // gathered either.
        if (!readFile(from, bytes) || !writeFileAtomic(to, bytes, &error)) {
            Log::error("Cannot copy " + from + " for the export");
            return;
        }
        levelFiles.push_back(to);
        files.emplace_back(to, name);
    };
    copyLevel(path, "main.qorvan");
    int k = 1;
    // The main level's worlds become sub1.qorvan, sub2.qorvan and so on. The number rises even
    // when a copy fails, so there can be gaps.
    for (const std::string& sub : CustomLevel::GetWorldPaths(path, true, false))
        copyLevel(sub, "sub" + std::to_string(k++) + ".qorvan");

    // Only files inside the level's folder go into the package, under their
    // names there, so the unpacked level finds them where it names them.
    auto add = [&](const std::string& name) {
        if (name.empty()) return;
        std::string why;
        auto resolved = LevelData::ResolveLevelFile(path, name, &why);
        if (!resolved) {
            Log::warning("Not exported: " + why);
            return;
        }
        // Normalising makes different spellings equal, such as "./img//a.png" and "img/a.png",
        // which lets ExportLevelTo spot repeats.
        files.emplace_back(*resolved, fs::path(name).lexically_normal().generic_string());
    };
    add(levelData().previewImage());
    if (auto icon = levelData().previewIcon()) add(*icon);
    add(levelData().artistPermission());
    // Each copied level is read back for the files it names, and those are resolved against the
    // main level's folder even for the sub levels.
    for (const std::string& file : levelFiles) {
        LevelData d;
        d.Setup();
        if (!d.LoadLevel(file)) continue;
        std::vector<std::string> names;
        namedAssets(d, names);
        for (const std::string& n : names) add(n);
    }
    return files;
}

void scnEditor::ExportLevel(bool uploadToSteam) {
    Log::dev("Exporting the level (upload " + std::string(uploadToSteam ? "on" : "off") + ")");
    FilePickRequest req;
    req.title = KvString::Get("editor.dialog.exportLevel");
    req.save = true;
    req.startFolder = Persistence::GetLastUsedFolder();
    req.defaultName = "level";
    req.extension = GCS::levelZipExtension;
    req.filters.push_back({KvString::Get("editor.dialog.levelPackageFormat"), {GCS::levelZipExtension}});
    Handle<scnEditor> self(this);
    FileChoice::Ask(req, [self](const std::string& path) {
        scnEditor* ed = self.get();
        if (!ed) return;
        if (path.empty()) {
            Log::info("Export cancelled!");
            return;
        }
        ed->ExportLevelTo(editor::KvEditorUtils::PathFromDialogEntry(path));
    });
}

void scnEditor::ExportLevelTo(const std::string& zipPath) {
    std::vector<archive::PackItem> items;
    std::set<std::string> names;
    // The first file to claim a name keeps it. The level copies come first in the list, so an
    // asset called main.qorvan cannot take the level's place.
    for (auto& [source, name] : GetExportLevelFiles(GetExportLevelTempDirectory()))
        if (names.insert(name).second) items.push_back({source, name});
    const archive::Outcome o = archive::pack(zipPath, items);
    // Skipped files are logged whether or not the packing as a whole succeeded.
    for (const std::string& s : o.skipped) Log::warning("Not exported: " + s);
    if (o) ShowNotification(notification("levelExported"));
    else ShowNotification(withReason(notification("exportFailed"), o.error));
}

}  // namespace zt

/*
 * Shows file dialogs by running zenity or kdialog as a child program and reading the chosen paths
 * from its output. openFile and saveFile take the same path: a queued scripted answer wins,
 * otherwise dialogProgram picks the program, the arguments are put together in that program's own
 * form, and run turns exit code and output into a DialogResult. Both share the answer queue and
 * the frame number of the last dialog.
 */
#include "platform/desktop/file_dialog.h"

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <optional>

#include "platform/core/time.h"
#include "platform/desktop/process.h"

namespace zt::platform::desktop {

namespace fs = std::filesystem;

namespace {

// Frame counts start at 0, so -1 matches no frame.
int64_t g_lastFrame = -1;
std::deque<std::string> g_answers;

// No value means nothing is queued and the real dialog should run. A used answer also marks the
// frame, just as a closed dialog does.
std::optional<DialogResult> scriptedAnswer() {
    if (g_answers.empty()) return std::nullopt;
    std::string path = std::move(g_answers.front());
    g_answers.pop_front();
    g_lastFrame = Time::frameCount();
    DialogResult r;
    if (path.empty()) {
        r.status = DialogStatus::Cancelled;
        return r;
    }
    std::error_code ec;
    fs::path abs = fs::absolute(path, ec);
    r.status = DialogStatus::Chosen;
    // A relative answer is resolved against the working directory and tidied, so "a/../b.zip" ends
    // in "/b.zip". If that fails, the text is passed on as it came.
    r.paths.push_back(ec ? path : abs.lexically_normal().string());
    return r;
}

// Falls back to HOME, then to "/", so the result is never empty.
std::string startFolderOf(const std::string& folder) {
    std::error_code ec;
    if (!folder.empty() && fs::is_directory(folder, ec)) return fs::absolute(folder, ec).string();
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) : std::string("/");
}

// Both programs take the name and patterns as plain text; a "|" or a line
// break in a name would split it.
std::string cleanName(std::string s) {
    for (char& c : s)
        if (c == '|' || c == '\n' || c == '\r') c = ' ';
    return s;
}

// Turns the extensions "zip", "a b", "png" into "*.zip *.png". One with a space, bar or line break
// is skipped because it would split the list. When none is usable the result is empty, and the
// callers leave the whole filter out.
std::string patterns(const FileFilter& f) {
    std::string out;
    for (const auto& e : f.extensions) {
        if (e.empty() || e.find_first_of(" |\n") != std::string::npos) continue;
        if (!out.empty()) out += ' ';
        out += "*." + e;
    }
    return out;
}

void zenityFilters(std::vector<std::string>& args, const std::vector<FileFilter>& filters) {
    for (const auto& f : filters) {
        std::string p = patterns(f);
        // zenity wants the name first, as in "Levels | *.zip". A filter without a name shows its
        // patterns instead.
        if (!p.empty()) args.push_back("--file-filter=" + cleanName(f.name.empty() ? p : f.name) + " | " + p);
    }
}

std::string kdialogFilter(const std::vector<FileFilter>& filters) {
    std::string out;
    for (const auto& f : filters) {
        std::string p = patterns(f);
        if (p.empty()) continue;
        if (!out.empty()) out += '\n';
        out += p + "|" + cleanName(f.name.empty() ? p : f.name);
    }
    return out;
}

// Exit code 0 with at least one path is a choice; 0 without a path, or 1, is a cancel; anything
// else is a failure carrying the first line of the error output.
DialogResult run(const std::string& program, const std::vector<std::string>& args) {
    DialogResult r;
    ProcessResult p = runProcess(args);
    // Read after the program has returned, and set even when it could not be started.
    g_lastFrame = Time::frameCount();
    if (!p.started) {
        r.status = DialogStatus::Failed;
        r.message = p.error;
        return r;
    }
    if (p.exitCode == 0) {
        size_t start = 0;
        while (start < p.out.size()) {
            size_t nl = p.out.find('\n', start);
            // The last line may come without a line break, so the end of the text closes it too.
            if (nl == std::string::npos) nl = p.out.size();
            std::string line = p.out.substr(start, nl - start);
            start = nl + 1;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty()) r.paths.push_back(line);
        }
        r.status = r.paths.empty() ? DialogStatus::Cancelled : DialogStatus::Chosen;
        return r;
    }
    if (p.exitCode == 1) {
        r.status = DialogStatus::Cancelled;
        return r;
    }
    r.status = DialogStatus::Failed;
    std::string firstLine = p.err.substr(0, p.err.find('\n'));
    r.message = program + " failed (exit " + std::to_string(p.exitCode) + ")" +
                (firstLine.empty() ? std::string() : ": " + firstLine);
    return r;
}

DialogResult noDialog() {
    DialogResult r;
    r.status = DialogStatus::NoDialog;
    r.message = "no dialog available: install zenity or kdialog";
    return r;
}

}  // namespace

// A program named in the variable but not installed gives an empty result; the other one is not
// tried. Any other unknown value counts as unset.
std::string dialogProgram() {
    const char* pick = std::getenv("ZENTORRA_FILE_DIALOG");
    std::string choice = pick ? pick : "";
    if (choice == "none") return {};
    if (choice == "zenity" || choice == "kdialog") return findProgram(choice).empty() ? std::string() : choice;
    for (const char* p : {"zenity", "kdialog"})
        if (!findProgram(p).empty()) return p;
    return {};
}

int64_t lastDialogFrame() { return g_lastFrame; }

void queueAnswer(const std::string& path) { g_answers.push_back(path); }
void clearAnswers() { g_answers.clear(); }
bool hasScriptedAnswer() { return !g_answers.empty(); }
void noteDialogClosed() { g_lastFrame = Time::frameCount(); }

DialogResult openFile(const OpenFileRequest& q) {
    if (auto a = scriptedAnswer()) return *a;
    std::string program = dialogProgram();
    if (program.empty()) return noDialog();
    std::string start = startFolderOf(q.startFolder);
    std::vector<std::string> args{program};
    if (program == "zenity") {
        // The closing slash makes zenity open the folder itself instead of preselecting it as a
        // file in its parent.
        args.insert(args.end(), {"--file-selection", "--title=" + q.title, "--filename=" + start + "/"});
        // run splits the output at line breaks, while zenity joins paths with "|" unless told
        // otherwise.
        if (q.multiple) args.insert(args.end(), {"--multiple", "--separator=\n"});
        zenityFilters(args, q.filters);
    } else {
        args.insert(args.end(), {"--title", q.title});
        // Prints one path per line, the form run reads.
        if (q.multiple) args.insert(args.end(), {"--multiple", "--separate-output"});
        args.insert(args.end(), {"--getopenfilename", start});
        std::string filter = kdialogFilter(q.filters);
        // The filter is positional and has to follow the start folder directly.
        if (!filter.empty()) args.push_back(filter);
    }
    DialogResult r = run(program, args);
    if (!q.multiple && r.paths.size() > 1) r.paths.resize(1);
    return r;
}

DialogResult saveFile(const SaveFileRequest& q) {
    if (auto a = scriptedAnswer()) {
        // Scripted answers follow the same extension rule as real ones: "level" with extension
        // "zip" becomes "level.zip".
        if (a->status == DialogStatus::Chosen && !q.extension.empty() && fs::path(a->paths[0]).extension().empty())
            a->paths[0] += "." + q.extension;
        return *a;
    }
    std::string program = dialogProgram();
    if (program.empty()) return noDialog();
    // Keeps only the last part, so a default name such as "maps/level" cannot change the start
    // folder.
    std::string name = fs::path(q.defaultName).filename().string();
    if (!q.extension.empty() && !name.empty() && fs::path(name).extension().empty()) name += "." + q.extension;
    // With no default name this ends in a slash, so just the folder is given.
    std::string start = startFolderOf(q.startFolder) + "/" + name;
    std::vector<FileFilter> filters;
    if (!q.extension.empty()) filters.push_back({q.filterName, {q.extension}});
    std::vector<std::string> args{program};
    if (program == "zenity") {
        args.insert(args.end(), {"--file-selection", "--save", "--title=" + q.title, "--filename=" + start});
        zenityFilters(args, filters);
    } else {
        args.insert(args.end(), {"--title", q.title, "--getsavefilename", start});
        std::string filter = kdialogFilter(filters);
        if (!filter.empty()) args.push_back(filter);
    }
    DialogResult r = run(program, args);
    if (r.paths.size() > 1) r.paths.resize(1);
    // Any extension counts, not only the requested one: "level.v2" is left as it is.
    if (r.status == DialogStatus::Chosen && !q.extension.empty() && fs::path(r.paths[0]).extension().empty())
        r.paths[0] += "." + q.extension;
    return r;
}

}  // namespace zt::platform::desktop

/*
 * Asks for a file and delivers the answer through one callback. Ask() first tries a scripted
 * answer or a dialog program; when there is neither, or it fails, it creates a FilePicker
 * component, whose build() makes the window and whose Navigate() lists a folder. Clicks, keys and
 * the wheel change folder_, entries_, selected_ and top_, and refill() draws the rows from these.
 * Submit() reads the path field and not the selection, so choose() has to write the selected path
 * there. finish() or onDestroy() gives the answer, and finished_ keeps it to a single call.
 */
#include "platform/dialogs/file_picker.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/event_system.h"
#include "platform/ui/input_field.h"

namespace zt::platform::dialogs {

namespace fs = std::filesystem;
using namespace zt::platform::ui;

namespace {

// Rows 30 high at a step of 32 leave a gap of 2. The last of the 11 rows sits at 150 - 32 * 10 =
// -170, above the message at -206, so more rows would need a new layout.
constexpr float kRowHeight = 30, kRowStep = 32, kFirstRowY = 150;
const Color kRowColor{0.22f, 0.24f, 0.31f, 1}, kRowSelected{0.36f, 0.52f, 0.86f, 1};
// The window is opaque: what lies under it would show through its rows.
const Color kPanel{0.13f, 0.14f, 0.19f, 1}, kButtonColor{0.86f, 0.88f, 0.93f, 1}, kInk{0.08f, 0.09f, 0.12f, 1};

Text* text(Transform* parent, const std::string& name, const std::string& s, int size, Vec2 box, Vec2 pos,
           TextAnchor align = TextAnchor::MiddleCenter, Color color = Color::white()) {
    return controls::placedLabel(parent, name, s, size, box, pos, align, color);
}

Button* button(Transform* parent, const std::string& name, const std::string& caption, Vec2 size, Vec2 pos,
               std::function<void()> action, int fontSize = 16) {
    Button* b = controls::button(parent, name, caption, size);
    b->rectTransform()->setAnchoredPosition(pos);
    if (Image* img = b->gameObject()->getComponent<Image>()) img->setColor(kButtonColor);
    if (Text* t = b->gameObject()->getComponentInChildren<Text>()) {
        t->setFontSize(fontSize);
        t->setColor(kInk);
        // One line, smaller when a language runs longer than the button.
        t->setHorizontalOverflow(HorizontalWrapMode::Overflow);
        t->setResizeTextMinSize(10);
        t->setResizeTextMaxSize(fontSize);
        t->setResizeTextForBestFit(true);
    }
    b->onClick.addListener(std::move(action));
    return b;
}

std::string withPath(const std::string& message, const std::string& path) {
    std::string s = message;
    const std::string mark = "[path]";
    // The search resumes after the inserted path, so a folder whose own name contains "[path]" is
    // not replaced again without end.
    for (size_t at = s.find(mark); at != std::string::npos; at = s.find(mark, at + path.size()))
        s.replace(at, mark.size(), path);
    return s;
}

std::string lower(std::string s) {
    // The cast matters for bytes above 127: std::tolower is undefined for negative values other
    // than EOF.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    // The second search cannot fail here, since a character that is not blank was found above.
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

std::string home() {
    const char* h = std::getenv("HOME");
    return h && *h ? std::string(h) : std::string("/");
}

// The two dialogs take different parts of the request: save passes on only the first filter's
// name, and open leaves out the default name and the extension.
desktop::DialogResult runDialog(const FilePickRequest& q) {
    if (q.save) {
        desktop::SaveFileRequest s;
        s.title = q.title;
        s.startFolder = q.startFolder;
        s.defaultName = q.defaultName;
        s.extension = q.extension;
        s.filterName = q.filters.empty() ? std::string() : q.filters.front().name;
        return desktop::saveFile(s);
    }
    desktop::OpenFileRequest o;
    o.title = q.title;
    o.startFolder = q.startFolder;
    o.filters = q.filters;
    o.multiple = q.multiple;
    return desktop::openFile(o);
}

}  // namespace

void FilePicker::Ask(const FilePickRequest& request, Done done) {
    // One picker at a time: a second request is answered at once with an empty list, just like a
    // cancelled one, and the first stays open.
    if (IsOpen()) {
        Log::warning("A file picker is open already");
        if (done) done({});
        return;
    }
    // A scripted answer or a dialog program answers at once.
    if (desktop::hasScriptedAnswer() || !desktop::dialogProgram().empty()) {
        desktop::DialogResult r = runDialog(request);
        // Chosen and Cancelled are both final answers. Any other status falls through to the
        // built-in picker, so a broken dialog program does not read as a cancel.
        if (r.status == desktop::DialogStatus::Chosen || r.status == desktop::DialogStatus::Cancelled) {
            std::vector<std::string> paths;
            if (r)
                for (std::string& p : r.paths)
                    if (!p.empty()) paths.push_back(std::move(p));
            if (done) done(paths);
            return;
        }
        Log::warning("The file dialog failed (" + r.message + "); the game's own picker opens");
    }
    auto* picker = GameObject::create("FilePicker")->addComponent<FilePicker>();
    current_ = picker;
    picker->request_ = request;
    picker->done_ = std::move(done);
    picker->build();
    std::error_code ec;
    const std::string start = request.startFolder;
    // A start folder that is empty, missing or not a directory is replaced by the home folder.
    picker->Navigate(!start.empty() && fs::is_directory(start, ec) ? start : home());
    // The default name goes in after Navigate(), which rewrites the path field itself.
    if (request.save && !request.defaultName.empty())
        if (InputField* f = picker->pathField_.get()) {
            std::string name = request.defaultName;
            // With the extension "sav", "game" becomes "game.sav", while "game.txt" keeps its own.
            if (!request.extension.empty() && fs::path(name).extension().empty()) name += "." + request.extension;
            f->setTextWithoutNotify((fs::path(picker->folder_) / name).string());
        }
    Log::info(std::string("File picker: ") + (request.save ? "save" : "open") + " in " + picker->folder_);
}

void FilePicker::onDestroy() {
    // The comparison keeps a picker that is destroyed late from clearing the handle of a newer
    // one.
    if (current_.get() == this) current_.reset();
    // Gone without an answer (its scene unloaded): the caller hears "cancelled".
    if (!finished_ && done_) {
        finished_ = true;
        Done d = std::move(done_);
        d({});
    }
}

// Runs once from Ask(), after request_ is set, because the title and the button captions are read
// from it here. The created controls are kept as handles, which the other methods test before use.
void FilePicker::build() {
    Canvas* c = controls::canvas("FilePickerCanvas");
    c->setSortingOrder(kSortingOrder);
    auto* scaler = c->gameObject()->getComponent<CanvasScaler>();
    scaler->setUiScaleMode(ScaleMode::ScaleWithScreenSize);
    scaler->setMatchWidthOrHeight(1);
    c->transform().setParent(&gameObject()->transform(), false);
    // An event system is made only when none is current, so a scene's own one stays in charge.
    if (!EventSystem::current()) controls::eventSystem();
    Transform* root = &c->transform();

    // Dims and catches every click outside the window.
    Image* blocker = controls::panel(root, "Blocker", {10, 10}, {0, 0, 0, 0.55f});
    blocker->rectTransform()->stretchToParent();
    Image* window = controls::panel(root, "Window", {820, 560}, kPanel);
    Transform* w = &window->transform();

    title_ = text(w, "Title", request_.title, 22, {780, 34}, {0, 245});
    button(w, "Up", request_.words.up, {90, 34}, {-355, 200}, [this] { Up(); });
    InputField* field = controls::inputField(w, "Path", "", {680, 34});
    field->rectTransform()->setAnchoredPosition({45, 200});
    pathField_ = field;
    // The row buttons are a fixed set that refill() reuses for whichever entries are in view. Each
    // captures its position i, not an entry, and ClickRow() adds top_ to it.
    for (int i = 0; i < kRows; ++i) {
        Button* b = button(w, "Row" + std::to_string(i), "", {780, kRowHeight}, {0, kFirstRowY - kRowStep * float(i)},
                           [this, i] { ClickRow(i); });
        rows_[i] = b;
        // refill() recolours this image, replacing the colour that button() gave it.
        rowImages_[i] = b->gameObject()->getComponent<Image>();
        if (Text* t = b->gameObject()->getComponentInChildren<Text>()) {
            t->setAlignment(TextAnchor::MiddleLeft);
            t->setColor(Color::white());
            t->rectTransform()->setSizeDelta({-20, 0});
            rowTexts_[i] = t;
        }
    }
    message_ = text(w, "Message", "", 16, {780, 26}, {0, -206}, TextAnchor::MiddleLeft,
                    {1, 0.75f, 0.55f, 1});
    button(w, "Cancel", request_.words.cancel, {160, 38}, {130, -245}, [this] { Cancel(); }, 18);
    button(w, "Confirm", request_.save ? request_.words.save : request_.words.open, {160, 38}, {310, -245},
           [this] { Submit(); }, 18);
}

// Compares extensions without their point and without regard to case: "Photo.PNG" gives ".png",
// then "png". With neither filters nor an extension in the request, every file is offered.
bool FilePicker::offered(const std::string& fileName) const {
    if (request_.filters.empty() && request_.extension.empty()) return true;
    const std::string ext = lower(fs::path(fileName).extension().string());
    // A name without an extension gives "" and one ending in a point gives ".", so neither can
    // match.
    if (ext.size() < 2) return false;
    const std::string bare = ext.substr(1);
    if (!request_.extension.empty() && bare == lower(request_.extension)) return true;
    for (const auto& f : request_.filters)
        for (const std::string& e : f.extensions)
            if (bare == lower(e)) return true;
    return false;
}

// Lists the target into a local vector first and changes the picker's state only once the folder
// has been opened. Relative targets are taken from the process's working folder, unlike typed
// text, which resolve() bases on folder_.
void FilePicker::Navigate(const std::string& target) {
    std::error_code ec;
    fs::path abs = fs::absolute(target, ec).lexically_normal();
    // Normalizing "/a/b/" keeps the last slash, which leaves an empty filename; its parent path is
    // "/a/b". The root is left as it is.
    if (abs.has_filename() == false && abs != abs.root_path()) abs = abs.parent_path();
    std::vector<Entry> list;
    fs::directory_iterator it(abs, fs::directory_options::skip_permission_denied, ec);
    // On an error folder_, entries_ and the selection stay as they were, so the previous listing
    // remains usable under the message.
    if (ec) {
        say(withPath(request_.words.unreadableFolder, abs.string()));
        return;
    }
    for (const fs::directory_entry& e : it) {
        const std::string name = e.path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        // A separate error code keeps one unreadable entry from failing the whole listing: both
        // type tests return false and the entry is left out.
        std::error_code k;
        const bool folder = e.is_directory(k);
        if (folder || (e.is_regular_file(k) && offered(name))) list.push_back({name, folder});
    }
    std::sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
        if (a.folder != b.folder) return a.folder;
        const std::string la = lower(a.name), lb = lower(b.name);
        // Names that differ only in case fall back to the exact comparison, so their order is
        // fixed: "README" comes before "readme".
        return la != lb ? la < lb : a.name < b.name;
    });
    folder_ = abs.string();
    entries_ = std::move(list);
    selected_ = -1;
    top_ = 0;
    if (InputField* f = pathField_.get()) {
        // A save keeps the typed name while the folder changes.
        std::string keep;
        if (request_.save) keep = fs::path(f->text()).filename().string();
        // When no name is kept, the field shows the folder with a slash at its end. The root "/"
        // has one already and gets no second.
        f->setTextWithoutNotify(keep.empty() ? folder_ + (folder_.back() == '/' ? "" : "/")
                                             : (fs::path(folder_) / keep).string());
    }
    // An empty message also clears an error left by an earlier attempt.
    say(entries_.empty() ? request_.words.emptyFolder : std::string());
    refill();
}

void FilePicker::Up() {
    const fs::path p(folder_);
    // The root is its own parent, so Up() does nothing there.
    if (p.has_parent_path() && p.parent_path() != p) Navigate(p.parent_path().string());
}

// Shows entries_[top_] and the following ones in the rows and hides the rows past the end. It has
// to be called after any change to entries_, top_ or selected_, since nothing else redraws the
// rows.
void FilePicker::refill() {
    for (int i = 0; i < kRows; ++i) {
        const int index = top_ + i;
        Button* b = rows_[i].get();
        if (!b) continue;
        const bool used = index < int(entries_.size());
        b->gameObject()->setActive(used);
        if (!used) continue;
        const Entry& e = entries_[size_t(index)];
        if (Text* t = rowTexts_[i].get()) t->setText(e.folder ? e.name + "/" : e.name);
        if (Image* img = rowImages_[i].get()) img->setColor(index == selected_ ? kRowSelected : kRowColor);
    }
}

// Selects an entry, scrolls just far enough to show it and copies its path to the field for
// Submit(). An index out of range is ignored.
void FilePicker::choose(int index) {
    if (index < 0 || index >= int(entries_.size())) return;
    selected_ = index;
    if (selected_ < top_) top_ = selected_;
    // With 11 rows and top_ at 0, choosing index 11 sets top_ to 1, which puts the entry on the
    // last row.
    if (selected_ >= top_ + kRows) top_ = selected_ - kRows + 1;
    const Entry& e = entries_[size_t(index)];
    if (InputField* f = pathField_.get())
        f->setTextWithoutNotify((fs::path(folder_) / e.name).string() + (e.folder ? "/" : ""));
    refill();
}

// A folder opens on the first click; a file needs two. The second click goes through Submit(), so
// text edited in the field between the clicks counts, not the row.
void FilePicker::ClickRow(int row) {
    const int index = top_ + row;
    if (index < 0 || index >= int(entries_.size())) return;
    // Taken as a copy because Navigate() replaces entries_.
    const Entry e = entries_[size_t(index)];
    if (e.folder) {
        Navigate((fs::path(folder_) / e.name).string());
        return;
    }
    // A second click on the chosen file takes it.
    if (index == selected_) Submit();
    else choose(index);
}

void FilePicker::Move(int by) {
    if (entries_.empty()) return;
    // With nothing selected, the start lies just outside the list: Move(1) goes from -1 to the
    // first entry, and Move(-1) from the size to the last. Larger steps are clamped to the ends.
    const int from = selected_ < 0 ? (by > 0 ? -1 : int(entries_.size())) : selected_;
    choose(std::clamp(from + by, 0, int(entries_.size()) - 1));
}

std::string FilePicker::typedPath() const {
    const InputField* f = pathField_.get();
    return f ? f->text() : std::string();
}

std::string FilePicker::resolve(const std::string& typed) const {
    std::string t = trimmed(typed);
    // Only "~" alone or before a slash is expanded: "~/a" becomes the home folder plus "/a", while
    // "~a" is an ordinary relative name.
    if (t == "~" || t.rfind("~/", 0) == 0) t = home() + t.substr(1);
    fs::path p(t);
    if (p.is_relative()) p = fs::path(folder_) / p;
    return p.lexically_normal().string();
}

// Acts on the text in the field. A folder is entered, a valid file path ends the picker, and a bad
// path leaves it open with a message.
void FilePicker::Submit() {
    const std::string typed = typedPath();
    // Blank text has to stop here, since resolve() would turn it into the current folder.
    if (trimmed(typed).empty()) return;
    std::string path = resolve(typed);
    std::error_code ec;
    // Tested before the open and save cases, so a folder is never the answer and Return on a
    // selected folder opens it.
    if (fs::is_directory(path, ec)) {
        Navigate(path);
        return;
    }
    // Normalizing keeps a typed slash at the end; without this, "/a/new/" would have "/a/new" as
    // its parent and no file name.
    if (!path.empty() && path.back() == '/') path.pop_back();
    if (!request_.save) {
        if (!fs::is_regular_file(path, ec)) {
            say(withPath(request_.words.noSuchFile, path));
            return;
        }
        finish(path);
        return;
    }
    // A file to save need not exist yet, but the folder that is to hold it must.
    const fs::path parent = fs::path(path).parent_path();
    if (!fs::is_directory(parent, ec)) {
        say(withPath(request_.words.noSuchFolder, parent.string()));
        return;
    }
    if (!request_.extension.empty() && fs::path(path).extension().empty()) path += "." + request_.extension;
    finish(path);
}

void FilePicker::Cancel() { finish(""); }

void FilePicker::say(const std::string& message) {
    if (Text* t = message_.get()) t->setText(message);
}

// The common end for choosing and cancelling; an empty path means cancelled and gives the caller
// an empty list.
void FilePicker::finish(const std::string& path) {
    if (finished_) return;
    // Set before the object is destroyed, so that onDestroy() does not answer a second time.
    finished_ = true;
    Log::info(path.empty() ? std::string("File picker: cancelled") : "File picker: chose " + path);
    // The keys and the click that closed it are not for the scene under it.
    desktop::noteDialogClosed();
    // The callback moves to a local because this component may be gone by the time it is called;
    // no member may be touched after the destroy.
    Done d = std::move(done_);
    GameObject::destroy(gameObject());
    if (d) d(path.empty() ? std::vector<std::string>{} : std::vector<std::string>{path});
}

void FilePicker::update() {
    // Keys are ignored in any update that still arrives after finish().
    if (finished_) return;
    if (Input::getKeyDown(Key::Escape)) {
        Cancel();
        return;
    }
    if (Input::getKeyDown(Key::Return) || Input::getKeyDown(Key::KeypadEnter)) {
        Submit();
        return;
    }
    const InputField* f = pathField_.get();
    // While the path field has the focus, Backspace belongs to its text and must not change the
    // folder.
    const bool typing = f && f->isFocused();
    if (Input::getKeyDown(Key::DownArrow)) Move(1);
    else if (Input::getKeyDown(Key::UpArrow)) Move(-1);
    else if (Input::getKeyDown(Key::PageDown)) Move(kRows);
    else if (Input::getKeyDown(Key::PageUp)) Move(-kRows);
    else if (!typing && Input::getKeyDown(Key::Backspace)) Up();
    const float wheel = Input::mouseScrollDelta().y;
    // This guard also keeps the upper bound below positive, as std::clamp needs bounds in order.
    if (wheel != 0 && int(entries_.size()) > kRows) {
        // With 20 entries top_ stays within 0 to 9. Scrolling leaves the selection alone, so it
        // may move out of view until choose() brings it back.
        top_ = std::clamp(top_ - (wheel > 0 ? 3 : -3), 0, int(entries_.size()) - kRows);
        refill();
    }
}

}  // namespace zt::platform::dialogs

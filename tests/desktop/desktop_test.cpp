/*
 * Runs the desktop dialogs, the opener and the process runner against shell scripts that stand in
 * for the real programs. A test installs a script under the program name it wants, steers it
 * through ZT_STUB_ environment variables, calls the dt function, then compares both the returned
 * result and the arguments the script wrote to its log. Environment and PATH belong to the whole
 * process, so SetUp resets them before each test. Each script run overwrites the log, so the
 * arguments have to be read before the next call.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/time.h"
#include "platform/desktop/desktop.h"

namespace fs = std::filesystem;
namespace dt = zt::platform::desktop;
using dt::DialogStatus;

namespace {

// A stand-in for zenity, kdialog or xdg-open: it records its arguments
// (NUL-separated, so line breaks survive) with shell built-ins only, as PATH
// holds nothing but the stubs, prints ZT_STUB_OUT and ZT_STUB_ERR
// and exits with ZT_STUB_EXIT.
const char* kStub =
    "#!/bin/sh\n"
    "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$ZT_STUB_LOG\"\n"
    "[ -n \"$ZT_STUB_OUT\" ] && printf '%s\\n' \"$ZT_STUB_OUT\"\n"
    "[ -n \"$ZT_STUB_ERR\" ] && printf '%s\\n' \"$ZT_STUB_ERR\" >&2\n"
    "exit ${ZT_STUB_EXIT:-0}\n";

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep parallel runs in separate folders; remove_all then clears
        // what an earlier run with the same id may have left.
        root = fs::temp_directory_path() /
               ("zt_desktop_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "bin");
        fs::create_directories(root / "start folder");
        // getenv gives null when PATH is unset, and its pointer may not outlive the setenv below,
        // so the value is copied first.
        const char* p = std::getenv("PATH");
        oldPath = p ? p : "";
        setenv("PATH", (root / "bin").c_str(), 1);  // only the stubs
        setenv("ZT_STUB_LOG", log().c_str(), 1);
        // TearDown restores only PATH, so values set by a previous test or by the calling shell
        // are dropped here.
        for (const char* v : {"ZT_STUB_OUT", "ZT_STUB_ERR", "ZT_STUB_EXIT", "ZENTORRA_FILE_DIALOG"}) unsetenv(v);
    }
    void TearDown() override {
        setenv("PATH", oldPath.c_str(), 1);
        fs::remove_all(root);
    }

    // May be called in the middle of a test to make a program appear. The temporary stream closes
    // at the end of its statement, before anything can run the script; a file still open for
    // writing can't be executed on Linux. A new file has no execute bit, hence the permissions
    // call.
    void installStub(const std::string& name) {
        fs::path p = root / "bin" / name;
        std::ofstream(p) << kStub;
        fs::permissions(p, fs::perms::owner_all);
    }
    // The file doesn't exist until a stub has run, so its absence shows that no program was
    // started.
    std::string log() const { return (root / "args").string(); }

    // With wait set it polls for up to 500 x 10 ms, about five seconds, and gives an empty list if
    // nothing was logged by then.
    std::vector<std::string> recordedArgs(bool wait = false) {
        // The opener does not wait for its program: give the stub time to finish.
        for (int i = 0; wait && i < 500 && !(fs::exists(log()) && fs::file_size(log()) > 0); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // A non-empty log may still be growing, as the stub writes one argument at a time; the
        // pause lets it finish.
        if (wait) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream f(log(), std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(f)), {});
        std::vector<std::string> args;
        size_t start = 0;
        // Each NUL ends one argument, so the bytes "a", NUL, NUL give {"a", ""} and empty
        // arguments are kept.
        for (size_t nul; (nul = all.find('\0', start)) != std::string::npos; start = nul + 1)
            args.push_back(all.substr(start, nul - start));
        return args;
    }

    fs::path root;
    std::string oldPath;
};

// Full of characters a shell would act on. It is compared as one whole argument, so any splitting,
// expansion or lost quote shows up as a difference.
const char* kHostileTitle = "Open \"level\" $(touch pwned) `id` ; rm -rf / 'x'";

}  // namespace

TEST_F(DesktopTest, ZenityGetsAnArgumentListAndReturnsTheChoice) {
    installStub("zenity");
    setenv("ZT_STUB_OUT", "/home/me/Worlds/a b/main.qorvan", 1);
    std::string start = (root / "start folder").string();
    // Zenity separates a filter's name from its patterns with a pipe, so the one inside the name
    // has to become a space: "Level | file" is expected as "Level   file", with three spaces.
    dt::DialogResult r = dt::openFile({kHostileTitle, start, {{"Level | file", {"qorvan"}}}, false});
    ASSERT_EQ(r.status, DialogStatus::Chosen) << r.message;
    EXPECT_EQ(r.path(), "/home/me/Worlds/a b/main.qorvan");
    // The trailing slash makes zenity open the folder itself instead of preselecting an entry by
    // that name.
    EXPECT_EQ(recordedArgs(), (std::vector<std::string>{"--file-selection", std::string("--title=") + kHostileTitle,
                                                         "--filename=" + start + "/",
                                                         "--file-filter=Level   file | *.qorvan"}));
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_EQ(dt::lastDialogFrame(), zt::platform::Time::frameCount());

    // Several choices come back one per line, matching the newline passed as separator, and are
    // split into paths.
    setenv("ZT_STUB_OUT", "/a/one.zip\n/a/two.qorvanzip", 1);
    r = dt::openFile({"Import", start, {{"Packages", {"qorvanzip", "zip"}}}, true});
    EXPECT_EQ(r.paths, (std::vector<std::string>{"/a/one.zip", "/a/two.qorvanzip"}));
    auto args = recordedArgs();
    // Skips the mode, title and start folder, whose form was checked above.
    EXPECT_EQ(std::vector<std::string>(args.begin() + 3, args.end()),
              (std::vector<std::string>{"--multiple", "--separator=\n", "--file-filter=Packages | *.qorvanzip *.zip"}));
}

TEST_F(DesktopTest, SaveDialogOffersTheDefaultNameAndAddsTheExtension) {
    installStub("zenity");
    std::string start = (root / "start folder").string();
    setenv("ZT_STUB_OUT", "/out/mylevel", 1);
    // The extension is added twice: to the offered name, "level" to "level.qorvanzip", and to the
    // returned path, which the stub gives without one.
    dt::DialogResult r = dt::saveFile({"Export", start, "level", "qorvanzip", "Level package"});
    ASSERT_EQ(r.status, DialogStatus::Chosen) << r.message;
    EXPECT_EQ(r.path(), "/out/mylevel.qorvanzip");
    EXPECT_EQ(recordedArgs(), (std::vector<std::string>{"--file-selection", "--save", "--title=Export",
                                                         "--filename=" + start + "/level.qorvanzip",
                                                         "--file-filter=Level package | *.qorvanzip"}));
    // A missing start folder falls back to the home folder.
    setenv("ZT_STUB_OUT", "/out/keep.zip", 1);
    // A name that already has an extension keeps it, even where it differs from the default:
    // "level.zip" and "/out/keep.zip" gain no ".qorvanzip".
    r = dt::saveFile({"Export", (root / "nowhere").string(), "level.zip", "qorvanzip", ""});
    EXPECT_EQ(r.path(), "/out/keep.zip");
    EXPECT_EQ(recordedArgs()[3], std::string("--filename=") + std::getenv("HOME") + "/level.zip");
}

TEST_F(DesktopTest, KdialogServesWhenZenityIsAbsent) {
    installStub("kdialog");
    EXPECT_EQ(dt::dialogProgram(), "kdialog");
    std::string start = (root / "start folder").string();
    setenv("ZT_STUB_OUT", "/x/song.ogg", 1);
    // Unlike zenity, kdialog takes the start folder as a plain argument and all filters in one
    // string, one per line, patterns before the label.
    dt::DialogResult r = dt::openFile({"Song", start, {{"Audio", {"ogg", "mp3"}}, {"Wave", {"wav"}}}, false});
    EXPECT_EQ(r.path(), "/x/song.ogg");
    EXPECT_EQ(recordedArgs(), (std::vector<std::string>{"--title", "Song", "--getopenfilename", start,
                                                         "*.ogg *.mp3|Audio\n*.wav|Wave"}));
    r = dt::saveFile({"Save", start, "level", "qorvan", "Level"});
    EXPECT_EQ(recordedArgs(), (std::vector<std::string>{"--title", "Save", "--getsavefilename",
                                                         start + "/level.qorvan", "*.qorvan|Level"}));
    // With both programs present zenity wins, and the variable overrides that order. The answer
    // changes within one test, so the lookup can't be cached.
    installStub("zenity");
    EXPECT_EQ(dt::dialogProgram(), "zenity");
    setenv("ZENTORRA_FILE_DIALOG", "kdialog", 1);
    EXPECT_EQ(dt::dialogProgram(), "kdialog");
}

TEST_F(DesktopTest, CancelFailureAndNoDialogAreTold) {
    struct Case {
        const char* exit;
        const char* out;
        const char* err;
        DialogStatus status;
        const char* message;
    };
    // Exit code 0 with no output counts as a cancel too, since no path was chosen. In the failure
    // message the stub's error text appears without its final line break.
    const Case cases[] = {
        {"1", "", "", DialogStatus::Cancelled, ""},
        {"0", "", "", DialogStatus::Cancelled, ""},
        {"5", "", "cannot open display", DialogStatus::Failed, "zenity failed (exit 5): cannot open display"},
    };
    installStub("zenity");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exit);
        setenv("ZT_STUB_EXIT", c.exit, 1);
        setenv("ZT_STUB_OUT", c.out, 1);
        setenv("ZT_STUB_ERR", c.err, 1);
        dt::DialogResult r = dt::openFile({"t", "", {}, false});
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.paths.empty());
        EXPECT_EQ(r.message, c.message);
    }
    // The zenity stub is still installed here, so it is the variable alone that turns dialogs off.
    setenv("ZENTORRA_FILE_DIALOG", "none", 1);
    EXPECT_EQ(dt::openFile({"t", "", {}, false}).status, DialogStatus::NoDialog);
    unsetenv("ZENTORRA_FILE_DIALOG");
    fs::remove(root / "bin" / "zenity");
    dt::DialogResult r = dt::saveFile({"t", "", "level", "qorvan", ""});
    EXPECT_EQ(r.status, DialogStatus::NoDialog);
    EXPECT_EQ(r.message, "no dialog available: install zenity or kdialog");
    EXPECT_FALSE(r);
}

TEST_F(DesktopTest, OpenerPassesOnlySafeAddresses) {
    // Schemes match in any letter case, and an absolute path needs none. A leading dash is
    // refused, as the opener could read it as an option, and so are control characters.
    const std::pair<const char*, bool> cases[] = {
        {"https://example.org/verified-artists/artist/12", true},
        {"HTTP://example.org", true},
        {"mailto:support@example.org?subject=Error%20report", true},
        {"file:///home/me/Documents", true},
        {"/home/me/Documents/Zentorra/Worlds", true},
        {"", false},
        {"https://", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/x", false},
        {"smb://host/share", false},
        {"--help", false},
        {"-h", false},
        {"relative/folder", false},
        {"https://example.org/\nsecond-line", false},
        {"https://example.org/\x01", false},
    };
    for (const auto& [address, ok] : cases) EXPECT_EQ(dt::isOpenableAddress(address), ok) << address;

    // No stub is installed yet: the address passes the check, and the missing program gives the
    // error.
    dt::OpenOutcome none = dt::openUrl("https://example.org");
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.error, "no opener available: xdg-open is not installed");

    installStub("xdg-open");
    EXPECT_FALSE(dt::openUrl("javascript:alert(1)").ok);
    EXPECT_FALSE(fs::exists(log()));
    // Spaces and shell characters are accepted, and must arrive as one unchanged argument.
    ASSERT_TRUE(dt::openUrl("https://example.org/a b?c=$(id)").ok);
    EXPECT_EQ(recordedArgs(true), std::vector<std::string>{"https://example.org/a b?c=$(id)"});

    // Without this the wait in recordedArgs would end at once on the previous call's log.
    fs::remove(log());
    std::ofstream(root / "start folder" / "main.qorvan") << "{}";
    // For a file the opener gets the folder that holds it; a path that doesn't exist is refused.
    ASSERT_TRUE(dt::revealInFileBrowser((root / "start folder" / "main.qorvan").string()).ok);
    EXPECT_EQ(recordedArgs(true), std::vector<std::string>{(root / "start folder").string()});
    EXPECT_FALSE(dt::revealInFileBrowser((root / "missing").string()).ok);
}

TEST_F(DesktopTest, RunProcessCollectsOutputAndExitCode) {
    installStub("tool");
    setenv("ZT_STUB_OUT", "hello", 1);
    setenv("ZT_STUB_ERR", "warn", 1);
    setenv("ZT_STUB_EXIT", "3", 1);
    // A non-zero exit still counts as started. Both output streams are collected apart with their
    // line breaks, and the empty argument must survive.
    dt::ProcessResult p = dt::runProcess({"tool", "a", ""});
    ASSERT_TRUE(p.started) << p.error;
    EXPECT_EQ(p.exitCode, 3);
    EXPECT_EQ(p.out, "hello\n");
    EXPECT_EQ(p.err, "warn\n");
    EXPECT_EQ(recordedArgs(), (std::vector<std::string>{"a", ""}));
    dt::ProcessResult missing = dt::runProcess({"not-installed-anywhere"});
    EXPECT_FALSE(missing.started);
    EXPECT_EQ(missing.error, "not-installed-anywhere is not installed");
}

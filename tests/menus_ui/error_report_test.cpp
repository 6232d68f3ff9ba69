// The error report dialog fed by the start-up log hook, and the mail draft it
// hands to the desktop.
#include <cstdlib>
#include <filesystem>

#include "foundation/error_canvas.h"
#include "foundation/kv_constants.h"
#include "foundation/startup.h"
#include "menus_ui/ui_fixture.h"
#include "platform/ui/selectable.h"
#include "support/fake_opener.h"

namespace zt::test {
namespace {

namespace fs = std::filesystem;

// Follows an error from the log into a dialog, and from there into a percent-encoded mailto
// address. With the start-up hook installed, Log::error creates the dialog or updates its message,
// and submitting hands the address to an opener found through PATH. The dialog tests put a folder
// of their own first on PATH, so a fake opener can record what it was given. Start-up state
// belongs to the process, so it is reset around each of those tests.
TEST(ErrorReport, EscapeKeepsUnreservedMarksAndPercentEncodesTheRestWithSpacesAsPercent20) {
    // Encoding works byte by byte with upper-case hex digits: the two-byte character in the last
    // case becomes two escapes, and a line feed becomes %0A.
    const std::pair<const char*, const char*> cases[] = {
        {"a b", "a%20b"},
        {"1+1", "1%2B1"},
        {"line\nnext", "line%0Anext"},
        {"A-z_0.9!*()", "A-z_0.9!*()"},
        {"&=?#/", "%26%3D%3F%23%2F"},
        {"\xc3\xa9", "%C3%A9"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(ErrorCanvas::EscapeURL(in), out) << in;
}

struct ErrorDialog : UiTest {
    fs::path bin;
    std::string oldPath;
    void SetUp() override {
        UiTest::SetUp();
        // An ignored dialog stays silent for the rest of the process, so without this reset one
        // test's ignore would mute the next. It has to come before the hook is installed.
        QorStartup::ResetForTesting();
        QorStartup::InstallLogHook();
        bin = dir / "bin";
        fs::create_directories(bin);
        // getenv returns null for an unset variable, and a std::string must not be built from
        // null.
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        // The test folder comes first so its opener is found before a real one; the old entries
        // stay so that other tools can still be found.
        setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", oldPath.c_str(), 1);
        QorStartup::ResetForTesting();
        UiTest::TearDown();
    }
    fs::path fakeOpener() {
        const fs::path out = dir / "opened.txt";
        installFakeOpener(bin, out);
        return out;
    }
};

TEST_F(ErrorDialog, ShowsTheLatestErrorAndSubmitDraftsAMailOfItToTheSupportAddress) {
    const fs::path opened = fakeOpener();
    platform::Log::error("first failure");
    // The plus sign, the tags and the space each need care later: shown literally in the dialog,
    // escaped in the address.
    platform::Log::error("second failure: 1+1 <b>x</b>");
    ErrorCanvas* dialog = QorStartup::errorCanvas();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->txtErrorMessage->text(), "Error:\nsecond failure: 1+1 <b>x</b>\n");
    EXPECT_FALSE(dialog->txtErrorMessage->supportRichText()) << "the message is shown as written";
    EXPECT_EQ(dialog->txtTitle->text(), KvString::Get("error.somethingWentWrong"));

    dialog->btnSubmit->onClick.invoke();
    const std::string args = openedArguments(opened);
    const std::string want = "mailto:" + KvConstants::data().supportEmail +
                             "?subject=Zentorra%20-%20Error%20report%20&body=" +
                             ErrorCanvas::EscapeURL(ErrorCanvas::ReportBody("Error:\nsecond failure: 1+1 <b>x</b>\n"));
    EXPECT_EQ(args, want + "\n") << "one argument: the whole address";
    // Spelled out by hand, independently of EscapeURL, which also built the expected address
    // above. For example, ": 1+1 " becomes %3A%201%2B1%20.
    EXPECT_NE(args.find("second%20failure%3A%201%2B1%20%3Cb%3Ex%3C%2Fb%3E%0A"), std::string::npos) << args;
    EXPECT_EQ(args.find("first"), std::string::npos) << "only the error shown is reported";
    const std::string body = ErrorCanvas::ReportBody("E");
    // rfind with position 0 can match only at the very start, which makes this a prefix check.
    EXPECT_EQ(body.rfind("There was an error on Zentorra. Details:\n- Version: 1.0.0 (r70, ", 0), 0u) << body;
    EXPECT_NE(body.find("\n- Device Model: "), std::string::npos);
    EXPECT_NE(body.find("\n- Stacktrace: \nE\nIf you wish, you can add details and/or a screenshot below.\n"),
              std::string::npos);
    EXPECT_TRUE(dialog->gameObject()->activeSelf()) << "the dialog stays until ignored";
}

TEST_F(ErrorDialog, IgnoreHidesItForTheRestOfTheProcessAndItOutlivesItsScene) {
    platform::Log::error("broken");
    ErrorCanvas* dialog = QorStartup::errorCanvas();
    ASSERT_NE(dialog, nullptr);
    platform::SceneManager::loadScene("scnUiTest");
    frame();
    frame();
    ASSERT_EQ(QorStartup::errorCanvas(), dialog) << "kept across the scene load";
    dialog->btnIgnore->onClick.invoke();
    EXPECT_FALSE(dialog->gameObject()->activeSelf());
    // The hook still records the message after an ignore; only the showing is suppressed.
    platform::Log::error("later");
    EXPECT_FALSE(dialog->gameObject()->activeSelf()) << "a later error shows nothing";
    EXPECT_EQ(dialog->errorMessage, "Error:\nlater\n");
}

TEST_F(ErrorDialog, WithoutAMailClientTheDialogStaysAndSaysWhyInTheLog) {
    // PATH now holds nothing but the test folder, and this test installs no fake opener in it.
    setenv("PATH", bin.string().c_str(), 1);  // no xdg-open anywhere
    platform::Log::error("broken");
    ErrorCanvas* dialog = QorStartup::errorCanvas();
    ASSERT_NE(dialog, nullptr);
    // Emptied so that the last warning read below can only stem from Submit.
    warnings.clear();
    dialog->Submit();
    EXPECT_TRUE(dialog->gameObject()->activeSelf());
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings.back().find("error report: no mail client opened"), std::string::npos) << warnings.back();
}

}  // namespace
}  // namespace zt::test

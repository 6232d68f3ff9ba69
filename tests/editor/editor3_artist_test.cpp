// The verified-artist search through the shipped binary, against a small list
// served on the loopback address and named by the constants asset.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <thread>

#include "editor_fixture.h"
#include "levels/level_data.h"
#include "levels/level_event_info.h"
#include "platform/render/texture.h"
#include "zt_build_paths.h"

using namespace zt::test;

namespace {

// Runs the editor binary against a small Python file server and checks the artist search through
// the log, the saved level and screenshot pixels. Each run writes the server's address into the
// preferences, then plays a script of clicks and typing at fixed window positions, so moving a
// panel means changing these constants. The artist list must be on disk before a run starts, since
// the server reads it from there on request. Choosing an artist goes through the field, the
// disclaimer's toggle and its confirm button, in that order.
constexpr const char* kLevelSettingsTab = "click 330 75";
constexpr const char* kArtistField = "click 213 96";
constexpr const char* kFirstRow = "click 216 137";
constexpr const char* kAcceptToggle = "click 452 413";
constexpr const char* kConfirm = "click 568 477";
constexpr const char* kBlocker = "click 640 600";
constexpr const char* kExportControl = "click 213 643";
// The approval badge inside the artist field's right end.
constexpr int kBadgeX = 285, kBadgeY = 96;

// "aur" occurs in three names, but the one with status 0 is pending, which leaves the two matches
// the search test expects. The first name has a leading space and a trailing newline to exercise
// trimming. Status 1 gives the allowed badge and status 3 the declined one.
const char* kArtists = R"([
  {"id": 11, "name": " Aurora Vale\n", "evidence_url": "", "link_1": "https://aurora.example.org", "link_2": null, "status": 1},
  {"id": 12, "name": "Aurelia", "evidence_url": "", "link_1": "", "link_2": "", "status": 0},
  {"id": 13, "name": "Auric Tide", "evidence_url": "[\"https://e.example.org/1\"]", "link_1": "", "link_2": "", "status": 2},
  {"id": 14, "name": "Basalt", "evidence_url": "", "link_1": "", "link_2": "", "status": 3}
])";

// Binding with port 0 lets the system pick a free port, and getsockname reads which one it was.
// The socket is closed again so that the server process can bind that port itself.
int freePort() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(s);
    return ntohs(a.sin_port);
}

// Tries one connection on a new socket and closes it at once; no request is sent.
bool listening(int port) {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

// A static file server on the loopback address for as long as it lives; each
// reply waits `delay` seconds first (a slow server).
class LoopbackServer {
public:
    // The child process turns into the Python server, while the parent waits until the port
    // accepts connections. If python3 can't be started, _exit ends the child there, so it never
    // runs on into the tests as a second copy of the process.
    explicit LoopbackServer(const fs::path& root, double delay = 0) : port_(freePort()) {
        pid_ = ::fork();
        if (pid_ == 0) {
            const std::string p = std::to_string(port_), r = root.string(), d = std::to_string(delay);
            // With -c the script's arguments start at sys.argv[1]: port, directory, delay.
            // Requests are handled on threads of their own, and the sleep comes before the file is
            // sent.
            const char* code =
                "import functools, http.server, sys, time\n"
                "class H(http.server.SimpleHTTPRequestHandler):\n"
                "    def do_GET(self):\n"
                "        time.sleep(float(sys.argv[3]))\n"
                "        super().do_GET()\n"
                "    def log_message(self, *args):\n"
                "        pass\n"
                "h = functools.partial(H, directory=sys.argv[2])\n"
                "http.server.ThreadingHTTPServer(('127.0.0.1', int(sys.argv[1])), h).serve_forever()\n";
            ::execlp("python3", "python3", "-c", code, p.c_str(), r.c_str(), d.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Up to 100 tries 50 ms apart, about five seconds of pauses, after which the constructor
        // returns either way. The probe only connects, so a server with a long delay is found just
        // as quickly.
        for (int i = 0; i < 100 && !listening(port_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~LoopbackServer() {
        // pid_ is -1 when fork failed, and kill with -1 would signal every process the user may
        // signal. The waitpid collects the ended child so it does not stay behind as a zombie.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    // Set before the constructor's body forks, so parent and child agree on the port.
    int port_;
    pid_t pid_ = -1;
};

// The editor on `level`, its preferences naming `server` as the list's file server.
GameRun runWithServer(const fs::path& dir, const Script& s, const std::string& server, const fs::path& level,
                      const std::string& screenshot) {
    // The directory has to exist before the preferences are written into it, and the preferences
    // before the game starts.
    fs::create_directories(dir / "data");
    spit(dir / "data" / "prefs.txt", "s\tartistFileServerUrl\t" + server + "\n");
    return runGame(dir / "data", {"--fixed-step", "0.0166666667", "--input", s.write(dir / "script.txt").string(),
                                  "--screenshot", screenshot, "--edit", level.string()},
                   kEditorEnv);
}

// Window positions count y from the top but getPixel from the bottom, hence the flip: in an image
// 720 high, y 96 is row 623. A screenshot that can't be loaded gives -1, which no real colour
// channel comes near.
std::array<float, 3> pixelAt(const fs::path& png, int x, int y) {
    auto t = zt::platform::Texture2D::loadFile(png.string());
    if (!t) return {-1, -1, -1};
    const zt::platform::Color c = t->getPixel(x, t->height() - 1 - y);
    return {c.r, c.g, c.b};
}

// Each channel may differ by 0.02, about 5 steps out of 255.
bool near(std::array<float, 3> a, std::array<float, 3> b) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[size_t(i)] - b[size_t(i)]) > 0.02f) return false;
    return true;
}

}  // namespace

TEST(Editor3Artists, ALoopbackListIsSearchedAndTheChosenArtistWritten) {
    const fs::path dir = scratchDir("artists");
    fs::create_directories(dir / "www" / "qorvan_dump");
    spit(dir / "www" / "qorvan_dump" / "qorvan_artists.json", kArtists);
    LoopbackServer server(dir / "www");
    const fs::path file = copyExample("01-first-light", dir) / "main.qorvan";

    // Part of a name lists the approved matches; the pending one is never offered.
    Script search;
    search.line(kAccept).line(kLevelSettingsTab).line(kArtistField).line("text \"aur\"");
    GameRun r = runWithServer(dir, search, server.address(), file, (dir / "search.png").string());
    ASSERT_EQ(r.status, 0) << r.output();
    EXPECT_NE(r.log.find("Artist search \"aur\": 2 matches"), std::string::npos) << r.log;

    // A listed row, or the exact name in any case (then a click beside the list),
    // opens the disclaimer; confirming keeps the listed, trimmed name.
    const std::vector<std::vector<std::string>> ways{{"text \"aur\"", kFirstRow},
                                                     {"text \"AURORA VALE\"", kBlocker}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way[0]);
        // The round before saved the artist into this file, so the example is put back; otherwise
        // the second way could pass on the first one's result.
        fs::copy_file(kExampleLevels / "01-first-light" / "main.qorvan", file, fs::copy_options::overwrite_existing);
        Script choose;
        choose.line(kAccept).line(kLevelSettingsTab).line(kArtistField);
        // The first way clicks the top match of a partial search; the second types the whole name
        // in capitals and leaves the field.
        for (const std::string& l : way) choose.line(l);
        // The toggle comes before the confirm button, and the click beside the panels takes the
        // focus off before Ctrl+S.
        choose.line(kAcceptToggle).line(kConfirm).line(kBlocker).ctrl("S");
        r = runWithServer(dir, choose, server.address(), file, (dir / "chosen.png").string());
        ASSERT_EQ(r.status, 0) << r.output();
        EXPECT_NE(r.log.find("Artist confirmed: Aurora Vale"), std::string::npos) << r.log;
        zt::EnsureLevelEventsInfo();
        zt::LevelData saved;
        ASSERT_TRUE(bool(saved.LoadLevel(file.string())));
        EXPECT_EQ(saved.artist(), "Aurora Vale");
    }
}

// The badge beside the field shows an exact match's level; export waits for
// the list: with the server still answering, the button says it is loading and
// no export window opens; with the list in, the window opens.
TEST(Editor3Artists, TheBadgeShowsAnExactMatchAndExportWaitsForTheList) {
    const fs::path dir = scratchDir("artist-badge");
    fs::create_directories(dir / "www" / "qorvan_dump");
    spit(dir / "www" / "qorvan_dump" / "qorvan_artists.json", kArtists);
    const fs::path file = copyExample("01-first-light", dir) / "main.qorvan";
    LoopbackServer server(dir / "www");
    struct Case {
        // "aurora vale" matches in spite of case and the padding in the list, "aur" is only part
        // of a name and so gives the bare field, and "basalt" is a declined artist.
        const char* typed;
        bool badge;
    } cases[] = {{"aurora vale", true}, {"aur", false}, {"basalt", true}};
    std::array<float, 3> shown[3];
    // A run leaves one screenshot, so each text needs its own run and file name. Nothing is saved,
    // so the level can be shared.
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].typed);
        Script s;
        s.line(kAccept).line(kLevelSettingsTab).line(kArtistField).line(std::string("text \"") + cases[i].typed + "\"");
        const fs::path shot = dir / ("badge" + std::to_string(i) + ".png");
        const GameRun r = runWithServer(dir, s, server.address(), file, shot.string());
        ASSERT_EQ(r.status, 0) << r.output();
        shown[i] = pixelAt(shot, kBadgeX, kBadgeY);
    }
    // Allowed and declined badges differ from each other and from the bare field.
    EXPECT_FALSE(near(shown[0], shown[1])) << shown[0][0] << " " << shown[0][1] << " " << shown[0][2];
    EXPECT_FALSE(near(shown[2], shown[1]));
    EXPECT_FALSE(near(shown[0], shown[2]));
    EXPECT_GT(shown[0][1], shown[0][0]) << "the allowed badge is green";
    EXPECT_GT(shown[2][0], shown[2][1]) << "the declined badge is red";

    const struct {
        // The script waits only 0.6 s after the export click, so a reply held back for 30 s is
        // still out when the screenshot is taken.
        double delay;
        bool windowOpens;
    } exports[] = {{30, false}, {0, true}};
    for (const auto& c : exports) {
        SCOPED_TRACE(c.delay);
        LoopbackServer slow(dir / "www", c.delay);
        Script s;
        s.line(kAccept).line(kLevelSettingsTab).line(kExportControl).wait(0.6);
        const fs::path shot = dir / ("export" + std::to_string(int(c.delay)) + ".png");
        const GameRun r = runWithServer(dir, s, slow.address(), file, shot.string());
        ASSERT_EQ(r.status, 0) << r.output();
        // One check serves both cases: this spot has the export window's near-white colour exactly
        // when the window should be open.
        EXPECT_EQ(near(pixelAt(shot, 370, 220), {0.95f, 0.96f, 0.98f}), c.windowOpens) << r.log;
        // The directory named by the variable must already exist, as copy_file does not create it.
        // The check above does not stop the test, so the screenshot of a mismatch is kept too.
        if (const char* keep = std::getenv("ZT_KEEP_SHOTS"))
            fs::copy_file(shot, fs::path(keep) / shot.filename(), fs::copy_options::overwrite_existing);
    }
}

// Importing a level from an address through the shipped binary, against a
// loopback HTTP server started by the test: a package opens; another scheme,
// a reply over the size cap and a server that never answers each end with a
// clear message and open no level.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "editor_fixture.h"
#include "platform/archive/zip.h"

using namespace zt::test;

namespace {

// "serve DIR" answers from DIR; "silent" accepts connections and never replies.
// Either writes its port to the given file once it listens.
constexpr const char* kServer = R"(import http.server, os, socket, sys, threading
mode, portfile = sys.argv[1], os.path.abspath(sys.argv[2])
def ready(port):
    open(portfile + ".tmp", "w").write(str(port)); os.rename(portfile + ".tmp", portfile)
if mode == "silent":
    s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(8); ready(s.getsockname()[1])
    threading.Event().wait(300)
else:
    os.chdir(sys.argv[3])
    h = http.server.ThreadingHTTPServer(("127.0.0.1", 0), http.server.SimpleHTTPRequestHandler)
    ready(h.server_address[1]); h.serve_forever()
)";

class LoopbackServer {
public:
    LoopbackServer(const fs::path& dir, const std::string& mode, const fs::path& root = {}) {
        spit(dir / "server.py", kServer);
        const fs::path portFile = dir / (mode + ".port");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::execlp("python3", "python3", (dir / "server.py").c_str(), mode.c_str(), portFile.c_str(),
                     root.empty() ? "." : root.c_str(), nullptr);
            ::_exit(127);
        }
        for (int i = 0; i < 200 && !fs::exists(portFile); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        port_ = slurp(portFile);
    }
    ~LoopbackServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + port_ + "/" + path; }
    bool up() const { return !port_.empty(); }

private:
    pid_t pid_ = -1;
    std::string port_;
};

// Opens the address popup (Control+U), types the address and presses Download.
GameRun importFrom(const fs::path& dir, const std::string& url, double runFor, const std::string& timeout = "") {
    fs::create_directories(dir / "start");
    const fs::path level = copyExample("01-first-light", dir / "start");
    Script s;
    s.line(kAccept).wait(0.4).ctrl("U").wait(0.4).line("click 640 332").line("text \"" + url + "\"").line(kAccept);
    s.wait(runFor);
    std::vector<std::string> env = kEditorEnv;
    if (!timeout.empty()) env.push_back("ZENTORRA_DOWNLOAD_TIMEOUT=" + timeout);
    return runGame(dir / "data",
                   {"--fixed-step", "0.0166666667", "--input", s.write(dir / "script.txt").string(), "--edit",
                    (level / "main.qorvan").string()},
                   env);
}

size_t count(const std::string& hay, const std::string& needle) {
    size_t n = 0;
    for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(EditorImport, APackageFromTheLoopbackServerOpensUnderANameMadeFromTheAddress) {
    const fs::path dir = scratchDir("import-ok");
    const fs::path www = dir / "www";
    fs::create_directories(www);
    fs::create_directories(dir / "src");
    const fs::path level = copyExample("01-first-light", dir / "src");
    ASSERT_TRUE(zt::platform::archive::pack((www / "level.zip").string(),
                                            zt::platform::archive::atRoot({(level / "main.qorvan").string(),
                                                                           (level / "first_light.ogg").string()})));
    LoopbackServer server(dir, "serve", www);
    ASSERT_TRUE(server.up());
    const GameRun r = importFrom(dir, server.url("level.zip?dl=1"), 2);
    ASSERT_EQ(r.status, 0) << r.output();
    EXPECT_NE(r.log.find("Editor: Downloaded " + server.url("level.zip?dl=1")), std::string::npos) << r.log;
    EXPECT_NE(r.log.find(") as level.zipdl1"), std::string::npos) << r.log;
    // The starting level, then the downloaded one.
    EXPECT_EQ(count(r.log, "Editor: Level opened"), 2u) << r.log;
}

TEST(EditorImport, RefusedAddressesEndWithAClearMessageAndOpenNothing) {
    const fs::path dir = scratchDir("import-refused");
    const fs::path www = dir / "www";
    fs::create_directories(www);
    // Over the cap without taking the disk: a sparse file.
    { std::ofstream(www / "big.zip"); }
    fs::resize_file(www / "big.zip", (uint64_t(100) << 20) + 1);
    LoopbackServer server(dir, "serve", www);
    LoopbackServer silent(dir, "silent");
    ASSERT_TRUE(server.up() && silent.up());
    struct Case {
        std::string name, url, timeout;
        double runFor;
        std::string message;
    };
    const std::vector<Case> cases{
        {"scheme", "ftp://127.0.0.1/level.zip", "", 1, "Editor: Only http:// and https:// addresses can be downloaded"},
        {"cap", server.url("big.zip"), "", 3, "Reply larger than the limit of 104857600 bytes"},
        {"silent", silent.url("level.zip"), "1", 40, "Request timed out"},
    };
    for (const Case& c : cases) {
        const GameRun r = importFrom(dir / c.name, c.url, c.runFor, c.timeout);
        ASSERT_EQ(r.status, 0) << c.name << r.output();
        EXPECT_NE(r.log.find(c.message), std::string::npos) << c.name << "\n" << r.log;
        EXPECT_EQ(r.log.find("Editor: Downloaded"), std::string::npos) << c.name;
        EXPECT_EQ(count(r.log, "Editor: Level opened"), 1u) << c.name;
        // Nothing of the download is left in the scratch folder.
        EXPECT_FALSE(fs::exists(dir / c.name / "data" / "Temp" / "big.zip")) << c.name;
    }
}

// The verified-artist search through the shipped binary, against a small list
// served on the loopback address and named by the constants asset.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "editor_fixture.h"
#include "levels/level_data.h"
#include "levels/level_event_info.h"
#include "zt_build_paths.h"

using namespace zt::test;

namespace {

constexpr const char* kLevelSettingsTab = "click 330 75";
constexpr const char* kArtistField = "click 213 96";
constexpr const char* kFirstRow = "click 216 137";
constexpr const char* kAcceptToggle = "click 452 413";
constexpr const char* kConfirm = "click 568 477";
constexpr const char* kBlocker = "click 640 600";

const char* kArtists = R"([
  {"id": 11, "name": " Aurora Vale\n", "evidence_url": "", "link_1": "https://aurora.example.org", "link_2": null, "status": 1},
  {"id": 12, "name": "Aurelia", "evidence_url": "", "link_1": "", "link_2": "", "status": 0},
  {"id": 13, "name": "Auric Tide", "evidence_url": "[\"https://e.example.org/1\"]", "link_1": "", "link_2": "", "status": 2},
  {"id": 14, "name": "Basalt", "evidence_url": "", "link_1": "", "link_2": "", "status": 3}
])";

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

// A static file server on the loopback address for as long as it lives.
class LoopbackServer {
public:
    explicit LoopbackServer(const fs::path& root) : port_(freePort()) {
        pid_ = ::fork();
        if (pid_ == 0) {
            const std::string p = std::to_string(port_), r = root.string();
            ::execlp("python3", "python3", "-m", "http.server", p.c_str(), "--bind", "127.0.0.1", "--directory",
                     r.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        for (int i = 0; i < 100 && !listening(port_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~LoopbackServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    int port_;
    pid_t pid_ = -1;
};

// The game's assets with the constants asset naming `server` as the file server.
fs::path assetsWithServer(const fs::path& dir, const std::string& server) {
    const fs::path src = ZT_ASSET_DIR, to = dir / "assets";
    fs::create_directories(to / "data");
    for (const auto& e : fs::directory_iterator(src))
        if (e.path().filename() != "data") fs::create_directory_symlink(e.path(), to / e.path().filename());
    for (const auto& e : fs::directory_iterator(src / "data"))
        if (e.path().filename() != "KvConstants.json") fs::create_symlink(e.path(), to / "data" / e.path().filename());
    std::string k = slurp(src / "data" / "KvConstants.json");
    const std::string key = "\"artistFileServerUrl\": \"\"";
    k.replace(k.find(key), key.size(), "\"artistFileServerUrl\": \"" + server + "\"");
    spit(to / "data" / "KvConstants.json", k);
    return to;
}

GameRun runWithAssets(const fs::path& dir, const Script& s, const fs::path& assets, const fs::path& level,
                      const std::string& screenshot) {
    std::vector<std::string> env = kEditorEnv;
    env.push_back("ZENTORRA_ASSETS=" + assets.string());
    return runGame(dir / "data", {"--fixed-step", "0.0166666667", "--input", s.write(dir / "script.txt").string(),
                                  "--screenshot", screenshot, "--edit", level.string()},
                   env);
}

}  // namespace

TEST(Editor3Artists, ALoopbackListIsSearchedAndTheChosenArtistWritten) {
    const fs::path dir = scratchDir("artists");
    fs::create_directories(dir / "www" / "qorvan_dump");
    spit(dir / "www" / "qorvan_dump" / "qorvan_artists.json", kArtists);
    LoopbackServer server(dir / "www");
    const fs::path assets = assetsWithServer(dir, server.address());
    const fs::path file = copyExample("01-first-light", dir) / "main.qorvan";

    // Part of a name lists the approved matches; the pending one is never offered.
    Script search;
    search.line(kAccept).line(kLevelSettingsTab).line(kArtistField).line("text \"aur\"");
    GameRun r = runWithAssets(dir, search, assets, file, (dir / "search.png").string());
    ASSERT_EQ(r.status, 0) << r.output();
    EXPECT_NE(r.log.find("Artist search \"aur\": 2 matches"), std::string::npos) << r.log;

    // A listed row, or the exact name in any case (then a click beside the list),
    // opens the disclaimer; confirming keeps the listed, trimmed name.
    const std::vector<std::vector<std::string>> ways{{"text \"aur\"", kFirstRow},
                                                     {"text \"AURORA VALE\"", kBlocker}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way[0]);
        fs::copy_file(kExampleLevels / "01-first-light" / "main.qorvan", file, fs::copy_options::overwrite_existing);
        Script choose;
        choose.line(kAccept).line(kLevelSettingsTab).line(kArtistField);
        for (const std::string& l : way) choose.line(l);
        choose.line(kAcceptToggle).line(kConfirm).line(kBlocker).ctrl("S");
        r = runWithAssets(dir, choose, assets, file, (dir / "chosen.png").string());
        ASSERT_EQ(r.status, 0) << r.output();
        EXPECT_NE(r.log.find("Artist confirmed: Aurora Vale"), std::string::npos) << r.log;
        zt::EnsureLevelEventsInfo();
        zt::LevelData saved;
        ASSERT_TRUE(bool(saved.LoadLevel(file.string())));
        EXPECT_EQ(saved.artist(), "Aurora Vale");
    }
}

// Rich presence: the texts for each place in the game, the 60-character cut,
// birthday matching, and the IPC client against a fake chat application on a
// Unix socket in a temporary folder.
#include "foundation/discord_controller.h"

#include <unistd.h>

#include "foundation/kv_string.h"
#include "foundation/test_env.h"
#include "platform/core/engine.h"
#include "platform/core/gameobject.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/json/json.h"
#include "support/fake_chat_app.h"

using namespace zt;
using namespace zt::platform;
namespace pr = zt::platform::presence;
using zt::test::FakeChatApp;

namespace {

// These tests check the presence texts by calling DiscordController's static functions with
// handmade input, and the IPC client by polling it against a fake application in the fixture's
// folder. The table below feeds the composing test and the controller test, and both reset it when
// done because it is shared state. Each IPC test plays both ends in turn, so order matters: the
// fake exists before the client connects, runCallbacks comes before accept, and replies are sent
// before the polling loops. The last test joins both halves through a scene and engine frames.
const char* kTable =
    "key\tEnglish\n"
    "discord.inLevelSelect\tOn the world map\n"
    "discord.playing\tPlaying\n"
    "discord.inLevelEditor\tIn the level editor\n"
    "discord.editedLevel\tEditing [level]\n"
    "discord.inCustomLevelSelect\tBrowsing custom levels\n"
    "levelSelect.GameComplete\tGame complete\n"
    "levelSelect.GameCompleteFull\tGame complete, every trial\n"
    "levelSelect.multiplier\t[multiplier]x speed\n"
    "scn3-2.title\tThe Third Ring\n";

// The limit is inclusive: 60 characters pass untouched, while 61 are cut to 57 so that the three
// dots bring the result back to 60.
TEST(PresenceText, ValidateCutsAtSixtyCharacters) {
    const std::string sixty(60, 'a'), sixtyOne(61, 'b');
    EXPECT_EQ(DiscordController::Validate(sixty), sixty);
    EXPECT_EQ(DiscordController::Validate(sixtyOne), std::string(57, 'b') + "...");
    EXPECT_EQ(DiscordController::Validate(sixtyOne).size(), 60u);
    // Letters, not bytes: 61 two-byte letters keep 57 whole letters.
    std::string cyr;
    // Each letter is two bytes in UTF-8, so the input is 122 bytes and the result keeps 114 of
    // them plus the dots. Cutting at 57 bytes instead would split the 29th letter in half.
    for (int i = 0; i < 61; ++i) cyr += "\xd0\x96";
    EXPECT_EQ(DiscordController::Validate(cyr), cyr.substr(0, 57 * 2) + "...");
    EXPECT_EQ(DiscordController::Validate(""), "");
}

// One row of the composing table. The large image key has no field here because the same key is
// expected in each row.
struct ComposeCase {
    const char* what;
    DiscordController::Context c;
    const char* details;
    const char* state;
    const char* imageText;
};

TEST(PresenceText, ComposedForEachPlace) {
    KvString::LoadTable(kTable);
    using C = DiscordController::Context;
    // Builds a context from defaults, names the level select scene, then lets the row change only
    // what matters to it. The map rows are recognised by giving sceneName that same name.
    auto ctx = [](auto f) {
        C c;
        c.levelSelectScene = "scnMobileMenu";
        f(c);
        return c;
    };
    // One character over the limit, to show that Compose shortens the state and does not leave
    // that to its caller.
    const std::string longCaption(61, 'x');
    // Neighbouring rows differ in little, so each pins one condition. Stage 4 adds no state, 5
    // adds the completion text and 9 the full one. A trial appends the multiplier text in
    // brackets, so 1.2 becomes " (1.2x speed)". The calibration scene matches no place and leaves
    // the three texts empty.
    const ComposeCase cases[] = {
        {"map, early", ctx([](C& c) { c.sceneName = "scnMobileMenu"; c.progressStage = 4; }), "On the world map", "", ""},
        {"map, done", ctx([](C& c) { c.sceneName = "scnMobileMenu"; c.progressStage = 5; }), "On the world map",
         "Game complete", ""},
        {"map, all", ctx([](C& c) { c.sceneName = "scnMobileMenu"; c.progressStage = 9; }), "On the world map",
         "Game complete, every trial", ""},
        {"custom level, speed trial",
         ctx([](C& c) {
             // The editor scene serves for both playing and editing, and isLevelEditor is set in
             // both. It is standaloneLevelMode that turns this row into "Playing".
             c.sceneName = "scnEditor"; c.hasController = c.isLevelEditor = c.standaloneLevelMode = true;
             c.speedTrialMode = true; c.currentSpeedRun = 1.2f; c.editorCaption = "Artist - Song";
         }),
         "Playing", "Artist - Song (1.2x speed)", ""},
        {"custom level, long caption",
         ctx([&](C& c) {
             c.sceneName = "scnEditor"; c.hasController = c.isLevelEditor = c.standaloneLevelMode = true;
             c.editorCaption = longCaption;
         }),
         "Playing", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...", ""},
        {"editing a saved level",
         ctx([](C& c) {
             c.sceneName = "scnEditor"; c.hasController = c.isLevelEditor = true; c.editorCaption = "Song";
             // The path is what makes the level count as saved. The next row has the same caption
             // but no path, and its state stays empty.
             c.levelPath = "/w/main.qorvan";
         }),
         "In the level editor", "Editing Song", ""},
        {"editing a new level",
         ctx([](C& c) { c.sceneName = "scnEditor"; c.hasController = c.isLevelEditor = true; c.editorCaption = "Song"; }),
         "In the level editor", "", ""},
        {"custom level select", ctx([](C& c) { c.sceneName = "scnCLS"; }), "Browsing custom levels", "", ""},
        {"world level, trial",
         ctx([](C& c) {
             // For a world level the name is the scene name followed by the table's "scn3-2.title"
             // text. Of these rows, only this one also expects it as the image text.
             c.sceneName = "scn3-2"; c.hasController = c.controllerIsGameWorld = true; c.speedTrialMode = true;
             c.currentSpeedRun = 1.5f;
         }),
         "Playing", "scn3-2 The Third Ring (1.5x speed)", "scn3-2 The Third Ring (1.5x speed)"},
        {"calibration", ctx([](C& c) { c.sceneName = "scnCalibration"; }), "", "", ""},
    };
    for (const ComposeCase& k : cases) {
        SCOPED_TRACE(k.what);
        pr::RichPresence p = DiscordController::Compose(k.c);
        EXPECT_EQ(p.largeImageKey, "planets_icon_stars");
        EXPECT_EQ(p.details, k.details);
        EXPECT_EQ(p.state, k.state);
        EXPECT_EQ(p.largeImageText, k.imageText);
    }
    // The table outlives the test, so it is reset here to keep these texts out of later tests.
    KvString::Reset();
}

TEST(PresenceText, BirthdayMatchesTheUsersLineOnly) {
    // The list mixes usable lines with ones the parser must step over: a note without a comma, a
    // date that is not numbers, and a month 13. The line for 333 has spaces around its fields and
    // a carriage return, which must be trimmed before comparing.
    const std::string list = "# a note without the separator\n"
                             "3/14,111\n"
                             "not a date,222\n"
                             "12/25 , 333 \r\n"
                             "7/4,444\n"
                             "13/1,555\n";
    const struct {
        const char* id;
        int month, day;
        bool want;
    } cases[] = {
        {"111", 3, 14, true},  {"111", 3, 15, false}, {"222", 1, 1, false}, {"333", 12, 25, true},
        {"444", 7, 4, true},   {"444", 3, 14, false}, {"999", 3, 14, false}, {"55", 13, 1, false},
    };
    // User 55 asks about 13/1, the date on the line of 555, so comparing only part of an id would
    // wrongly match. User 444 asks about 3/14, which is someone else's day.
    for (auto& c : cases)
        EXPECT_EQ(DiscordController::IsBirthdayIn(list, c.id, c.month, c.day), c.want) << c.id << " " << c.month;
}

// --- the IPC client ------------------------------------------------------------

struct Ipc : test::FoundationEnv {
    // Index 0 is the first name the client tries, so a fake listening here is found at once.
    std::string socket() const { return (dir / "discord-ipc-0").string(); }
    // Searching only the fixture's folder keeps a chat application running on the same machine out
    // of the test. A retry time of zero avoids waiting between attempts, and the fixed pid can be
    // recognised later in SET_ACTIVITY.
    pr::ClientOptions options() const {
        pr::ClientOptions o;
        o.searchDirs = {dir.string()};
        o.retrySeconds = 0;
        o.pid = 4242;
        return o;
    }
};

// No fake is created, so each attempt to connect fails. Updating the presence while unconnected
// must be harmless too.
TEST_F(Ipc, QuietlyInactiveWithoutTheApplication) {
    pr::Client client;
    client.initialize("123", {}, true, "", options());
    for (int i = 0; i < 3; ++i) client.runCallbacks();
    client.updatePresence({"k", "t", "d", "s"});
    EXPECT_FALSE(client.socketOpen());
    EXPECT_FALSE(client.ready());
    EXPECT_TRUE(logged.empty()) << "nothing to report when there is no chat application";

    // One search folder gives ten candidates, numbered 0 to 9 in the order they are tried.
    auto candidates = pr::Client::socketCandidates(options());
    ASSERT_EQ(candidates.size(), 10u);
    EXPECT_EQ(candidates.front(), socket());
    EXPECT_EQ(candidates.back(), (dir / "discord-ipc-9").string());
}

TEST_F(Ipc, HandshakeReadyAndActivity) {
    FakeChatApp app(socket());
    pr::Client client;
    pr::User readyUser;
    std::vector<std::string> errors;
    pr::Handlers h;
    h.ready = [&](const pr::User& u) { readyUser = u; };
    h.errored = [&](int code, const std::string& m) { errors.push_back(std::to_string(code) + " " + m); };
    // The body is empty on purpose: merely having this handler makes the client subscribe to join
    // requests, which is checked below.
    h.joinRequest = [](const pr::User&) {};
    client.initialize("1188800000000000000", h, true, "", options());
    client.updatePresence({"planets_icon_stars", "", "Playing", "Artist - Song"});  // waits for READY
    // This call connects and sends the handshake. The connection waits in the socket's queue, so
    // the fake can accept it afterwards.
    client.runCallbacks();
    ASSERT_TRUE(client.socketOpen());
    ASSERT_TRUE(app.accept());

    auto hello = app.frame();
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->opcode, pr::Opcode::Handshake);
    json::Value hv = json::read(hello->payload, {.gameNumbers = false}).value;
    EXPECT_EQ(hv["client_id"].asString(), "1188800000000000000");
    EXPECT_EQ(hv["v"].asInt(), 1);

    app.sendReady();
    app.send(pr::Opcode::Frame, R"({"cmd":"DISPATCH","evt":"ERROR","data":{"code":4000,"message":"bad nonce"}})");
    // The loop stops as soon as READY is seen, and its bound turns a lost reply into a failure
    // instead of a hang.
    for (int i = 0; i < 50 && !client.ready(); ++i) client.runCallbacks();
    ASSERT_TRUE(client.ready());
    // One more round lets the client handle an ERROR frame still waiting behind READY and send
    // what it had queued.
    client.runCallbacks();
    EXPECT_EQ(readyUser.username, "nova");
    EXPECT_EQ(readyUser.userId, "80351110224678912");
    EXPECT_EQ(readyUser.discriminator, "0042");
    EXPECT_EQ(errors, std::vector<std::string>{"4000 bad nonce"});

    json::Value sub = app.command("SUBSCRIBE");
    EXPECT_EQ(sub["evt"].asString(), "ACTIVITY_JOIN_REQUEST") << "only the events a handler waits for";
    json::Value set = app.command("SET_ACTIVITY");
    ASSERT_TRUE(set.isObject());
    EXPECT_EQ(set["args"]["pid"].asInt(), 4242);
    const json::Value& act = set["args"]["activity"];
    EXPECT_EQ(act["details"].asString(), "Playing");
    EXPECT_EQ(act["state"].asString(), "Artist - Song");
    EXPECT_EQ(act["assets"]["large_image"].asString(), "planets_icon_stars");
    // The second presence field, the large image text, was given as an empty string above.
    EXPECT_FALSE(act["assets"].contains("large_text")) << "empty texts are left out";

    // The answer goes out with the next runCallbacks, which is why one follows before the fake
    // looks for it.
    client.respond("99", pr::Reply::Yes);
    client.runCallbacks();
    EXPECT_EQ(app.command("SEND_ACTIVITY_JOIN_INVITE")["args"]["user_id"].asString(), "99");
}

TEST_F(Ipc, PingIsAnsweredAndCloseOrGarbageDisconnects) {
    for (bool garbage : {false, true}) {
        SCOPED_TRACE(garbage ? "garbage" : "close");
        // A Unix socket cannot be bound to a path that already exists, so the file left by the
        // first round has to go. In the first round there is nothing to remove, which is no error.
        std::filesystem::remove(socket());
        FakeChatApp app(socket());
        pr::Client client;
        std::string reason;
        pr::Handlers h;
        h.disconnected = [&](int code, const std::string& m) { reason = std::to_string(code) + " " + m; };
        client.initialize("123", h, true, "", options());
        client.runCallbacks();
        ASSERT_TRUE(app.accept());
        ASSERT_TRUE(app.frame());  // handshake
        app.sendReady();
        app.send(pr::Opcode::Ping, "{\"n\":7}");
        for (int i = 0; i < 50 && !client.ready(); ++i) client.runCallbacks();
        client.runCallbacks();
        std::optional<pr::Frame> pong;
        // Other commands, such as a subscription, may arrive before the pong, so up to five frames
        // are read until its opcode turns up.
        for (int i = 0; i < 5 && (!pong || pong->opcode != pr::Opcode::Pong); ++i) pong = app.frame();
        ASSERT_TRUE(pong);
        EXPECT_EQ(pong->payload, "{\"n\":7}");

        if (garbage) {
            std::string bad(8, '\xff');  // an unknown opcode and an absurd length
            // MSG_NOSIGNAL makes a send on a broken connection return an error instead of ending
            // the test process with SIGPIPE.
            ASSERT_EQ(::send(app.conn, bad.data(), bad.size(), MSG_NOSIGNAL), 8);
        } else {
            app.send(pr::Opcode::Close, R"({"code":4000,"message":"Invalid Client ID"})");
        }
        for (int i = 0; i < 50 && client.socketOpen(); ++i) client.runCallbacks();
        EXPECT_FALSE(client.socketOpen());
        EXPECT_FALSE(client.ready());
        // A close frame passes on the application's own code and message, while a frame the client
        // cannot parse is reported with code -1.
        EXPECT_EQ(reason, garbage ? "-1 malformed frame from the chat application" : "4000 Invalid Client ID");
    }
}

TEST_F(Ipc, ControllerRegistersOnceConnectsAndSendsItsPresence) {
    Engine::reset();
    KvString::LoadTable(kTable);
    GCNS::sceneLevelSelect = "scnMobileMenu";
    FakeChatApp app(socket());
    // The controller keeps its registration, settings and user in static members, so they are all
    // set before the scene creates the first component.
    DiscordController::instance.reset();
    DiscordController::applicationId = "777";
    DiscordController::clientOptions = options();
    DiscordController::shouldUpdatePresence = true;
    DiscordController::currentUserID.clear();
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm_mon counts from 0, so 14 March gives 2 + 1 and the line starts "3/14". The id is the one
    // the fake sends with READY, which makes today that user's birthday.
    Resources::registerText("birthdays", std::to_string(tm.tm_mon + 1) + "/" + std::to_string(tm.tm_mday) +
                                             ",80351110224678912\n");
    SceneManager::registerScene("scnMobileMenu", [](Scene&) {
        GameObject::create("Discord")->addComponent<DiscordController>();
        GameObject::create("Second")->addComponent<DiscordController>();
    });
    SceneManager::loadScene("scnMobileMenu");
    Engine::step(0.016f);
    DiscordController* dc = DiscordController::instance.get();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->gameObject()->name(), "Discord") << "the first one enabled registers, the second stays out";
    // The request set above has been used up by the first frame.
    EXPECT_FALSE(DiscordController::shouldUpdatePresence);

    ASSERT_TRUE(app.accept());
    ASSERT_TRUE(app.frame());
    app.sendReady();
    for (int i = 0; i < 50 && DiscordController::currentUserID.empty(); ++i) Engine::step(0.016f);
    EXPECT_EQ(DiscordController::currentUsername, "nova");
    EXPECT_TRUE(DiscordController::isBirthday);
    // Two components were created, yet the callback ran once, because only the registered one
    // connected.
    EXPECT_EQ(dc->callbackCalls, 1);
    json::Value set = app.command("SET_ACTIVITY");
    EXPECT_EQ(set["args"]["activity"]["details"].asString(), "On the world map");

    // Clears the static state again so that later tests start without a birthday list, a
    // controller or this folder's socket.
    Resources::registerText("birthdays", "");
    DiscordController::clientOptions = {};
    DiscordController::instance.reset();
    KvString::Reset();
}

}  // namespace

// The Worlds folder: what counts as a level, the column's order, world sizes,
// importing packages without ever overwriting or escaping, and deleting.
#include "menus/cls_worlds.h"
#include "menus_cls/cls_fixture.h"
#include "rhythm_flow/flow_fixture.h"

namespace zt::test {
namespace {

// Builds real level folders and packages under the test's own directory, runs the ClsWorlds
// functions on them, and judges the result by return values, captured warnings and what is then on
// disk. Set-up only names the Worlds folder; it is not created there, which lets the scan test see
// it being made. Sorting works on the entries a scan returns, so the order tests go through Scan
// and then SortedLevelKeys.
struct WorldsTest : FlowTest {
    fs::path worlds;
    void SetUp() override {
        FlowTest::SetUp();
        QorBase::Startup();
        worlds = dir / "Documents" / "Zentorra" / "Worlds";
    }
    std::vector<std::string> keys(SortType t) {
        return ClsWorlds::SortedLevelKeys(ClsWorlds::Scan(worlds.string(), {}), t, false);
    }
};

TEST_F(WorldsTest, ScanTakesFoldersWithAReadableMainFile) {
    // This first scan also creates the folder, so the check below depends on it having run.
    EXPECT_TRUE(ClsWorlds::Scan(worlds.string(), {}).empty());
    EXPECT_TRUE(fs::is_directory(worlds)) << "a missing folder is made";

    makeLevel(worlds / "good", {});
    makeLevel(worlds / "gone", {});
    fs::create_directories(worlds / "no main");
    fs::create_directories(worlds / "broken");
    std::ofstream(worlds / "broken" / "main.qorvan") << "{ not a level";
    std::ofstream(worlds / "stray.qorvan") << "{}";  // a file, not a folder

    std::vector<std::string> found;
    // The list holds keys to pass over. "gone" has a valid main file on disk, yet it is left out
    // and reported with the same warning as a folder without one.
    for (const ClsEntry& e : ClsWorlds::Scan(worlds.string(), {"gone"})) found.push_back(e.key);
    EXPECT_EQ(found, std::vector<std::string>{"good"});
    auto has = [&](const std::string& part) {
        return std::any_of(warnings.begin(), warnings.end(), [&](auto& w) { return w.find(part) != w.npos; });
    };
    EXPECT_TRUE(has("Invalid world format at " + (worlds / "no main").string() + "!"));
    EXPECT_TRUE(has("Invalid world format at " + (worlds / "gone").string() + "!"));
    // A main file that exists but cannot be parsed is reported by the file's path, a missing one
    // by the folder's path.
    EXPECT_TRUE(has("Invalid level at " + (worlds / "broken" / "main.qorvan").string() + "!"));
}

TEST_F(WorldsTest, ColumnOrderFollowsTheSortKeysAndKeepsTiesInListingOrder) {
    // Folder names chosen so listing order and every sort key disagree.
    makeLevel(worlds / "a", {.song = "Zebra", .artist = "Bee", .author = "Carl", .difficulty = 3});
    makeLevel(worlds / "b", {.song = "Apple", .artist = "Bee", .author = "Anna", .difficulty = 3});
    makeLevel(worlds / "c", {.song = "Moon", .artist = "ant", .author = "Bob", .difficulty = 9});
    makeLevel(worlds / "d", {.song = "Apple", .artist = "Bee", .author = "Anna", .difficulty = 3});
    std::vector<std::string> listed;
    for (const ClsEntry& e : ClsWorlds::Scan(worlds.string(), {})) listed.push_back(e.key);
    // b and d tie on every key: they keep the order the folder lists them in.
    auto tie = [&](std::vector<std::string> v) {
        // A folder may be listed in any order, so the expected lists use capital B and D for the
        // first and second of the tied pair. If d is listed before b, B turns into "d" and D into
        // "b".
        const bool bFirst = std::find(listed.begin(), listed.end(), "b") < std::find(listed.begin(), listed.end(), "d");
        for (auto& k : v)
            if (k == "B") k = bFirst ? "b" : "d";
            else if (k == "D") k = bFirst ? "d" : "b";
        return v;
    };
    // Reversing the difficulty puts c, the only 9, first, but the three levels at 3 keep their
    // usual order: Apple twice, then Zebra. It is therefore not the plain list read backwards.
    EXPECT_EQ(keys(SortType::DifficultyReversed), tie({"c", "B", "D", "a"}));
    EXPECT_EQ(keys(SortType::Difficulty), tie({"B", "D", "a", "c"}));
    // "ant" comes before "Bee" only when case is ignored; compared by character code, the capital
    // B would win and c would be last.
    EXPECT_EQ(keys(SortType::Title), tie({"c", "B", "D", "a"})) << "the artist first, case aside";
    EXPECT_EQ(keys(SortType::Author), tie({"B", "D", "c", "a"}));
    auto reversed = ClsWorlds::SortedLevelKeys(ClsWorlds::Scan(worlds.string(), {}), SortType::Difficulty, true);
    EXPECT_EQ(reversed.front(), "c");
}

TEST_F(WorldsTest, AWorldCountsItsSubFilesUpToTheFirstGap) {
    makeLevel(worlds / "w", {});
    EXPECT_EQ(ClsWorlds::LevelCount((worlds / "w").string()), 1);
    fs::copy_file(worlds / "w" / "main.qorvan", worlds / "w" / "sub1.qorvan");
    fs::copy_file(worlds / "w" / "main.qorvan", worlds / "w" / "sub3.qorvan");
    // The main file and sub1 make 2. sub2 is missing, so counting stops there and sub3 is not
    // reached.
    EXPECT_EQ(ClsWorlds::LevelCount((worlds / "w").string()), 2);
}

TEST_F(WorldsTest, ImportAddsANewFolderAndNeverOverwrites) {
    makeLevel(dir / "src", {.song = "Packed"});
    const fs::path zip = dir / "Song Pack.qorvanzip";
    buildZip(zip, entriesOf(dir / "src"));

    makeLevel(worlds / "Song Pack", {.song = "Mine"});
    // The existing level is read before the import so that its bytes can be compared afterwards.
    const std::string mine = [&] {
        std::string s;
        platform::readFile((worlds / "Song Pack" / "main.qorvan").string(), s);
        return s;
    }();
    fs::create_directories(worlds / "Song Pack (2)");  // also taken

    // The key comes from the package's file name. "Song Pack" and "Song Pack (2)" are taken on
    // disk, the second by an empty folder, and "(3)" only by this list, so the first free name is
    // "(4)".
    auto o = ClsWorlds::ImportPackage(zip.string(), worlds.string(), {"Song Pack (3)"});
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.key, "Song Pack (4)") << "past existing folders and levels deleted in this visit";
    EXPECT_TRUE(fs::is_regular_file(worlds / "Song Pack (4)" / "main.qorvan"));
    std::string after;
    platform::readFile((worlds / "Song Pack" / "main.qorvan").string(), after);
    EXPECT_EQ(after, mine);
    // Nothing is left staged beside the folder.
    for (const auto& e : fs::directory_iterator(worlds.parent_path()))
        EXPECT_EQ(e.path().filename(), "Worlds");
}

TEST_F(WorldsTest, RefusedPackagesWriteNothing) {
    struct Case {
        const char* name;
        std::vector<RawEntry> entries;
        const char* message;
    };
    // The first three packages carry a main.qorvan at the top, so only their second entry can be
    // the reason for refusal. In the link case the text is the link's target. The last one shows
    // that a main file in a subfolder does not count.
    const Case cases[] = {
        {"parent", {{"main.qorvan", "{}"}, {"../evil.txt", "x"}}, "outside the target"},
        {"absolute", {{"main.qorvan", "{}"}, {"/tmp/zt_cls_evil.txt", "x"}}, "outside the target"},
        {"link", {{"main.qorvan", "{}"}, {"song.ogg", "/etc/passwd", true}}, "symbolic link"},
        {"no main file", {{"sub/main.qorvan", "{}"}}, "no main.qorvan"},
    };
    makeLevel(worlds / "kept", {});
    // The snapshot is taken before any package is built, so each package must be removed again
    // before the trees are compared.
    const auto before = tree(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path zip = dir / (std::string(c.name) + ".zip");
        buildZip(zip, c.entries);
        auto o = ClsWorlds::ImportPackage(zip.string(), worlds.string(), {});
        EXPECT_FALSE(o.ok);
        EXPECT_NE(o.error.find(c.message), std::string::npos) << o.error;
        fs::remove(zip);
        EXPECT_EQ(tree(dir), before);
    }
    // This path lies outside the directory the snapshots cover, so it needs its own check.
    EXPECT_FALSE(fs::exists("/tmp/zt_cls_evil.txt"));
}

TEST_F(WorldsTest, DeleteRemovesOnlyALevelFolder) {
    makeLevel(worlds / "x", {});
    fs::create_directories(dir / "outside");
    std::ofstream(dir / "outside" / "keep.txt") << "keep";
    fs::create_directory_symlink(dir / "outside", worlds / "link");
    std::string err;
    // The empty key and "." would mean the Worlds folder itself. "x/../.." starts with a real
    // level but resolves to the folder above Worlds, so looking at the first part of a key is not
    // enough.
    for (const char* bad : {"", ".", "..", "x/../..", "../outside"}) {
        EXPECT_FALSE(ClsWorlds::DeleteEntry(worlds.string(), bad, err)) << bad;
    }
    // Deleting a linked entry takes away the link and must not follow it into the folder it points
    // to.
    EXPECT_TRUE(ClsWorlds::DeleteEntry(worlds.string(), "link", err)) << err;
    EXPECT_TRUE(fs::exists(dir / "outside" / "keep.txt")) << "a linked folder's files stay";
    EXPECT_TRUE(ClsWorlds::DeleteEntry(worlds.string(), "x", err)) << err;
    EXPECT_FALSE(fs::exists(worlds / "x"));
}

}  // namespace
}  // namespace zt::test

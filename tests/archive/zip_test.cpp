/*
 * Packs, lists and unpacks zip archives in a temporary folder and checks both what comes out and
 * what stays behind. Sources and archives lie under the fixture's root, while unpacking goes into
 * its "area" folder, so a stray file shows in a listing of the root. Archives that the packer
 * itself would refuse are written with libzip directly, or have their bytes patched afterwards.
 * Those go through expectRefused, which compares the listing before and after the attempt, so an
 * archive has to be in place before that call.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/archive/zip.h"

namespace fs = std::filesystem;
namespace za = zt::platform::archive;

namespace {

// A file that can't be opened reads as an empty string, so comparing two missing files would pass.
// Binary mode keeps the bytes exact.
std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// The stream is a temporary that closes at the end of its statement, so the bytes are written out
// before the caller's next line reads them. An existing file is replaced.
void spit(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// Lists folders as well as files, relative to the root. Sorting is needed because directory
// iteration has no fixed order. A link to a folder is listed but not entered, and a missing root
// gives the same empty list as an empty one.
std::vector<std::string> tree(const fs::path& root) {
    std::vector<std::string> out;
    if (!fs::exists(root)) return out;
    for (const auto& e : fs::recursive_directory_iterator(root)) out.push_back(fs::relative(e.path(), root).string());
    std::sort(out.begin(), out.end());
    return out;
}

// A raw entry for building archives that our packer would refuse to make.
struct RawEntry {
    std::string name;
    std::string data;
    // The entry's data then serves as the path the link points to.
    bool symlink = false;
    // Kept uncompressed, so the data can be found byte for byte inside the archive.
    bool stored = false;
};

// libzip reads the buffers only in zip_close, so the entries must outlive that call; the 0 passed
// with each buffer leaves its memory with the caller. A failed ASSERT here returns from this
// helper only, and the calling test goes on.
void buildZip(const fs::path& path, const std::vector<RawEntry>& entries) {
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (const auto& e : entries) {
        zip_source_t* src = zip_source_buffer(z, e.data.data(), e.data.size(), 0);
        zip_int64_t i = zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_RAW);
        ASSERT_GE(i, 0) << zip_strerror(z);
        // Zip keeps the Unix mode in the upper 16 bits of the external attributes, hence the
        // shift. The file type in that mode is what makes the entry a link.
        if (e.symlink)
            zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
        if (e.stored) zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_STORE, 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}

class ZipTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run in parallel out of each other's
        // folders.
        root = fs::temp_directory_path() /
               ("zt_zip_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "area");
    }
    void TearDown() override { fs::remove_all(root); }

    // Unpacking into area/target must fail, leave no target, no staging
    // folder and nothing anywhere else under the test folder.
    void expectRefused(const fs::path& zip, const std::string& messagePart, const za::UnpackLimits& limits = {}) {
        // The snapshot holds "area" but no "target", so an equal listing afterwards rules out a
        // half-written target and a leftover staging folder alike.
        auto before = tree(root);
        za::Outcome o = za::unpack(zip.string(), (root / "area" / "target").string(), limits);
        EXPECT_FALSE(o.ok);
        EXPECT_NE(o.error.find(messagePart), std::string::npos) << o.error;
        EXPECT_EQ(tree(root), before);
    }

    fs::path root;
};

}  // namespace

TEST_F(ZipTest, PackListAndUnpackRoundTrip) {
    // The fixed seed gives the same bytes on every run. Random bytes hardly compress, in contrast
    // to the run of 'x' below.
    std::mt19937 rng(7);
    std::string binary(300000, '\0');
    for (char& c : binary) c = char(rng());
    // The leading byte order mark must survive the round trip untouched.
    spit(root / "src" / "main.qorvan", "\xEF\xBB\xBF{\"pathData\": \"RRRR\"}");
    spit(root / "src" / "song.ogg", binary);
    spit(root / "src" / "deep" / "bg.png", std::string(100000, 'x'));

    za::Outcome packed = za::pack((root / "out" / "level.qorvanzip").string(),
                                  {{(root / "src" / "main.qorvan").string(), "main.qorvan"},
                                   {(root / "src" / "song.ogg").string(), "song.ogg"},
                                   {(root / "src" / "deep" / "bg.png").string(), "images/bg.png"}});
    ASSERT_TRUE(packed.ok) << packed.error;
    EXPECT_TRUE(packed.skipped.empty());
    EXPECT_EQ(tree(root / "out"), std::vector<std::string>{"level.qorvanzip"});  // no temporary left

    std::vector<za::EntryInfo> entries;
    ASSERT_TRUE(za::list((root / "out" / "level.qorvanzip").string(), entries).ok);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[2].name, "images/bg.png");
    EXPECT_EQ(entries[1].size, binary.size());
    EXPECT_LT(entries[2].compressedSize, entries[2].size);

    std::vector<std::string> written;
    za::Outcome un = za::unpack((root / "out" / "level.qorvanzip").string(), (root / "area" / "Level").string(), {},
                                &written);
    ASSERT_TRUE(un.ok) << un.error;
    // Names come in archive order and cover files only: the "images" folder is created but not
    // reported.
    EXPECT_EQ(written, (std::vector<std::string>{"main.qorvan", "song.ogg", "images/bg.png"}));
    EXPECT_EQ(slurp(root / "area" / "Level" / "song.ogg"), binary);
    EXPECT_EQ(slurp(root / "area" / "Level" / "main.qorvan"), slurp(root / "src" / "main.qorvan"));
    EXPECT_EQ(slurp(root / "area" / "Level" / "images" / "bg.png"), std::string(100000, 'x'));
    EXPECT_EQ(tree(root / "area"), (std::vector<std::string>{"Level", "Level/images", "Level/images/bg.png",
                                                             "Level/main.qorvan", "Level/song.ogg"}));
}

TEST_F(ZipTest, PackingAtTheRootSkipsMissingAndDuplicateNames) {
    spit(root / "a" / "x.png", "one");
    spit(root / "b" / "x.png", "two");
    spit(root / "a" / "main.qorvan", "{}");
    // Both x.png files end up with the same name at the root. The first one keeps it, and the
    // second is skipped just as the missing file is, without failing the whole pack.
    auto items = za::atRoot({(root / "a" / "main.qorvan").string(), (root / "a" / "x.png").string(),
                             (root / "b" / "x.png").string(), (root / "a" / "missing.mp3").string()});
    fs::path zip = root / "p.zip";
    za::Outcome o = za::pack(zip.string(), items);
    ASSERT_TRUE(o.ok) << o.error;
    ASSERT_EQ(o.skipped.size(), 2u);
    EXPECT_NE(o.skipped[0].find("already stored as \"x.png\""), std::string::npos) << o.skipped[0];
    EXPECT_NE(o.skipped[1].find("is missing"), std::string::npos) << o.skipped[1];
    std::vector<za::EntryInfo> entries;
    ASSERT_TRUE(za::list(zip.string(), entries).ok);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].name, "x.png");

    EXPECT_FALSE(za::pack(zip.string(), items, za::PackOptions{false}).ok);
    EXPECT_NE(za::pack(zip.string(), {{(root / "none").string(), "none"}}).error.find("nothing to pack"),
              std::string::npos);
    // The source file exists here, so only the entry name can be the reason for the refusal.
    EXPECT_NE(za::pack(zip.string(), {{(root / "a" / "x.png").string(), "../x.png"}}).error.find("bad name"),
              std::string::npos);
    // The earlier archive is untouched by the failed attempts.
    ASSERT_TRUE(za::list(zip.string(), entries).ok);
    // The vector already held two entries from the listing above, so two again also shows that
    // list replaces its contents instead of appending.
    EXPECT_EQ(entries.size(), 2u);
}

TEST(ZipNames, SafeEntryPath) {
    // Input on the left, cleaned path on the right, where an empty result means refused.
    // Backslashes count as separators, and only a whole ".." component is refused, so "..a/b.."
    // passes while "a/.." fails although it would stay inside. "./a//b/./c" loses its "." and
    // empty parts and becomes "a/b/c"; "./" has nothing left and is refused.
    const std::pair<const char*, const char*> cases[] = {
        {"main.qorvan", "main.qorvan"},
        {"a/b/c.png", "a/b/c.png"},
        {"./a//b/./c", "a/b/c"},
        {"dir/", "dir/"},
        {"a\\b.png", "a/b.png"},
        {"..a/b..", "..a/b.."},
        {"", ""},
        {"/etc/passwd", ""},
        {"../x", ""},
        {"a/../../x", ""},
        {"a/..", ""},
        {"..\\x", ""},
        {"\\abs", ""},
        {"C:/win.ini", ""},
        {"c:x", ""},
        {"./", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(za::safeEntryPath(in), out) << in;
}

TEST_F(ZipTest, HostileEntriesExtractNothing) {
    struct Case {
        const char* name;
        std::vector<RawEntry> entries;
        const char* message;
    };
    // Where a good entry comes first, the case also checks that it is not left behind when a later
    // one is refused. In the symlink case the second entry would be written through the link made
    // by the first.
    const Case cases[] = {
        {"parent", {{"ok.txt", "fine"}, {"../evil.txt", "x"}}, "outside the target"},
        {"nested parent", {{"a/../../evil.txt", "x"}}, "outside the target"},
        {"absolute", {{"ok.txt", "fine"}, {"/tmp/zt_evil_abs.txt", "x"}}, "outside the target"},
        {"backslash parent", {{"..\\evil.txt", "x"}}, "outside the target"},
        {"drive", {{"C:/evil.txt", "x"}}, "outside the target"},
        {"symlink", {{"link", "/etc/passwd", true}, {"link/passwd", "x"}}, "symbolic link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path zip = root / (std::string(c.name) + ".zip");
        buildZip(zip, c.entries);
        expectRefused(zip, c.message);
        fs::remove(zip);
    }
    // This path lies outside the test folder, where the tree comparison can't see it.
    EXPECT_FALSE(fs::exists("/tmp/zt_evil_abs.txt"));
}

TEST_F(ZipTest, BoundsStopZipBombs) {
    fs::path zip = root / "bomb.zip";
    // One mebibyte of zeros is twice the 524288 byte cap set below, and three entries are one more
    // than the cap of two.
    buildZip(zip, {{"a.bin", std::string(1 << 20, '\0')}, {"b.bin", "x"}, {"c.bin", "y"}});
    za::UnpackLimits small;
    small.maxTotalBytes = 1 << 19;
    expectRefused(zip, "more than 524288 bytes", small);
    za::UnpackLimits few;
    few.maxEntries = 2;
    expectRefused(zip, "more than 2 entries", few);
    // The same archive unpacks under the default limits, so the refusals above came from the
    // tightened ones.
    EXPECT_TRUE(za::unpack(zip.string(), (root / "area" / "ok").string()).ok);
}

// An archive of one entry of `size` zeros, packed from a sparse file so that
// neither memory nor the disk holds them.
void buildZeros(const fs::path& path, uint64_t size) {
    const fs::path zeros = path.string() + ".zeros";
    { std::ofstream(zeros, std::ios::binary); }
    // Growing an empty file this way fills it with zeros without writing them.
    fs::resize_file(zeros, size);
    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    zip_source_t* src = zip_source_file(za, zeros.c_str(), 0, -1);
    zip_int64_t i = zip_file_add(za, "zeros.bin", src, 0);
    ASSERT_GE(i, 0) << zip_strerror(za);
    zip_set_file_compression(za, zip_uint64_t(i), ZIP_CM_DEFLATE, 1);
    // The source file is read during this call, so it may be deleted only afterwards.
    ASSERT_EQ(zip_close(za), 0);
    fs::remove(zeros);
}

// Rewrites the unpacked size an archive of one entry declares, in its local
// and its central header alike, as a hostile packer would.
void declareSize(const fs::path& zip, uint32_t size) {
    std::string bytes = slurp(zip);
    // Zip stores numbers low byte first: 1 << 20 is written as 00 00 10 00.
    auto put = [&](size_t at) {
        for (int k = 0; k < 4; ++k) bytes[at + size_t(k)] = char((size >> (8 * k)) & 0xFF);
    };
    ASSERT_EQ(bytes.compare(0, 4, "PK\x03\x04"), 0);
    // The unpacked size sits 22 bytes into the local header and 24 into the central one. Both are
    // changed so that they agree with each other and only the real data contradicts them.
    put(22);
    size_t central = bytes.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    put(central + 24);
    spit(zip, bytes);
}

TEST_F(ZipTest, EntriesOfZerosAreStoppedWhileUnpacking) {
    fs::path gib = root / "gib.zip";
    buildZeros(gib, uint64_t(1) << 30);
    ASSERT_LT(fs::file_size(gib), uint64_t(8) << 20);
    // With no size cap in the way the ratio, counted on the bytes that come
    // out, stops it long before the disk fills.
    za::UnpackLimits roomy;
    // Four gibibytes is well above the one that comes out, so neither size cap can fire before the
    // ratio check.
    roomy.maxEntryBytes = roomy.maxTotalBytes = uint64_t(4) << 30;
    expectRefused(gib, "times its packed size", roomy);
    // Under the default limits the same archive runs into the size cap of 768 MiB instead.
    expectRefused(gib, "more than 805306368 bytes");

    // One that claims to be small is caught by what it really unpacks to.
    fs::path liar = root / "liar.zip";
    // It unpacks to 64 MiB but declares one, which is the 1048576 in the message.
    buildZeros(liar, uint64_t(64) << 20);
    declareSize(liar, 1 << 20);
    expectRefused(liar, "than the 1048576 bytes it declares");

    // Small blocks of zeros, as real files hold, are fine.
    fs::path small = root / "small.zip";
    // These zeros compress about as tightly as the gibibyte above, so the ratio alone must not
    // condemn an entry this small.
    buildZeros(small, uint64_t(8) << 20);
    EXPECT_TRUE(za::unpack(small.string(), (root / "area" / "ok").string()).ok);
    EXPECT_EQ(fs::file_size(root / "area" / "ok" / "zeros.bin"), uint64_t(8) << 20);
}

TEST_F(ZipTest, CorruptArchivesFailClearly) {
    fs::path good = root / "good.zip";
    std::string payload(5000, 'A');
    // data.txt is stored uncompressed so that its payload can be found and damaged below.
    buildZip(good, {{"first.txt", "first entry comes out before the damage"}, {"data.txt", payload, false, true}});
    std::string bytes = slurp(good);

    std::mt19937 rng(3);
    std::string noise(4000, '\0');
    for (char& c : noise) c = char(rng());
    spit(root / "noise.zip", noise);
    expectRefused(root / "noise.zip", "is not a zip archive");

    // A zip's directory lies at its end, so the first half alone has none to read.
    spit(root / "truncated.zip", bytes.substr(0, bytes.size() / 2));
    expectRefused(root / "truncated.zip", "not a zip archive");

    spit(root / "empty.zip", "");
    expectRefused(root / "empty.zip", "archive");

    // Damage inside the stored data: the structure is sound, the CRC is not,
    // and the entry unpacked before it must not be left behind.
    std::string damaged = bytes;
    size_t at = damaged.find(payload);
    ASSERT_NE(at, std::string::npos);
    // Changing one byte in place keeps every length and offset valid, which leaves the checksum as
    // the only thing that can notice.
    damaged[at + 100] = 'B';
    spit(root / "crc.zip", damaged);
    expectRefused(root / "crc.zip", "\"data.txt\" is damaged");

    expectRefused(root / "absent.zip", "does not exist");
    std::vector<za::EntryInfo> entries;
    EXPECT_FALSE(za::list((root / "noise.zip").string(), entries).ok);
    EXPECT_TRUE(entries.empty());
}

TEST_F(ZipTest, UnpackingIntoAnExistingFolderReplacesWithoutFollowingLinks) {
    fs::path target = root / "area" / "Level";
    spit(target / "keep.txt", "kept");
    spit(target / "main.qorvan", "old");
    fs::create_directories(root / "outside");
    // If unpacking followed this link, bg.png would land in "outside".
    fs::create_directory_symlink(root / "outside", target / "images");

    fs::path zip = root / "new.zip";
    buildZip(zip, {{"main.qorvan", "new"}, {"images/bg.png", "png"}});
    // The trailing slash checks that a target spelled this way still means the same folder.
    za::Outcome o = za::unpack(zip.string(), target.string() + "/");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(slurp(target / "keep.txt"), "kept");
    EXPECT_EQ(slurp(target / "main.qorvan"), "new");
    // The link itself gives way to a real folder, while keep.txt, which the archive doesn't hold,
    // survives.
    EXPECT_FALSE(fs::is_symlink(target / "images"));
    EXPECT_EQ(slurp(target / "images" / "bg.png"), "png");
    EXPECT_TRUE(fs::is_empty(root / "outside"));
    // The full listing also shows that no staging folder remains beside the target.
    EXPECT_EQ(tree(root / "area"), (std::vector<std::string>{"Level", "Level/images", "Level/images/bg.png",
                                                             "Level/keep.txt", "Level/main.qorvan"}));
}

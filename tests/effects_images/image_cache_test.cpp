/*
 * Exercises the image cache on real files in a temporary folder. Sprites and textures are kept in
 * separate maps by key, and an entry is reused until the file's modification time changes. A
 * failed load is remembered as an empty entry. Entries also carry an in-use mark, which a reload
 * clears, sets again through the Add calls, and finally uses to drop the rest.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "effects/scr_ext_img_holder.h"
#include "images_fixture.h"

namespace zt::test {
namespace fs = std::filesystem;

struct ImageCacheTest : ::testing::Test {
    fs::path dir = makeTempDir("imgcache");
    scrExtImgHolder cache;
    void TearDown() override {
        // The error code overload keeps a failed removal from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Moves the file time on by five seconds, since two quick writes could share a timestamp and
    // the change would go unnoticed.
    void touch(const std::string& p) {
        fs::last_write_time(p, fs::last_write_time(p) + std::chrono::seconds(5));
    }
};

TEST_F(ImageCacheTest, SameFileIsDecodedOnceUntilItChanges) {
    const std::string p = writePng(dir, "a.png", 8, 4);
    auto first = cache.AddSprite("a.png", p);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size().x, 0.08f);  // 100 pixels per unit, pivot at the centre
    EXPECT_EQ(first->pivot().x, 0.5f);
    // The same pointer proves the file was not decoded again. After touch() the contents are
    // equal, yet the new time alone forces a fresh sprite; holding on to the first keeps its
    // address from being reused.
    EXPECT_EQ(cache.AddSprite("a.png", p), first);
    touch(p);
    auto second = cache.AddSprite("a.png", p);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    // The same file under another key is held twice.
    auto other = cache.AddSprite("other", p);
    EXPECT_NE(other, second);
    EXPECT_EQ(cache.customSprites.size(), 2u);
}

TEST_F(ImageCacheTest, MissingOrBrokenFileGivesEmptyEntryUntilTheFileIsFixed) {
    const std::string p = (dir / "late.png").string();
    EXPECT_FALSE(cache.AddSprite("late.png", p));
    ASSERT_EQ(cache.customSprites.count("late.png"), 1u);
    EXPECT_FALSE(cache.customSprites["late.png"].sprite);
    {
        std::ofstream f(p, std::ios::binary);
        // Starts like a PNG but has no image data, so the decoder fails on a file that does exist.
        f << "\x89PNG\r\n\x1a\n truncated";
    }
    EXPECT_FALSE(cache.AddSprite("late.png", p));
    EXPECT_FALSE(cache.AddTexture("late.png", p, -1));
    writePng(dir, "late.png", 4, 4);
    // Makes the repaired file's time differ from the one seen with the broken contents, so the
    // empty entry is retried.
    touch(p);
    EXPECT_TRUE(cache.AddSprite("late.png", p));
    EXPECT_FALSE(cache.AddSprite("", p));
    EXPECT_EQ(cache.customSprites.count(""), 0u);
}

// The longer side is brought down to the limit and the other follows in proportion: 4000 by 1000
// at 512 gives 1000 * 512 / 4000 = 128. Smaller images are not enlarged, and -1 means no limit.
TEST_F(ImageCacheTest, LongerSideIsLimited) {
    struct Case { int w, h, limit, ew, eh; };
    const Case cases[] = {{4000, 1000, 512, 512, 128}, {300, 200, 512, 300, 200}, {100, 50, -1, 100, 50},
                          {5, 3, 2, 2, 1}};  // 1.2 rounds to 1
    for (const Case& c : cases) {
        const std::string p = writePng(dir, std::to_string(c.w) + "x" + std::to_string(c.h) + ".png", c.w, c.h);
        auto t = scrExtImgHolder::LoadTexture(p, c.limit);
        ASSERT_TRUE(t) << p;
        EXPECT_EQ(t->width(), c.ew) << p;
        EXPECT_EQ(t->height(), c.eh) << p;
        EXPECT_EQ(t->name(), p);
    }
}

TEST_F(ImageCacheTest, InUseMarksReleaseWhatIsNoLongerNamed) {
    const std::string a = writePng(dir, "a.png", 2, 2), b = writePng(dir, "b.png", 2, 2);
    cache.AddSprite("a", a);
    cache.AddSprite("b", b);
    cache.AddTexture("t", a, -1);
    cache.MarkAllUnused();
    // A cache hit must set the mark again, or Unload would drop an image the level still uses. The
    // texture made from the same file has its own mark and goes.
    cache.AddSprite("a", a);  // still named
    cache.Unload(true);
    EXPECT_EQ(cache.customSprites.count("a"), 1u);
    EXPECT_EQ(cache.customSprites.count("b"), 0u);
    EXPECT_TRUE(cache.customTextures.empty());
    cache.MarkAllUnused();
    cache.Unload(true);
    EXPECT_TRUE(cache.customSprites.empty());
}

// Keys are joined by line breaks with none at the end, and the sprite's key is left out.
TEST_F(ImageCacheTest, ToStringListsTextureKeysOnly) {
    const std::string a = writePng(dir, "a.png", 2, 2);
    cache.AddSprite("sprite", a);
    cache.AddTexture("t1", a, -1);
    cache.AddTexture("t2", a, 1);
    EXPECT_EQ(cache.ToString(), "Textures:\nt1\nt2");
}

}  // namespace zt::test

// The legacy XML list of levels: written and read back whole, and nothing
// made of a file that holds another record or is not XML.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "levels/xml_level_container.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"

namespace zt::test {
namespace {

// Checks the XML reader and writer from both ends. TwoWorlds builds the sample, which one test
// saves over an existing file, loads again and compares with a freshly built copy. The other test
// skips the disk and hands text straight to LoadFromText, first a document laid out differently
// and then a list of refusals. Failure is reported as nullopt throughout.
XMLLevelContainer TwoWorlds() {
    XMLLevelContainer c;
    // Markup characters, quotes, non-ASCII letters, a line break and a tab need escaping or exact
    // copying, and 1e-7f is lost if floats are written with few fixed decimals.
    c.Worlds.push_back({{{"1-1", "RRRRUUUL", 1.5f, 0.8f, 3, -0.125f, 120.0f},
                         {"quotes \"<&>\" 'x' ünï", "RLRL\n\tRL", 0.1f, 1, -7, 1e-7f, 99.99f}}});
    // A world without levels must come back as an empty world, not vanish from the list.
    c.Worlds.push_back({});
    c.Worlds.push_back({{{"", "", 0, 0, 2147483647, 0, 0}}});
    return c;
}

TEST(XMLLevelContainer, SavedAndLoadedBackWhole) {
    const auto dir = std::filesystem::temp_directory_path() / ("zt-xml-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "levels.xml").string();
    // Save has to replace what is already there; leftover bytes would spoil the load.
    platform::writeFileAtomic(path, "an older file");
    std::vector<std::string> logged;
    const int hook = platform::Log::addHook([&](const platform::LogEntry& e) { logged.push_back(e.message); });
    ASSERT_TRUE(TwoWorlds().Save(path));
    platform::Log::removeHook(hook);
    EXPECT_NE(std::find(logged.begin(), logged.end(), "Test XML saving"), logged.end());
    auto back = XMLLevelContainer::Load(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, TwoWorlds());
    EXPECT_EQ(XMLLevelContainer::Load((dir / "missing.xml").string()), std::nullopt);
    std::filesystem::remove_all(dir);
}

TEST(XMLLevelContainer, ReadsWhatOtherWritersWriteAndRefusesOtherRecords) {
    const std::string other = R"(<?xml version="1.0"?>
<!-- written by hand -->
<XMLLevelContainer xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
  <Worlds><XMLWorld><Levels>
    <XMLLevel><levelname>A &amp; B &#x263A;</levelname><leveldata><![CDATA[R<L]]></leveldata>
      <bpm> 140 </bpm><songnumber>+2</songnumber><unknown>kept out</unknown></XMLLevel>
    <XMLLevel/>
  </Levels></XMLWorld></Worlds>
</XMLLevelContainer>
)";
    auto c = XMLLevelContainer::LoadFromText(other);
    ASSERT_TRUE(c);
    ASSERT_EQ(c->Worlds.size(), 1u);
    ASSERT_EQ(c->Worlds[0].Levels.size(), 2u);
    const XMLLevel& l = c->Worlds[0].Levels[0];
    // The reference &#x263A; is code point U+263A, which is the three UTF-8 bytes E2 98 BA.
    EXPECT_EQ(l.levelname, "A & B \xE2\x98\xBA");
    EXPECT_EQ(l.leveldata, "R<L");
    EXPECT_EQ(l.bpm, 140.0f);
    EXPECT_EQ(l.songnumber, 2);
    // An empty element still counts as a level, with each field at its default.
    EXPECT_EQ(c->Worlds[0].Levels[1], XMLLevel{});

    const char* refused[] = {
        "",
        "not xml",
        "<XMLWorld><Levels/></XMLWorld>",
        "<XMLLevelContainer><Worlds></XMLLevelContainer>",
        "<XMLLevelContainer>",
        "<XMLLevelContainer/><XMLLevelContainer/>",
        // A whole container, refused for its tempo alone.
        "<XMLLevelContainer><Worlds><XMLWorld><Levels><XMLLevel><bpm>fast</bpm></XMLLevel></Levels></XMLWorld></Worlds></XMLLevelContainer>",
        "<XMLLevelContainer>&bogus;</XMLLevelContainer>",
    };
    for (const char* text : refused) EXPECT_EQ(XMLLevelContainer::LoadFromText(text), std::nullopt) << text;
    // Nesting deeper than any container is refused, not followed down the stack.
    std::string deep = "<XMLLevelContainer>";
    // These tags are never closed, so the text is malformed anyway; the point is that the call
    // returns at all.
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    EXPECT_EQ(XMLLevelContainer::LoadFromText(deep), std::nullopt);
}

}  // namespace
}  // namespace zt::test

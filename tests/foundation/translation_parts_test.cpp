// The translation table may come in several files beside the main one.
#include <fstream>

#include "foundation/kv_string.h"
#include "test_env.h"

using namespace zt;

namespace {

// Lays out a small assets folder with a main translation table, an extra one with the same columns
// and one with different columns, then looks up a key from each. The folder sits inside the test's
// data folder, so the base SetUp has to run first.
struct TableParts : test::FoundationEnv {
    std::filesystem::path assets;
    void SetUp() override {
        FoundationEnv::SetUp();
        assets = dir / "assets";
        std::filesystem::create_directories(assets / "text");
        write("Translations.tsv", "key\tEnglish\tFrench\nstatus.go\tGo!\tAllez\n");
        write("TranslationsEditor.tsv", "key\tEnglish\tFrench\neditor.save\tSave\tEnregistrer\n");
        write("TranslationsWrong.tsv", "key\tFrench\nwrong.key\tFaux\n");
        platform::Paths::setAssetsDir(assets.string());
        // The reset comes after the new assets path is set, so that lookups work from these
        // tables.
        KvString::Reset();
    }
    void TearDown() override {
        platform::Paths::setAssetsDir("");
        KvString::Reset();
        FoundationEnv::TearDown();
    }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the next step.
    void write(const char* name, const char* text) { std::ofstream(assets / "text" / name) << text; }
};

TEST_F(TableParts, ExtraTablesAddTheirRowsAndMismatchedOnesAreLeftOut) {
    EXPECT_EQ(KvString::Get("status.go"), "Go!");
    EXPECT_EQ(KvString::Get("editor.save"), "Save");
    EXPECT_EQ(KvString::Get("wrong.key"), "missing key wrong.key");
    EXPECT_TRUE(loggedContaining("TranslationsWrong.tsv has another header row"));
}

}  // namespace

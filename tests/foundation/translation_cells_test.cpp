// The shipped translation tables: every text in every language column, with the
// placeholders and tags of its English text, in a row as wide as the header.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> cells;
    size_t at = 0;
    for (;;) {
        const size_t tab = line.find('\t', at);
        cells.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
        if (tab == std::string::npos) return cells;
        at = tab + 1;
    }
}

bool blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c == ' ' || c == '\t' || c == '\r'; });
}

// What a caller replaces or the text renderer reads: "[name]", "{0}", "<b>", and
// the "[[" "]]" marks around a part drawn apart. Sorted, so order may change
// with the grammar.
std::vector<std::string> markers(const std::string& text) {
    static const std::regex marker(R"(\[\[|\]\]|\[[A-Za-z0-9_]+\]|\{[0-9]+\}|</?[a-z]+[^>]*>)");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), marker); it != std::sregex_iterator(); ++it)
        found.push_back(it->str());
    std::sort(found.begin(), found.end());
    return found;
}

std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& m : v) s += (s.empty() ? "" : " ") + m;
    return s.empty() ? "(none)" : s;
}

std::vector<fs::path> shippedTables() {
    std::vector<fs::path> tables;
    for (const auto& entry : fs::directory_iterator("assets/text")) {
        const std::string name = entry.path().filename().string();
        // Written whole by tools/levels/make_worlds.py, whose own tests check its cells.
        if (name == "TranslationsWorlds.tsv") continue;
        if (name.rfind("Translations", 0) == 0 && entry.path().extension() == ".tsv") tables.push_back(entry.path());
    }
    std::sort(tables.begin(), tables.end());
    return tables;
}

TEST(TranslationTables, EveryTextIsWrittenInEveryLanguageWithEnglishsMarkers) {
    const std::vector<fs::path> tables = shippedTables();
    ASSERT_FALSE(tables.empty()) << "no translation tables under assets/text";
    std::string mainHeader;
    {
        std::ifstream main("assets/text/Translations.tsv", std::ios::binary);
        ASSERT_TRUE(std::getline(main, mainHeader)) << "assets/text/Translations.tsv";
    }
    for (const fs::path& path : tables) {
        const std::string table = path.filename().string();
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << table;
        std::string line;
        ASSERT_TRUE(std::getline(in, line)) << table << " is empty";
        // The game leaves out a table whose columns differ from the main one's.
        EXPECT_EQ(line, mainHeader) << table << " has another header row";
        const std::vector<std::string> header = splitTabs(line);
        ASSERT_GE(header.size(), 3u) << table;
        ASSERT_EQ(header[1], "English") << table;
        for (int row = 2; std::getline(in, line); ++row) {
            if (blank(line)) continue;
            const std::vector<std::string> cells = splitTabs(line);
            const std::string& key = cells[0];
            if (cells.size() != header.size()) {
                ADD_FAILURE() << table << " line " << row << " (" << key << ") has " << cells.size()
                              << " cells, the header " << header.size() << ": its texts sit under other languages";
                continue;
            }
            const std::vector<std::string> english = markers(cells[1]);
            for (size_t c = 2; c < header.size(); ++c) {
                if (blank(cells[c])) {
                    ADD_FAILURE() << table << ": " << key << " has no " << header[c] << " text";
                    continue;
                }
                const std::vector<std::string> here = markers(cells[c]);
                if (here != english)
                    ADD_FAILURE() << table << ": " << key << " in " << header[c] << " has markers " << joined(here)
                                  << ", English " << joined(english);
            }
        }
    }
}

}  // namespace

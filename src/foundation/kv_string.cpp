/*
 * Looks up texts by key in a tab-separated table, in the saved language, and fits fonts to that
 * language. Setup turns the saved language into a table column and font data, which the lookups
 * then share as static state; it does nothing until initialized is cleared again. The table itself
 * is loaded on first use and outlives language changes. KvStringToUIText applies the result to a
 * text component when its object starts.
 */
#include "foundation/kv_string.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "foundation/gcs.h"
#include "foundation/kv_constants.h"
#include "foundation/kv_file.h"
#include "foundation/persistence.h"
#include "foundation/qor_base.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"

using zt::platform::Log;

namespace zt {

// nearbyint follows the current rounding mode, by default to nearest with ties to even: 2.5 gives
// 2 and 3.5 gives 4, where std::round would give 3 and 4.
int roundHalfToEven(float v) { return int(std::nearbyint(v)); }

namespace {

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    // For empty or all-blank input both searches give npos, so this must be settled before the
    // length is worked out.
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// One pass from left to right, so an escaped backslash is used up before the letter after it:
// backslash, backslash, n gives a backslash and an n, not a line break. Unknown escapes and a
// final backslash stay as written.
std::string unescapeCell(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char n = s[i + 1];
            if (n == 'n' || n == 't' || n == '\\') {
                out += n == 'n' ? '\n' : n == 't' ? '\t' : '\\';
                ++i;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// Empty cells are kept so that later cells stay in their column. The result has at least one cell,
// even for an empty line, so parse may read cells[0].
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> out;
    size_t from = 0;
    while (true) {
        size_t p = line.find('\t', from);
        out.push_back(line.substr(from, p == std::string::npos ? std::string::npos : p - from));
        if (p == std::string::npos) return out;
        from = p + 1;
    }
}

// Further tables beside the main one ("Translations" + a name + ".tsv", in
// name order) add their rows; each must have the main table's header row.
std::string extraTranslationRows(const std::string& mainText) {
    std::string header = mainText.substr(0, mainText.find('\n'));
    if (!header.empty() && header.back() == '\r') header.pop_back();
    std::vector<std::filesystem::path> parts;
    std::error_code ec;
    // With ec given, a folder that cannot be opened yields no entries instead of throwing, and no
    // rows are added.
    for (auto& e : std::filesystem::directory_iterator(platform::Paths::assetsDir() + "/text", ec)) {
        std::string n = e.path().filename().string();
        if (n != "Translations.tsv" && n.rfind("Translations", 0) == 0 && e.path().extension() == ".tsv")
            parts.push_back(e.path());
    }
    // Directory order is unspecified, while parse lets a later row replace an earlier one. Sorting
    // fixes which table wins a shared key: the last by name, and any of them over the main table.
    std::sort(parts.begin(), parts.end());
    std::string out;
    for (auto& p : parts) {
        std::string t;
        if (!platform::readFile(p.string(), t)) continue;
        size_t nl = t.find('\n');
        std::string h = t.substr(0, nl);
        if (!h.empty() && h.back() == '\r') h.pop_back();
        // Decoding both sides keeps a UTF-8 byte-order mark on just one of them from making equal
        // headers differ.
        if (KvFile::DecodeText(h) != KvFile::DecodeText(header)) {
            Log::error("Translation table " + p.filename().string() + " has another header row; it is left out.");
            continue;
        }
        // The leading line break guards against a table that does not end in one, whose last row
        // would otherwise run into this one. The blank line it may make is skipped by parse.
        if (nl != std::string::npos) out += "\n" + t.substr(nl + 1);
    }
    return out;
}

struct TableHolder {
    // Means that loading was tried, not that it succeeded.
    bool loaded = false;
    TranslationTable table;
};
TableHolder& holder() {
    static TableHolder h;
    return h;
}

}  // namespace

// The old contents go first, so a failed parse does not bring back the previous table. The first
// line that isn't blank is the header; later ones are rows.
bool TranslationTable::parse(const std::string& tsv, std::string* error) {
    languages_.clear();
    rows_.clear();
    std::string text = KvFile::DecodeText(tsv);
    size_t from = 0;
    bool header = true;
    while (from <= text.size()) {
        size_t nl = text.find('\n', from);
        std::string line = text.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
        // Going one past the size ends the loop after a last line without a line break. For "a\nb"
        // from runs 0, 2, 4, and 4 is past the size of 3.
        from = nl == std::string::npos ? text.size() + 1 : nl + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (trim(line).empty()) continue;
        auto cells = splitTabs(line);
        if (header) {
            header = false;
            // Cell 0 heads the key column, so language i - 1 comes from cell i. The texts below
            // are shifted alike, which lets one column number serve both.
            for (size_t i = 1; i < cells.size(); ++i) languages_.push_back(trim(cells[i]));
            // Needs languages_ filled first. Without an English column the first language becomes
            // the fallback.
            english_ = std::max(column("English"), 0);
            continue;
        }
        std::string key = trim(cells[0]);
        if (key.empty()) continue;
        std::vector<std::string> texts;
        // Trimming before unescaping keeps line breaks and tabs that were written as escapes at
        // the ends of a cell.
        for (size_t i = 1; i < cells.size(); ++i) texts.push_back(unescapeCell(trim(cells[i])));
        rows_[key] = std::move(texts);
    }
    if (languages_.empty()) {
        if (error) *error = "the table has no header row naming its languages";
        return false;
    }
    return true;
}

int TranslationTable::column(const std::string& name) const {
    for (size_t i = 0; i < languages_.size(); ++i)
        if (equalsIgnoreCase(languages_[i], name)) return int(i);
    return -1;
}

// Only an unknown key gives nullopt. A cell that is empty or beyond a short row falls back to
// English, and if that is empty too, to one space, so a known key never gives an empty text.
std::optional<std::string> TranslationTable::text(const std::string& key, int col) const {
    auto it = rows_.find(key);
    if (it == rows_.end()) return std::nullopt;
    auto cell = [&](int c) { return c >= 0 && size_t(c) < it->second.size() ? it->second[size_t(c)] : std::string(); };
    std::string t = cell(col);
    if (t.empty()) t = cell(english_);
    return t.empty() ? std::string(" ") : t;
}

const TranslationTable& KvString::table() {
    TableHolder& h = holder();
    if (!h.loaded) {
        // Set before the attempt, so a missing or unusable table is reported once and not again at
        // each lookup.
        h.loaded = true;
        auto text = LoadTextResource("Translations.tsv");
        std::string err;
        if (!text) Log::error("The translation table \"Translations.tsv\" was not found; every text shows its key.");
        else if (!h.table.parse(*text + extraTranslationRows(*text), &err))
            Log::error("The translation table is unusable: " + err);
    }
    return h.table;
}

void KvString::LoadTable(const std::string& tsv) {
    TableHolder& h = holder();
    h.loaded = true;
    std::string err;
    if (!h.table.parse(tsv, &err)) Log::error("The translation table is unusable: " + err);
    // column_ was worked out from the old table's header, so Setup must run again.
    initialized = false;
}

void KvString::Reset() {
    // The next call to table() loads the file again.
    holder() = TableHolder{};
    initialized = false;
    language = SystemLanguage::English;
    fontData_ = {};
    column_ = 0;
}

void KvString::Setup() {
    if (initialized) return;
    std::string saved = Persistence::GetLanguage();
    SystemLanguage lang = SystemLanguage::English;
    // A plain "Chinese" in the save is read as Simplified. Other names must match an available
    // language exactly, or English stays.
    if (saved == "Chinese") {
        lang = SystemLanguage::ChineseSimplified;
    } else {
        for (SystemLanguage l : AvailableLanguages)
            if (enumName(l) == saved) {
                lang = l;
                break;
            }
    }
    language = lang;
    int col = table().column(enumName(lang));
    // A language without a column shows English texts, yet language and the font data still follow
    // the saved choice.
    column_ = col >= 0 ? col : std::max(table().column("English"), 0);
    initialized = true;
    fontData_ = GetFontDataForLanguage(lang);
}

std::string KvString::GetWithCheck(const std::string& key, bool& exists) {
    Setup();
    const TranslationTable& t = table();
    std::vector<std::string> tries;
    // The most specific key comes first: on mobile "menu.jump" is tried as "menu.jump.mobile",
    // then as itself.
    if (QorBase::isSwitch()) tries.push_back(key + ".nx");
    if (QorBase::isMobile()) tries.push_back(key + ".mobile");
    tries.push_back(key);
    for (auto& k : tries)
        if (auto s = t.text(k, column_)) {
            exists = true;
            return *s;
        }
    exists = false;
    return {};
}

std::string KvString::Get(const std::string& key) {
    bool exists = false;
    std::string s = GetWithCheck(key, exists);
    return exists ? s : "missing key " + key;
}

std::string KvString::GetEnumValue(const std::string& typeName, const std::string& valueName) {
    bool exists = false;
    std::string s = GetWithCheck("enum." + typeName + "." + valueName, exists);
    // A value without a text for its own type uses the one shared under "enum.common."; if that is
    // missing too, Get returns its missing-key notice.
    return exists ? s : Get("enum.common." + valueName);
}

// Works without Setup and leaves the current language alone. Unlike Get, it does not try the
// platform variants of the key.
std::string KvString::GetInLanguage(const std::string& key, SystemLanguage lang) {
    const TranslationTable& t = table();
    int col = t.column(enumName(lang));
    if (col < 0) col = std::max(t.column("English"), 0);
    auto s = t.text(key, col);
    return s ? *s : "missing key " + key;
}

void KvString::ChangeLanguage(SystemLanguage lang) {
    KvConstants::data().forceLanguage = false;
    // Must come before Setup, which reads the language back from Persistence.
    Persistence::SetLanguage(lang);
    Log::info("changed language to: " + enumName(lang));
    initialized = false;
    Setup();
}

std::string KvString::GetColon() {
    Setup();
    switch (language) {
        case SystemLanguage::Japanese:
        case SystemLanguage::Korean:
        case SystemLanguage::ChineseSimplified:
        case SystemLanguage::ChineseTraditional: return "\xEF\xBC\x9A";  // full-width colon
        default: return ":";
    }
}

FontData KvString::GetFontDataForLanguage(SystemLanguage lang) {
    const KvConstants& c = KvConstants::data();
    switch (lang) {
        case SystemLanguage::Chinese:
        case SystemLanguage::ChineseSimplified:
        case SystemLanguage::ChineseTraditional: return {c.chineseFont, 1.1f, 0.82f};
        case SystemLanguage::Japanese: return {c.japaneseFont, 1.1f, 0.7f};
        // SetLocalizedFont divides by these same two numbers to undo them, so change both places
        // together.
        case SystemLanguage::Korean: return {c.koreanFont, 0.75f, 1.25f};
        default: {
            std::string font = GCS::vx ? presentationFont() : c.latinFont;
            return {font, 0.75f, 1.25f};
        }
    }
}

bool KvString::SetLocalizedFont(TextStyle& text, bool isTextMesh) {
    Setup();
    // The font name marks a text as already fitted. Without this test a second call would multiply
    // the sizes again.
    if (text.font == fontData_.font) return false;
    float scale = fontData_.fontScale, spacing = fontData_.lineSpacing;
    // Take back the Korean factors a text was given before.
    if (text.font == KvConstants::data().koreanFont) {
        // A size of 40 made 50 by the Korean font goes to Japanese with 0.7 / 1.25 = 0.56, giving
        // 28, the same as 0.7 times 40.
        scale /= 1.25f;
        spacing /= 0.75f;
    }
    text.fontSize = roundHalfToEven(scale * float(text.fontSize));
    text.lineSpacing = spacing * text.lineSpacing;
    if (!isTextMesh) {
        text.bestFitMaxSize = roundHalfToEven(scale * float(text.bestFitMaxSize));
        text.bestFitMinSize = roundHalfToEven(scale * float(text.bestFitMinSize));
    } else {
        text.material = fontData_.font;
    }
    text.font = fontData_.font;
    return true;
}

// Works on the first text component of the object and does nothing but log when there is none. An
// empty key leaves the text as it is but still allows the font change.
void KvStringToUIText::start() {
    LocalizableText* target = nullptr;
    for (auto& c : gameObject()->components())
        if (auto* t = dynamic_cast<LocalizableText*>(c.get())) {
            target = t;
            break;
        }
    if (!target) {
        Log::error("KvStringToUIText: the object " + gameObject()->name() + " with key \"" + key + "\" has no text");
        return;
    }
    if (!key.empty()) target->setText(KvString::Get(key));
    if (!changeFontForLanguage) {
        if (target->isTextMesh()) Log::info("change font for language is false!: " + gameObject()->name());
        return;
    }
    // With an empty key Get has not run, so the font data may not be set up yet.
    KvString::Setup();
    const FontData& fd = KvString::fontData();
    TextStyle& s = target->style();
    // Zero counts as no scaling, since it would otherwise shrink the text to nothing.
    float f = cjkScale == 0 ? 1.0f : cjkScale;
    s.font = fd.font;
    // The spacing is replaced here, not multiplied as in SetLocalizedFont, and the size uses f
    // alone. With f at 0.5, size 25 gives 12.5 and rounds to 12.
    s.lineSpacing = fd.lineSpacing;
    s.fontSize = roundHalfToEven(f * float(s.fontSize));
    if (target->isTextMesh()) s.material = fd.font;
}

}  // namespace zt

// KvString: every text shown to the player, looked up by a dotted key in the
// translation table, with the language's font, size scale and line spacing.
//
// The table (assets/text/Translations.tsv) is tab-separated: a header row
// "key" followed by one language name per column, then one row per key. Cells
// are trimmed; "\n", "\t" and "\\" in a cell stand for a line break, a tab and a
// backslash. A cell left empty in a language column falls back to the English
// text, so a partly translated language still reads; an empty English cell
// reads as a single space.
#pragma once
#include "foundation/services.h"
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/kv_enum.h"
#include "foundation/system_language.h"
#include "platform/core/component.h"

namespace zt {

struct FontData {
    std::string font;  // resource name of the font
    float lineSpacing = 1;
    float fontScale = 1;
};

// What KvString adapts on a text component: its font and sizes.
struct TextStyle {
    std::string font;
    int fontSize = 14;
    float lineSpacing = 1;
    int bestFitMaxSize = 40;  // interface texts only
    int bestFitMinSize = 10;
    std::string material;     // text meshes: the font's material, named like the font
};

// The interface text and the world-space text mesh implement this, so the
// localisation can fill them without knowing the interface toolkit.
class LocalizableText {
public:
    virtual ~LocalizableText() = default;
    virtual bool isTextMesh() const = 0;
    virtual void setText(const std::string& text) = 0;
    virtual TextStyle& style() = 0;
};

class TranslationTable {
public:
    // Reads the tab-separated table; false with *error when it has no header.
    bool parse(const std::string& tsv, std::string* error = nullptr);
    // The column of a language by name (any letter case), or -1.
    int column(const std::string& languageName) const;
    // The cell's text; nothing when the key has no row.
    std::optional<std::string> text(const std::string& key, int column) const;
    bool empty() const { return rows_.empty(); }

private:
    std::vector<std::string> languages_;  // header names, column 1 onwards
    std::map<std::string, std::vector<std::string>> rows_;
    int english_ = 0;
};

class KvString {
public:
    static constexpr std::array<SystemLanguage, 11> AvailableLanguages{
        SystemLanguage::ChineseSimplified, SystemLanguage::ChineseTraditional, SystemLanguage::Korean,
        SystemLanguage::Japanese,          SystemLanguage::English,            SystemLanguage::Spanish,
        SystemLanguage::Portuguese,        SystemLanguage::Polish,             SystemLanguage::Romanian,
        SystemLanguage::Russian,           SystemLanguage::Vietnamese};

    static inline SystemLanguage language = SystemLanguage::English;
    static inline bool initialized = false;
    static const FontData& fontData() { return fontData_; }

    static std::string Get(const std::string& key);
    static std::string GetWithCheck(const std::string& key, bool& exists);
    static std::string GetEnumValue(const std::string& typeName, const std::string& valueName);
    template <class E> static std::string GetEnumValue(E v) {
        return GetEnumValue(std::string(enumTypeName<E>()), enumName(v));
    }
    // The text of a key in a given language's column (English when it has none).
    static std::string GetInLanguage(const std::string& key, SystemLanguage language);
    static void ChangeLanguage(SystemLanguage language);
    static std::string GetColon();
    // Converts a text to the current language's font once; false when it already had it.
    static bool SetLocalizedFont(TextStyle& text, bool isTextMesh = false);
    static FontData GetFontDataForLanguage(SystemLanguage language);
    static void Setup();

    // The font of the presentation overlay, used for Latin text in presentation mode.
    static inline Service<std::string()> presentationFont{"core.presentationFont"};

    // Replaces the table (tests, or a fresh copy of the sheet); the next lookup sets up again.
    static void LoadTable(const std::string& tsv);
    // Forgets the table and the language; the next lookup reads the table resource again.
    static void Reset();

private:
    static const TranslationTable& table();
    static inline FontData fontData_;
    static inline int column_ = 0;
};

// Fills its object's text from a key when the scene starts.
class KvStringToUIText : public platform::Component {
public:
    std::string key;
    float cjkScale = 0;  // 0 means 1
    bool changeFontForLanguage = true;
    void start() override;
};

int roundHalfToEven(float v);

}  // namespace zt

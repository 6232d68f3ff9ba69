// Localised text: key variants, fallbacks, language choice and font maths.
#include "foundation/kv_constants.h"
#include "foundation/kv_string.h"
#include "foundation/persistence.h"
#include "test_env.h"

using namespace zt;

namespace {

// Loads a small tab-separated table into KvString and checks which cell a key yields for the saved
// language, then how fonts are converted to suit that language. A lookup tries the phone variant
// of the key first, then the language's column, then English. The language setup is static and
// happens once, so useLanguage stores the preference and clears the initialized flag to make the
// next lookup set up again. The last tests need no fixture: they cover rounding, locale names and
// the shipped table.
const char* kTable =
    "key\tEnglish\tKorean\tChineseSimplified\tSpanish\tFrench\n"
    "status.go\tGo!\t\xEC\x8B\x9C\xEC\x9E\x91!\t\tVamos\tAllez\n"
    "status.go.mobile\tTap!\t\t\t\xC2\xA1Toca!\t\n"
    "only.english\t  Hello  \n"
    "blank\t\n"
    "lines\tone\\ntwo\n"
    "enum.Difficulty.Lenient\tEasy going\n"
    "enum.common.Strict\tStrict (common)\n";

struct Texts : test::FoundationEnv {
    void SetUp() override {
        FoundationEnv::SetUp();
        KvString::LoadTable(kTable);
    }
    void useLanguage(const std::string& name) {
        PrefsJson::SetString("language", name);
        // Without this, the next lookup would go on using the language set up earlier.
        KvString::initialized = false;
    }
};

TEST_F(Texts, PhoneVariantWinsAndMissingKeysShowThemselves) {
    useLanguage("English");
    EXPECT_EQ(KvString::Get("status.go"), "Tap!") << "the phone wording wins where it exists";
    EXPECT_EQ(KvString::Get("only.english"), "Hello") << "cells are trimmed";
    EXPECT_EQ(KvString::Get("blank"), " ") << "an empty cell reads as one space";
    EXPECT_EQ(KvString::Get("lines"), "one\ntwo");
    EXPECT_EQ(KvString::Get("no.such.key"), "missing key no.such.key");
    // Starting from true shows that the call really writes the flag. Unlike Get, it returns an
    // empty text for a missing key instead of the visible "missing key" message.
    bool exists = true;
    EXPECT_EQ(KvString::GetWithCheck("no.such.key", exists), "");
    EXPECT_FALSE(exists);
}

TEST_F(Texts, ColumnsFollowTheSavedLanguageAndFallBackToEnglish) {
    // The row is settled before the column. For Korean the phone row is chosen, its Korean cell is
    // empty, and so its English "Tap!" is used, not the Korean text of the plain row.
    struct Case {
        const char* saved;
        SystemLanguage language;
        const char* go;
    } cases[] = {
        {"Spanish", SystemLanguage::Spanish, "\xC2\xA1Toca!"},
        {"Korean", SystemLanguage::Korean, "Tap!"},  // no Korean phone text: the English cell of that row
        {"Chinese", SystemLanguage::ChineseSimplified, "Tap!"},
        {"French", SystemLanguage::English, "Tap!"},  // a column, but not a language the player can choose
        {"German", SystemLanguage::English, "Tap!"},
        {"Polish", SystemLanguage::Polish, "Tap!"},  // available, but the table has no column for it
        {"", SystemLanguage::English, "Tap!"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.saved);
        useLanguage(c.saved);
        EXPECT_EQ(KvString::Get("status.go"), c.go);
        EXPECT_EQ(KvString::language, c.language);
    }
    useLanguage("Korean");
    bool exists = false;
    EXPECT_EQ(KvString::GetWithCheck("status.go", exists), "Tap!");
    // Asking for a language explicitly reads the plain row, so the Korean text appears here
    // although the lookup above gave the phone wording.
    EXPECT_EQ(KvString::GetInLanguage("status.go", SystemLanguage::Korean), "\xEC\x8B\x9C\xEC\x9E\x91!");
    EXPECT_EQ(KvString::GetColon(), "\xEF\xBC\x9A");
}

TEST_F(Texts, EnumValuesFallBackToTheCommonRow) {
    useLanguage("English");
    EXPECT_EQ(KvString::GetEnumValue(Difficulty::Lenient), "Easy going");
    EXPECT_EQ(KvString::GetEnumValue(Difficulty::Strict), "Strict (common)");
    // The message names the common key, since that is the last one tried after the type's own row.
    EXPECT_EQ(KvString::GetEnumValue(Difficulty::Normal), "missing key enum.common.Normal");
}

TEST_F(Texts, ChangingTheLanguageSavesItAndSetsUpAgain) {
    useLanguage("English");
    // This lookup completes the setup in English, so the Spanish text below can appear only if
    // ChangeLanguage renews the setup itself.
    EXPECT_EQ(KvString::Get("status.go"), "Tap!");
    KvString::ChangeLanguage(SystemLanguage::Spanish);
    EXPECT_EQ(Persistence::GetLanguage(), "Spanish");
    EXPECT_EQ(KvString::Get("status.go"), "\xC2\xA1Toca!");
    EXPECT_TRUE(loggedContaining("changed language to: Spanish"));
}

TEST_F(Texts, FontsAreConvertedOncePerLanguage) {
    const KvConstants& c = KvConstants::data();
    // Sizes and spacings are converted by the ratio between the factors of the new font and the
    // old one. From Latin to Korean, 20 x 1.25 = 25 and 1.0 x 0.75 = 0.75. From Korean to Latin
    // the ratio is 1, so only the font name changes.
    struct Case {
        const char* language;
        std::string fromFont;
        int fromSize;
        float fromSpacing;
        int wantSize;
        float wantSpacing;
    } cases[] = {
        {"Korean", c.latinFont, 20, 1.0f, 25, 0.75f},
        {"ChineseSimplified", c.koreanFont, 25, 1.0f, 16, 1.1f / 0.75f},  // 25 x 0.82 / 1.25 = 16.4
        {"Japanese", c.latinFont, 30, 1.0f, 21, 1.1f},
        {"Spanish", c.koreanFont, 25, 0.75f, 25, 0.75f},  // the Korean factors equal the Latin ones
    };
    for (auto& k : cases) {
        SCOPED_TRACE(std::string(k.language) + " from " + k.fromFont);
        useLanguage(k.language);
        TextStyle t;
        t.font = k.fromFont;
        t.fontSize = k.fromSize;
        t.lineSpacing = k.fromSpacing;
        EXPECT_TRUE(KvString::SetLocalizedFont(t));
        EXPECT_EQ(t.font, KvString::fontData().font);
        EXPECT_EQ(t.fontSize, k.wantSize);
        EXPECT_FLOAT_EQ(t.lineSpacing, k.wantSpacing);
        TextStyle again = t;
        // The font name is what prevents a second scaling. Without that check, a Korean text of
        // size 25 would be multiplied by 1.25 again.
        EXPECT_FALSE(KvString::SetLocalizedFont(again)) << "already in this language's font";
        EXPECT_EQ(again.fontSize, t.fontSize);
    }
}

TEST_F(Texts, TextComponentsAreFilledFromTheirKeyWhenTheSceneStarts) {
    useLanguage("Korean");
    auto* go = platform::GameObject::create("label");
    auto* text = go->addComponent<test::FakeText>();
    text->s.fontSize = 20;
    auto* filler = go->addComponent<KvStringToUIText>();
    filler->key = "status.go";
    // The filler does its work during this first step, so its key and the text's size have to be
    // set before it.
    platform::Engine::step(0.016f);
    EXPECT_EQ(text->text, "Tap!");
    EXPECT_EQ(text->s.font, KvConstants::data().koreanFont);
    EXPECT_EQ(text->s.fontSize, 20) << "a cjkScale of 0 leaves the size";
    EXPECT_FLOAT_EQ(text->s.lineSpacing, 0.75f) << "spacing is set, not multiplied";
}

TEST(FontMaths, SizesRoundHalvesToEven) {
    // 16.5 and 17.5 are exact in a float, so they are true halves: they go to the even neighbours
    // 16 and 18. The usual std::round would give 17 for the first and 1 for 0.5.
    struct Case {
        float v;
        int want;
    } cases[] = {{16.4f, 16}, {16.5f, 16}, {17.5f, 18}, {16.6f, 17}, {0.5f, 0}};
    for (auto c : cases) EXPECT_EQ(roundHalfToEven(c.v), c.want) << c.v;
}

TEST(LocaleNames, DeviceLocalesMapToLanguages) {
    // The encoding suffix plays no part, but the region does: it separates Traditional from
    // Simplified Chinese. The plain C locale counts as English, while an unrecognised code gives
    // Unknown.
    struct Case {
        const char* locale;
        SystemLanguage language;
    } cases[] = {{"pt_BR.UTF-8", SystemLanguage::Portuguese},  {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
                 {"zh_CN", SystemLanguage::ChineseSimplified},  {"ko_KR.UTF-8", SystemLanguage::Korean},
                 {"C.UTF-8", SystemLanguage::English},          {"xx_YY", SystemLanguage::Unknown}};
    for (auto& c : cases) EXPECT_EQ(languageFromLocale(c.locale), c.language) << c.locale;
}

TEST(TranslationFile, TheShippedTableHasEveryKeyInEnglish) {
    // Dropping any loaded table makes the lookups below read the shipped one. Without a fixture,
    // this test has to set the language and restore the static state itself.
    KvString::Reset();
    PrefsJson::ResetDict();
    PrefsJson::SetString("language", "English");
    for (const char* key : {"audioOutput.speaker", "audioOutput.wired", "error.somethingWentWrong", "error.submit",
                            "calibration.notification.confidentPreset", "calibration.notification.notConfidentPreset",
                            "saveFile.unreadable", "enum.Difficulty.Strict", "pauseMenu.settings.myLanguage"}) {
        bool exists = false;
        std::string text = KvString::GetWithCheck(key, exists);
        EXPECT_TRUE(exists) << key;
        // An empty cell reads as one space, so this catches a key that is present but has no text.
        EXPECT_NE(text, " ") << key;
    }
    for (SystemLanguage l : KvString::AvailableLanguages) {
        // English is left out because its own name is the very text the others must not show.
        if (l == SystemLanguage::English) continue;
        EXPECT_NE(KvString::GetInLanguage("pauseMenu.settings.myLanguage", l), "English")
            << enumName(l) << " names itself in its own words";
    }
    KvString::Reset();
    PrefsJson::ResetDict();
}

}  // namespace

// The languages a device can report, saved by name, and the device's own.
#pragma once
#include <array>
#include <string>

#include "foundation/kv_enum.h"

namespace zt {

// A new language needs an entry in the EnumTraits table below as well, with the array size raised
// to match. languageFromLocale never answers with the plain Chinese value, because it always tells
// Simplified from Traditional; Unknown is its answer for a language code outside its table.
enum class SystemLanguage {
    Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch, English, Estonian,
    Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic, Indonesian, Italian, Japanese, Korean,
    Latvian, Lithuanian, Norwegian, Polish, Portuguese, Romanian, Russian, SerboCroatian, Slovak, Slovenian, Spanish,
    Swedish, Thai, Turkish, Ukrainian, Vietnamese, ChineseSimplified, ChineseTraditional, Hindi, Unknown
};

// Pairs each enumerator with its text at compile time. Since values are saved by name, respelling
// a text here would no longer match what was saved under the old one, while reordering the
// enumerators leaves the saved names valid.
template <> struct EnumTraits<SystemLanguage> {
    using L = SystemLanguage;
    static constexpr std::string_view typeName = "SystemLanguage";
    // The size has to equal the number of entries. If it is too small the list does not compile;
    // if it is too large the array ends in value-initialised entries that stand for no language.
    static constexpr std::array<EnumMember<L>, 44> members{{
        {"Afrikaans", L::Afrikaans}, {"Arabic", L::Arabic}, {"Basque", L::Basque}, {"Belarusian", L::Belarusian},
        {"Bulgarian", L::Bulgarian}, {"Catalan", L::Catalan}, {"Chinese", L::Chinese}, {"Czech", L::Czech},
        {"Danish", L::Danish}, {"Dutch", L::Dutch}, {"English", L::English}, {"Estonian", L::Estonian},
        {"Faroese", L::Faroese}, {"Finnish", L::Finnish}, {"French", L::French}, {"German", L::German},
        {"Greek", L::Greek}, {"Hebrew", L::Hebrew}, {"Hungarian", L::Hungarian}, {"Icelandic", L::Icelandic},
        {"Indonesian", L::Indonesian}, {"Italian", L::Italian}, {"Japanese", L::Japanese}, {"Korean", L::Korean},
        {"Latvian", L::Latvian}, {"Lithuanian", L::Lithuanian}, {"Norwegian", L::Norwegian}, {"Polish", L::Polish},
        {"Portuguese", L::Portuguese}, {"Romanian", L::Romanian}, {"Russian", L::Russian},
        {"SerboCroatian", L::SerboCroatian}, {"Slovak", L::Slovak}, {"Slovenian", L::Slovenian},
        {"Spanish", L::Spanish}, {"Swedish", L::Swedish}, {"Thai", L::Thai}, {"Turkish", L::Turkish},
        {"Ukrainian", L::Ukrainian}, {"Vietnamese", L::Vietnamese}, {"ChineseSimplified", L::ChineseSimplified},
        {"ChineseTraditional", L::ChineseTraditional}, {"Hindi", L::Hindi}, {"Unknown", L::Unknown},
    }};
};

// The language of the desktop session, from LC_ALL, LC_MESSAGES or LANG
// ("pt_BR.UTF-8" is Portuguese, "zh_TW" ChineseTraditional, "zh" ChineseSimplified).
SystemLanguage deviceLanguage();
// The same rule for one locale text.
SystemLanguage languageFromLocale(const std::string& locale);

}  // namespace zt

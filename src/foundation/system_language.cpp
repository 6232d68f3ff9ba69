/*
 * Turns a POSIX-style locale text into a SystemLanguage and finds the desktop session's own locale
 * in the environment. deviceLanguage hands the first variable that holds text to
 * languageFromLocale, which normalises it, settles Chinese by region and looks the rest up by
 * language code. Nothing is kept between calls except a constant table.
 */
#include "foundation/system_language.h"

#include <cstdlib>
#include <map>

namespace zt {

SystemLanguage languageFromLocale(const std::string& locale) {
    using L = SystemLanguage;
    std::string lc;
    for (char c : locale) {
        // Cuts off the encoding and the modifier, so "C.UTF-8" becomes "c" and counts as English
        // below.
        if (c == '.' || c == '@') break;
        lc += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    if (lc.empty() || lc == "c" || lc == "posix") return L::English;
    std::string lang = lc.substr(0, lc.find_first_of("_-"));
    // The size test keeps substr from starting past the end: "en" has no region, and substr(3) on
    // its two characters would throw.
    std::string region = lc.size() > lang.size() + 1 ? lc.substr(lang.size() + 1) : std::string();
    if (lang == "zh") {
        bool traditional = region == "tw" || region == "hk" || region == "mo" || region == "hant";
        return traditional ? L::ChineseTraditional : L::ChineseSimplified;
    }
    static const std::map<std::string, L> codes{
        {"af", L::Afrikaans}, {"ar", L::Arabic}, {"eu", L::Basque}, {"be", L::Belarusian}, {"bg", L::Bulgarian},
        {"ca", L::Catalan}, {"cs", L::Czech}, {"da", L::Danish}, {"nl", L::Dutch}, {"en", L::English},
        {"et", L::Estonian}, {"fo", L::Faroese}, {"fi", L::Finnish}, {"fr", L::French}, {"de", L::German},
        {"el", L::Greek}, {"he", L::Hebrew}, {"hu", L::Hungarian}, {"is", L::Icelandic}, {"id", L::Indonesian},
        {"it", L::Italian}, {"ja", L::Japanese}, {"ko", L::Korean}, {"lv", L::Latvian}, {"lt", L::Lithuanian},
        {"nb", L::Norwegian}, {"nn", L::Norwegian}, {"no", L::Norwegian}, {"pl", L::Polish}, {"pt", L::Portuguese},
        {"ro", L::Romanian}, {"ru", L::Russian}, {"sr", L::SerboCroatian}, {"hr", L::SerboCroatian},
        {"sh", L::SerboCroatian}, {"sk", L::Slovak}, {"sl", L::Slovenian}, {"es", L::Spanish}, {"sv", L::Swedish},
        {"th", L::Thai}, {"tr", L::Turkish}, {"uk", L::Ukrainian}, {"vi", L::Vietnamese}, {"hi", L::Hindi},
    };
    auto it = codes.find(lang);
    return it == codes.end() ? L::Unknown : it->second;
}

SystemLanguage deviceLanguage() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // The first variable with text decides, even when its language comes out as Unknown.
        if (v && *v) return languageFromLocale(v);
    }
    return SystemLanguage::English;
}

}  // namespace zt

/*
 * Fills, colours and animates the texts that scenes place, and turns clicks on them into opened
 * addresses. Many components find their target through textOn, which also fills the handle they
 * keep, or through AnyText, which falls back to a text mesh; some later callbacks read that handle
 * directly and so rely on awake or start having run. The link code works from the text's layout: a
 * screen point becomes a local point, then a character, then an address. The noise effects draw
 * from one shared random generator.
 */
#include "menus/text_components.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "core/scr_controller.h"
#include "core/scr_ui_controller.h"
#include "foundation/gcs.h"
#include "foundation/kv_constants.h"
#include "foundation/kv_string.h"
#include "foundation/kv_utils.h"
#include "foundation/persistence.h"
#include "levels/custom_level.h"
#include "menus/conditional_visibility.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/desktop/opener.h"
#include "platform/input/input.h"
#include "platform/text/rich_text.h"
#include "platform/text/text_mesh.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace zt {

using namespace platform;

namespace {

ui::Text* textOn(Component* c, Handle<ui::Text>& h) {
    if (!h) h = c->gameObject()->getComponent<ui::Text>();
    return h.get();
}

// The world maps' texts are text meshes; a component meant for an interface
// text fills one of those when its object has no interface text.
TextMesh* meshOn(Component* c) { return c->gameObject()->getComponent<TextMesh>(); }

// The interface text a component was given (or finds on its object), else
// the object's text mesh.
struct AnyText {
    ui::Text* ui = nullptr;
    TextMesh* mesh = nullptr;
    // ui is declared before mesh, so it is initialised first and can be tested here; swapping the
    // two fields would read it too early. The mesh is looked up only when no interface text was
    // found, so at most one of the two is set.
    AnyText(Component* c, Handle<ui::Text>& h) : ui(textOn(c, h)), mesh(ui ? nullptr : meshOn(c)) {}
    explicit operator bool() const { return ui || mesh; }
    void set(const std::string& s) const {
        if (ui) ui->setText(s);
        else if (mesh) mesh->setText(s);
    }
    int fontSize() const { return ui ? ui->fontSize() : mesh ? mesh->fontSize() : 0; }
    void localizedFont() const {
        if (ui) SetLocalizedFont(*ui);
    }
};

// One stream for the noise effects; headless runs seed the game's own.
std::mt19937& noise() {
    static std::mt19937 g(20261226u);
    return g;
}

char randomPrintable() { return char(std::uniform_int_distribution<int>(33, 126)(noise())); }

}  // namespace

std::string levelAuthorLine(const std::string& author) {
    return KvUtils::ReplaceAll(KvString::Get("pauseMenu.levelAuthor"), "[author]",
                       "<color=white>" + escapeRichText(author) + "</color>");
}

// --- links --------------------------------------------------------------------

void scrButtonURL::start() {
    if (auto* b = gameObject()->getComponent<ui::Button>()) b->onClick.addListener([this] { OpenURL(); });
}

void scrButtonURL::OpenURL() {
    if (scrController* c = scrController::instance()) c->TogglePauseGame();
    const std::string url = localized ? KvString::Get(link) : link;
    if (auto r = desktop::openUrl(url); !r) Log::warning("Cannot open " + url + ": " + r.error);
}

// Local y grows upwards, so a line covers top - height to top. Horizontally a character owns its
// left edge but not its right: with cursors at 0 and 10 and an advance of 10, x = 10 belongs to
// the second. Tag characters and those without width are passed over.
int characterUnderPointer(ui::Text& text, Vec2 screen, const Camera* camera) {
    Vec2 p;
    if (!text.rectTransform()->screenToLocal(screen, camera, p)) return -1;
    const TextLayout& l = text.layout();
    for (const LineInfo& line : l.lines) {
        if (p.y > line.top || p.y < line.top - line.height) continue;
        for (int i = line.firstChar; i < line.endChar && i < int(l.chars.size()); ++i) {
            const CharInfo& c = l.chars[size_t(i)];
            if (!c.tag && c.advance > 0 && p.x >= c.cursor.x && p.x < c.cursor.x + c.advance) return i;
        }
    }
    return -1;
}

void scrClickableTextmesh::onPointerClick(ui::PointerEventData& e) {
    auto* t = gameObject()->getComponent<ui::Text>();
    if (!t) return;
    const int i = characterUnderPointer(*t, e.position, nullptr);
    const TextLayout& l = t->layout();
    if (i < 0 || l.chars[size_t(i)].link < 0) return;
    const std::string& url = l.links[size_t(l.chars[size_t(i)].link)];
    if (auto r = desktop::openUrl(url); !r) Log::warning("Cannot open " + url + ": " + r.error);
}

// Searches back from index for the nearest opening tag, then forward from it for the closing tag
// and the two quotes. With the tag at byte 0, quotes at 8 and 10 and the closing tag at 14, index
// 12 yields the one byte at 9; index 20 fails because the closing tag lies before it, and index 9
// because the second quote does not.
std::string TextHyperlinks::LinkAround(const std::string& text, int index, std::string* why) {
    auto fail = [&](const std::string& m) {
        if (why) *why = m;
        return std::string();
    };
    if (index < 0) return fail("characterIndex is less than 0: " + std::to_string(index));
    if (size_t(index) >= text.size()) return fail("characterIndex is higher than Length: " + std::to_string(index));
    const size_t at = size_t(index);
    const size_t start = text.rfind("<a href", at);
    if (start == std::string::npos) return fail("No start tag found");
    const size_t end = text.find("</a>", start);
    if (end != std::string::npos && end < at) return fail("End tag found before start tag");
    const size_t open = text.find('"', start);
    if (open == std::string::npos || open >= at) return fail("No opening quote found for the link");
    const size_t close = text.find('"', open + 1);
    if (close == std::string::npos || close >= at) return fail("No closing quote found for the link");
    return text.substr(open + 1, close - open - 1);
}

// The result is an exclusive end. If the next line begins at character 6 this gives 5, which
// leaves out the last character before the break; the final line runs to the character count.
// Negative lines count as 0.
int TextHyperlinks::GetLineEndPosition(const TextLayout& gen, int line) {
    line = std::max(line, 0);
    if (size_t(line) + 1 < gen.lines.size()) return gen.lines[size_t(line) + 1].firstChar - 1;
    return int(gen.chars.size());
}

// Walks down the lines, keeping the lower edge of the previous one in bottom. A point in the gap
// between two lines goes to the nearer: with a bottom of -10 and the next top at -12 the middle is
// -11, so -10.5 gives the upper line and -11.5 the lower. The result can be -1 or the line count,
// so callers must check it before indexing.
int TextHyperlinks::GetUnclampedCharacterLineFromPosition(ui::Text&, Vec2 local, const TextLayout& gen) {
    const float y = local.y;  // one layout unit a local unit
    float bottom = 0;
    for (size_t i = 0; i < gen.lines.size(); ++i) {
        const float top = gen.lines[i].top, height = gen.lines[i].height;
        // Above this line: the nearer of it and the line before.
        if (y > top) return y > top - (top - bottom) / 2 ? int(i) - 1 : int(i);
        bottom = top - height;
        if (y > bottom) return int(i);
    }
    return int(gen.lines.size());
}

// A point beside the line's characters, on either side, gives the line's end, as does an empty
// line. Both comparisons are strict, so a point exactly on the edge shared by two characters also
// falls through to the end.
int TextHyperlinks::GetCharacterIndexFromPosition(ui::Text& text, Vec2 local) {
    const TextLayout& gen = text.layout();
    if (gen.lines.empty()) {
        Log::dev("gen.lineCount is 0, returning -1");
        return -1;
    }
    const int line = GetUnclampedCharacterLineFromPosition(text, local, gen);
    if (line < 0) {
        Log::dev("line is " + std::to_string(line) + ", returning -1");
        return -1;
    }
    const int count = int(gen.chars.size());
    if (size_t(line) >= gen.lines.size()) return count;
    const int start = gen.lines[size_t(line)].firstChar, end = GetLineEndPosition(gen, line);
    if (start >= end) return end;
    for (int i = start; i < count && i < end; ++i) {
        const CharInfo& c = gen.chars[size_t(i)];
        if (c.cursor.x < local.x && c.cursor.x + c.advance > local.x) return i;
    }
    return end;
}

int TextHyperlinks::FindIntersectingCharacterIndex(ui::Text& text, Vec2 screen, const Camera* camera) {
    Vec2 local;
    if (!text.rectTransform()->screenToLocal(screen, camera, local)) return -1;
    return GetCharacterIndexFromPosition(text, local);
}

// Turns the layout character into a byte offset because LinkAround searches the raw string. A miss
// stays negative and the character count becomes the text's size; LinkAround rejects both, so
// neither opens anything.
void TextHyperlinks::onPointerClick(ui::PointerEventData& e) {
    auto* t = gameObject()->getComponent<ui::Text>();
    if (!t) return;
    const int i = FindIntersectingCharacterIndex(*t, e.position, nullptr);
    // Characters count as the layout's, each starting at its byte; the count
    // itself is the text's end.
    const auto& chars = t->layout().chars;
    const int byte = i < 0 ? i : size_t(i) >= chars.size() ? int(t->text().size()) : int(chars[size_t(i)].byteOffset);
    std::string why;
    const std::string url = LinkAround(t->text(), byte, &why);
    if (url.empty()) {
        Log::dev(why);
        return;
    }
    Log::dev("URL found, opening: " + url);
    if (auto r = desktop::openUrl(url); !r) Log::warning("Cannot open " + url + ": " + r.error);
}

void scrTextWithLink::start() {
    ui::Text* t = textOn(this, text);
    if (ui::Button* b = button.get())
        b->onClick.addListener([this] {
            if (auto r = desktop::openUrl(url); !r) Log::warning("Cannot open " + url + ": " + r.error);
        });
    linkStartString = "<b><color=" + KvUtils::ToHex(color) + ">";
    linkEndString = "</color></b>";
    if (t) t->setText(KvUtils::ReplaceAll(KvUtils::ReplaceAll(t->text(), "[", linkStartString), "]", linkEndString));
}

// Called from update until the button is placed, after which done makes it return at once. Missing
// markers switch the component off, which ends the attempts.
void scrTextWithLink::Process() {
    ui::Text* t = text.get();
    ui::Button* b = button.get();
    if (done || !t || !b) return;
    const TextLayout& l = t->layout();
    if (l.chars.empty()) return;  // not laid out yet
    const std::string& s = t->text();
    const size_t start = s.find(linkStartString), end = s.find(linkEndString);
    if (start == std::string::npos || end == std::string::npos) {
        Log::info("[ or ] characters not found");
        setEnabled(false);
        return;
    }
    auto cursorAt = [&](size_t byte) {
        for (const CharInfo& c : l.chars)
            if (c.byteOffset >= byte) return c.cursor.x;
        return l.chars.back().cursor.x + l.chars.back().advance;
    };
    // The layout is in the text's own units, as is the button beside it.
    const float x0 = l.chars.front().cursor.x, xs = cursorAt(start), xe = cursorAt(end + 1);
    auto* rt = b->rectTransform();
    // The position is relative to the first character. If that sits at -100 and the link spans -40
    // to 20, the button goes to x = 60 with a width of 60; its y and height stay as they were.
    rt->setAnchoredPosition({xs - x0, rt->anchoredPosition().y});
    rt->setSizeDelta({xe - xs, rt->sizeDelta().y});
    done = true;
}

// --- localised texts ----------------------------------------------------------

void scrTextChanger::start() {
    ui::Text* t = textOn(this, text);
    TextMesh* mesh = t ? nullptr : meshOn(this);
    if ((!t && !mesh) || !enabled()) return;
    if (customOverallStage) {
        const int stage = Persistence::GetOverallProgressStage();
        if (stage < minStage || stage > maxStage) return;
    }
    std::string key = t ? t->text() : mesh->text();
    auto use = [&](bool when, const std::string& k) {
        if (when && !k.empty()) key = k;
    };
    // Each later match overrides the earlier ones, and an empty wording is skipped. With booth and
    // drum both on, drumText beats boothText, and drumboothText beats both if it is filled in; on
    // mobile, mobileText beats the first three.
    use(true, desktopText);
    use(GCS::d_booth, boothText);
    use(GCS::d_drumcontroller, drumText);
    use(isMobile(), mobileText);
    use(GCS::d_drumcontroller && GCS::d_booth, drumboothText);
    if (key == "levelSelect.subtitle" && IsAprilFools()) key = "levelSelect.aprilFools";
    bool exists = false;
    std::string s = KvString::GetWithCheck(key, exists);
    if (exists) {
        if (!keepFont && t) SetLocalizedFont(*t);
        if (specialFormatting) s = KvUtils::ReplaceAll(KvUtils::ReplaceAll(s, "[[", "<color=red>"), "]]", "</color>");
        if (!format.empty()) s = KvUtils::ReplaceAll(format, "{s}", s);
    } else {
        // An unknown key is shown literally, without format or red marking, so plain wording can
        // stand in place of a key.
        s = key;
    }
    if (t)
        t->setText(s);
    else
        mesh->setText(s);
    // A fader on the same text fades this wording in, not the key it started with.
    if (auto* f = gameObject()->getComponent<scrTextFader>()) f->oritext = s;
}

void scrTextChangerMultiline::start() {
    const AnyText t(this, textComponent);
    if (!t || !enabled()) return;
    t.localizedFont();
    const bool sized = localizationTokens.size() == scales.size();
    std::string out;
    for (size_t i = 0; i < localizationTokens.size(); ++i) {
        bool exists = false;
        const std::string s = KvString::GetWithCheck(localizationTokens[i], exists);
        if (exists) {
            if (sized)
                out += "<size=" + std::to_string(int(std::lround(scales[i] * float(t.fontSize())))) + ">" + s + "</size>";
            else
                out += s;
        }
        // The break is added even when a key is missing, which leaves a blank line and keeps the
        // other texts on their own lines.
        if (i + 1 < localizationTokens.size()) out += "\n";
    }
    t.set(out);
}

// --- credits ------------------------------------------------------------------

scrCreditsText::scrCreditsText() {
    // Everything was made by the game's own developers; the additional
    // programming is that of the libraries the game links.
    column1 = {"programmingAndGameDesign", "credits.people", "artAndVisualDesign", "credits.people",
               "music", "credits.people", "programming", "credits.people", "soundDesign", "credits.people"};
    isTitle1.assign(12, false);
    for (int i : {0, 2, 4, 6, 8}) isTitle1[size_t(i)] = true;
    column2 = {"additionalProgramming", "credits.lib.window", "credits.lib.text", "credits.lib.sound",
               "credits.lib.media", "localization"};
    for (const char* lang : {"korean", "chinese", "portugueseBR", "japanese", "polish", "russian", "romanian",
                             "vietnamese"}) {
        column2.push_back(std::string("credits.language.") + lang);
        std::string person = std::string("translator_") + lang;
        column2.push_back(person);
    }
    column2.push_back("levelSelect.subtitle");
    isTitle2.assign(24, false);
    // Entry 5 is the localization heading. Build styles it by name, so its flag matters only for
    // the blank line placed before it.
    isTitle2[0] = isTitle2[5] = true;
}

std::string scrCreditsText::Build(float f) const {
    const std::vector<std::string>& entries = column == 1 ? column1 : column2;
    const std::vector<bool>& titles = column == 1 ? isTitle1 : isTitle2;
    char size[32];
    std::snprintf(size, sizeof size, "%g", double(34 * f));
    const std::string titleSize = size;
    // Rounded to a whole size with halves going to the even number: at f = 1 the product is 42.5
    // and the heading size is 42.
    const std::string headingSize = std::to_string(roundHalfToEven(34 * f * 1.25f));
    // Flags and entries need not match in number: column1 starts with 10 entries and 12 flags,
    // column2 with 23 and 24. Asking about the entry after the last is also allowed and gives
    // false.
    auto isTitle = [&](size_t i) { return i < titles.size() && titles[i]; };
    auto textOf = [](const std::string& e) -> std::string {
        if (e.empty()) return {};
        return KvString::Get(e.find('.') != std::string::npos ? e : "credits." + e);
    };
    std::string out;
    bool localization = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string& e = entries[i];
        const std::string s = textOf(e);
        if (e == "localization") {
            out += "<color=#ffffffaa><size=" + headingSize + ">" + s + "</size></color>\n";
            // From here on the title flags are ignored and the entry's name decides its form: a
            // language ends in a colon with no line break so the translator follows it, and the
            // subtitle gets a break before it instead of after.
            localization = true;
        } else if (localization) {
            if (e.find("credits.language") != std::string::npos)
                out += "<color=#ffffffaa><size=" + titleSize + ">" + s + KvString::GetColon() + " </size></color>";
            else if (e.find("subtitle") != std::string::npos)
                out += "\n" + s;
            else
                out += s + "\n";
        } else if (isTitle(i)) {
            out += "<color=#ffffffaa><size=" + titleSize + ">" + s + "</size></color>\n";
        } else {
            out += s + "\n";
            if (isTitle(i + 1)) out += "\n";
        }
    }
    return out;
}

void scrCreditsText::start() {
    if (auto* t = gameObject()->getComponent<ui::Text>()) {
        t->setText(Build(KvString::fontData().fontScale));
        SetLocalizedFont(*t);
    } else if (TextMesh* m = meshOn(this)) {
        m->setText(Build(KvString::fontData().fontScale));
    }
}

// --- status texts -------------------------------------------------------------

std::string scrDateCountdown::Format(std::chrono::sys_seconds now, std::chrono::sys_seconds until) {
    const long long left = (until - now).count();
    const long long h = left / 3600, m = (left % 3600) / 60, s = left % 60;
    auto two = [](long long v) {
        std::string t = std::to_string(v);
        return t.size() == 1 ? "0" + t : t;
    };
    return std::to_string(h) + ":" + two(m) + ":" + two(s);
}

std::chrono::sys_seconds scrDateCountdown::Now() {
    using namespace std::chrono;
    const sys_seconds now = floor<seconds>(system_clock::now());
    if (const char* fake = std::getenv("ZENTORRA_DATE")) {
        unsigned m = 0, d = 0;
        const year y = year_month_day{floor<days>(now)}.year();
        // ok() rejects days the calendar lacks, so 02-30 falls back to the real clock, and 02-29
        // is taken only in a leap year.
        if (std::sscanf(fake, "%u-%u", &m, &d) == 2 && year_month_day{y / month{m} / day{d}}.ok())
            return sys_days{y / month{m} / day{d}} + hours{12};
    }
    return now;
}

void scrDateCountdown::awake() {
    const AnyText t(this, text);
    t.localizedFont();
    t.set("");
}

void scrDateCountdown::update() {
    const AnyText t(this, text);
    t.set(Format(Now(), until));
}

std::string scrVersionText::VersionText() {
    return "v" + std::string(GCNS::applicationVersion) + " (r" + std::to_string(GCNS::releaseNumber) + ")";
}

void scrVersionText::awake() {
    if (ui::Text* t = textOn(this, text)) t->setText(VersionText());
}

// awake shows the version while page is 0, so the first call switches to the build date and the
// next one back. The handle is read without a search and must have been filled by then.
void scrVersionText::UpdatePage() {
    if (ui::Text* t = text.get()) t->setText(page == 0 ? GCNS::buildDate : VersionText());
    page = page == 0 ? 1 : 0;
}

void scrShowIfDebug::awake() {
    if (ui::Text* t = textOn(this, txt)) SetLocalizedFont(*t);
}

// Order matters: a hidden HUD and recording come before both modes, and the combined wording must
// be tested before either mode alone. shown_ makes the last branch clear the text once after a
// mode ends, and leaves it untouched if none was ever on.
void scrShowIfDebug::update() {
    ui::Text* t = txt.get();
    if (!t) return;
    auto show = [&](const std::string& s) {
        t->setEnabled(true);
        t->setText(s);
        shown_ = true;
    };
    if (KvC::noHud()) {
        t->setEnabled(false);
    } else if (GCS::d_recording) {
        Log::info("recording is false");
        t->setEnabled(false);
    } else if (KvC::autoPlay() && KvC::debug()) {
        show("Debug Mode + " + KvString::Get("status.autoplay"));
    } else if (KvC::autoPlay()) {
        show(KvString::Get("status.autoplay"));
    } else if (KvC::debug()) {
        show("Debug Mode");
    } else if (shown_) {
        t->setEnabled(false);
        t->setText("");
        shown_ = false;
    }
}

void scrTextBonusColor::update() {
    if (!Persistence::GetIsHighestPossibleAcc(6)) return;
    if (auto* t = gameObject()->getComponent<ui::Text>()) {
        t->setColor(goldTextColor);
    } else if (TextMesh* m = meshOn(this)) {
        Color c = goldTextColor;
        c.a = m->color().a;
        if (!(m->color() == c)) m->setColor(c);
    }
}

// --- effects ------------------------------------------------------------------

void scrScrambleText::awake() {
    textOn(this, text);
    ChangeText();
}

void scrScrambleText::update() {
    if (Persistence::GetVisualEffects() != VisualEffects::Minimum) ChangeText();
}

// The timer restarts from 0 and drops any excess, so the real rate depends on the frame rate: at
// 144 frames a second the third frame reaches 1/60 s, giving 48 changes a second. The characters
// are overwritten in place, so the length stays the same.
void scrScrambleText::ChangeText() {
    currTimer += Time::deltaTime();
    if (currTimer < 1.0f / 60.0f) return;
    for (char& c : charArray) c = randomPrintable();
    AnyText(this, text).set(charArray);
    currTimer = 0;
}

// A true longVariation selects shortInterval, so with the defaults the waits alternate between
// 0.08 to 0.12 s and 0.8 to 1.2 s, short first. The next change is timed from now, so a long frame
// causes one change and no catching up.
void GlitchText::update() {
    const float now = float(Time::timeSinceLevelLoad());
    if (now <= nextVariation) return;
    const float interval = longVariation ? shortInterval : longInterval;
    nextVariation = now + interval * std::uniform_real_distribution<float>(0.8f, 1.2f)(noise());
    ChangeGlitch();
    longVariation = !longVariation;
}

void GlitchText::ChangeGlitch() {
    auto some = [&](int n) {
        std::string s;
        for (int i = 0; i < n && !characters.empty(); ++i)
            s += characters[size_t(std::uniform_int_distribution<int>(0, int(characters.size()) - 1)(noise()))];
        return s;
    };
    // Rows of 3, 5 and 3 glyphs; the spaces pad the outer rows to 5 as well.
    for (auto& h : textMeshes)
        if (TextMesh* m = h.get()) m->setText(" " + some(3) + " \n" + some(5) + "\n " + some(3) + " ");
}

// --- language key ---------------------------------------------------------------

void scrWebTabLanguageSwitch::update() {
    if (!Input::getKeyDown(Key::Tab)) return;
    KvString::ChangeLanguage(KvString::language == SystemLanguage::English ? SystemLanguage::ChineseSimplified
                                                                            : SystemLanguage::English);
    // Texts such as those of scrTextChanger are filled in start, so they keep the old language
    // until the level is started again.
    if (scrController* c = scrController::instance()) c->Restart();
}

// --- level texts ----------------------------------------------------------------

void LevelAuthorText::onEnable() {
    ui::Text* t = textOn(this, text);
    if (!t) return;
    CustomLevel* level = CustomLevel::instance();
    const std::string author = level ? level->levelData.author() : std::string();
    t->setText(author.empty() ? std::string() : levelAuthorLine(author));
}

}  // namespace zt

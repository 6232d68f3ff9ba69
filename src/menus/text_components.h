// Small components scenes attach to their texts: texts filled from keys by
// platform and progress, the credits, a countdown, the version, the debug
// state, noise and glitch effects, a gold tint, link buttons, the language
// key, and the author line of the level being played.
#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "foundation/qor_base.h"
#include "platform/core/object.h"
#include "platform/ui/event_system.h"

namespace zt::platform::ui { class Text; class Button; }
namespace zt::platform { class TextMesh; class Camera; struct TextLayout; }

namespace zt {

// "Level by [author]" with the author escaped: a name from a level file is
// shown as written, never read as markup.
std::string levelAuthorLine(const std::string& author);

// A button that opens an address (a key's text when localized).
class scrButtonURL : public QorBase {
public:
    std::string link;
    bool localized = false;
    void start() override;
    void OpenURL();
};

// The index into the text's characters of the one drawn under a screen
// point; -1 when none is.
int characterUnderPointer(platform::ui::Text& text, platform::Vec2 screen, const platform::Camera* camera);

// A text whose <link=address> spans open their address when clicked.
class scrClickableTextmesh : public platform::Component, public platform::ui::PointerClickHandler {
public:
    void onPointerClick(platform::ui::PointerEventData& e) override;
};

// A text written with <a href="address">...</a>: a click on the link's
// wording opens the address.
class TextHyperlinks : public QorBase, public platform::ui::PointerClickHandler {
public:
    // Character and line indices of an interface text, counted as its layout's
    // characters (tags included); the layout is in the text's own units.
    // The character nearest a screen point on its line: the line's end past
    // its last character, the character count below the last line, -1 above
    // the first or for a text with no lines.
    static int FindIntersectingCharacterIndex(platform::ui::Text& text, platform::Vec2 screen,
                                              const platform::Camera* camera);
    static int GetCharacterIndexFromPosition(platform::ui::Text& text, platform::Vec2 local);
    static int GetUnclampedCharacterLineFromPosition(platform::ui::Text& text, platform::Vec2 local,
                                                     const platform::TextLayout& generator);
    static int GetLineEndPosition(const platform::TextLayout& generator, int line);
    // The address of the link around the character at `index` of `text`;
    // empty (and `why` says so) when the character is not inside one.
    static std::string LinkAround(const std::string& text, int index, std::string* why = nullptr);
    void onPointerClick(platform::ui::PointerEventData& e) override;
};

// A text whose [bracketed] part is a link: drawn bold in `color`, with the
// button laid over exactly that part once the text has been laid out.
class scrTextWithLink : public QorBase {
public:
    platform::Color color{0.3f, 0.6f, 1, 1};
    platform::Handle<platform::ui::Text> text;
    std::string url;
    platform::Handle<platform::ui::Button> button;
    bool done = false;
    std::string linkStartString, linkEndString;
    void start() override;
    void update() override { Process(); }
    void Process();
};

// Fills its text from a key chosen by platform and build switches.
class scrTextChanger : public QorBase {
public:
    std::string desktopText, mobileText, boothText, drumText, drumboothText;
    bool customOverallStage = false;
    int minStage = 0, maxStage = 0;
    std::string format;  // "{s}" stands for the text
    bool specialFormatting = false, keepFont = false;
    platform::Handle<platform::ui::Text> text;
    void start() override;
};

// Several keys' texts, one per line, each at its own size (an interface
// text or, on the world maps, a text mesh).
class scrTextChangerMultiline : public QorBase {
public:
    std::vector<std::string> localizationTokens;
    std::vector<float> scales;
    platform::Handle<platform::ui::Text> textComponent;
    void start() override;
};

class scrCreditsText : public QorBase {
public:
    std::vector<std::string> column1, column2;
    std::vector<bool> isTitle1, isTitle2;
    int column = 1;
    scrCreditsText();
    void start() override;
    // The column's rich text for a font scale.
    std::string Build(float fontScale) const;
};

// Hours, minutes and seconds to a moment (an interface text or, on the
// world maps, a text mesh).
class scrDateCountdown : public QorBase {
public:
    platform::Handle<platform::ui::Text> text;
    // 28 June 2020, 17:00:00 UTC, unless the scene names its own event.
    static constexpr std::chrono::sys_seconds target{std::chrono::sys_days{std::chrono::year{2020} / 6 / 28} +
                                                     std::chrono::hours{17}};
    std::chrono::sys_seconds until = target;
    static std::string Format(std::chrono::sys_seconds now, std::chrono::sys_seconds until = target);
    // The clock, UTC; ZENTORRA_DATE=MM-DD stands in for it (noon of that day
    // this year), as it does for the seasonal looks.
    static std::chrono::sys_seconds Now();
    void awake() override;
    void update() override;
};

// The version, or the build date, flipped by UpdatePage.
class scrVersionText : public platform::Component {
public:
    int page = 0;
    platform::Handle<platform::ui::Text> text;
    static std::string VersionText();
    void awake() override;
    void UpdatePage();
};

// "Debug Mode" and the autoplay state while either is on.
class scrShowIfDebug : public QorBase {
public:
    platform::Handle<platform::ui::Text> txt;
    void awake() override;
    void update() override;

private:
    bool shown_ = false;
};

// Gold once the bonus world has its highest accuracy (a text mesh keeps its
// own alpha, which its portal fades).
class scrTextBonusColor : public platform::Component {
public:
    static constexpr platform::Color goldTextColor{1.0f, 0.84f, 0.25f, 1};
    void update() override;
};

// 150 random printable characters, changed at most 60 times a second (an
// interface text or a text mesh).
class scrScrambleText : public QorBase {
public:
    platform::Handle<platform::ui::Text> text;
    float currTimer = 0;
    std::string charArray = std::string(150, ' ');
    void awake() override;
    void update() override;
    void ChangeText();
};

// Texts that flicker into random glyphs at alternating short and long waits.
class GlitchText : public platform::Component {
public:
    std::vector<platform::Handle<platform::TextMesh>> textMeshes;
    std::string characters;
    float shortInterval = 0.1f, longInterval = 1.0f, nextVariation = 0;
    bool longVariation = true;
    void update() override;
    void ChangeGlitch();
};

// Tab switches between English and Simplified Chinese and restarts the level.
class scrWebTabLanguageSwitch : public platform::Component {
public:
    void update() override;
};

// The author line of the custom level being played; empty elsewhere.
class LevelAuthorText : public platform::Component {
public:
    platform::Handle<platform::ui::Text> text;
    void onEnable() override;
};

}  // namespace zt

// Texts that the text components fill, as the scenes place them: the links
// under the credits and the count down to Halloween week on the level
// select's home screen, and a line with a link in the editor.
#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/object.h"

namespace zt::platform { class Transform; class TextMesh; class GameObject; }
namespace zt::platform::ui { class Text; }

namespace zt {

class scrTextWithLink;

// A string setting of the constants asset that its reader does not keep
// (the addresses texts lead to); empty when absent.
std::string constantsString(const std::string& name);

// The start of the next Halloween week (24 October, 00:00 UTC) when `now`
// lies in the two weeks before it; nothing otherwise.
std::optional<std::chrono::sys_seconds> halloweenWeekAhead(std::chrono::sys_seconds now);

// "[words]" of a translated line made a link to `address`: "<link=...>"
// (clickable text) or "<a href=...>" (hyperlink text) around the coloured words.
std::string linkedWords(const std::string& line, const std::string& address, bool hyperlink);

// Two lines of links under the credits, as children of `parent` (an
// interface rectangle): the game's site and a mail to its developers. A line
// whose address is not set is left out.
void addCreditsLinkTexts(platform::Transform* parent);

// A caption of two lines and the hours left, made by `text` (a world text
// under `parent` at a local height), shown in the two weeks before Halloween
// week once the first world is complete (the week dresses the menu then).
using WorldTextMaker = std::function<platform::TextMesh*(platform::Transform* parent, const std::string& name,
                                                         float y, float height)>;
platform::GameObject* addHalloweenCountdown(platform::Transform* parent, float y, const WorldTextMaker& text);

// Makes the [bracketed] words of a left-aligned text a link to `url`: an
// invisible button that the component lays over them once the text is laid
// out. Nothing is added when the address is not set.
scrTextWithLink* addTextWithLink(platform::ui::Text& text, const std::string& url);

}  // namespace zt

/*
 * Reads the constants asset from JSON text into one cached object and looks up planet colours in
 * it. data() loads on first access and passes the text to parse(), which walks the document
 * through small Reader objects sharing one problem list. A faulty field does not stop the walk, so
 * a single log message can name several faults. Values that were read correctly stay in the object
 * even when parse() reports failure.
 */
#include "foundation/kv_constants.h"

#include <memory>

#include "foundation/kv_file.h"
#include "foundation/kv_utils.h"
#include "platform/core/log.h"
#include "platform/json/json.h"

using zt::platform::Color;
using zt::platform::Log;

namespace zt {

namespace {

// Holds the one instance shared by data() and unload(); null means not loaded. As a local static
// it is ready whenever it is first asked for, even during the start-up of other globals.
std::unique_ptr<KvConstants>& loaded() {
    static std::unique_ptr<KvConstants> p;
    return p;
}

namespace json = platform::json;

// Reads fields of one object, collecting what is missing or of the wrong kind.
struct Reader {
    // Held by reference, so a Reader must not outlive the parsed document.
    const json::Value& m;
    // Nested readers get the same list, so faults inside rows and sub-objects also make the whole
    // parse fail.
    std::vector<std::string>& problems;
    // Put in front of the key in messages: "worldTable[]." and "index" give "worldTable[].index is
    // missing". The row's position is not part of it.
    std::string where;

    // Reports a missing key itself, so the callers just test for null and add no second message.
    const json::Value* field(const std::string& k) {
        const json::Value* v = m.find(k);
        if (!v) problems.push_back(where + k + " is missing");
        return v;
    }
    // A missing or mistyped field leaves out untouched, so the default from the struct stays. The
    // same holds for flag, integer, number, colour and pair.
    void text(const std::string& k, std::string& out) {
        if (auto* v = field(k)) {
            if (v->isString()) out = v->asString();
            else problems.push_back(where + k + " is not a text");
        }
    }
    void flag(const std::string& k, bool& out) {
        if (auto* v = field(k)) {
            if (v->isBool()) out = v->asBool();
            else problems.push_back(where + k + " is not a flag");
        }
    }
    void integer(const std::string& k, int& out) {
        if (auto* v = field(k)) {
            if (v->isInteger()) out = int(v->asInt());
            else problems.push_back(where + k + " is not an integer");
        }
    }
    void number(const std::string& k, float& out) {
        if (auto* v = field(k)) {
            if (v->isNumber()) out = v->asFloat();
            else problems.push_back(where + k + " is not a number");
        }
    }
    void colour(const std::string& k, Color& out) {
        if (auto* v = field(k)) {
            const std::string& t = v->asString();
            // The "#" is optional: "#FF8000" and "FF8000" both leave six digits. "#FFF" is refused
            // below for its length.
            std::string hex = !t.empty() && t[0] == '#' ? t.substr(1) : t;
            if (v->isString() && (hex.size() == 6 || hex.size() == 8) && KvUtils::IsHex(hex))
                out = KvUtils::HexToColor(hex);
            else
                problems.push_back(where + k + " is not a colour (#RRGGBB or #RRGGBBAA)");
        }
    }
    void pair(const std::string& k, IntPair& out) {
        if (auto* v = field(k)) {
            // The size test must come before the indexing, which relies on two elements being
            // there. [0, 11] gives x = 0 and y = 11; [0, 11, 5] is refused.
            if (v->isArray() && v->size() == 2 && (*v)[0].isInteger() && (*v)[1].isInteger())
                out = {int((*v)[0].asInt()), int((*v)[1].asInt())};
            else
                problems.push_back(where + k + " is not a pair of integers");
        }
    }
    // The pointer leads into the parsed document and is valid only as long as that lives. Null
    // means a problem was already noted; an empty list gives a valid pointer and is accepted.
    const json::Array* list(const std::string& k) {
        if (auto* v = field(k)) {
            if (v->isArray()) return &v->items();
            problems.push_back(where + k + " is not a list");
        }
        return nullptr;
    }
};

}  // namespace

// Writes into c while reading and appends to its lists, so pass a fresh object: a second parse
// into the same one would double the rows. On false, c may be partly filled. error may be null.
bool KvConstants::parse(const std::string& text, KvConstants& c, std::string* error) {
    // The asset is the game's own file: any repair the reader would make is a
    // fault to report. Its floats may be written with an exponent alone.
    json::ReadOptions strict;
    strict.strict = true;
    strict.exponentIsFloat = true;
    json::ReadResult parsed = json::read(text, strict);
    if (!parsed.ok() || !parsed.value.isObject()) {
        // A text such as [1, 2] reads without a problem but is no object, so problem is consulted
        // only when the read itself failed.
        if (error) *error = parsed.ok() ? "the asset is not a JSON object" : parsed.problem->describe();
        return false;
    }
    std::vector<std::string> problems;
    Reader r{parsed.value, problems, ""};
    r.flag("debug", c.debug);
    // "auto" is a C++ keyword, hence the member's trailing underscore; the asset's key has none.
    r.flag("auto", c.auto_);
    r.flag("noHud", c.noHud);
    r.flag("forceMobile", c.forceMobile);
    r.flag("forceLanguage", c.forceLanguage);
    r.flag("customCheckpoint", c.customCheckpoint);
    r.integer("customCheckpointPos", c.customCheckpointPos);
    // Each entry couples a key with the address of its field, so r.text writes straight into c.
    // The first entry fixes the type of the list and the braced ones convert to it, so the targets
    // must be std::string members.
    for (auto [k, f] : {std::pair{"latinFont", &c.latinFont}, {"chineseFont", &c.chineseFont},
                        {"japaneseFont", &c.japaneseFont}, {"koreanFont", &c.koreanFont},
                        {"tileBlurShader", &c.tileBlurShader}, {"blurEffectConeTap", &c.blurEffectConeTap},
                        {"supportEmail", &c.supportEmail}, {"ratingStoreUrl", &c.ratingStoreUrl},
                        {"artistFileServerUrl", &c.artistFileServerUrl},
                        {"artistWebsiteUrl", &c.artistWebsiteUrl},
                        {"artistWebServiceUrl", &c.artistWebServiceUrl}})
        r.text(k, *f);
    for (auto [k, f] : {std::pair{"prefab_errorCanvas", &c.prefab_errorCanvas},
                        {"prefab_notification", &c.prefab_notification}, {"prefab_butterfly", &c.prefab_butterfly},
                        {"prefab_PA_diamond", &c.prefab_PA_diamond}, {"prefab_PA_circle", &c.prefab_PA_circle},
                        {"prefab_PA_heart", &c.prefab_PA_heart}, {"prefab_options_shape", &c.prefab_options_shape},
                        {"prefab_eventIndicator", &c.prefab_eventIndicator},
                        {"prefab_propertiesPanel", &c.prefab_propertiesPanel}, {"prefab_tab", &c.prefab_tab},
                        {"prefab_property", &c.prefab_property}, {"prefab_controlText", &c.prefab_controlText},
                        {"prefab_controlColor", &c.prefab_controlColor},
                        {"prefab_controlToggle", &c.prefab_controlToggle},
                        {"prefab_controlBrowse", &c.prefab_controlBrowse},
                        {"prefab_controlVector2", &c.prefab_controlVector2},
                        {"prefab_controlTile", &c.prefab_controlTile},
                        {"prefab_controlExport", &c.prefab_controlExport},
                        {"prefab_controlRating", &c.prefab_controlRating}})
        r.text(k, *f);
    for (auto [k, f] : {std::pair{"sprite_defaultPortal", &c.sprite_defaultPortal},
                        {"sprite_options_circle", &c.sprite_options_circle},
                        {"sprite_options_square", &c.sprite_options_square},
                        {"sprite_options_cross", &c.sprite_options_cross},
                        {"sprite_options_plus", &c.sprite_options_plus},
                        {"sprite_halloween_lantern_blue", &c.sprite_halloween_lantern_blue},
                        {"sprite_halloween_lantern_yellow", &c.sprite_halloween_lantern_yellow},
                        {"sprite_halloween_lantern_red", &c.sprite_halloween_lantern_red},
                        {"sprite_halloween_lantern_small", &c.sprite_halloween_lantern_small},
                        {"sprite_halloween_lantern_big", &c.sprite_halloween_lantern_big}})
        r.text(k, *f);
    // The same scheme with Color targets, kept apart because a braced list holds one type and
    // these texts need the colour check.
    for (auto [k, f] : {std::pair{"difficultyEasy", &c.difficultyEasy}, {"difficultyMedium", &c.difficultyMedium},
                        {"difficultyHard", &c.difficultyHard}, {"difficultyHardest", &c.difficultyHardest},
                        {"allowedColor", &c.allowedColor}, {"particallyDeclinedColor", &c.particallyDeclinedColor},
                        {"declinedColor", &c.declinedColor}})
        r.colour(k, *f);

    if (auto l = r.list("planetColors")) {
        for (const json::Value& item : *l) {
            // Skips the item, since Reader looks up keys and needs an object; the noted problem
            // still fails the parse.
            if (!item.isObject()) { problems.push_back("planetColors holds an item that is not an object"); continue; }
            Reader ir{item, problems, "planetColors[]."};
            std::string name;
            NamedColor nc;
            ir.text("name", name);
            ir.colour("color", nc.color);
            // Only an unknown name drops the item. One with a faulty colour is still appended with
            // the default colour, and its problem is already in the list.
            if (auto pc = enumFromName<PlanetColor>(name)) nc.name = *pc;
            else { problems.push_back("planetColors names no PlanetColor \"" + name + "\""); continue; }
            c.planetColors.push_back(nc);
        }
    }
    // Reader has no helper for a nested object, so the kind is checked here; field() has already
    // reported a missing key.
    if (auto* v = r.field("hitMarginColours")) {
        if (v->isObject()) {
            Reader hr{*v, problems, "hitMarginColours."};
            auto& h = c.hitMarginColours;
            hr.colour("colourTooEarly", h.colourTooEarly);
            hr.colour("colourVeryEarly", h.colourVeryEarly);
            hr.colour("colourLittleEarly", h.colourLittleEarly);
            hr.colour("colourPerfect", h.colourPerfect);
            hr.colour("colourLittleLate", h.colourLittleLate);
            hr.colour("colourVeryLate", h.colourVeryLate);
            hr.colour("colourTooLate", h.colourTooLate);
        } else {
            problems.push_back("hitMarginColours is not an object");
        }
    }
    if (auto l = r.list("worldColourScheme")) {
        for (const json::Value& item : *l) {
            if (!item.isObject()) { problems.push_back("worldColourScheme holds an item that is not an object"); continue; }
            Reader sr{item, problems, "worldColourScheme[]."};
            // Made anew for each item, so a missing colour cannot carry over from the scheme
            // before. Schemes have no key and are told apart by position.
            ColourScheme s;
            sr.colour("colourBg", s.colourBg);
            sr.colour("colourBarsHit", s.colourBarsHit);
            sr.colour("colourBarsIdle", s.colourBarsIdle);
            sr.colour("colourText", s.colourText);
            sr.colour("colourBarsMiss", s.colourBarsMiss);
            c.worldColourScheme.push_back(s);
        }
    }
    if (auto l = r.list("worldTable")) {
        for (const json::Value& item : *l) {
            if (!item.isObject()) { problems.push_back("worldTable holds an item that is not an object"); continue; }
            Reader wr{item, problems, "worldTable[]."};
            WorldRow row;
            wr.text("key", row.key);
            wr.integer("index", row.data.index);
            wr.integer("levelCount", row.data.levelCount);
            wr.flag("hasCheckpoints", row.data.hasCheckpoints);
            wr.number("trialAim", row.data.trialAim);
            wr.pair("jumpPortalPosition", row.data.jumpPortalPosition);
            wr.pair("trialPortalPosition", row.data.trialPortalPosition);
            // Tested last, so the row's other faults are reported too. Repeated keys pass here;
            // the table in gcs.cpp keeps the first row of a key.
            if (row.key.empty()) problems.push_back("worldTable holds a row without a key");
            else c.worldTable.push_back(row);
        }
    }
    if (!problems.empty()) {
        std::string all;
        // Joins the faults into one text, such as "debug is missing; noHud is not a flag".
        for (auto& p : problems) all += (all.empty() ? "" : "; ") + p;
        if (error) *error = all;
        return false;
    }
    return true;
}

// The pointer is set before the asset is read and stays set if that fails, so the error is logged
// once and later calls return the same object without another try until unload().
KvConstants& KvConstants::data() {
    auto& p = loaded();
    if (!p) {
        p = std::make_unique<KvConstants>();
        auto text = LoadTextResource("KvConstants");
        std::string err;
        if (!text) Log::error("The constants asset \"KvConstants\" was not found in " + std::string("the assets"));
        else if (!parse(*text, *p, &err)) Log::error("The constants asset \"KvConstants\" is faulty: " + err);
        // Debug switches always start off in a running game, whatever the asset says.
        p->debug = p->auto_ = p->forceMobile = p->noHud = false;
    }
    return *p;
}

// Destroys the object: references from data() dangle afterwards, and changes made through KvC's
// setters are lost with it.
void KvConstants::unload() { loaded().reset(); }

// The first entry with this name wins. A colour absent from the list costs a log message on each
// call and gives an opaque mid-grey, so callers need no failure check.
Color KvConstants::GetPlanetColor(PlanetColor color) const {
    for (auto& nc : planetColors)
        if (nc.name == color) return nc.color;
    Log::error("PlanetColor color not found " + enumName(color) + ", returning gray.");
    return Color(0.5f, 0.5f, 0.5f, 1);
}

}  // namespace zt

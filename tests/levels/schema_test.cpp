// The event schema resource against the code that reads it, and the rules of
// reading schema rows.
#include <set>

#include "foundation/kv_string.h"
#include "levels/level_keys.h"
#include "levels_env.h"
#include "platform/json/reader.h"

namespace zt::test {
namespace {

// Holds the shipped event schema against the code and the translation table, then feeds small
// hand-written schemas to the decoder to pin down its rules. The first tests walk the two
// registries that the suite set-up filled, one for placeable events and one for settings groups,
// and only read them. The later ones decode their own text into local objects or registries, so
// they leave the shared ones alone. A schema row must agree with the code's property list, the
// enumerations and the labels at once, and a change to one of these usually needs the others to
// follow.
class SchemaTest : public LevelTest {};

// Int and Rating hold the same values and are read the same way.
bool SameKind(PropertyType a, PropertyType b) {
    // Folding Rating into Int on both sides makes the comparison work whichever side holds the
    // Rating.
    auto norm = [](PropertyType t) { return t == PropertyType::Rating ? PropertyType::Int : t; };
    return norm(a) == norm(b);
}

TEST_F(SchemaTest, EveryPropertyTheCodeReadsIsInTheSchemaWithItsKind) {
    for (const PropertyUse& use : kPropertyUses) {
        std::string owner = enumName(use.owner);
        // Settings groups and placeable events live in separate registries, so the owner's type
        // decides where to look. An owner that is not listed in settingsTypes is looked up among
        // the events.
        bool isGroup = std::find(EditorConstants::settingsTypes.begin(), EditorConstants::settingsTypes.end(),
                                 use.owner) != EditorConstants::settingsTypes.end();
        auto info = FindInfo(isGroup ? GCS::settingsInfo : GCS::levelEventsInfo, owner);
        ASSERT_TRUE(info) << "no schema entry " << owner;
        const PropertyInfo* p = info->find(use.name);
        ASSERT_TRUE(p) << owner << " has no row \"" << use.name << "\"";
        EXPECT_TRUE(SameKind(p->type, use.type))
            << owner << "." << use.name << " is " << enumName(p->type) << ", the code reads " << enumName(use.type);
        // The kind alone would let one enumeration stand in for another, so the enumeration's name
        // must match too.
        if (use.type == PropertyType::Enum) {
            EXPECT_EQ(p->enumTypeString, use.enumName) << owner << "." << use.name;
        }
    }
}

TEST_F(SchemaTest, EntriesAreThePlaceableTypesAndTheSixGroupsInEditorOrder) {
    std::vector<std::string> buttons;
    for (auto& [name, info] : GCS::levelEventsInfo) {
        EXPECT_NE(info->type, LevelEventType::None) << name;
        EXPECT_EQ(enumName(info->type), name);
        // ChangeTrack is registered but takes no place in the button order, so it is left out here
        // and looked up separately below.
        if (name != "ChangeTrack") buttons.push_back(name);
    }
    // The editor's number keys add events by fixed pages of seven.
    EXPECT_EQ(buttons, (std::vector<std::string>{
                           "SetSpeed", "Twirl", "Checkpoint", "CustomBackground", "ColorTrack", "AnimateTrack",
                           "AddDecoration", "Flash", "MoveCamera", "SetHitsound", "RecolorTrack", "MoveTrack",
                           "SetFilter", "HallOfMirrors", "ShakeScreen", "SetPlanetRotation", "MoveDecorations",
                           "PositionTrack", "RepeatEvents", "Bloom", "SetConditionalEvents"}));
    EXPECT_TRUE(FindInfo(GCS::levelEventsInfo, "ChangeTrack"));

    // The set of seen keys lives outside the loop, so a key repeated in a different group is
    // caught as well.
    std::set<std::string> groupNames, seen;
    for (auto& [name, info] : GCS::settingsInfo) {
        groupNames.insert(name);
        bool written = false;
        for (auto& [key, p] : info->propertiesInfo) {
            // The groups share one object in the file.
            EXPECT_TRUE(seen.insert(key).second) << key << " is in two settings groups";
            // Export and NotAssigned rows do not count as written, so a group made only of those
            // would fail.
            written |= p->type != PropertyType::Export && p->type != PropertyType::NotAssigned;
        }
        EXPECT_TRUE(written) << name << " writes nothing";
    }
    std::set<std::string> expected;
    for (auto t : EditorConstants::settingsTypes) expected.insert(enumName(t));
    EXPECT_EQ(groupNames, expected);
}

TEST_F(SchemaTest, ConditionsNameRowsOfTheSameEntryAndValuesTheyCanHold) {
    for (const SchemaRegistry* reg : {&GCS::levelEventsInfo, &GCS::settingsInfo})
        for (auto& [name, info] : *reg)
            for (auto& [key, p] : info->propertiesInfo) {
                EXPECT_NE(p->type, PropertyType::NotAssigned) << name << "." << key;
                for (auto* list : {&p->enableIfVals, &p->disableIfVals})
                    for (auto& [other, value] : *list) {
                        const PropertyInfo* o = info->find(other);
                        // This has to stop the test, because the row found is dereferenced next.
                        ASSERT_TRUE(o) << name << "." << key << " depends on a missing row " << other;
                        // Only enum values can be checked against a list of members: "Bpm" must
                        // parse as a member of the enumeration behind speedType. Values for other
                        // kinds of row are not checked here.
                        if (o->type == PropertyType::Enum) {
                            int v;
                            EXPECT_TRUE(o->enumType->parseExact(value, v)) << name << "." << key << ": " << value;
                        }
                    }
            }
}

TEST_F(SchemaTest, EveryLabelUnitAndChoiceHasAnEnglishText) {
    for (const SchemaRegistry* reg : {&GCS::levelEventsInfo, &GCS::settingsInfo})
        for (auto& [name, info] : *reg) {
            bool exists = false;
            KvString::GetWithCheck("editor." + name, exists);
            EXPECT_TRUE(exists) << "editor." << name;
            for (auto& [key, p] : info->propertiesInfo) {
                // A custom key replaces the usual label lookup, and an empty one is accepted
                // without a text. The continue also skips the unit and member checks for that row.
                if (p->customLocalizationKey) {
                    KvString::GetWithCheck(*p->customLocalizationKey, exists);
                    EXPECT_TRUE(exists || p->customLocalizationKey->empty()) << *p->customLocalizationKey;
                    continue;
                }
                // Either label is enough: for the duration of Flash that is
                // "editor.Flash.duration" or the shared "editor.duration".
                bool specific = false, plain = false;
                KvString::GetWithCheck("editor." + name + "." + key, specific);
                KvString::GetWithCheck("editor." + key, plain);
                EXPECT_TRUE(specific || plain) << "no label for " << name << "." << key;
                if (!p->unit.empty()) {
                    KvString::GetWithCheck("editor.unit." + p->unit, exists);
                    EXPECT_TRUE(exists) << "editor.unit." << p->unit;
                }
                // Tile rows carry an enumeration too, for the part that says what the tile number
                // is relative to.
                if (p->type == PropertyType::Enum || p->type == PropertyType::Tile)
                    for (auto& [member, value] : p->enumType->members) {
                        // rfind with position 0 can match only at the start, so this is a prefix
                        // test. Members with that prefix need no text.
                        if (member.rfind("INTERNAL_", 0) == 0) continue;
                        std::string text = KvString::GetEnumValue(p->enumType->name, member);
                        // This lookup returns only a text, so a missing entry is recognised by the
                        // words it contains.
                        EXPECT_EQ(text.find("missing key"), std::string::npos) << p->enumType->name << "." << member;
                    }
            }
        }
}

TEST_F(SchemaTest, ConditionalTagsDefaultToTheWordNone) {
    // The event pass compares these tags with "NONE"; a translated default would break it.
    LevelEvent e(3, LevelEventType::SetConditionalEvents);
    // GetString gives the stored default, which was already translated when the schema loaded. The
    // translation row behind it must therefore keep the exact word NONE.
    for (auto* key : {"perfectTag", "hitTag", "barelyTag", "missTag", "lossTag"}) EXPECT_EQ(e.GetString(key), "NONE");
}

// Rows read by hand-written one-entry schemas.
struct RowCase {
    // The text is pasted between the brackets of a property list, so it may hold several rows
    // separated by commas, as the case with two equal names does.
    const char* row;
    const char* error;  // nullptr: the row reads
};

// Wraps the rows in an otherwise valid Flash entry, so that an error can come only from the rows
// themselves. Decoding returns the entry directly and leaves the registries untouched.
std::shared_ptr<LevelEventInfo> Entry(const std::string& rows) {
    auto r = platform::json::read(R"({"name": "Flash", "executionTime": "OnBar", "properties": [)" + rows + "]}");
    return DecodeLevelEventInfo(r.value);
}

TEST_F(SchemaTest, MalformedRowsStopWithAClearMessage) {
    // Each case pairs a broken row with a fragment of the message it must cause. Member names are
    // matched with their case: "enabled" is refused for Toggle, while "Enabled" reads in the next
    // test.
    const RowCase cases[] = {
        {R"({"type": "Int"})", "no \"name\""},
        {R"({"name": "a"})", "no \"type\""},
        {R"({"name": "a", "type": "Enum:Toggle", "default": "enabled"})", "no member of Toggle"},
        {R"({"name": "a", "type": "Enum:NoSuchThing", "default": "x"})", "no enumeration"},
        {R"({"name": "a", "type": "Bool", "default": 1})", "true or false"},
        {R"({"name": "a", "type": "Vector2", "default": [1]})", "two numbers"},
        {R"({"name": "a", "type": "Tile", "default": [1, "Middle"]})", "TileRelativeTo"},
        {R"({"name": "a", "type": "Int", "required": "yes"})", "\"required\""},
        {R"({"name": "a", "type": "Int", "enableIf": "x"})", "must be a list"},
        {R"({"name": "a", "type": "Int"}, {"name": "a", "type": "Float"})", "two rows named \"a\""},
        {R"({"name": "a", "type": "Int", "enabled": "no"})", "\"enabled\""},
    };
    for (const RowCase& c : cases) {
        try {
            Entry(c.row);
            // Reached only when nothing was thrown. The failure is not fatal, so the remaining
            // rows are still tried.
            ADD_FAILURE() << "read without complaint: " << c.row;
        } catch (const LevelFormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << c.row << " gave: " << e.what();
        }
    }
}

TEST_F(SchemaTest, RowDefaultsLimitsAndConditions) {
    // The quiet flag is global, so it is set only around the read and cleared before the checks.
    platform::Log::setQuiet(true);
    auto info = Entry(R"(
        {"name": "gone", "type": "Int", "enabled": false},
        {"name": "c", "type": "Color"},
        {"name": "i", "type": "Int"},
        {"name": "f", "type": "Float"},
        {"name": "v", "type": "Vector2", "max": [10, 5]},
        {"name": "t", "type": "Enum:Toggle", "default": "Enabled", "control": "hidden",
         "enableIf": ["speedType", "Bpm", "x"]},
        {"name": "e", "type": "Enum:SpeedType", "enableIf": ["speedType", "Bpm"], "disableIf": ["a", "1", "b", "2"]},
        {"name": "odd", "type": "Whatever"},
        {"name": "s", "type": "String", "default": "editor.SetConditionalEvents.noTag"})");
    platform::Log::setQuiet(false);
    // A row with "enabled" set to false is dropped altogether, so looking it up gives null.
    EXPECT_EQ(info->find("gone"), nullptr);
    EXPECT_EQ(std::get<std::string>(info->find("c")->value_default), "ffffff");
    // With no limits in the row, even the smallest int must pass unchanged. It is written as a
    // subtraction because 2147483648 does not fit an int before the minus sign applies.
    EXPECT_EQ(info->find("i")->Validate(int32_t(-2147483647 - 1)), -2147483647 - 1);
    EXPECT_EQ(info->find("f")->Validate(-1e30f), -1e30f);
    // The limit works on each component: 12 is cut to 10, while -3 is already under 5 and has no
    // lower bound to raise it.
    EXPECT_EQ(info->find("v")->Validate(platform::Vec2{12, -3}), (platform::Vec2{10, -3}));
    const PropertyInfo* t = info->find("t");
    EXPECT_EQ(std::get<EnumValue>(t->value_default).value, int(Toggle::Enabled));
    EXPECT_EQ(t->controlType, ControlType::Hidden);
    EXPECT_TRUE(t->enableIfVals.empty());  // three elements: no pairs at all
    const PropertyInfo* e = info->find("e");
    EXPECT_EQ(std::get<EnumValue>(e->value_default).value, 0);  // no default: the zero member
    EXPECT_EQ(e->enableIfVals, (std::vector<std::pair<std::string, std::string>>{{"speedType", "Bpm"}}));
    // Four texts make two pairs, ("a", "1") and ("b", "2"). Reading does not ask whether rows a
    // and b exist; for the shipped schema the test of conditions above does that.
    EXPECT_EQ(e->disableIfVals.size(), 2u);
    // An unknown type word is tolerated and marks the row NotAssigned, whereas an unknown
    // enumeration stops the read.
    EXPECT_EQ(info->find("odd")->type, PropertyType::NotAssigned);
    EXPECT_EQ(std::get<std::string>(info->find("s")->value_default), "NONE");  // a key, translated
}

TEST_F(SchemaTest, SchemaTextsThatAreNotSchemasAreRefused) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "not a JSON object"},
        {"[1, 2]", "not a JSON object"},
        {R"({"settings": []})", "\"levelEvents\""},
        {R"({"levelEvents": [], "settings": {}})", "\"settings\""},
        {R"({"levelEvents": [{"name": "Twirl", "properties": []}], "settings": []})", "executionTime"},
        {R"({"levelEvents": [{"name": "Twirl", "executionTime": "OnBar", "properties": []},
                             {"name": "Twirl", "executionTime": "OnBar", "properties": []}], "settings": []})",
         "two schema entries"},
    };
    for (auto& [text, message] : cases) {
        // The registry starts with one entry so that a failed parse can be seen to leave it alone.
        // In the last case the first Twirl is valid and the second is a duplicate, yet neither may
        // appear.
        SchemaRegistry a{{"keep", nullptr}}, b;
        std::string error;
        EXPECT_FALSE(ParseLevelEventsInfo(text, a, b, &error)) << text;
        EXPECT_NE(error.find(message), std::string::npos) << text << " gave: " << error;
        EXPECT_EQ(a.size(), 1u);  // untouched
    }
    // An entry named after no event type is kept, as type None.
    SchemaRegistry a, b;
    platform::Log::setQuiet(true);
    // The error argument is left out here, so callers that need no message can omit it.
    EXPECT_TRUE(ParseLevelEventsInfo(R"({"levelEvents": [{"name": "Spin", "executionTime": "OnBar",
        "properties": []}], "settings": []})", a, b));
    platform::Log::setQuiet(false);
    ASSERT_TRUE(FindInfo(a, "Spin"));
    EXPECT_EQ(FindInfo(a, "Spin")->type, LevelEventType::None);
}

}  // namespace
}  // namespace zt::test

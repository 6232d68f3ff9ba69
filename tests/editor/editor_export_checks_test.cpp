// What keeps a level from being exported, and which songs need converting.
#include <gtest/gtest.h>

#include "editor/scn_editor.h"
#include "levels/level_event_info.h"

using zt::ApprovalLevel;
using zt::LevelData;
using zt::scnEditor;

namespace {

// The defaults fill in everything except the permission, and "Someone" is not among the verified
// artists, so an untouched Fields lacks just the new-artist requirement. Each case overrides only
// what it tests.
struct Fields {
    std::string artist = "Someone", song = "Tune", author = "Me", preview = "p.png", permission = "";
    std::string special = "None";
};

// Builds the level through a round trip: fields are set, encoded to text, the artist type is
// swapped in, and the text is loaded into a second LevelData.
LevelData level(const Fields& f) {
    zt::EnsureLevelEventsInfo();
    LevelData d;
    d.Setup();
    d.setArtist(f.artist);
    d.levelSettings.Set("song", f.song);
    d.levelSettings.Set("author", f.author);
    d.setPreviewImage(f.preview);
    d.setArtistPermission(f.permission);
    // The artist type as a file names it.
    std::string text = d.Encode();
    const std::string none = "\"specialArtistType\": \"None\"";
    // If the encoder stopped writing this exact text, find would give npos and replace would throw
    // std::out_of_range.
    text.replace(text.find(none), none.size(), "\"specialArtistType\": \"" + f.special + "\"");
    LevelData read;
    read.Setup();
    EXPECT_TRUE(read.LoadFromText(text));
    return read;
}

}  // namespace

TEST(EditorExportChecks, MissingFieldsInTheirOrder) {
    // This list is static and shared with other tests, so it is cleared at the end. Names are
    // stored in lower case; "  Allowed ONE " must still match "allowed one".
    scnEditor::verifiedArtists = {{"allowed one", ApprovalLevel::Allowed}, {"refused", ApprovalLevel::Declined}};
    const std::string newArtist = "editor.artistDisclaimer.artistNewRequirement";
    struct Case {
        const char* what;
        Fields f;
        // Compared as whole vectors, so order counts and an extra key fails. A blank artist yields
        // "editor.artist" alone, without the new-artist requirement.
        std::vector<std::string> keys;
    } cases[] = {
        {"unknown artist without permission", {}, {newArtist}},
        {"unknown artist with permission", {.permission = "ok.png"}, {}},
        {"the author is the artist", {.special = "AuthorIsArtist"}, {}},
        {"allowed artist, any case and blanks", {.artist = "  Allowed ONE "}, {}},
        {"declined artist", {.artist = "refused", .permission = "ok.png"},
         {"editor.artistDisclaimer.artistDeclinedRequirement"}},
        {"blank artist", {.artist = "  "}, {"editor.artist"}},
        {"everything missing", {.artist = "", .song = "", .author = "", .preview = ""},
         {"editor.artist", "editor.song", "editor.author", "editor.previewImage"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(scnEditor::MissingExportParams(level(c.f)), c.keys);
    }
    scnEditor::verifiedArtists.clear();
}

TEST(EditorExportChecks, OnlyALowerCaseOggSongIsPackedAsItIs) {
    // An empty name means no song, so there is nothing to convert.
    EXPECT_FALSE(scnEditor::SongNeedsConversion(""));
    EXPECT_FALSE(scnEditor::SongNeedsConversion("song.ogg"));
    EXPECT_TRUE(scnEditor::SongNeedsConversion("song.OGG"));
    EXPECT_TRUE(scnEditor::SongNeedsConversion("song.mp3"));
    EXPECT_TRUE(scnEditor::SongNeedsConversion("song"));
}

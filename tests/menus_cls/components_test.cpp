// The level select's pieces on their own: star rows, the song preview's
// window, the preview image's aspect and a tile's fading with distance.
#include "foundation/kv_constants.h"
#include "menus/cls_components.h"
#include "rhythm_flow/flow_fixture.h"

namespace zt::test {
namespace {

using namespace platform;

// No test here loads the level select scene. A component is put on a bare object and the test
// fills in the fields and handles it works with.
struct ComponentsTest : FlowTest {
    void SetUp() override {
        FlowTest::SetUp();
        QorBase::Startup();
    }
    // Makes a row of plain panels and lists them in the component as handles, which pair the
    // pointer with its life token. Every call builds a new row, so the star states of one case
    // cannot leak into the next.
    DifficultyIndicator* row(int stars) {
        ui::Canvas* c = ui::controls::canvas();
        auto* d = GameObject::create("Stars", &c->transform())->addComponent<DifficultyIndicator>();
        for (int i = 0; i < stars; ++i) {
            ui::Image* s = ui::controls::panel(&d->transform(), "Star", {10, 10});
            d->stars.push_back(Handle<ui::Image>(s, s->lifeToken()));
        }
        return d;
    }
};

// Alpha is left out, and the tolerance applies to the sum of the three channel differences.
bool same(Color a, Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 1e-4f; }

// The difficulty is clamped to 0 .. number of stars before its colour is chosen: five stars with
// difficulty 10 show 5 in the medium colour, not the hardest, and -2 shows none and counts as
// easy.
TEST_F(ComponentsTest, StarsShowTheClampedDifficultyInItsBandColour) {
    const KvConstants& k = KvConstants::data();
    struct Case {
        int stars, difficulty, shown;
        Color colour;
    } cases[] = {
        {10, 3, 3, k.difficultyEasy},     {10, 4, 4, k.difficultyMedium}, {10, 9, 9, k.difficultyHard},
        {10, 10, 10, k.difficultyHardest}, {5, 10, 5, k.difficultyMedium}, {10, -2, 0, k.difficultyEasy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stars) + " stars, difficulty " + std::to_string(c.difficulty));
        DifficultyIndicator* d = row(c.stars);
        d->SetStars(c.difficulty);
        int shown = 0;
        for (auto& s : d->stars) {
            // An active star adds 1. The colour is checked on hidden stars as well, so the whole
            // row has to be tinted.
            shown += s->gameObject()->activeSelf();
            EXPECT_TRUE(same(s->color(), c.colour));
        }
        EXPECT_EQ(shown, c.shown);
        // The delay follows the clamped count: 10 stars give 2.4, five stars asked for 10 give
        // 1.8, none gives 1.2.
        EXPECT_NEAR(d->loopDelay, 1.2f + 0.12f * float(c.shown), 1e-5f);
    }
}

// The duration is held to 3 .. 20 s, a start outside the clip becomes 0, and the end is cut at the
// clip's end. If less than the minimum is left, nothing plays: 28.5 in a 30 s clip leaves 1.5 s.
TEST_F(ComponentsTest, PreviewPlaysAWindowThatFitsTheClip) {
    auto* p = GameObject::create("Preview")->addComponent<PreviewSongPlayer>();
    p->minDuration = 3;
    p->maxDuration = 20;
    auto clip = AudioClip::fromPcm("song", std::vector<float>(48000 * 30, 0.1f), 1, 48000);  // 30 s
    auto shortClip = AudioClip::fromPcm("short", std::vector<float>(48000 * 2, 0.1f), 1, 48000);
    struct Case {
        const char* name;
        std::shared_ptr<AudioClip> clip;
        float start, duration;
        bool plays;
        float startTime, endTime;
    } cases[] = {
        {"in the clip", clip, 5, 10, true, 5, 15},
        {"negative start", clip, -5, 10, true, 0, 10},
        {"start past the end", clip, 40, 10, true, 0, 10},
        {"too long", clip, 2, 60, true, 2, 22},
        {"too short", clip, 2, 1, true, 2, 5},
        {"runs past the end", clip, 20, 15, true, 20, 30},
        {"no room left", clip, 28.5f, 10, false, 0, 0},
        {"clip too short", shortClip, 0, 10, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Silences the previous case, so that isPlaying() tells what this Play did. The cases that
        // must stay silent depend on it.
        p->previewSource->stop();
        p->Play(c.clip, c.start, c.duration, 0.5f);
        EXPECT_EQ(p->previewSource->isPlaying(), c.plays);
        // The zero times in the silent cases are fillers and are not compared.
        if (!c.plays) continue;
        EXPECT_NEAR(p->startTime, c.startTime, 1e-4f);
        EXPECT_NEAR(p->endTime, c.endTime, 1e-4f);
        EXPECT_TRUE(p->looping);
    }
    // Stopping fades the preview out; the source stays silent until the next Play.
    p->Play(clip, 0, 10, 1);
    p->Stop();
    // The wait outlasts the fade, since the source may still sound right after Stop.
    seconds(p->fadeTime + 0.1);
    EXPECT_FALSE(p->looping);
    EXPECT_FALSE(p->playing());
}

TEST_F(ComponentsTest, PreviewImageKeepsItsAspect) {
    ui::Canvas* c = ui::controls::canvas();
    auto* raw = ui::controls::element(&c->transform(), "Quad", {200, 100})->gameObject()->addComponent<ui::RawImage>();
    auto* q = raw->gameObject()->addComponent<PortalQuad>();
    q->quadRenderer = Handle<ui::RawImage>(raw, raw->lifeToken());
    // The ratio is the picture's aspect over the quad's. The quad is 200 x 100, so 2:1; a 1024 x
    // 512 picture gives 2 / 2 = 1 and a square one 1 / 2 = 0.5.
    q->SetTexture(std::make_shared<Texture2D>(1024, 512));
    EXPECT_FLOAT_EQ(q->ratio, 1);
    auto square = std::make_shared<Texture2D>(64, 64);
    q->SetTexture(square);
    EXPECT_FLOAT_EQ(q->ratio, 0.5f);
    q->SetTexture(nullptr);
    EXPECT_EQ(raw->texture(), square) << "no texture keeps the current one";
    EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [](auto& w) { return w == "texture is null"; }));
}

// The expected alpha is 0.7 less 0.2 per tile of distance, with a floor of 0.1: index 2 gives 0.3,
// and index 6 would be -0.5 but stays at 0.1.
TEST_F(ComponentsTest, UnselectedTilesFadeWithTheirDistanceFromThePlanet) {
    ui::Canvas* c = ui::controls::canvas();
    const std::pair<int, float> cases[] = {{0, 0.7f}, {1, 0.5f}, {2, 0.3f}, {3, 0.1f}, {6, 0.1f}};
    for (auto [index, alpha] : cases) {
        auto* tile = GameObject::create("Tile", &c->transform())->addComponent<CustomLevelTile>();
        tile->index = index;
        ui::Text* t = ui::controls::label(&tile->transform(), "Title", "x");
        tile->title = Handle<ui::Text>(t, t->lifeToken());
        tile->Highlight(false, true);
        frame();
        EXPECT_NEAR(t->tint().a, alpha, 1e-4f) << index;
        // The same tile is now selected and must return to full alpha, however far its index is.
        tile->Highlight(true, true);
        frame();
        EXPECT_NEAR(t->tint().a, 1, 1e-4f) << index;
    }
}

}  // namespace
}  // namespace zt::test

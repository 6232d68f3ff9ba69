/*
 * Runs the screen where the player drags one of two planets onto colour clouds to repaint it.
 * Build turns the colours earned from completed worlds into one cloud each, and Step then moves
 * planets and clouds and calls paint when a held planet comes close enough. Colours exist in two
 * forms: the saved one, which for some is a marker value, and the shown one, which ShownColour
 * derives for drawing. Paint stores the saved form and then has the logo text read it back, so the
 * save has to come first.
 */
#include "menus/planet_colours.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/gcs.h"
#include "foundation/kv_utils.h"
#include "foundation/persistence.h"
#include "menus/phone_menu.h"
#include "platform/audio/audio_source.h"
#include "platform/core/gameobject.h"
#include "platform/core/resources.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/text/text_mesh.h"

namespace zt {

using namespace platform;

namespace {

struct Earned {
    const char* world;
    std::vector<PlanetColor> colours;
};
// A world's colours are earned together when it is complete. The order here also decides which
// colour comes first when two have the same hue.
const Earned kEarned[] = {
    {"1", {PlanetColor::DefaultRed, PlanetColor::DefaultBlue}}, {"2", {PlanetColor::Orange, PlanetColor::LightBlue}},
    {"3", {PlanetColor::Pink, PlanetColor::Green}},             {"4", {PlanetColor::Purple, PlanetColor::Grass}},
    {"5", {PlanetColor::TransBlue, PlanetColor::TransPink}},    {"6", {PlanetColor::Black, PlanetColor::White}},
    {"B", {PlanetColor::Gold}},                                 {"7", {PlanetColor::Aqua, PlanetColor::Violet}},
    {"8", {PlanetColor::Jungle, PlanetColor::Vine}},            {"9", {PlanetColor::Crimson, PlanetColor::Maroon}},
    {"10", {PlanetColor::Cyan, PlanetColor::Teal}},             {"11", {PlanetColor::Jester, PlanetColor::Stone}},
    {"12", {PlanetColor::Rust, PlanetColor::Metal}},
};

// The comparison is exact, so a marker colour is recognised only if it comes back from storage
// with identical components.
bool sameColour(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Only the parent's position is subtracted, so the result matches local positions as long as the
// parent has no rotation and a scale of one.
Vec3 localIn(const Transform* parent, Vec3 world) {
    const Vec3 p = parent ? parent->position() : Vec3{};
    return {world.x - p.x, world.y - p.y, 0};
}

}  // namespace

// Returns degrees from 0 up to but not including 360, after rounding the channels to 0 to 255. For
// (1, 0, 0.5) the channels are 255, 0 and 128, giving -128/255 * 60, about -30, which wraps to
// about 330.
float PlanetColours::GetHue(Color c) {
    const int r = int(std::lround(c.r * 255)), g = int(std::lround(c.g * 255)), b = int(std::lround(c.b * 255));
    const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
    // Greys have no hue and would divide by zero below; returning 0 sorts black and white beside
    // pure red.
    if (mx == mn) return 0;
    const float d = float(mx - mn);
    float h;
    if (mx == r)
        h = float(g - b) / d;
    else if (mx == g)
        h = float(b - r) / d + 2;
    else
        h = float(r - g) / d + 4;
    h *= 60;
    return h < 0 ? h + 360 : h;
}

std::vector<PlanetColor> PlanetColours::EarnedColours() {
    std::vector<PlanetColor> out;
    for (const Earned& e : kEarned) {
        const int i = GCNS::indexOf(e.world);
        if (i >= 0 && Persistence::IsWorldComplete(i)) out.insert(out.end(), e.colours.begin(), e.colours.end());
    }
    // Sorting by hue makes neighbours on the ring similar in colour, and the stable sort keeps
    // table order for ties.
    std::stable_sort(out.begin(), out.end(), [](PlanetColor a, PlanetColor b) {
        return GetHue(KvUtils::GetColor(a)) < GetHue(KvUtils::GetColor(b));
    });
    return out;
}

// Gold and the two Trans colours are saved as markers, so ShownColour can later tell them from
// ordinary colours. Passing one straight to a renderer would draw the marker itself.
Color PlanetColours::SavedColour(PlanetColor c) {
    switch (c) {
        case PlanetColor::Gold: return PlanetSentinels::goldColor;
        case PlanetColor::TransPink: return PlanetSentinels::transPinkColor;
        case PlanetColor::TransBlue: return PlanetSentinels::transBlueColor;
        default: return KvUtils::GetColor(c);
    }
}

Color PlanetColours::ShownColour(Color saved) {
    if (sameColour(saved, PlanetSentinels::goldColor)) return {1, 206 / 255.0f, 41 / 255.0f, 1};
    if (sameColour(saved, PlanetSentinels::transBlueColor)) return {92 / 255.0f, 201 / 255.0f, 237 / 255.0f, 1};
    if (sameColour(saved, PlanetSentinels::transPinkColor)) return {244 / 255.0f, 164 / 255.0f, 181 / 255.0f, 1};
    if (sameColour(saved, PlanetSentinels::nbYellowColor)) return {0.996f, 0.953f, 0.18f, 1};
    if (sameColour(saved, PlanetSentinels::nbPurpleColor)) return {0.612f, 0.345f, 0.82f, 1};
    if (sameColour(saved, PlanetSentinels::rainbowColor)) return {1, 0.25f, 0.55f, 1};
    return saved;
}

void scrLogoText::awake() { Registered<scrLogoText>::set(this); }

void scrLogoText::start() { UpdateColors(); }

void scrLogoText::onDestroy() { Registered<scrLogoText>::clearIf(this); }

// Reads the stored colour each time, so a new colour must be saved before the logo is refreshed.
Color scrLogoText::LoadLogoColor(bool isRed) {
    return PlanetColours::ShownColour(Persistence::GetPlayerColor(isRed));
}

void scrLogoText::UpdateColors() {
    TextMesh* t = text.get();
    if (!t) return;
    // Softened: the saturation times 0.6, the value kept.
    auto hex = [](Color c) {
        const float mx = std::max({c.r, c.g, c.b});
        // Each channel moves towards the largest one: pure red (1, 0, 0) gives 1 - 1 * 0.6 = 0.4,
        // or 102, for green and blue, hence #FF6666. The clamp keeps each channel to two hex
        // digits.
        auto soft = [mx](float v) { return int(std::lround(std::clamp(mx - (mx - v) * 0.6f, 0.0f, 1.0f) * 255)); };
        char b[16];
        std::snprintf(b, sizeof b, "#%02X%02X%02X", soft(c.r), soft(c.g), soft(c.b));
        return std::string(b);
    };
    t->setText("<color=" + hex(LoadLogoColor(true)) + ">" + redHalf + "</color><color=" + hex(LoadLogoColor(false)) +
               ">" + blueHalf + "</color>");
}

void PlanetColours::Build(scnMobileMenu&) {
    availableColors = EarnedColours();
    GameObject* root = colorsScreen.get();
    if (!root) return;
    auto cloud = Resources::load<Sprite>("menu_cloud");
    auto spark = Resources::load<Sprite>("particle_spark");
    for (size_t k = 0; k < availableColors.size(); ++k) {
        GameObject* go = GameObject::create("ColorCloud", &root->transform());
        auto* r = go->addComponent<SpriteRenderer>();
        r->setSprite(cloud);
        r->setColor(ShownColour(SavedColour(availableColors[k])));
        // The table holds 25 colours, so clouds reach at most order 34 and the gold sparks at 40
        // stay in front of them all.
        r->setSortingOrder(10 + int(k));
        // The ring holds every colour: more colours, smaller clouds.
        const float scale = std::clamp(14.0f / float(availableColors.size() * 2), 0.42f, 0.9f);
        // Two colours give 14 / 4 = 3.5, held to 0.9; ten give 0.7; all 25 give 0.28, raised to
        // 0.42.
        go->transform().setLocalScale({scale, scale, 1});
        if (availableColors[k] == PlanetColor::Gold) {
            GameObject* g = GameObject::create("GoldSparks", &go->transform());
            auto* s = g->addComponent<SpriteRenderer>();
            s->setSprite(spark);
            s->setColor({1, 0.95f, 0.6f, 0.9f});
            s->setSortingOrder(40);
        }
        // Clouds are added in step with availableColors, and Step relies on the same index meaning
        // the same colour in both.
        colorClouds.emplace_back(r);
    }
    if (SpriteRenderer* r = redPlanet.get()) r->setColor(ShownColour(Persistence::GetPlayerColor(true)));
    if (SpriteRenderer* b = bluePlanet.get()) b->setColor(ShownColour(Persistence::GetPlayerColor(false)));
}

// Planet 0 is the red one and any other value means blue. If that renderer is gone, nothing is
// saved or played.
void PlanetColours::paint(int planet, PlanetColor c) {
    SpriteRenderer* r = (planet == 0 ? redPlanet : bluePlanet).get();
    if (!r) return;
    r->setColor(ShownColour(SavedColour(c)));
    Persistence::SetPlayerColor(SavedColour(c), planet == 0);
    previousPainted[planet] = c;
    if (scrLogoText* l = scrLogoText::instance()) l->UpdateColors();
    if (AudioSource* s = paintSrc.get()) {
        // The factor is the twelfth root of two, so each paint within one hold sounds a semitone
        // higher: combo 0 plays at normal pitch and 12 an octave up. The combo stops rising at 20.
        s->setPitch(std::pow(1.0594631433486938f, float(paintCombo)));
        s->play();
    }
    if (paintCombo < 20) ++paintCombo;
}

void PlanetColours::Step(scnMobileMenu& menu) {
    GameObject* root = colorsScreen.get();
    Camera* cam = menu.camera.get();
    if (!root || !root->activeInHierarchy() || !cam) return;
    Transform* centre = &root->transform();
    const Vec2 mouse = Input::mousePosition();
    // The depth equals the camera's distance from z = 0, which puts the point on the planets'
    // plane for a camera looking straight along z.
    const Vec3 world = cam->screenToWorldPoint({mouse.x, mouse.y, std::fabs(cam->transform().position().z)});
    heldPoint = {world.x, world.y, 0};
    SpriteRenderer* planetsArr[2] = {redPlanet.get(), bluePlanet.get()};

    if (Input::getMouseButton(0)) {
        // A planet is caught only on the frame the press begins, so sliding a held pointer over
        // one does nothing. If both are in reach, planet 0 wins.
        if (selectedPlanet < 0 && Input::getMouseButtonDown(0))
            for (int k = 0; k < 2; ++k) {
                SpriteRenderer* p = planetsArr[k];
                if (!p) continue;
                const Vec3 pp = p->transform().position();
                if (std::hypot(pp.x - heldPoint.x, pp.y - heldPoint.y) < catchDistance) {
                    selectedPlanet = k;
                    catchMarked = true;
                    menu.PlayButtonSound("PlanetCatch");
                    break;
                }
            }
    } else {
        paintCombo = 0;
        selectedPlanet = -1;
        // The mark limits the release sound to once per catch, since this branch runs on every
        // frame with the button up.
        if (catchMarked) {
            menu.PlayButtonSound("PlanetRelease");
            catchMarked = false;
        }
    }
    // A second finger pauses the drag without letting go of the planet.
    if (selectedPlanet >= 0 && Input::touchCount() <= 1)
        if (SpriteRenderer* p = planetsArr[selectedPlanet]) p->transform().setPosition({heldPoint.x, heldPoint.y, 0});

    // The angle grows by 3 radians a second, a full turn in about 2.1 seconds, and the second
    // planet sits half a turn opposite.
    const float a = float(std::fmod(Time::timeSinceLevelLoad() * 3, 2 * M_PI));
    const float b = float(std::fmod(a + M_PI, 2 * M_PI));
    const Vec3 orbit[2] = {{std::cos(a), std::sin(a), 0}, {std::cos(b), std::sin(b), 0}};
    for (int k = 0; k < 2; ++k) {
        SpriteRenderer* p = planetsArr[k];
        if (!p || k == selectedPlanet) continue;
        const Vec3 lp = p->transform().localPosition();
        // Each call closes a fixed share of the remaining gap, so a released planet glides back to
        // its orbit. The held one is skipped, or it would be pulled away from the pointer.
        p->transform().setLocalPosition(lp + (orbit[k] - lp) * planetsPositionLerpT);
    }
    const size_t n = colorClouds.size();
    for (size_t k = 0; k < n; ++k)
        if (SpriteRenderer* c = colorClouds[k].get()) {
            // Clouds are spaced evenly by index: with four, cloud 1 sits at 90 degrees, at (0,
            // radius.y).
            const float t = float(2 * M_PI * double(k) / double(n));
            c->transform().setLocalPosition({std::cos(t) * radius.x, std::sin(t) * radius.y, 0});
        }
    if (selectedPlanet < 0) return;
    const Vec3 held = localIn(centre, planetsArr[selectedPlanet]->transform().position());
    for (size_t k = 0; k < n; ++k) {
        SpriteRenderer* c = colorClouds[k].get();
        if (!c) continue;
        const Vec3 cp = c->transform().localPosition();
        if (std::hypot(cp.x - held.x, cp.y - held.y) >= paintDistance) continue;
        // Resting on a cloud paints once, because the planet's last colour is remembered. The
        // first cloud in reach ends the search even when nothing is painted, so overlapping clouds
        // do not make the colour flicker.
        if (availableColors[k] != previousPainted[selectedPlanet]) paint(selectedPlanet, availableColors[k]);
        break;
    }
}

}  // namespace zt

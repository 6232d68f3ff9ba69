// "scnPresentation": a level played in the presentation mode. The path is a
// solid chain of mesh tiles that light up as the planets land; the level name
// waits on a panel until the first press; two lava pools flow beside the path
// and turn green in a white flash on floor 33 (or on the 1 key).
#include <cmath>
#include <string>
#include <vector>

#include "core/floor_sprites.h"
#include "core/interface_builder.h"
#include "core/play_setup.h"
#include "core/scr_conductor.h"
#include "core/scr_controller.h"
#include "core/scr_level_maker.h"
#include "core/scr_vfx.h"
#include "core/vx_manager.h"
#include "foundation/gcs.h"
#include "foundation/kv_string.h"
#include "platform/audio/audio_engine.h"
#include "platform/audio/audio_source.h"
#include "platform/core/gameobject.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/shader.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/text.h"
#include "scenes/click_track.h"
#include "scenes/scenes.h"

namespace zt::scenes {

using namespace zt::platform;
using namespace zt::platform::ui;

namespace {

// Up, along, down and along again: 45 floors, so floor 33 is reached.
constexpr const char* kPath = "RRRRRUUURRRRRDDDRRRRRUUURRRRRDDDRRRRRUUURRRRR";
constexpr float kBpm = 130;

// Lava: flowing bands of two colours, tiled.
std::shared_ptr<Texture2D> lavaTexture(Color dark, Color bright) {
    constexpr int n = 64;
    auto t = std::make_shared<Texture2D>(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // u and v each make one full turn over the 64 pixels. The waves below use whole
            // multiples of them, so opposite edges meet without a seam when the texture repeats.
            const float u = float(x) / n * 2 * float(M_PI), v = float(y) / n * 2 * float(M_PI);
            // k stays within 0 and 1, as 0.5 plus or minus two quarters. Squaring it below favours
            // the dark colour: 0.5 becomes 0.25. At pixel 0,0 k is about 0.73, which mixes in
            // about 53% of the bright colour.
            const float k = 0.5f + 0.25f * std::sin(2 * u + std::sin(v)) + 0.25f * std::sin(3 * v + 2 * std::cos(u));
            t->setPixel(x, y, lerp(dark, bright, k * k));
        }
    // The shader reads far past 1 across the pool and drifts further with time, so the texture has
    // to repeat; clamped, it would smear its edge pixels.
    t->setWrapMode(WrapMode::Repeat);
    t->apply();
    return t;
}

std::shared_ptr<Shader> lavaShader() {
    // The shader stays registered under its name, so opening the scene again finds it here and
    // does not add a second one.
    if (auto s = Shader::find("Zentorra/Lava")) return s;
    // The texture repeats six times along the quad and once across it, so on a pool 60 units long
    // each repeat covers 10. It shifts by one whole repeat for each 12.5 of _Time.y, and sways
    // across by at most 0.03.
    auto s = Shader::create("Zentorra/Lava",
                            {{"uniform sampler2D _LavaTex;\nuniform vec4 _Time;\n"
                              "void main() {\n"
                              "    vec2 uv = v_uv * vec2(6.0, 1.0) + vec2(_Time.y * 0.08, sin(_Time.y) * 0.03);\n"
                              "    fragColor = texture(_LavaTex, uv) * v_color;\n"
                              "}\n",
                              "", BlendMode::Alpha}});
    Shader::add(s);
    return s;
}

// A flat rectangle of the given size centred on its object.
std::shared_ptr<Mesh> quad(float w, float h) {
    auto m = std::make_shared<Mesh>();
    m->vertices = {{-w / 2, -h / 2, 0}, {w / 2, -h / 2, 0}, {-w / 2, h / 2, 0}, {w / 2, h / 2, 0}};
    m->uvs = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    // The corners run bottom left, bottom right, top left, top right. Both triangles share the
    // edge from 1 to 2 and turn clockwise; keep the same turn if the corners change.
    m->triangles = {0, 2, 1, 1, 2, 3};
    return m;
}

// Builds the level's floors, lays the mesh path over them and frames it all.
class PresentationDriver : public Component {
public:
    Handle<scrLevelMaker> lm;
    Handle<PathGenerator> path;

    void start() override {
        scrLevelMaker* l = lm.get();
        PathGenerator* p = path.get();
        if (!l || !p) return;
        if (scrConductor* c = scrConductor::instance()) {
            // The clip goes onto the conductor's song, so the song is set up first if there is
            // none yet.
            if (!c->song) c->SetupSong();
            if (AudioSource* s = c->song.get())
                s->setClip(clickTrack(c->bpm, 60.0 / c->bpm * (std::string(kPath).size() + 8), AudioEngine::outputRate()));
        }
        // Floors that were already made are kept; they are built here only when the level maker
        // still has none.
        if (l->floorCount() == 0) {
            l->MakeLevel();
            l->CalculateFloorAngleLengths();
        }
        p->Generate();
        // The mesh tiles are the path here: the flat tiles and glows give way.
        for (auto& h : l->listFloors)
            if (scrFloor* f = h.get())
                for (SpriteRenderer* r : {f->floorsprite.get(), f->topglow.get(), f->bottomglow.get()})
                    if (r) r->setEnabled(false);
    }
};

// The anchors and the pivot are all at the top left, so a negative y counts down from the canvas's
// top edge. The mask cuts off whatever lies outside the slot, without drawing itself.
RectTransform* slot(Transform* parent, const char* name, float y, Vec2 size) {
    RectTransform* r = controls::element(parent, name, size);
    r->setAnchors({0, 1}, {0, 1});
    r->setPivot({0, 1});
    r->setAnchoredPosition({0, y});
    r->gameObject()->addComponent<RectMask>()->setShowMaskGraphic(false);
    return r;
}

RectTransform* panelIn(RectTransform* box, const char* name, const std::string& text, Vec2 size, int fontSize,
                       float x) {
    Image* img = controls::panel(&box->transform(), name, size, Color::fromBytes(24, 30, 58, 235));
    RectTransform* r = img->rectTransform();
    // Anchored and pivoted at the middle of the left side, so x is the distance from the slot's
    // left edge to the panel's own.
    r->setAnchors({0, 0.5f}, {0, 0.5f});
    r->setPivot({0, 0.5f});
    r->setAnchoredPosition({x, 0});
    img->setRaycastTarget(false);
    // The label is 24 units narrower than its panel, so the words keep clear of the edge: a 440
    // wide panel gets a 416 wide label.
    Text* t = controls::label(&r->transform(), "Text", text, fontSize, size - Vec2{24, 0});
    t->setColor(Color::white());
    t->setAlignment(TextAnchor::MiddleLeft);
    t->setRaycastTarget(false);
    return r;
}

}  // namespace

void registerPresentation() {
    SceneManager::registerScene("scnPresentation", [](Scene&) {
        FloorSprites::reload();
        GCS::setCheckpointNum(0);

        GameObject* camObj = GameObject::create("Main Camera");
        camObj->setTag("MainCamera");
        auto* cam = camObj->addComponent<Camera>();
        cam->setBackgroundColor(Color::fromBytes(12, 14, 26));

        GameObject::create("Look")->addComponent<scrVfx>();
        GameObject* condObj = GameObject::create("Conductor");
        condObj->addComponent<AudioSource>();
        auto* cond = condObj->addComponent<scrConductor>();
        cond->SetBpm(kBpm);

        auto* lm = GameObject::create("LevelMaker")->addComponent<scrLevelMaker>();
        lm->leveldata = kPath;

        auto tileMat = Material::create(Shader::spriteDefault());
        tileMat->setColor(Color::fromBytes(92, 104, 150));
        auto glowMat = Material::create(Shader::spriteDefault());
        glowMat->setColor(Color::fromBytes(120, 240, 255));
        auto* gen = GameObject::create("PathGenerator")->addComponent<PathGenerator>();
        gen->useString = true;
        // The same string as the level maker's, so the mesh tiles follow the floors. Change the
        // path in one and it must change in the other.
        gen->levelString = kPath;
        gen->length = 1.5f;
        gen->width = 0.75f;
        gen->border = 0.12f;
        // The tiles start with this material; the glow material goes to VxManager below.
        gen->material = tileMat;

        auto* driver = GameObject::create("Presentation")->addComponent<PresentationDriver>();
        driver->lm = lm;
        driver->path = gen;

        // Two lava pools, one each side of the path's middle stretch.
        auto lavaMat = Material::create(lavaShader());
        // Both pools share this one material, so the texture set here shows on both.
        lavaMat->setTexture("_LavaTex", lavaTexture(Color::fromBytes(120, 20, 6), Color::fromBytes(255, 170, 40)));
        std::vector<Handle<MeshRenderer>> pools;
        for (float y : {-2.4f, 6.9f}) {
            GameObject* pool = GameObject::create("Lava", nullptr);
            // With a length of 60 centred on 26, each pool runs from x -4 to 56. The lower covers
            // y -3.2 to -1.6 and the upper 6.1 to 7.7.
            pool->transform().setPosition({26, y, 1});
            auto* r = pool->addComponent<MeshRenderer>();
            r->setMesh(quad(60, 1.6f));
            r->setSharedMaterial(lavaMat);
            r->setSortingOrder(-100);
            pools.emplace_back(r);
        }

        PlayRigOptions play;
        play.camera = cam;
        buildPlayRig(play);
        // The numbered sounds: a planet's death, the fail sting, the pause menu.
        GameObject::create("Sfx")->addComponent<scrSfx>();
        BuildInLevelInterface();

        // The overlay: a panel for the level name, one for the countdown, the flash.
        Canvas* canvas = controls::canvas("Presentation Overlay");
        canvas->setSortingOrder(200);
        auto* scaler = canvas->gameObject()->getComponent<CanvasScaler>();
        scaler->setUiScaleMode(ScaleMode::ScaleWithScreenSize);
        scaler->setReferenceResolution({1280, 720});
        scaler->setMatchWidthOrHeight(0.5f);
        Transform* root = &canvas->transform();
        RectTransform* nameSlot = slot(root, "LevelNameSlot", -24, {450, 80});
        // The name slot ends 104 below the top, from 24 plus its height of 80, so starting at 112
        // leaves a gap of 8.
        RectTransform* countSlot = slot(root, "CountdownSlot", -112, {350, 56});
        auto* vx = canvas->gameObject()->addComponent<VxManager>();
        // Each panel starts at an x equal to its slot's width, 450 here and 350 for the countdown.
        // That puts it just past the right edge, where the mask hides it.
        vx->levelNameBackground =
            panelIn(nameSlot, "LevelName", KvString::Get("presentation.levelName"), {440, 80}, 30, 450);
        vx->countdownBackground =
            panelIn(countSlot, "Countdown", KvString::Get("presentation.countdown"), {340, 56}, 24, 350);
        // Starts fully transparent. The size given here does not last, because the next line
        // stretches the panel over the whole canvas.
        Image* flash = controls::panel(root, "Flash", {100, 100}, Color{1, 1, 1, 0});
        flash->rectTransform()->stretchToParent();
        flash->setRaycastTarget(false);
        vx->flash = flash;
        vx->pathGenerator = gen;
        vx->floorGlow = glowMat;
        vx->lavaFloors = pools;
        // The green texture is made while the scene is built, so its 4096 pixels need not be
        // worked out in the middle of play.
        vx->greenLava = lavaTexture(Color::fromBytes(10, 80, 20), Color::fromBytes(120, 255, 90));
    });
}

}  // namespace zt::scenes

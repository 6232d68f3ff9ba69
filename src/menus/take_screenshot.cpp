/*
 * Captures a rendered frame, shrinks and blurs it, and opens the pause menu over the result. A
 * request sets a counter to 2 and enables the component; the render callback that finds 2 takes
 * the picture and opens the menu, and the following one brings the counter to 0 and switches the
 * component off. The update callback covers the case where no render callback arrives, opening the
 * menu without a new picture. The blurred texture outlives the request and is shared with the
 * menu's background.
 */
#include "menus/take_screenshot.h"

#include "core/scr_camera.h"
#include "foundation/gcs.h"
#include "foundation/kv_constants.h"
#include "menus/pause_menu.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/device.h"
#include "platform/render/graphics.h"
#include "platform/render/shader.h"

namespace zt {

using namespace platform;

namespace {

// Four samples of the source at ±_Spread texels on both axes, averaged.
const char* kConeTap =
    "uniform sampler2D _MainTex;\nuniform vec4 _MainTex_TexelSize;\nuniform float _Spread;\n"
    "void main() {\n"
    "    vec2 d = _MainTex_TexelSize.xy * _Spread;\n"
    "    vec4 c = texture(_MainTex, v_uv + vec2(-d.x, -d.y)) + texture(_MainTex, v_uv + vec2(-d.x, d.y)) +\n"
    "             texture(_MainTex, v_uv + vec2(d.x, d.y)) + texture(_MainTex, v_uv + vec2(d.x, -d.y));\n"
    "    fragColor = vec4(c.rgb * 0.25, 1.0);\n"
    "}\n";

std::shared_ptr<Shader> coneTapShader() {
    std::string name = KvConstants::data().blurEffectConeTap;
    if (name.empty()) name = "Shaders/BlurConeTap";
    if (auto s = Shader::find(name)) return s;
    auto s = Shader::create(name, {ShaderPass{kConeTap, "", BlendMode::Opaque}});
    s->defaults().setFloat("_Spread", 1);
    // Registering the shader under the same name lets the next call find it instead of building
    // another.
    Shader::add(s);
    return s;
}

bool drawsPixels() { return Display::isOpen() && Display::kind() != DisplayKind::Null; }

}  // namespace

TakeScreenshot* TakeScreenshot::Ensure() {
    GameObject* cam = nullptr;
    if (scrCamera* c = scrCamera::instance()) cam = c->gameObject();
    if (!cam)
        if (Camera* m = Camera::main()) cam = m->gameObject();
    if (!cam) return nullptr;
    return cam->getOrAddComponent<TakeScreenshot>();
}

void TakeScreenshot::awake() {
    if (GCS::lofiVersion && !isMobile()) {
        setEnabled(false);
        return;
    }
    mat = Material::create(coneTapShader());
    setEnabled(false);
}

void TakeScreenshot::ShowPauseMenu(bool settings) {
    goToSettings = settings;
    getScreenshot = 2;
    framesWithoutPicture_ = 0;
    setEnabled(true);
}

// drawsPixels() is tested first, so updates are counted only when there is a display. The first
// three bring the count to 1, 2 and 3 and keep waiting; the fourth makes it 4 and gives up on a
// picture.
void TakeScreenshot::update() {
    // Nothing is rendered without a display (logic-only runs): the menu opens
    // over no picture rather than never.
    if (getScreenshot == 2 && (!drawsPixels() || ++framesWithoutPicture_ > 3)) {
        getScreenshot = 0;
        openMenu();
        setEnabled(false);
    }
}

void TakeScreenshot::fourTap(const Texture* source, RenderTexture* dest, float spread) {
    mat->setFloat("_Spread", spread);
    Graphics::blit(source, dest, mat.get());
}

bool TakeScreenshot::onRenderImage(RenderTexture* src, RenderTexture* dst) {
    if (getScreenshot > 0) {
        const bool capture = getScreenshot == 2;
        --getScreenshot;
        if (capture && src && mat) {
            if (!blurredTexture) {
                blurredTexture = std::make_shared<RenderTexture>(bufferWidth, bufferHeight, src->depthBits());
                blurredTexture->create();
            }
            RenderTexture* a = RenderTexture::getTemporary(bufferWidth / 4, bufferHeight / 4);
            RenderTexture* b = RenderTexture::getTemporary(bufferWidth / 4, bufferHeight / 4);
            fourTap(src, a, 1.0f);
            // Each pass ends with its result back in a. With the default fields the spreads are
            // 0.5 and then 1.1 texels, applied to an 88 by 49 buffer (198 / 4 drops the half).
            for (int i = 0; i < iterations; ++i) {
                fourTap(a, b, 0.5f + blurSpread * float(i));
                Graphics::blit(b, a);
            }
            RenderTexture::releaseTemporary(b);
            Graphics::blit(a, blurredTexture.get());
            RenderTexture::releaseTemporary(a);
            openMenu();
        }
    }
    if (getScreenshot == 0) setEnabled(false);
    Graphics::blit(src, dst);
    return true;
}

void TakeScreenshot::openMenu() {
    PauseMenu* menu = PauseMenu::Ensure();
    if (!menu) return;
    if (auto* bg = menu->background.get()) {
        // The texture is null when no frame has been captured yet, so the background object is
        // hidden rather than drawn empty.
        bg->setTexture(blurredTexture);
        bg->gameObject()->setActive(blurredTexture != nullptr);
    }
    menu->Show(menu->lastInputSelected == -1 ? 0 : menu->lastInputSelected);
    if (goToSettings) menu->ShowSettingsMenu();
}

}  // namespace zt

#include "menus/error_report.h"

#include "core/scr_ui_controller.h"
#include "foundation/error_canvas.h"
#include "foundation/kv_constants.h"
#include "platform/core/gameobject.h"
#include "platform/core/scene.h"
#include "platform/ui/controls.h"

namespace zt {

using namespace platform;

namespace {

ui::Text* placed(ui::Text* t, Vec2 at, TextAnchor align, Color c) {
    t->rectTransform()->setAnchoredPosition(at);
    t->setAlignment(align);
    t->setColor(c);
    SetLocalizedFont(*t);
    return t;
}

GameObject* buildDialog(Transform* parent) {
    ui::Canvas* canvas = ui::controls::canvas("ErrorCanvas");
    GameObject* root = canvas->gameObject();
    if (parent) root->transform().setParent(parent, false);
    canvas->setSortingOrder(32000);  // above every other interface
    auto* scaler = root->getComponent<ui::CanvasScaler>();
    scaler->setUiScaleMode(ui::ScaleMode::ScaleWithScreenSize);
    scaler->setReferenceResolution({1280, 720});
    scaler->setMatchWidthOrHeight(0.5f);
    Transform* t = &root->transform();
    // The dialog outlives the scene it came up in, and so must something that
    // reads clicks; kept apart from the dialog, it serves the later scenes too
    // once the dialog is dismissed.
    GameObject* es = GameObject::create("EventSystem (errors)");
    es->addComponent<ui::EventSystem>();
    es->dontDestroyOnLoad();

    // The dimmed backdrop takes every click, so nothing behind reacts while it shows.
    ui::Image* dim = ui::controls::panel(t, "Backdrop", {0, 0}, Color{0, 0, 0, 0.7f});
    dim->rectTransform()->stretchToParent();
    ui::Image* box = ui::controls::panel(t, "Box", {860, 480}, Color::fromBytes(38, 40, 52));
    Transform* b = &box->transform();
    const Color white = Color::white(), soft{0.85f, 0.85f, 0.9f, 1};

    auto* panel = root->addComponent<ErrorCanvas>();
    panel->txtTitle = placed(ui::controls::label(b, "Title", "Something went wrong", 32, {800, 50}), {0, 190},
                             TextAnchor::MiddleCenter, white);
    ui::Text* message = placed(ui::controls::label(b, "Message", "", 16, {800, 300}), {0, 15},
                               TextAnchor::UpperLeft, soft);
    // Error texts quote paths and level contents: shown as written, never as markup.
    message->setSupportRichText(false);
    message->setLineSpacing(1.2f);
    message->setResizeTextForBestFit(true);
    message->setResizeTextMinSize(10);
    message->setResizeTextMaxSize(16);
    panel->txtErrorMessage = message;

    auto button = [&](const char* name, const char* wording, float x, Color fill) {
        ui::Button* btn = ui::controls::button(b, name, wording, {220, 52});
        btn->rectTransform()->setAnchoredPosition({x, -190});
        if (auto* img = btn->gameObject()->getComponent<ui::Image>()) img->setColor(fill);
        ui::Text* label = btn->gameObject()->getComponentInChildren<ui::Text>(true);
        label->setFontSize(22);
        label->setColor(white);
        SetLocalizedFont(*label);
        return std::pair{btn, label};
    };
    auto [submit, submitLabel] = button("Submit", "Send report", -130, Color::fromBytes(52, 110, 200));
    auto [ignore, ignoreLabel] = button("Ignore", "Ignore", 130, Color::fromBytes(90, 92, 104));
    panel->btnSubmit = submit;
    panel->txtSubmit = submitLabel;
    panel->btnIgnore = ignore;
    panel->txtIgnore = ignoreLabel;
    return root;
}

}  // namespace

void registerErrorReportTemplate() {
    const std::string& name = KvConstants::data().prefab_errorCanvas;
    Templates::registerTemplate(name.empty() ? "ErrorCanvas" : name, buildDialog);
}

}  // namespace zt

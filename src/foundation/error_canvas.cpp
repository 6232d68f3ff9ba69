#include "foundation/error_canvas.h"

#include "foundation/kv_string.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

using namespace zt::platform;

namespace zt {

void ErrorCanvas::ShowError(const std::string& message) {
    GameObject* go = gameObject();
    if (!setUp_) {
        setUp_ = true;
        go->transform().root()->gameObject()->dontDestroyOnLoad();
        if (auto* b = submitButton.get())
            b->onClick.addListener([this] {
                onSubmit(reportText_);
            });
        if (auto* b = ignoreButton.get()) b->onClick.addListener([this] { gameObject()->setActive(false); });
        if (KvString::initialized) {
            if (auto* t = title.get()) t->setText(KvString::Get("error.somethingWentWrong"));
            if (auto* b = submitButton.get())
                if (auto* t = b->gameObject()->getComponentInChildren<ui::Text>(true)) t->setText(KvString::Get("error.submit"));
        }
    }
    go->setActive(true);
    reportText_ = message;
    ++shown_;
    if (auto* t = messageText.get()) t->setText(message);
    // The message itself already went to the log that raised it.
    Log::dev("error panel shows: " + message);
}

void ErrorCanvas::RegisterDefaultTemplate(const std::string& name) {
    if (name.empty() || Templates::has(name)) return;
    Templates::registerTemplate(name, [](Transform* parent) -> GameObject* {
        ui::Canvas* canvas = ui::controls::canvas("ErrorCanvas");
        GameObject* root = canvas->gameObject();
        if (parent) root->transform().setParent(parent, false);
        canvas->setSortingOrder(32000);  // above every other interface
        Transform* t = &root->transform();
        ui::controls::panel(t, "Backdrop", {640, 360}, Color{0, 0, 0, 0.85f});
        auto place = [](Component* c, Vec2 at) { ui::RectTransform::of(c->gameObject())->setAnchoredPosition(at); };
        ui::Text* title = ui::controls::label(t, "Title", "Something went wrong", 24, {600, 40});
        place(title, {0, 140});
        ui::Text* message = ui::controls::label(t, "Message", "", 12, {600, 220});
        ui::Button* submit = ui::controls::button(t, "Submit", "Send report");
        place(submit, {-90, -150});
        ui::Button* ignore = ui::controls::button(t, "Ignore", "Ignore");
        place(ignore, {90, -150});
        auto* panel = root->addComponent<ErrorCanvas>();
        panel->title = title;
        panel->messageText = message;
        panel->submitButton = submit;
        panel->ignoreButton = ignore;
        return root;
    });
}

}  // namespace zt

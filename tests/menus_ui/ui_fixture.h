// Menus' small overlays and components inside the game: a scene with the
// in-level interface and a play controller, stepped frame by frame.
#pragma once
#include <string>

#include "foundation/prefs_json.h"
#include "platform/core/gameobject.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/controls.h"
#include "platform/ui/text.h"
#include "rhythm_flow/flow_fixture.h"

namespace zt::test {

struct UiTest : FlowTest {
    platform::ui::Canvas* canvas = nullptr;

    void SetUp() override {
        FlowTest::SetUp();
        // Saved values start empty in each test's own data folder.
        platform::Prefs::reload();
        platform::Prefs::deleteAll();
        PrefsJson::ResetDict();
        registerInterfaceScene("scnUiTest");
        platform::SceneManager::loadScene("scnUiTest");
        frame();
        // The pause menu's backdrop is taken from the main camera.
        if (platform::GameObject* cam = platform::GameObject::find("Main Camera")) cam->setTag("MainCamera");
        canvas = platform::ui::controls::canvas("Test Canvas");
    }
    // A new object on the test canvas with component T, woken and started.
    template <class T> T* make(const std::function<void(T&)>& fill = {}) {
        platform::GameObject* go = platform::GameObject::create("Thing", &canvas->transform());
        T* c = nullptr;
        {
            platform::BuildScope scope;
            c = go->addComponent<T>();
            if (fill) fill(*c);
        }
        frame();
        return c;
    }
    // A text on the test canvas reading `initial`, with component T filled by
    // `fill`, woken and started.
    template <class T>
    std::pair<T*, platform::ui::Text*> onText(const std::string& initial = {}, const std::function<void(T&)>& fill = {}) {
        platform::GameObject* go = platform::GameObject::create("Label", &canvas->transform());
        auto* t = go->addComponent<platform::ui::Text>();
        t->setText(initial);
        T* c = nullptr;
        {
            platform::BuildScope scope;
            c = go->addComponent<T>();
            if (fill) fill(*c);
        }
        frame();
        return {c, t};
    }
};

}  // namespace zt::test

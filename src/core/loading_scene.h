// The loading scene "scnLoading": scrLoader opens the scene named in
// GCS::sceneToLoad beside itself and hands over to it; a load that takes
// longer than a second shows circling planets meanwhile. scrDifficultyText is
// the hidden hit-margin tuning text.
#pragma once
#include <functional>
#include <string>

#include "foundation/qor_base.h"
#include "platform/core/gameobject.h"
#include "platform/core/object.h"

namespace zt::platform::ui { class Text; }

namespace zt {

class scrLoader : public QorBase {
public:
    // A running scene load: done() tells when the scene is open.
    struct Load {
        std::string scene;
        std::function<bool()> done;
    };
    // Starts loading a registered scene beside the open ones. The game's
    // goes through the scene manager (DefaultLoad); tests put slower loads in its place.
    static inline Service<Load(const std::string& scene)> startLoad{"core.startSceneLoad"};
    static Load DefaultLoad(const std::string& scene);

    platform::Handle<platform::GameObject> planets, canvas, ring;
    float timeElapsed = 0;
    bool objectsShown = false;
    Load load;

    // The scene the loader will open for a requested name: the name itself
    // when it is registered, else the level select (with the reason logged).
    static std::string ResolveTarget(const std::string& requested);

    void awake() override;
    void update() override;
};

// A planet circling another one, half a turn per real second.
class scrLoadingPlanet : public platform::Component {
public:
    float radius = 1;
    float anglerad = 0;
    platform::Handle<platform::GameObject> otherplanet;

    void awake() override;
    void update() override;

private:
    void place();
    double started_ = 0;
};

// Invisible until I or O lowers or raises the counted hit margin by 3 degrees.
class scrDifficultyText : public platform::Component {
public:
    void awake() override;
    void update() override;
};

}  // namespace zt

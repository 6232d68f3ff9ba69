// What the editor draws over the path: the on-screen path keyboard around the
// selected floor, the indicators of angled events and the angle ring, the
// connector lines of moved floors and the floor numbers. Everything here is
// made in code; floors own their indicators and numbers, so a path rebuild
// takes them away with the floors.
#pragma once
#include <memory>
#include <unordered_map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/qor_base.h"
#include "levels/level_event.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace zt::platform {
class GameObject;
class LineRenderer;
class Sprite;
class SpriteRenderer;
class TextMesh;
}  // namespace zt::platform

namespace zt {

class scrFloor;

enum class FloorDirectionButtonType { D, W, A, S, E, Q, Z, C, Y, V, T, B, H, J, N, M, Space, Tab };

// One key of the on-screen path keyboard.
class FloorDirectionButton : public QorBase {
public:
    FloorDirectionButtonType btnType = FloorDirectionButtonType::D;
    platform::Handle<platform::SpriteRenderer> button, deleteIcon;
    platform::Handle<platform::TextMesh> text;
    platform::Color colorDeleteIdle{1, 0.35f, 0.35f, 0.9f}, colorNormalIdle{1, 1, 1, 0.85f};
    bool isDelete = false;
    // The key's angle in degrees counterclockwise from screen-right; -1 for Space and Tab.
    static float AngleOf(FloorDirectionButtonType t);
    static const char* NameOf(FloorDirectionButtonType t);
    // The path letter the key lays, as its keyboard key does; 0 for Space and Tab.
    static char LetterOf(FloorDirectionButtonType t);
    void Init();
};

// The icon of one angled event on its floor; the ring turns back upright every frame.
class EventIndicator : public QorBase {
public:
    platform::Handle<platform::SpriteRenderer> icon, circle;
    LevelEventPtr evnt;
    platform::Handle<scrFloor> floor;
    void Init(LevelEventPtr event, scrFloor* onFloor);
    void lateUpdate() override;
    platform::Vec3 circlePosition() const;
    void setCircleColor(platform::Color c);
    // Turns toward a world point, held to the floor's turn, in 15-degree steps.
    void dragTo(platform::Vec3 point);
};

struct EditorOverlays {
    platform::Handle<platform::GameObject> floorButtonCanvas, floorButtonPrimaryCanvas, floorButtonExtraCanvas;
    platform::Handle<platform::GameObject> eventCircle, floorConnectors;
    std::vector<platform::Handle<platform::GameObject>> floorConnectorGOs, floorNumGOs, indicators;
    std::vector<platform::Handle<FloorDirectionButton>> keys;
    // The colour each pulsing tile had before, by floor; put back when it stops.
    std::unordered_map<const scrFloor*, std::pair<platform::Handle<scrFloor>, platform::Color>> tileColors;
    // Tiles a flash may still be fading on; the list drops finished flashes
    // once it has doubled since it last did, so flashing a long range stays
    // linear.
    std::vector<platform::Handle<platform::SpriteRenderer>> flashedTiles;
    size_t flashedPruneAt = 64;
    // The weight every tile that started pulsing in one frame follows, and that frame.
    std::shared_ptr<float> pulseWeight;
    int64_t pulseFrame = -1;
    platform::Color lineGreen{0.4f, 1, 0.4f, 1}, lineYellow{1, 1, 0.4f, 1}, linePurple{0.75f, 0.5f, 1, 1},
        lineBlue{0.4f, 0.4f, 1, 1};

    EditorOverlays();
    void showShifted(bool shift);
    EventIndicator* indicatorAtMouse() const;
    // The shown key of the path keyboard under the pointer, or none.
    FloorDirectionButton* keyAtMouse() const;
    FloorDirectionButton* keyFor(FloorDirectionButtonType t) const;

    static std::shared_ptr<platform::Sprite> discSprite();
    static std::shared_ptr<platform::Sprite> keySprite();
};

// Sorting orders over the floors.
constexpr int kOverlayOrder = 30000;

}  // namespace zt

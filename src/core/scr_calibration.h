// The calibration scene's logic. A planet circles the centre planet half a turn
// per beat of the calibration song; the player taps along. When the song ends
// the taps are tested for consistency, their mean lateness becomes the current
// preset's input offset, a rank grades how steady they were, and a details
// panel shows the measurement, which the player may upload.
//
// The pure parts (offset of a tap, consistency, rank, texts, the upload form)
// are static so that they can be checked without a scene.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "foundation/calibration_preset.h"
#include "foundation/kv_enum.h"
#include "foundation/qor_base.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/net/http.h"
#include "platform/tween/tween.h"

namespace zt::platform {
class AudioClip;
class SpriteRenderer;
class TrailRenderer;
class Transform;
namespace ui {
class Button;
class EventSystem;
class Image;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace zt::platform

namespace zt {

class scrConductor;

enum class InputType { None = 0, Keyboard = 1, Mouse = 2, Joystick = 3, Touch = 4, Mixed = 5 };
template <> struct EnumTraits<InputType> {
    using T = InputType;
    static constexpr std::string_view typeName = "InputType";
    static constexpr std::array<EnumMember<T>, 6> members{{{"None", T::None},
                                                           {"Keyboard", T::Keyboard},
                                                           {"Mouse", T::Mouse},
                                                           {"Joystick", T::Joystick},
                                                           {"Touch", T::Touch},
                                                           {"Mixed", T::Mixed}}};
};

enum class Feedback { OK = 0, Inconsistent = 1, Sparse = 2 };

enum class Rank { E = 0, D = 1, C = 2, B = 3, A = 4, S = 5 };
template <> struct EnumTraits<Rank> {
    using T = Rank;
    static constexpr std::string_view typeName = "Rank";
    static constexpr std::array<EnumMember<T>, 6> members{
        {{"E", T::E}, {"D", T::D}, {"C", T::C}, {"B", T::B}, {"A", T::A}, {"S", T::S}}};
};

// What the result panel shows and the upload sends.
struct CalibrationExport {
    std::string inputOffset;         // whole ms
    std::string standardDeviation;   // ms, three decimals
    std::string outputName;
    InputType inputType = InputType::None;
    AudioOutputType outputType = AudioOutputType::Speaker;
};

// Where the upload and the privacy page go: the constants asset's
// "calibrationServiceUrl" and "privacyPolicyUrl" (empty when unset).
struct CalibrationSettings {
    std::string serviceUrl;
    std::string privacyPolicyUrl;
    static CalibrationSettings Load();
};

class scrCalibrationPlanet : public QorBase {
public:
    static constexpr int kSteps = 6;

    std::vector<double> listOffsets;  // seconds
    float radius = 1;
    double angleRadians = 0;
    double averageTimeOffset = 0;
    double averageAngleOffset = 0;
    double standardDeviation = 0;
    float keyCooldown = 0;
    platform::Handle<scrConductor> conductor;
    platform::Handle<platform::ui::EventSystem> eventSystem;
    platform::Handle<platform::GameObject> otherplanet;
    std::string calibrax = "calibrax";  // the tap marker's template
    platform::Handle<platform::GameObject> ring;
    platform::Handle<platform::ui::Text> txtMessage, txtLastOffset, txtResults, calibrationInfo;
    std::shared_ptr<platform::AudioClip> applause;
    platform::Handle<platform::SpriteRenderer> planetSprite;
    platform::Handle<platform::TrailRenderer> planetTrailRenderer;
    platform::Handle<platform::ui::RectTransform> detailsPanel, detailsTab;
    platform::Handle<platform::ui::Button> detailsTabButton;
    platform::Handle<platform::ui::Button> sendButton;
    platform::Handle<platform::ui::Image> sendImage;
    platform::Handle<platform::ui::Text> sendButtonLabel;
    platform::Color loadingColor{0.95f, 0.8f, 0.3f, 1}, successColor{0.45f, 0.85f, 0.45f, 1},
        errorColor{0.85f, 0.3f, 0.3f, 1};
    InputType inputType = InputType::None;
    bool showingInformationPanel = false;
    int currentMessageNumber = 0;
    int attempts = 0;
    std::string exportInputOffset, exportStandardDeviation, exportOutputName;
    // Where an upload goes; loaded from the settings when the scene starts.
    CalibrationSettings settings;

    // Steps and the measurement.
    void SetMessageNumber(int n);
    void PutDataPoint();
    Feedback CheckConsistency();
    void PostSong();
    void CleanSlate();

    // The details panel and its buttons.
    void ShowDetailsTab(bool show);
    void DetailsTabClick();
    void UploadData();
    void OpenPrivacyPolicy();
    void QuitButton() { Quit(); }
    void Quit();

    // The last upload request (empty before the first).
    const std::shared_ptr<platform::HttpRequest>& uploadRequest() const { return upload_; }

    // This frame's press, by the kind of input it came from.
    static InputType GetInputTypeForDown();

    // How long after the latest beat position a tap at this orbit angle came,
    // from 0 to one beat, seconds.
    static double GetOffset(double anglerad, double bpm);
    // Drops taps more than 0.2 s off the mean (unless there are more than three)
    // and gives the verdict; `average` and `deviation` are those of the kept taps.
    static Feedback CheckConsistency(std::vector<double>& offsets, double& average, double& deviation);
    static Rank RankFor(double deviation);
    // Known product names replace a personal device name before it is shown or sent.
    static std::string ExportOutputName(const std::string& outputName);
    static std::string FormatResults(int offsetMs, Rank rank);
    static std::string FormatInfo(const CalibrationExport& e, const DeviceInfo& device);
    static platform::HttpForm BuildUploadForm(const CalibrationExport& e, const DeviceInfo& device);
    // Whole milliseconds, halves to even.
    static int RoundMs(double seconds);

    void awake() override;
    void start() override;
    void update() override;
    void lateUpdate() override;
    // The result screen says the offset is saved: closing the window there
    // must not lose it.
    void onApplicationQuit() override;

private:
    platform::Routine uploadRoutine();
    void startSong();
    void slidePanel(float x);
    void setPlanetAlpha(float a);
    void fadePlanetIn();
    void fadePlanetOut();
    CalibrationExport exported() const;

    std::shared_ptr<platform::HttpRequest> upload_;
    platform::Tween panelTween_;
    platform::Sequence planetFade_;
    platform::Vec3 planetScale_{1, 1, 1};
    bool leaving_ = false;
};

// The line through the centre planet turned by the average offset.
class scrCalibrationLine : public platform::Component {
public:
    static inline platform::Handle<scrCalibrationLine> instance;
    platform::Handle<scrCalibrationPlanet> cplanet;
    platform::Handle<platform::SpriteRenderer> sprite;

    void FadeIn();
    void awake() override;
    void update() override;

private:
    platform::Tween fade_;
};

// A tap marker: it pops up white where the planet was and shrinks back.
class scrCalibrax : public QorBase {
public:
    platform::Handle<platform::SpriteRenderer> material;

    void awake() override;
    void start() override;
};

// Registers the tap marker's template ("calibrax"); safe to call again.
void RegisterCalibrationTemplates();

}  // namespace zt

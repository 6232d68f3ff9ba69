// Audio-reactive background pieces: the placed background bars (each reads a
// band level, grows with the fail bar and flashes on judged presses), the bar
// maker (lays bars across the static background camera, each driven by one
// spectrum bin against the loudest it has shown) and the volume trackers
// (a sprite's alpha or an object's scale from the log of one bin).
//
// Everything reads the song clock's one spectrum of what is playing, so a
// scene computes one transform a frame however many bars it carries.
#pragma once
#include <vector>

#include "foundation/qor_base.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace zt::platform {
class Camera;
class GameObject;
class SpriteRenderer;
}  // namespace zt::platform

namespace zt {

class scrController;
class scrBgbar;
class scrBgbarnew;

enum class BarStatus { idle = 0, hit = 1, miss = 2, special = 3 };

namespace bars {
// The playing song's spectrum (1024 bins, 0..1), or none without a song clock.
const float* SongSpectrum();
// 10 x the fail bar's value, or 0 without a controller.
float FailMultiplier(const scrController* c);
}  // namespace bars

class scrBackgroundBars : public QorBase {
public:
    static scrBackgroundBars* instance();

    platform::Handle<scrController> controller;
    std::vector<platform::Handle<scrBgbar>> arrBgbars;
    int indexMultiplier = 1;
    float heightMultiplier = 1;
    float failHeightMultiplier = 20;
    float firstBarMultiplier = 1;

    void Flash(BarStatus status);
    void Damage() { Flash(BarStatus::miss); }
    float GetFailMultiplier() const;

    void awake() override;
    void start() override;
    void onDestroy() override;
};

class scrBgbar : public QorBase {
public:
    platform::Vec3 oriscale{1, 1, 1};
    int freq = 0, index = 0;
    float heightMultiplier = 1000, failHeightMultiplier = 20;
    platform::Handle<scrBackgroundBars> bgbars;
    platform::Color colorStart = platform::Color::white(), colorEnd = platform::Color::clear();
    float colortimer = 0, colorduration = 0.4f;

    void Flash(platform::Color start, platform::Color end);
    void start() override;
    void update() override;

private:
    platform::Handle<platform::SpriteRenderer> renderer_;
};

class scrBarMaker : public QorBase {
public:
    platform::Handle<scrController> controller;
    std::vector<platform::Handle<scrBgbarnew>> listBgbars;
    std::vector<platform::Handle<platform::GameObject>> listObjbars;
    // The bar each copy is made from: its sprite, colour, order, scale, bar
    // heights and parallax are copied.
    platform::Handle<platform::GameObject> objBar;
    platform::Handle<platform::Camera> staticcam;
    float barwidth = 1, barborder = 0;
    bool horizontalplacement = true;
    int minfreq = 50, maxfreq = 1000;

    // Bars across a view `width` world units wide: count and first centre.
    static int BarCount(float width, float barwidth);
    static int BinOf(int i, int n, int minfreq, int maxfreq);

    float GetFailMultiplier() const;
    void Flash(BarStatus) {}  // the made bars keep their template's colour
    void Damage() {}

    void start() override;
};

class scrBgbarnew : public QorBase {
public:
    platform::Handle<scrBarMaker> barmaker;
    int freq = 0;
    platform::Vec3 oriscale{1, 1, 1};
    float maxheight = 5, minheight = 2, runningmax = 0;
    platform::Color colorStart = platform::Color::white(), colorEnd = platform::Color::clear();
    float colortimer = 0, colorduration = 0.4f;

    void Flash(platform::Color, platform::Color) {}
    void start() override;
    void update() override;
};

class scrVolumeTrackerFade : public QorBase {
public:
    int freq = 20;
    float orifade = 1;
    float maxmultiplier = 1.2f, minmultiplier = 1;
    platform::Handle<platform::SpriteRenderer> spr;

    void start() override;
    void update() override;
};

class scrVolumeTrackerScale : public QorBase {
public:
    int freq = 20;
    platform::Vec3 originalScale{1, 1, 1};
    float maxmultiplier = 1.5f, minmultiplier = 1;

    // min + ln(s) / 10 x (max - min): the minimum at full level, one span
    // lower for each factor e^10 quieter.
    static float Multiplier(float s, float minm, float maxm);

    void awake() override;
    void update() override;
};

}  // namespace zt

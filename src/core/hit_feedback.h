// What a judgement leaves behind: the pooled word at the planet (scrHitTextMesh),
// the attempt's list of grades with its accuracy, completion and saved results
// (scrMistakesManager), the overload gauge that misses fill and song progress
// drains (scrFailBar), and the marker left where a miss happened
// (scrMissIndicator).
#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/scr_misc.h"
#include "foundation/qor_base.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/tween/tween.h"

namespace zt::platform {
class Camera;
class SpriteRenderer;
class TextMesh;
}  // namespace zt::platform

namespace zt {

enum class EndLevelType {
    None = 0, NewBest = 1, FirstWin = 2, NewBestAcc = 3, NewBestMult = 4, FirstWinSpeedTrial = 5,
    NewBestAfterLongTime = 6, WinInPracticeMode = 7, LoseInCheatMode = 8
};
template <> struct EnumTraits<EndLevelType> {
    using T = EndLevelType;
    static constexpr std::string_view typeName = "EndLevelType";
    static constexpr std::array<EnumMember<T>, 9> members{{{"None", T::None},
                                                           {"NewBest", T::NewBest},
                                                           {"FirstWin", T::FirstWin},
                                                           {"NewBestAcc", T::NewBestAcc},
                                                           {"NewBestMult", T::NewBestMult},
                                                           {"FirstWinSpeedTrial", T::FirstWinSpeedTrial},
                                                           {"NewBestAfterLongTime", T::NewBestAfterLongTime},
                                                           {"WinInPracticeMode", T::WinInPracticeMode},
                                                           {"LoseInCheatMode", T::LoseInCheatMode}}};
};

// The label's word for a grade: the translation when the table has one, else
// the English word, so a table without the keys still reads well.
std::string HitMarginText(HitMargin m);
platform::Color HitMarginColour(HitMargin m);

// The pop a hit label makes when shown, in the world or on a canvas: turned
// with the camera, a punch of its scale, and for a grade off the beat a slow
// turn by the press's angle.
struct HitLabelPop {
    float startingSize = 1, sizeUp = 0.3f, duration = 0.3f;
    int vibrato = 6;
    float elasticity = 0.5f;

    void play(platform::Component& label, const platform::Camera* camera, HitMargin grade, float angle,
              platform::Tween& punch, platform::Tween& turn) const;
};

class scrHitTextMesh : public QorBase {
public:
    static constexpr float kLifetime = 1.25f;

    HitMargin hitMargin = HitMargin::Perfect;
    platform::Handle<platform::TextMesh> text;
    bool dead = true;
    float timer = 0;
    int64_t frameShown = -1;
    platform::Vec3 textPos;
    bool forceOnScreen = false;
    float minBorderDistance = 0;
    platform::Handle<platform::Camera> gameCam;
    HitLabelPop pop;

    void Init(HitMargin m);
    // `angle`: the pivot's target exit angle minus its angle (radians).
    void Show(platform::Vec3 position, float angle);
    // Called on every other showing label when `newer` appears.
    void MakeWayFor(const scrHitTextMesh& newer);
    void update() override;

private:
    void hide();
    platform::Tween fade_, punch_, turn_, rise_;
};

class scrMistakesManager : public QorBase {
public:
    // Grows through AddHit and empties through Reset only (grade counts are kept).
    std::vector<HitMargin> hitMargins;
    float percentComplete = 0;
    float percentAcc = 1;

    void AddHit(HitMargin hit);
    void CalculatePercentAcc();
    int GetHits(HitMargin hit) const;
    float GetTotalHits() const { return float(hitMargins.size()); }
    bool IsAllPurePerfect() const;
    void Reset() {
        hitMargins.clear();
        counts_.fill(0);
        counted_ = 0;
        percentComplete = 0;
        percentAcc = 1;
    }

    // Records the attempt in the player's progress; the outcome says what was new.
    EndLevelType Save(int worldZeroIndexed, bool wonLevel, float multiplier);
    EndLevelType SaveCustom(const std::string& hash, bool wonLevel, float multiplier, int checkpointsUsed = 0);

private:
    // Counts of each grade over hitMargins[0, counted_): every hit recounts
    // the accuracy, and a long level has tens of thousands of hits, so only
    // the ones added since the last count are walked (a shrunk list is
    // counted again from the start).
    void syncCounts() const;
    mutable std::array<int, 7> counts_{};
    mutable size_t counted_ = 0;
};

class scrFailBar : public QorBase {
public:
    bool isactive = true;
    float value = 0;
    bool activateBar = false;
    float damageval = 0.5f;
    float cooldownval = 0.2f;
    bool failCalled = false;

    void Damage();
    void Rewind();
    void start() override;
    void update() override;

private:
    void activateLater();
    platform::Tween activation_;
};

class scrMissIndicator : public QorBase {
public:
    platform::Handle<platform::SpriteRenderer> sprite;
    platform::Color finalColor{1, 1, 1, 0};
    platform::Tween blinkingTween;

    void awake() override;
    void StartBlinking();
    void FadeOut();
    void Die();

private:
    float beat() const;
};

}  // namespace zt

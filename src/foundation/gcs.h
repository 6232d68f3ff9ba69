// Process-wide state: GCS (state that survives scene loads, switches, schema
// registries) and GCNS (fixed tables, the world table, scene names).
#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/kv_enum.h"

namespace zt::platform { class Sprite; }

namespace zt {

// A forward declaration is enough here because shared_ptr takes its deleter where the record is
// created; code that reads a record's fields needs the full definition.
class LevelEventInfo;  // the event schema record, defined with the level files

enum class Difficulty { Lenient = 0, Normal = 1, Strict = 2 };
// The compiler does not tie this list to the enum: a new enumerator needs its own entry here and a
// larger array size.
template <> struct EnumTraits<Difficulty> {
    static constexpr std::string_view typeName = "Difficulty";
    static constexpr std::array<EnumMember<Difficulty>, 3> members{
        {{"Lenient", Difficulty::Lenient}, {"Normal", Difficulty::Normal}, {"Strict", Difficulty::Strict}}};
};

// Both halves start at zero, so a pair that was never set compares equal to a real position of {0,
// 0}.
struct IntPair {
    int x = 0, y = 0;
    bool operator==(const IntPair&) const = default;
};

// Insertion-ordered map from a name to a schema record.
using SchemaRegistry = std::vector<std::pair<std::string, std::shared_ptr<LevelEventInfo>>>;

// Nothing here resets a value by itself, so code that starts a new run or test must put back what
// the last one changed. Each inline static has one copy shared by the files that include this
// header, without locks or atomics.
class GCS {
public:
    // Play state.
    static inline std::string worldEntrance;
    static int checkpointNum() { return checkpointNum_; }
    // Stores the number unchecked, negative ones included, so the caller answers for its range.
    static void setCheckpointNum(int n) { checkpointNum_ = n; }
    static inline bool usingCheckpoints = true;
    static inline int customInternalUseCheckpoint = 0;
    static inline bool perfectOnlyMode = false;
    static inline bool speedTrialMode = false;
    static inline float currentSpeedRun = 1.0f;
    // Independent of currentSpeedRun: setting one leaves the other as it was, and code that wants
    // them equal must copy the value.
    static inline float nextSpeedRun = 1.0f;
    static inline Difficulty difficulty = Difficulty::Normal;
    static inline bool typingMode = false;
    static inline bool practiceMode = false;
    // The list starts empty while customLevelIndex starts at 0, so code that indexes one with the
    // other must check the size first.
    static inline std::vector<std::string> customLevelPaths;
    static inline int customLevelIndex = 0;
    static inline bool standaloneLevelMode = false;
    static inline int maxLevel = 0;
    static inline int maxCalibrationRank = 0;
    static inline int lastLevelPlayed = 0;
    static inline std::string sceneToLoad;
    static inline std::string previousScene;

    // Registries filled at start-up.
    static inline SchemaRegistry levelEventsInfo;
    // A registry is a vector, so finding a name takes a scan, and the container does not refuse a
    // name added twice.
    static inline SchemaRegistry settingsInfo;
    // Look up with find: operator[] on an absent value would insert a null sprite pointer.
    static inline std::map<int, std::shared_ptr<platform::Sprite>> levelEventIcons;  // by LevelEventType value

    // Switches.
    static inline bool playDeathSound = true;
    static inline bool playWilhelm = false;
    static inline bool DisableAllZooming = true;
    static inline bool turnOnBenchmarkMode = false;
    static inline bool lofiVersion = false;
    static inline bool webVersion = false;
    static inline bool vx = false;
    static inline bool webGL = false;
    static inline bool d_vibrate = true;
    static inline bool d_dontShowTitles = false;
    static inline bool d_recording = false;
    static inline bool d_forceGoldPlanets = false;
    static inline bool d_bars = true;
    static inline bool d_stationary = false;
    static inline bool d_freeroam = false;
    static inline bool d_flash = true;
    static inline bool d_kong = false;
    static inline bool d_newgrounds = false;
    static inline bool d_booth = false;
    static inline bool d_drumcontroller = false;
    static inline bool d_boothDisablePossibleMessUpButtons = false;
    static inline bool d_judges = false;
    static inline bool d_hitsounds = true;
    static inline bool d_chinese = false;
    static inline bool d_oldConductor = false;
    static inline bool d_webglConductor = false;
    static inline bool d_customhitmargins = false;
    // Can be changed at run time, unlike HITMARGIN_PERFECT (45) and HITMARGIN_PURE (30) below;
    // nothing here keeps it above them.
    static inline float HITMARGIN_COUNTED = 60.0f;

    // Supported file types, extensions without the point.
    static inline const std::vector<std::string> SupportedAudioFiles{"mp3", "wav", "ogg", "aiff", "aif"};
    // Entries are lower case, so an extension must be brought to that form before an exact
    // comparison: "png" matches, "PNG" and ".png" do not.
    static inline const std::vector<std::string> SupportedImageFiles{"jpeg", "jpg", "png", "gif"};
    static inline const std::vector<std::string> SupportedVideoFiles{"mp4", "avi", "mov", "wmv", "flv"};
    // Repeats the texts of levelZipExtension and zipExtension below, so a change to either
    // constant must be made here too.
    static inline const std::vector<std::string> levelZipExtensions{"qorvanzip", "zip"};

    static constexpr float minSpeedrunSpeed = 0.5f;
    // 0.1 has no exact binary form, so repeated adding drifts; compare speeds with a tolerance
    // rather than for equality.
    static constexpr float multiplierIncrement = 0.1f;
    // The twelfth root of two: one multiplication takes 440 Hz to about 466.2 Hz, and twelve
    // double it to about 880 Hz.
    static constexpr float semitone = 1.0594631f;
    // The Lenient bound differs by kind of level: a tempo of 300 lies below this one but above the
    // custom bound of 220.
    static constexpr float LenientOptionMinimumBPM_Official = 340;
    static constexpr float LenientOptionMinimumBPM_Custom = 220;
    static constexpr float StrictOptionMinimumBPM_Custom = 310;
    static constexpr float HITMARGIN_PERFECT = 45;
    static constexpr float HITMARGIN_PURE = 30;
    static constexpr const char* ExternalSoundSuffix = "*external";
    static constexpr const char* OggVorbisFileExtension = "ogg";
    static constexpr const char* MP3FileExtension = "mp3";
    static constexpr const char* WavFileExtension = "wav";
    static constexpr const char* AiffFileExtension = "aiff";
    static constexpr const char* AifFileExtension = "aif";
    static constexpr const char* JPEGFileExtension = "jpeg";
    static constexpr const char* JPGFileExtension = "jpg";
    static constexpr const char* PNGFileExtension = "png";
    static constexpr const char* GIFFileExtension = "gif";
    static constexpr const char* MP4FileExtension = "mp4";
    static constexpr const char* AVIFileExtension = "avi";
    static constexpr const char* MOVFileExtension = "mov";
    static constexpr const char* WMVFileExtension = "wmv";
    static constexpr const char* FLVFileExtension = "flv";
    static constexpr const char* zipExtension = "zip";
    static constexpr const char* levelExtension = "qorvan";
    static constexpr const char* levelZipExtension = "qorvanzip";

private:
    static inline int checkpointNum_ = 0;
};

class GCNS {
public:
    // A default row has index 0, which a real world may also use, so GCNS::world() sets -1 in the
    // row it returns for an unknown key.
    struct WorldData {
        int index = 0;
        int levelCount = 0;
        bool hasCheckpoints = false;
        float trialAim = 0;
        IntPair jumpPortalPosition;
        IntPair trialPortalPosition;
    };

    // applicationVersion holds the "1.0.0" part alone; the "r70" part of the displayed form
    // corresponds to this number, so the two are changed separately.
    static constexpr int releaseNumber = 70;
    // The application's version as players read it ("v1.0.0 (r70)").
    static constexpr const char* applicationVersion = "1.0.0";
    static inline std::string buildDate;
    // Starts with the same text as sceneLevelSelectMobile, but can be reassigned, for example to
    // sceneLevelSelectDesktop.
    static inline std::string sceneLevelSelect = "scnMobileMenu";

    // The world table: read once from the constants asset's "worldTable".
    static const std::map<std::string, int>& worldIndex();
    // Refers into the cached table: after reloadWorldTable() the map itself can still be used, but
    // row references and iterators taken earlier cannot.
    static const std::map<std::string, WorldData>& worldData();
    // Keeps the order of the asset's rows, whereas walking worldIndex() or worldData() goes by
    // sorted key.
    static const std::vector<std::string>& allWorlds();
    static int numOfWorlds() { return int(allWorlds().size()); }
    // The world's row; an unknown key gives an empty row (index -1, no levels).
    static WorldData world(const std::string& key);
    // Gives -1 for an unknown key, taken from the empty row that world() returns.
    static int indexOf(const std::string& key);
    // The key of the world with this index; empty when none has it.
    static std::string keyOfIndex(int index);
    // Reads the table again (tests that swap the asset).
    static void reloadWorldTable();

    // These keys are not checked against the world table; if a table lacks "XO", world("XO") gives
    // the empty row.
    static inline const std::vector<std::string> crownWorlds{"XO", "XT"};
    static constexpr IntPair XtraPortal{0, 11};
    static constexpr IntPair CrownPortal{0, 23};

    static constexpr const char* sceneSplash = "scnSplash";
    static constexpr const char* sceneLevelSelectDesktop = "scnNewIntro";
    static constexpr const char* sceneLevelSelectMobile = "scnMobileMenu";
    static constexpr const char* sceneLoading = "scnLoading";
    static constexpr const char* sceneCalibration = "scnCalibration";
    static constexpr const char* sceneEditor = "scnEditor";
    static constexpr const char* sceneCustomLevelSelect = "scnCLS";
    static constexpr float LongTileRadius = 1.5f;
    static constexpr int newBestAfterLongTimeValue = 10;
    static constexpr float practiceSpeedMultiplier = 0.9f;
};

}  // namespace zt

// Which portals show, locked or open, from the saved progress alone; the
// counter that points at a newly opened world; the speed-trial switch.
#include <algorithm>

#include "core/scr_flash.h"
#include "foundation/gcs.h"
#include "foundation/kv_string.h"
#include "foundation/kv_utils.h"
#include "foundation/later_layers.h"
#include "foundation/persistence.h"
#include "menus/map_props.h"
#include "menus/phone_menu.h"
#include "menus/world_map_portal.h"
#include "platform/audio/audio_source.h"
#include "platform/core/gameobject.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/render/sprite.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace zt {

using namespace platform;

namespace {

// A name that GCNS does not know gives a negative index and counts as not complete, so Persistence
// is not asked about it.
bool complete(const std::string& world) {
    const int i = GCNS::indexOf(world);
    return i >= 0 && Persistence::IsWorldComplete(i);
}

}  // namespace

// The last write wins, so broad rules run first and narrower ones overwrite them. A world without
// an entry in portalDict is skipped, and one that no rule touches keeps the status it had.
void scnMobileMenu::ApplyUnlockRules() {
    auto set = [this](std::initializer_list<const char*> worlds, PortalStatus s) {
        for (const char* w : worlds)
            if (auto it = portalDict.find(w); it != portalDict.end()) it->second->status = s;
    };
    const int stage = Persistence::GetOverallProgressStage();
    set({"1"}, PortalStatus::Unlocked);
    // This pass locks 6 to 12 again on every call, so it has to stay above the lines that open
    // them one by one. At stage 1 with world 4 complete, 7 is locked here and opened again below,
    // while 6 stays locked until stage 3.
    if (stage > 0) {
        set({"2", "3", "4", "5"}, PortalStatus::Unlocked);
        set({"6", "7", "8", "9", "10", "11", "12"}, PortalStatus::Locked);
    }
    if (stage > 2) set({"6"}, PortalStatus::Unlocked);
    if (complete("4")) set({"7", "PA"}, PortalStatus::Unlocked);
    if (complete("5")) set({"8", "10"}, PortalStatus::Unlocked);
    if (complete("2")) set({"9"}, PortalStatus::Unlocked);
    // World 11 needs both; completing 8 alone leaves it as the pass above set it.
    if (complete("8") && complete("9")) set({"11"}, PortalStatus::Unlocked);
    if (complete("6")) set({"12"}, PortalStatus::Unlocked);
    if (stage > 6) set({"B"}, PortalStatus::Unlocked);
    if (Persistence::GetUnlockedXF()) set({"XF"}, PortalStatus::Unlocked);
    if (Persistence::GetUnlockedXC()) set({"XC"}, PortalStatus::Unlocked);
    if (Persistence::GetUnlockedXH()) set({"XH"}, PortalStatus::Unlocked);
    if (Persistence::GetUnlockedXR()) set({"XR"}, PortalStatus::Unlocked);
    if (stage > 7) set({"XO", "XT"}, PortalStatus::Unlocked);
}

// The count is one plus the completed worlds, capped at numberOfWorlds. With three complete it is
// 4, and if the stored count was 3 the glow comes on and portal index 3 is marked as new.
void scnMobileMenu::UpdateUnlockCounter() {
    int count = 1;
    for (const std::string& w : GCNS::allWorlds()) count += complete(w);
    count = std::min(count, numberOfWorlds);
    // A stored -1 means no count has been taken yet, so the first call only records one and
    // announces nothing.
    if (MobileMenuLink::worldsUnlockedCount != -1 && MobileMenuLink::worldsUnlockedCount < count) {
        if (ui::Image* g = buttonRightGlow.get()) g->gameObject()->setActive(true);
        newlyUnlockedPortalIndex = count - 1;
        // Speed trials give incomplete worlds the locked look, which would hide the world just
        // opened.
        MobileMenuLink::speedTrialsMode = false;
    }
    MobileMenuLink::worldsUnlockedCount = count;
}

// Extra worlds and worlds without a portal are not locked. A Locked status also yields to a saved
// attempt, so a world already played stays open whatever the rules say.
bool scnMobileMenu::IsWorldLocked(const std::string& world) const {
    if (KvUtils::IsXtra(world)) return false;
    auto it = portalDict.find(world);
    if (it == portalDict.end() || it->second->status != PortalStatus::Locked) return false;
    return Persistence::GetWorldAttempts(GCNS::indexOf(world)) <= 0;
}

// This concerns looks only: in speed trials an incomplete world appears locked although
// IsWorldLocked may still return false.
bool scnMobileMenu::ShowsLockedLook(const std::string& world) const {
    return IsWorldLocked(world) || (MobileMenuLink::speedTrialsMode && !complete(world));
}

void scnMobileMenu::ToggleSpeedTrials() {
    if (mobileMenuPhase != MobileMenuPhase::MainMenu) return;
    // The flag flips first because the clip choice, the refresh and the log line below all read
    // the new value.
    MobileMenuLink::speedTrialsMode = !MobileMenuLink::speedTrialsMode;
    PlayButtonSound("Button");
    if (AudioSource* s = speedTrialsSrc.get()) {
        auto it = audioClipsDict.find(MobileMenuLink::speedTrialsMode ? "TrialsOn" : "TrialsOff");
        if (it != audioClipsDict.end()) {
            s->setClip(it->second);
            s->play();
        }
    }
    UpdateSpeedTrialsUI();
    Log::info(std::string("level select: speed trials ") + (MobileMenuLink::speedTrialsMode ? "on" : "off"));
}

void scnMobileMenu::UpdateSpeedTrialsUI() {
    const bool m = MobileMenuLink::speedTrialsMode;
    scrFlash::Flash(Color{1, 1, 1, 0.7f});
    if (ui::Image* img = speedTrialsButtonImage.get())
        img->setColor(m ? Color{1, 0.35f, 0.3f, 1} : Color{1, 1, 1, 0.35f});
    applyTheme(GetCurrentTheme(), 0);
    for (auto& h : portals) {
        scrPortal* p = h.get();
        if (!p) continue;
        p->UpdateWorldName();
        p->UpdateStats();
        p->SetLockedLook(ShowsLockedLook(p->world));
    }
    // A negative index means no portal is selected, so the description is left alone.
    if (selectedPortalIndex >= 0) ShowDescription(selectedPortalIndex, selectedWorld());
}

void scnMobileMenu::ShowDescription(int index, const std::string& world) {
    ui::Text* t = flavourText.get();
    if (!t) return;
    scrFlavourText* flavour = t->gameObject()->getComponent<scrFlavourText>();
    // Portal index 0 is exempt from the speed-trial rule and keeps its own text even when
    // incomplete. A negative index skips the locked text and shows an empty string instead.
    if (index >= 0 && !world.empty() &&
        (IsWorldLocked(world) || (MobileMenuLink::speedTrialsMode && !complete(world) && index > 0)))
        t->setText(KvString::Get("levelSelect.locked"));
    else if (flavour)
        flavour->ShowText(index < 0 ? std::string() : world);
    else
        Log::error("The world description has no flavour text component");
}

void scnMobileMenu::AddPortalDynamically(const std::string& world) {
    auto it = portalDict.find(world);
    if (it == portalDict.end()) return;
    // This lasts only until ApplyUnlockRules runs again, which can lock worlds 6 to 12 if their
    // conditions do not hold. A portal without a script is treated as lane 0.
    it->second->status = PortalStatus::Unlocked;
    scrPortal* p = it->second->portalScript.get();
    const int lane = p ? p->lane : 0;
    UpdateLanePortalPositions(lane);
    laneWithNewLevel = lane;
    UpdateButtons();
}

}  // namespace zt

/*
 * Builds a chain of floor objects from a path string and limits per-frame work to the stretch of
 * it near the play head. MakeLevel walks the string once, placing each floor one step from the
 * last and handing both their angles, then styles the chain and lays the first window of awake
 * floors. From then on update() moves that window or wakes the whole chain, and a change of window
 * sends the song clock a new list of beat receivers. Window code works on indices into listFloors,
 * so a rebuild has to reset windowKnown_ before the old indices are used again. The letter table
 * behind the builder also serves the flip and rotate helpers, and the tile art is kept in arrays
 * chosen by turn angle.
 */
#include "core/scr_level_maker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/scr_conductor.h"
#include "core/scr_controller.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"

namespace zt {

using namespace platform;

namespace {

// Holds one direction in two conventions, related by radians = 90 - degrees, wrapped to a full
// turn. For 'q', 90 - 105 = -15, which wraps to 345 degrees or 6.021 radians.
struct LetterRow {
    char letter;
    int degrees;     // counter-clockwise from screen-right
    double radians;  // clockwise from screen-up, single-precision values
};

// The 24 absolute letters.
constexpr LetterRow kLetters[] = {
    {'R', 0, 1.5707963705062866},   {'p', 15, 1.3089969158172607},  {'J', 30, 1.0471975803375244},
    {'E', 45, 0.7853981852531433},  {'T', 60, 0.5235987901687622},  {'o', 75, 0.2617993950843811},
    {'U', 90, 0},                   {'q', 105, 6.021385669708252},  {'G', 120, 5.759586334228516},
    {'Q', 135, 5.4977874755859375}, {'H', 150, 5.235987663269043},  {'W', 165, 4.974188327789307},
    {'L', 180, 4.71238899230957},   {'x', 195, 4.450589656829834},  {'N', 210, 4.188790321350098},
    {'Z', 225, 3.9269909858703613}, {'F', 240, 3.665191411972046},  {'V', 255, 3.4033920764923096},
    {'D', 270, 3.1415927410125732}, {'Y', 285, 2.879793167114258},  {'B', 300, 2.6179938316345215},
    {'C', 315, 2.356194496154785},  {'M', 330, 2.094395160675049},  {'A', 345, 1.832595705986023},
};

// Null means the character has no fixed direction: it is a letter such as '5' that turns from the
// previous floor, a modifier, or unknown.
const LetterRow* rowOf(char c) {
    for (const auto& r : kLetters)
        if (r.letter == c) return &r;
    return nullptr;
}

// The double modulo brings negative angles into 0..359, so -90 becomes 270 and finds 'D'. The
// table has a row for each multiple of 15, so sums and differences of row angles with 90, 180 or
// 360 find a letter.
char letterOfDegrees(int d) {
    d = ((d % 360) + 360) % 360;
    for (const auto& r : kLetters)
        if (r.degrees == d) return r.letter;
    return 0;
}

// strchr also matches the terminating zero of its string, so a zero character has to be ruled out
// first or it would count as a floor letter.
bool isFloorLetter(char c) { return c != 0 && std::strchr(scrLevelMaker::kFloorLetters, c) != nullptr; }

// Turn angles in radians for the relative letters: 108, 900/7 (about 128.57), 210, 120 and 60
// degrees. MakeLevel adds them to, or subtracts them from, the direction back to the previous
// floor.
constexpr double k108 = 1.8849555253982544;
constexpr double k900_7 = 2.243994951248169;
constexpr double k210 = 3.665191411972046;
constexpr double k120 = 2.094395160675049;
constexpr double k60 = 1.0471975803375244;

}  // namespace

scrLevelMaker* scrLevelMaker::instance() { return Registered<scrLevelMaker>::get(); }

void scrLevelMaker::awake() { Registered<scrLevelMaker>::set(this); }

// The window follows the controller's floor during play. Without a controller, or while paused in
// the editor, the whole chain is awake instead; both calls return early when nothing has changed,
// so running them each frame is cheap.
void scrLevelMaker::update() {
    if (listFloors.empty()) return;
    const scrController::PlayState ctx = scrController::State();
    scrController* ctl = ctx.exists ? scrController::instance() : nullptr;
    if (!ctl || (ctx.paused && isEditingLevel())) WakeAllFloors();
    else SetPlayWindow(ctl->currentSeqID);
}

// allAwake_ alone is not enough for the early return: after a rebuild it may still describe the
// old list, which is why windowKnown_ is tested with it.
void scrLevelMaker::WakeAllFloors() {
    if (allAwake_ && windowKnown_) return;
    for (auto& h : listFloors)
        if (scrFloor* f = h.get()) f->SetSleeping(false);
    allAwake_ = true;
    windowKnown_ = true;
    awakeFirst_ = 0;
    // An empty list gives -1 here, so loops from awakeFirst_ to awakeLast_ run zero times.
    awakeLast_ = floorCount() - 1;
    publishBeatReceivers();
}

void scrLevelMaker::StartFloorsNow() {
    for (auto& h : listFloors)
        if (scrFloor* f = h.get()) Engine::startNow(f);
}

void scrLevelMaker::SetPlayWindow(int seqID) {
    const int n = floorCount();
    if (n == 0) return;
    // Clamping keeps both ends inside the list. With the default reach and 500 floors, floor 200
    // gives 136..296, while floor 10 gives 0..106.
    const int first = std::clamp(seqID - floorsAwakeBehind, 0, n - 1);
    const int last = std::clamp(seqID + floorsAwakeAhead, 0, n - 1);
    if (windowKnown_ && !allAwake_ && first == awakeFirst_ && last == awakeLast_) return;
    auto set = [&](int k, bool asleep) {
        if (scrFloor* f = listFloors[size_t(k)].get()) f->SetSleeping(asleep);
    };
    // With no known window to compare against, each floor's state is written once. Later calls can
    // then rely on the stored range and touch only the difference.
    if (!windowKnown_ || allAwake_) {
        for (int k = 0; k < n; ++k) set(k, k < first || k > last);
    } else {
        // Only the floors that leave or join the window change.
        for (int k = awakeFirst_; k <= awakeLast_; ++k)
            if (k < first || k > last) set(k, true);
        // Moving from 136..296 to 137..297 puts floor 136 to sleep in the loop above and wakes
        // floor 297 here.
        for (int k = first; k <= last; ++k)
            if (k < awakeFirst_ || k > awakeLast_) set(k, false);
    }
    // The old range is overwritten only after both loops have compared against it, and before
    // publishBeatReceivers reads it.
    awakeFirst_ = first;
    awakeLast_ = last;
    allAwake_ = false;
    windowKnown_ = true;
    publishBeatReceivers();
}

// Rebuilds the clock's list as the other receivers followed by the awake floors. It has to run
// after the range is stored, and does nothing when there is no conductor.
void scrLevelMaker::publishBeatReceivers() {
    scrConductor* c = scrConductor::instance();
    if (!c) return;
    if (!receiversKnown_) {
        // A list filled by its scene: what the clock's own search finds
        // besides the floors of the list, once.
        otherBeatReceivers_.clear();
        // A floor belongs to the path only if the list holds that same object at its seqID. A
        // floor outside the path may carry a seqID that is out of range or taken, and is then kept
        // as another receiver; empty handles are dropped.
        for (const auto& h : c->onBeats()) {
            auto* f = dynamic_cast<scrFloor*>(h.get());
            if (h && !(f && f == floorAt(f->seqID))) otherBeatReceivers_.push_back(h);
        }
        receiversKnown_ = true;
    }
    // Works on a copy, so the list of other receivers stays free of path floors and can be reused
    // for the next window.
    std::vector<Handle<QorBase>> receivers = otherBeatReceivers_;
    receivers.reserve(receivers.size() + size_t(std::max(0, awakeLast_ - awakeFirst_ + 1)));
    for (int k = awakeFirst_; k <= awakeLast_; ++k)
        if (scrFloor* f = listFloors[size_t(k)].get()) receivers.emplace_back(f);
    c->setOnBeats(std::move(receivers));
}

// Out-of-range indices give null rather than an error, which publishBeatReceivers needs when it
// looks up the seqID of a floor from outside the path.
scrFloor* scrLevelMaker::floorAt(int i) const {
    if (i < 0 || i >= int(listFloors.size())) return nullptr;
    return listFloors[size_t(i)].get();
}

// On failure the output is left as it was; MakeLevel therefore sets its angle to 0 beforehand.
bool scrLevelMaker::AbsoluteLetterRadians(char letter, double& radians) {
    if (const LetterRow* r = rowOf(letter)) {
        radians = r->radians;
        return true;
    }
    return false;
}

// An unknown letter returns 0, which is also the real angle of 'R', so only the exists flag tells
// them apart.
float scrLevelMaker::GetAngleFromFloorCharDirectionWithCheck(char letter, bool& exists) {
    const LetterRow* r = rowOf(letter);
    exists = r != nullptr;
    return r ? float(r->degrees) : 0.0f;
}

float scrLevelMaker::GetAngleFromFloorCharDirection(char letter) {
    bool e;
    return GetAngleFromFloorCharDirectionWithCheck(letter, e);
}

namespace {
// '5' and '6' turn by the same angle in opposite senses, as do '7' and '8'. Mirroring reverses the
// sense of a turn, so each pair trades places.
char swapRelative(char c) {
    switch (c) {
        case '5': return '6';
        case '6': return '5';
        case '7': return '8';
        case '8': return '7';
        default: return c;
    }
}
}  // namespace

// Mirrors left and right by taking 180 minus the angle: 'E' at 45 becomes 'Q' at 135, and 'U' at
// 90 stays as it is.
char scrLevelMaker::GetHFlippedDirection(char letter) {
    if (const LetterRow* r = rowOf(letter)) return letterOfDegrees(180 - r->degrees);
    return swapRelative(letter);
}

// Mirrors up and down by negating the angle: 'E' at 45 becomes 'C' at 315, while 'R' wraps from
// 360 back to 0.
char scrLevelMaker::GetVFlippedDirection(char letter) {
    if (const LetterRow* r = rowOf(letter)) return letterOfDegrees(360 - r->degrees);
    return swapRelative(letter);
}

// Table angles grow counter-clockwise, so a clockwise quarter turn subtracts 90: 'U' becomes 'R'.
// Letters that turn from the previous floor stay unchanged, since they follow it when it rotates.
char scrLevelMaker::GetRotDirection(char letter, bool CW) {
    if (const LetterRow* r = rowOf(letter)) return letterOfDegrees(CW ? r->degrees - 90 : r->degrees + 90);
    return letter;
}

// Works in a fixed order: pick the floors to keep, destroy the others, collect the other beat
// receivers, walk the string, then style the chain. The returned reference is the member list
// itself, so a later call changes what the caller holds.
std::vector<Handle<scrFloor>>& scrLevelMaker::MakeLevel() {
    const scrController::PlayState ctx = scrController::State();

    // Found once: a search by name walks every object of the scene.
    GameObject* container = container_.get();
    // The cached container is used only while it is live, active and still has its name; otherwise
    // it is looked up again, and created if the search finds none.
    if (!container || container->isDestroying() || !container->activeInHierarchy() ||
        container->name() != "Floor Container")
        container = GameObject::find("Floor Container");
    if (!container) container = GameObject::create("Floor Container");

    // The floors to keep, by new index, and whether each old floor stays.
    std::vector<scrFloor*> keep(floorsToKeep.size(), nullptr);
    std::vector<char> stays(listFloors.size(), 0);
    bool keeping = false;
    // An entry that fails a check leaves keep[k] null, and a new floor is made there. For {-1, 1,
    // 1}, new floor 1 takes old floor 1, while floors 0 and 2 are new because an old floor can be
    // used once only.
    for (size_t k = 0; k < floorsToKeep.size(); ++k) {
        const int from = floorsToKeep[k];
        if (from < 0 || from >= int(listFloors.size()) || stays[size_t(from)]) continue;
        scrFloor* f = listFloors[size_t(from)].get();
        if (!f || f->transform().parent() != &container->transform()) continue;
        keep[k] = f;
        stays[size_t(from)] = 1;
        keeping = true;
    }
    // A request holds for one rebuild; the next call without a new one starts from fresh floors.
    floorsToKeep.clear();
    if (!listFloors.empty()) {
        // Destroying the container at once is one pass over the scene; floor by
        // floor would be one pass per floor. Only when it holds nothing else.
        bool onlyFloors = container->transform().childCount() == int(listFloors.size());
        for (auto& h : listFloors)
            if (scrFloor* f = h.get(); f && f->transform().parent() != &container->transform()) onlyFloors = false;
        // Kept floors are children of the container, so it must survive and the others are
        // destroyed one by one. The container goes as a whole only when nothing is kept and it
        // holds just the listed floors.
        if (keeping) {
            for (size_t k = 0; k < listFloors.size(); ++k)
                if (scrFloor* f = listFloors[k].get(); f && !stays[k]) GameObject::destroyImmediate(f->gameObject());
        } else if (onlyFloors) {
            GameObject::destroyImmediate(container);
            container = GameObject::create("Floor Container");
        } else {
            for (auto& h : listFloors)
                if (scrFloor* f = h.get()) GameObject::destroyImmediate(f->gameObject());
        }
        if (scrConductor* c = scrConductor::instance()) c->clearOnBeats();
    }
    // Has to be emptied before the walk, because makeFloor takes the list's size as the index of
    // the floor it is making.
    listFloors.clear();
    container_ = container;
    // New floors start awake; the window is laid over them below.
    windowKnown_ = false;
    // The song clock's other per-beat receivers are searched for now, while
    // the scene holds no floors of this path: the search is short. With kept
    // floors it would be long, and it would find them: the others found at the
    // last rebuild stand.
    const bool othersKnown = keeping && receiversKnown_;
    receiversKnown_ = othersKnown;
    if (scrConductor* c = scrConductor::instance()) {
        c->clearOnBeats();
        if (!othersKnown) {
            otherBeatReceivers_ = c->onBeats();
            receiversKnown_ = true;
        }
    }

    std::vector<size_t> made;  // new floors among kept ones
    // Supplies the floor for the next index, kept or new. Each result must be appended to
    // listFloors before the next call, or the same index would be handed out twice. Null means the
    // template gave no object or no scrFloor.
    auto makeFloor = [&](Vec3 pos, const std::string& name) -> scrFloor* {
        const size_t index = listFloors.size();
        if (scrFloor* f = index < keep.size() ? keep[index] : nullptr) {
            // What the walk below sets only on some floors goes back to how a
            // new floor has it; the rest it sets on every floor.
            if (!(f->transform().position() == pos)) f->transform().setPosition(pos);
            f->gameObject()->setName(name);
            f->nextfloor = {};
            f->midSpin = f->changeDir = f->isspecial = f->isportal = f->hasLit = false;
            f->floorIcon = FloorIcon::None;
            f->levelnumber = 999;
            return f;
        }
        // Recorded only in a rebuild with kept floors, where new children land behind the kept
        // ones and need moving into path order afterwards.
        if (keeping) made.push_back(index);
        GameObject* go = Templates::instantiate(floorTemplate, &container->transform());
        if (!go) return nullptr;
        go->transform().setPosition(pos);
        go->setName(name);
        scrFloor* f = go->getComponent<scrFloor>();
        if (!f) Log::error("The floor template \"" + floorTemplate + "\" has no scrFloor");
        return f;
    };

    // Floor 0 comes from no letter, so a path of five floor letters gives six floors.
    scrFloor* last = makeFloor({0, 0, 0}, "0/FloorR");
    if (!last) {
        Log::error("No floor template \"" + floorTemplate + "\": the path cannot be built");
        return listFloors;
    }
    // This is 270 degrees clockwise from up, pointing left: the entry angle a floor reached by 'R'
    // gets. A relative first letter therefore turns as if the path had arrived from the left.
    last->entryangle = 4.71238899230957;
    last->hasLit = true;
    listFloors.emplace_back(last);

    const std::string& s = leveldata;
    Vec3 pos{0, 0, 0};
    // Speed and twirl count carry over from floor to floor, so a modifier affects its own floor
    // and those after it until another changes it.
    float running = 1.0f;
    int twirls = 0;
    size_t i = 0;
    while (i < s.size()) {
        // Names use the letter's position in the string counted from 1, not the floor index: in
        // "R/U" the second letter's floor is named 3/FloorU.
        const size_t letterPos = i;
        // Taken without testing for a floor letter. After the first character that holds anyway,
        // because the modifier loop stops only at a floor letter or the end.
        const char letter = s[i++];
        const float radius = ctx.startRadius();
        double h = 0;
        if (!AbsoluteLetterRadians(letter, h)) {
            // Relative turns are measured from the direction back to the previous floor, not the
            // direction of travel. After 'R' that is 270 degrees, so '5' gives 378, wrapped to 18,
            // and '6' gives 162.
            const double back = last->entryangle;
            switch (letter) {
                case '5': h = scrMisc::mod(back + k108, k2Pi); break;
                case '6': h = scrMisc::mod(back - k108, k2Pi); break;
                case '7': h = scrMisc::mod(back + k900_7, k2Pi); break;
                case '8': h = scrMisc::mod(back - k900_7, k2Pi); break;
                case '9': h = scrMisc::mod(back + k210, k2Pi); break;
                case 'h': h = scrMisc::mod(back + k120, k2Pi); break;
                case 'j': h = scrMisc::mod(back - k120, k2Pi); break;
                // An odd number of twirls reverses the sense of the turn. From a back direction of
                // 270 degrees, 't' leads to 330 before a twirl and to 210 after one.
                case 't': h = scrMisc::mod(back + (twirls % 2 == 0 ? k60 : -k60), k2Pi); break;
                case 'y': h = scrMisc::mod(back + (twirls % 2 == 0 ? -k60 : k60), k2Pi); break;
                // Steps straight back the way the path came, so the new floor lands on the spot of
                // the floor before the last one.
                case '!': h = double(float(back)); break;
                default: h = 0; break;  // "[" and any stray first character point straight up
            }
        }
        pos = pos + scrMisc::getVectorFromAngle(h, radius);
        last->exitangle = h;

        std::string name = std::to_string(letterPos + 1) + "/Floor" + std::string(1, letter);
        scrFloor* f = makeFloor(pos, name);
        if (!f) break;
        last->nextfloor = f;
        // Set before the append, when the list size still equals this floor's index.
        // publishBeatReceivers recognises path floors by this match.
        f->seqID = int(listFloors.size());
        listFloors.emplace_back(f);
        f->direction = letter;
        // Entry points back at the previous floor, half a turn from the step just taken: moving up
        // at 0 gives pi.
        f->entryangle = scrMisc::mod(h + zt::kPi, k2Pi);
        // The mark goes on the floor being left, not on the one '!' creates.
        if (letter == '!') last->midSpin = true;

        // Modifiers up to the next floor letter belong to this floor. Speed factors multiply, so
        // ">>-" takes speed 1 to 2, 4 and then 3, while the last modifier with an icon decides the
        // icon.
        while (i < s.size() && !isFloorLetter(s[i])) {
            const char m = s[i++];
            float mult = 0;
            FloorIcon icon = FloorIcon::None;
            switch (m) {
                case '>': mult = 2.0f; icon = FloorIcon::Rabbit; break;
                case '*': mult = 4.0f; icon = FloorIcon::DoubleRabbit; break;
                case '_': mult = 1.0f / 0.75f; icon = FloorIcon::Rabbit; break;
                case '<': mult = 0.5f; icon = FloorIcon::Snail; break;
                case '%': mult = 0.25f; icon = FloorIcon::DoubleSnail; break;
                case '-': mult = 0.75f; icon = FloorIcon::Snail; break;
                case '/':
                    twirls += 1;
                    f->changeDir = true;
                    f->floorIcon = FloorIcon::Swirl;
                    // Continues the modifier loop, so a twirl skips the speed and isspecial lines
                    // below.
                    continue;
                default: continue;  // every other character is ignored
            }
            // '_' divides by the factor '-' multiplies by, so the two undo each other up to
            // rounding.
            running = (m == '_') ? running / 0.75f : running * mult;
            f->floorIcon = icon;
            f->isspecial = true;
        }
        // Stored after the modifiers are read, so a speed change or twirl already holds on the
        // floor that carries it.
        f->speed = running;
        f->isCCW = (twirls % 2) == 1;
        // True only for the floor that uses up the string, trailing modifiers included.
        if (i >= s.size() && ctx.gameworld) {
            f->levelnumber = -1;
            f->isportal = true;
        }
        last = f;
    }

    // Kept and new floors stand in the container in path order, as a new chain does.
    // In increasing order, each lands behind floors already in place.
    if (container->transform().childCount() == int(listFloors.size()))
        for (size_t k : made)
            if (scrFloor* f = listFloors[k].get()) f->transform().setSiblingIndex(int(k));

    // Leaves windowKnown_ false, so the next update() writes the state of each floor in full.
    if (is3D) return listFloors;

    // Tile art is loaded only when the component is first added, sized for the radius at that
    // time; later rebuilds reuse it.
    lm2 = getComponent<scrLevelMaker2>();
    if (!lm2) {
        lm2 = gameObject()->addComponent<scrLevelMaker2>();
        lm2->BigTiles = ctx.isbigtiles;
        lm2->LoadTileArt("standard", ctx.startRadius());
    }
    // No floor follows to set this angle, so the path is taken to run straight through. The sum is
    // not wrapped and may exceed a full turn.
    last->exitangle = last->entryangle + zt::kPi;

    const int n = int(listFloors.size());
    for (int k = 0; k < n; ++k) {
        scrFloor* f = listFloors[size_t(k)].get();
        f->styleNum = 0;
        f->lm2 = lm2;
        if (isgameworld) f->SetSpriteFromChar(true);
        if (SpriteRenderer* r = f->floorsprite.get()) r->setColor(lm2->tilecolor);
        // Earlier floors get higher orders so they lie over later ones. With 10 floors, floor 0
        // uses 220..223 and floor 9 uses 202..205; the bottom glow's fixed 100 stays below them
        // all.
        const int b = 2 * (n - k);
        if (SpriteRenderer* r = f->floorsprite.get()) r->setSortingOrder(b + 200);
        if (SpriteRenderer* r = f->outlineSprite.get()) r->setSortingOrder(b + 201);
        if (SpriteRenderer* r = f->iconsprite.get()) r->setSortingOrder(b + 202);
        if (SpriteRenderer* r = f->topglow.get()) r->setSortingOrder(b + 203);
        if (SpriteRenderer* r = f->bottomglow.get()) r->setSortingOrder(100);
        f->startPos = f->transform().position();
        f->startRot = f->tweenRot = f->transform().eulerAngles();
        f->offsetPos = {0, 0, 0};
    }
    // Play starts on floor 0 (a checkpoint start moves the window on its
    // first frame); floors beyond the window sleep from the start.
    SetPlayWindow(0);
    return listFloors;
}

// Dividing pixels per unit by the step enlarges the art: at 100 pixels per unit and a step of 1.5,
// a 100-pixel sprite spans 1.5 units. The step must not be zero.
void scrLevelMaker2::LoadTileArt(const std::string& style, float step) {
    auto load = [&](const std::string& name) -> Sprites {
        auto s = Resources::load<Sprite>(name);
        if (!s) return {};
        // The art is drawn for a step of one unit; bigger steps draw it bigger.
        auto sized = Sprite::create(s->texture(), s->rect(), s->pivot(), s->pixelsPerUnit() / step, s->border());
        sized->setName(s->name());
        return {sized};
    };
    auto tile = [&](const char* turn) { return load("tiles/" + style + "_" + turn); };
    auto glow = [&](const char* turn) { return load(std::string("tiles/glow_") + turn); };
    arr0 = tile("000");
    arr15 = tile("015");
    arr30 = tile("030");
    arr45 = tile("045");
    arr60 = tile("060");
    arr75 = tile("075");
    arr90 = tile("090");
    // A copy of the array that shares the same sprites. The bend and straight sets thus match 90
    // and 180 until other code replaces one of them.
    arrBend = arr90;
    arr105 = tile("105");
    arr108 = tile("108");
    arr120 = tile("120");
    arr128 = tile("128");
    arr135 = tile("135");
    arr150 = tile("150");
    arr165 = tile("165");
    arr180 = tile("180");
    arrStraight = arr180;
    arrMidspin = tile("midspin");
    glow0 = glow("000");
    glow15 = glow("015");
    glow30 = glow("030");
    glow45 = glow("045");
    glow60 = glow("060");
    glow75 = glow("075");
    glow90 = glow("090");
    glowBend = glow90;
    glow105 = glow("105");
    glow108 = glow("108");
    glow120 = glow("120");
    glow128 = glow("128");
    glow135 = glow("135");
    glow150 = glow("150");
    glow165 = glow("165");
    glow180 = glow("180");
    glowStraight = glow180;
}

// Matches whole degrees exactly, and an unlisted turn such as 100 gets the straight tiles. The
// result refers to a member array, so reloading the art changes what it shows.
const scrLevelMaker2::Sprites& scrLevelMaker2::TilesFor(int a, bool midspin) const {
    switch (a) {
        // Falls back to straight tiles when the art for a full reversal or midspin is missing, so
        // the caller is not handed an empty array while straight art exists.
        case 0: {
            const Sprites& c = midspin ? arrMidspin : arr0;
            return c.empty() ? arrStraight : c;
        }
        case 15: return arr15;
        case 30: return arr30;
        case 45: return arr45;
        case 60: return arr60;
        case 75: return arr75;
        case 90: return BigTiles ? arr90 : arrBend;
        case 105: return arr105;
        case 108: return arr108;
        case 120: return arr120;
        // A turn of 900/7 degrees, about 128.57, rounds to 129, while its art is named 128.
        case 129: return arr128;
        case 135: return arr135;
        case 150: return arr150;
        case 165: return arr165;
        case 180: return BigTiles ? arr180 : arrStraight;
        default: return arrStraight;
    }
}

// Follows the tile choice without the midspin and BigTiles variants; 180 has no case of its own
// and takes the straight glow through the default.
const scrLevelMaker2::Sprites& scrLevelMaker2::GlowsFor(int a) const {
    switch (a) {
        case 0: return glow0.empty() ? glowStraight : glow0;
        case 15: return glow15;
        case 30: return glow30;
        case 45: return glow45;
        case 60: return glow60;
        case 75: return glow75;
        case 90: return glow90;
        case 105: return glow105;
        case 108: return glow108;
        case 120: return glow120;
        case 129: return glow128;
        case 135: return glow135;
        case 150: return glow150;
        case 165: return glow165;
        default: return glowStraight;
    }
}

}  // namespace zt

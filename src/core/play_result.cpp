/*
 * Takes a snapshot of the scene's controller and formats it as one line of text. current() copies
 * state, grades and floors into a plain value, so line() can run later without touching the scene.
 */
#include "core/play_result.h"

#include <cstdio>

#include "core/scr_level_maker.h"

namespace zt {

PlayResult PlayResult::current() {
    PlayResult r;
    scrController* c = scrController::instance();
    if (!c) return r;
    r.hasController = true;
    r.state = c->GetState();
    if (scrMistakesManager* m = c->mistakesManager.get()) {
        // percentAcc is recomputed first, so the value read next matches the presses so far.
        m->CalculatePercentAcc();
        r.accuracy = m->percentAcc;
        for (int g = 0; g < 7; ++g) r.grades[size_t(g)] = m->GetHits(HitMargin(g));
    }
    r.floorReached = c->currentSeqID;
    if (scrLevelMaker* lm = scrLevelMaker::instance()) r.floorCount = lm->floorCount();
    return r;
}

std::string PlayResult::line() const {
    if (!hasController) return "result: no play in this scene";
    char head[160];
    // floorReached is an index, hence the + 1: standing on floor 44 of 45 prints "45/45".
    std::snprintf(head, sizeof head, "result: state %s, accuracy %.2f%%, floors %d/%d", enumName(state).c_str(),
                  double(accuracy) * 100.0, floorReached + 1, floorCount);
    std::string s = head;
    for (int g = 0; g < 7; ++g) s += ", " + enumName(HitMargin(g)) + " " + std::to_string(grades[size_t(g)]);
    return s;
}

}  // namespace zt

// Path edits, undo and redo keep the floors a step left alone: the chain they
// leave must be the one a rebuild of every floor makes. Each case edits a
// small level with turns, relative letters, modifiers and events, then undoes
// and redoes the edit; after each step every floor (fields, pose, renderers, children,
// effects), the container's order, the per-beat receivers and the
// decorations are held against a full rebuild of the same level.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <sstream>
#include <typeinfo>

#include "core/ffx_base.h"
#include "core/scr_conductor.h"
#include "core/scr_floor.h"
#include "core/scr_level_maker.h"
#include "editor/editor_overlays.h"
#include "editor_scene_fixture.h"
#include "foundation/kv_constants.h"
#include "levels/custom_level.h"
#include "platform/render/sprite_renderer.h"
#include "platform/text/text_mesh.h"

namespace zt::test {
namespace {

using namespace zt::platform;
using T = LevelEventType;

std::string bits(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%a", double(v));
    return b;
}
std::string bits(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%a", v);
    return b;
}
std::string bits(Vec3 v) { return bits(v.x) + "," + bits(v.y) + "," + bits(v.z); }
// Colours to six places: a flash that fades back ends within a rounding of where it began.
std::string bits(Color c) {
    char b[64];
    std::snprintf(b, sizeof b, "%.6f,%.6f,%.6f,%.6f", double(c.r), double(c.g), double(c.b), double(c.a));
    return b;
}
std::string bits(Quat q) { return bits(q.x) + "," + bits(q.y) + "," + bits(q.z) + "," + bits(q.w); }

// One object and everything under it, a line per object and renderer.
void dumpObject(std::ostream& o, GameObject* go, const std::string& indent, const EditorOverlays* ov) {
    Transform& t = go->transform();
    o << indent << go->name() << " active=" << go->activeSelf() << " tag=" << go->tag()
      << " lp=" << bits(t.localPosition()) << " lr=" << bits(t.localRotation()) << " ls=" << bits(t.localScale())
      << " wp=" << bits(t.position()) << "\n";
    for (const auto& c : go->components()) {
        const Component& kind = *c;
        o << indent << "  " << typeid(kind).name() << " on=" << c->enabled();
        if (auto* r = dynamic_cast<SpriteRenderer*>(c.get())) {
            o << " sprite=" << (r->sprite() ? r->sprite()->name() : "-") << " order=" << r->sortingOrder()
              << " flip=" << r->flipX();
            // A pulsing tile shows its animation; what it goes back to is the colour kept for it.
            if (r->hasColorBlend()) {
                const scrFloor* f = go->getComponent<scrFloor>();
                auto it = ov && f ? ov->tileColors.find(f) : decltype(ov->tileColors)::const_iterator{};
                o << " pulsing back to " << (ov && f && it != ov->tileColors.end() ? bits(it->second.second) : "?");
            } else {
                o << " color=" << bits(r->color());
            }
        }
        if (auto* m = dynamic_cast<TextMesh*>(c.get())) o << " text=" << m->text();
        if (auto* fx = dynamic_cast<ffxPlusBase*>(c.get()))
            o << " start=" << bits(fx->startTime) << " dur=" << bits(fx->duration)
              << " floor=" << (fx->floor ? fx->floor->seqID : -1);
        o << "\n";
    }
    for (Transform* ch : t.children()) dumpObject(o, ch->gameObject(), indent + "    ", ov);
}

std::vector<std::string> lines(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

struct EditorRebuild : EditorSceneTest {
    void SetUp() override {
        EditorSceneTest::SetUp();
        LevelData& L = ed->levelData();
        // Turns, relative letters (5, 6, midspin !), a twirl and speed modifiers.
        L.pathData = "RRUU5RRE!RR6LL/DDR>RRUR<RRQCR";
        L.levelEvents.clear();
        ed->RemakePath();
        add(5, T::MoveCamera);
        add(7, T::Twirl);
        add(9, T::Checkpoint);
        add(10, T::SetSpeed)->Set("bpmMultiplier", 2.0f);
        add(12, T::ColorTrack)->Set("trackColor", std::string("ff8040"));
        add(14, T::PositionTrack)->Set("positionOffset", Vec2{0.5f, 0.25f});
        add(16, T::Flash);
        add(18, T::AddDecoration)->Set("position", Vec2{1, 2});
        ed->RemakePath();
        if (CustomLevel* c = ed->customLevel()) c->UpdateDecorationSprites();
        frames(2);
        ed->DeselectFloors();
        ed->undoStates.clear();
        ed->redoStates.clear();
    }
    LevelEventPtr add(int floor, T type) {
        auto e = std::make_shared<LevelEvent>(floor, type);
        ed->levelData().levelEvents.push_back(e);
        return e;
    }

    std::string dump() {
        std::ostringstream o;
        const FloorList& fl = ed->floors();
        for (const auto& h : fl) {
            scrFloor* f = h.get();
            if (!f) {
                o << "missing floor\n";
                continue;
            }
            o << "floor " << f->seqID << " dir=" << f->direction << " in=" << bits(f->entryangle)
              << " out=" << bits(f->exitangle) << " len=" << bits(f->angleLength) << " t=" << bits(f->entryTime)
              << " speed=" << bits(f->speed) << " ccw=" << f->isCCW << " twirl=" << f->changeDir
              << " midspin=" << f->midSpin << " portal=" << f->isportal << " lvl=" << f->levelnumber
              << " lit=" << f->hasLit << " special=" << f->isspecial << " icon=" << int(f->floorIcon)
              << " evicon=" << f->eventIcon << " style=" << f->styleNum << " next="
              << (f->nextfloor ? f->nextfloor->seqID : -1) << " start=" << bits(f->startPos)
              << " off=" << bits(f->offsetPos) << " rot0=" << bits(f->startRot) << " glow=" << bits(f->glowalpha)
              << " sc=" << int(f->specialColorType) << bits(f->specialColor1) << bits(f->specialColor2)
              << " effects=" << f->plusEffects.size() << " asleep=" << f->sleeping() << " started="
              << (f->sprStartingSprite ? f->sprStartingSprite->name() : "-") << "\n";
            dumpObject(o, f->gameObject(), "  ", ed->overlays.get());
        }
        // The container's order, the per-beat receivers and the decorations.
        if (!fl.empty() && fl[0])
            if (Transform* box = fl[0]->transform().parent()) {
                o << "container:";
                for (Transform* ch : box->children())
                    if (auto* f = ch->gameObject()->getComponent<scrFloor>()) o << " " << f->seqID;
                o << "\n";
            }
        if (scrConductor* c = scrConductor::instance()) {
            std::vector<std::string> beats;
            for (const auto& h : c->onBeats())
                if (QorBase* q = h.get()) {
                    auto* f = dynamic_cast<scrFloor*>(q);
                    beats.push_back(f ? "floor " + std::to_string(f->seqID) : q->gameObject()->name());
                }
            std::sort(beats.begin(), beats.end());
            o << "beats:";
            for (const auto& b : beats) o << " " << b;
            o << "\n";
        }
        for (const auto& e : ed->events()) o << "event " << e->typeName() << " on " << e->floor << "\n";
        if (CustomLevel* c = ed->customLevel())
            if (GameObject* d = c->decHolder.get()) dumpObject(o, d, "", nullptr);
        return o.str();
    }

    // The same level and selection with every floor made new.
    std::string fullRebuild() {
        const std::vector<int> sel = ed->SelectedFloorIndices();
        ++ed->changingState;
        ed->RemakePath();
        if (sel.size() > 1) ed->MultiSelectFloors(ed->FloorAt(sel.front()), ed->FloorAt(sel.back()), false);
        else if (sel.size() == 1) ed->SelectFloor(ed->FloorAt(sel.front()), true);
        else ed->DeselectFloors();
        --ed->changingState;
        frames(1);
        return dump();
    }

    // After an undo or redo (and a frame), the floors equal a full rebuild's.
    void expectSameAsFullRebuild(const std::string& step) {
        frames(1);
        const auto kept = lines(dump());
        const auto full = lines(fullRebuild());
        ASSERT_EQ(kept.size(), full.size()) << step;
        for (size_t i = 0; i < kept.size(); ++i)
            ASSERT_EQ(kept[i], full[i]) << step << ", line " << i << " of the dump";
    }
};

struct Edit {
    const char* name;
    std::function<void(scnEditor&)> apply;
    // False for edits that take no snapshot of their own: their reselection
    // records the state after them, which the first undo comes back to.
    bool undoneAtOnce = true;
};

// An edit as the inspector makes one: a snapshot, the change, the rebuild.
std::function<void(scnEditor&)> changed(std::function<void(LevelData&)> f) {
    return [f](scnEditor& e) {
        e.SaveState();
        f(e.levelData());
        e.RemakePath();
    };
}

TEST_F(EditorRebuild, EditsUndoAndRedoLeaveTheFloorsAFullRebuildMakes) {
    const std::vector<Edit> edits = {
        {"one floor's angle", changed([](LevelData& L) { L.pathData[5] = 'U'; })},
        {"a floor inserted",
         [](scnEditor& e) {
             e.SelectFloor(e.FloorAt(8), false);
             e.CreateFloor('E');
         }},
        {"a floor deleted", [](scnEditor& e) { e.DeleteFloor(12, true); }},
        {"a floor inserted before a relative letter",
         [](scnEditor& e) {
             e.SelectFloor(e.FloorAt(4), false);
             e.CreateFloor('D');
         }},
        {"a midspin removed", changed([](LevelData& L) { L.pathData.erase(8, 1); })},
        {"a twirl modifier added", changed([](LevelData& L) { L.pathData.insert(3, "/"); })},
        {"the first floor turned", changed([](LevelData& L) { L.pathData[0] = 'U'; })},
        {"the last floor deleted", changed([](LevelData& L) { L.pathData.pop_back(); })},
        {"floors added at the end", changed([](LevelData& L) { L.pathData += "RRU"; })},
        {"a floor inserted after floor 0",
         [](scnEditor& e) {
             e.SelectFloor(e.FloorAt(0), false);
             e.CreateFloor('D');
         }},
        {"an event's value", changed([](LevelData& L) {
             for (auto& ev : L.levelEvents)
                 if (ev->eventType == T::SetSpeed) ev->Set("bpmMultiplier", 0.5f);
         })},
        {"an event added",
         [](scnEditor& e) {
             e.SelectFloor(e.FloorAt(3), false);
             e.AddEventAtSelected(T::Twirl);
         }},
        {"an event removed",
         [](scnEditor& e) {
             e.SelectFloor(e.FloorAt(12), false);
             e.RemoveEventAtSelected(T::ColorTrack);
         }},
        {"the level's track colour", changed([](LevelData& L) {
             L.trackSettings.Set("trackColor", std::string("40a0ff"));
         })},
        {"a floor's offset", changed([](LevelData& L) {
             for (auto& ev : L.levelEvents)
                 if (ev->eventType == T::PositionTrack) ev->Set("positionOffset", Vec2{-1, 0.5f});
         })},
        {"a range deleted",
         [](scnEditor& e) {
             e.MultiSelectFloors(e.FloorAt(6), e.FloorAt(11), true);
             e.DeleteMultiSelection(false);
         }},
        {"a range turned",
         [](scnEditor& e) {
             e.MultiSelectFloors(e.FloorAt(3), e.FloorAt(6), true);
             e.RotateSelection(true);
         },
         false},
        {"floors pasted",
         [](scnEditor& e) {
             e.MultiSelectFloors(e.FloorAt(2), e.FloorAt(4), true);
             e.MultiCopyFloors(false);
             e.SelectFloor(e.FloorAt(9), false);
             e.PasteFloors();
         },
         false},
    };
    for (bool numbers : {false, true}) {
        ed->showFloorNums = numbers;
        ed->RemakePath();
        for (const Edit& edit : edits) {
            const std::string name = std::string(edit.name) + (numbers ? " (floor numbers shown)" : "");
            const std::string before = ed->levelData().pathData;
            edit.apply(*ed);
            // A path edit rebuilds too (an event edit only applies the events again).
            frames(30);  // past the flash of pasted floors
            if (ed->levelData().pathData != before) expectSameAsFullRebuild(name);
            ASSERT_FALSE(ed->undoStates.empty()) << name;
            std::set<const scrFloor*> objects;
            for (const auto& h : ed->floors()) objects.insert(h.get());
            ed->Undo();
            const size_t stayed = size_t(std::count_if(ed->floors().begin(), ed->floors().end(),
                                                        [&](const auto& h) { return objects.count(h.get()); }));
            EXPECT_GT(stayed, ed->floors().size() / 2) << name << ": most floors stay";
            if (edit.undoneAtOnce) {
                EXPECT_EQ(ed->levelData().pathData, before) << name;
            }
            expectSameAsFullRebuild(name + ", undone");
            ed->Redo();
            expectSameAsFullRebuild(name + ", redone");
            ed->Undo();
            expectSameAsFullRebuild(name + ", undone again");
            ed->DeselectFloors();
        }
    }
}

TEST(EditorRebuildFloors, TheFloorsAStepLeftAloneStay) {
    struct Case {
        const char* before;
        const char* now;
        std::vector<int> kept;  // by floor of `now`: the floor of `before` that stays, or -1
    };
    const std::vector<Case> cases = {
        {"RRRR", "RRRR", {-1, 1, 2, 3, -1}},
        {"RRRR", "RRURR", {-1, 1, 2, -1, 3, -1}},       // inserted: the floors after move up
        {"RRURR", "RRRR", {-1, 1, 2, 4, -1}},           // deleted
        {"RRRR", "RURR", {-1, 1, -1, 3, -1}},           // one letter changed
        {"RR>RR", "RRRR", {-1, 1, -1, 3, -1}},          // a modifier belongs to its floor
        {"RRRR", "RRRRU", {-1, 1, 2, 3, -1, -1}},       // the last floor is always new
        {"", "R", {-1, -1}},
        {"RRRR", "", {-1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scnEditor::FloorsKeptBetween(c.before, c.now), c.kept) << c.before << " -> " << c.now;
}

// A colour event removed from a floor that pulses as selected: once the floor
// is deselected its tile shows the track's colour, not the removed one.
TEST_F(EditorRebuild, ATileRecolouredWhileSelectedKeepsItsNewColourAfterTheSelection) {
    auto tileColour = [&](int k) { return ed->FloorAt(k)->floorsprite->color(); };
    const Color plain = tileColour(3), recoloured = tileColour(12);
    ASSERT_FALSE(plain == recoloured) << "the fixture's colour event shows";
    ed->SelectFloor(ed->FloorAt(12), false);
    ed->RemoveEventAtSelected(T::ColorTrack);
    frames(2);
    ed->DeselectFloors();
    expectColor(tileColour(12), plain);
    // And the other way: a colour given while selected stays after it.
    ed->MultiSelectFloors(ed->FloorAt(2), ed->FloorAt(4), true);
    ed->SelectFloor(ed->FloorAt(3), false);
    ed->AddEventAtSelected(T::ColorTrack);
    for (const auto& e : ed->levelData().levelEvents)
        if (e->floor == 3 && e->eventType == T::ColorTrack) e->Set("trackColor", std::string("ff8040"));
    ed->ApplyEventsToFloors();
    frames(2);
    ed->DeselectFloors();
    expectColor(tileColour(3), recoloured);
}

// A play-test plays the floors as edited, kept and laid out anew. Coming back
// to editing switches their glows off; the next test must light the floors
// it passes as the first one did.
TEST_F(EditorRebuild, ASecondPlayTestLightsTheFloorsItPassesAsTheFirstDoes) {
    KvC::setAuto(true);
    auto playAndLook = [&] {
        ed->SelectFloor(ed->FloorAt(0), false);
        ed->Play();
        frames(240);
        std::vector<int> glowing;
        for (const auto& h : ed->floors())
            if (scrFloor* f = h.get())
                if (SpriteRenderer* g = f->topglow.get(); g && g->enabled() && g->gameObject()->activeInHierarchy())
                    glowing.push_back(f->seqID);
        ed->SwitchToEditMode(false);
        frames(2);
        return glowing;
    };
    const std::vector<int> first = playAndLook();
    EXPECT_GT(first.size(), 3u) << "the first test passes floors";
    EXPECT_EQ(playAndLook(), first);
    KvC::setAuto(false);
}

}  // namespace
}  // namespace zt::test

// What the builders of the built-in levels' pieces share (level_pieces*.cpp):
// places beside the path and in the view, sprites, and effects put on a floor.
#pragma once
#include <vector>

#include "core/scr_conductor.h"
#include "core/scr_floor.h"
#include "platform/core/math.h"
#include "scenes/builtin_levels.h"

namespace zt::platform {
class GameObject;
}

namespace zt::scenes::pieces {

// Pieces kept in the view (the rat, the saucer) draw over the floors, under
// the planets and their labels.
constexpr int kOverFloors = 900000;

// The side to the left of the path at a floor.
platform::Vec3 leftOf(const scrFloor& f);

// Places for background shapes along the whole path: beside every few floors,
// on alternate sides, a few units out, and never on a floor.
struct Spot {
    int floor = 0;
    platform::Vec3 at;
};
std::vector<Spot> spotsAlongPath(const SetPiecePlace& at, int every);

// A sprite object beside the piece's floor, off the path to its left.
platform::GameObject* besideFloor(const SetPiecePlace& at, const char* name, const char* sprite,
                                  platform::Color c, float away, platform::Vec3 scale);
// An object under the camera, so it keeps its place in the view.
platform::GameObject* inView(const SetPiecePlace& at, const char* name, platform::Vec3 local);
float viewHeight(const SetPiecePlace& at);
void addSprite(platform::GameObject* g, const char* sprite, platform::Color c, int order);

// A landing piece on the floor.
template <typename T>
T* onFloor(const SetPiecePlace& at) {
    return at.floor->gameObject()->addComponent<T>();
}

// A timed piece starts at its floor's time: the floors' times are known by
// now, and the timeline gathers the floor's plusEffects after the builders.
template <typename T>
T* timedOnFloor(const SetPiecePlace& at) {
    T* fx = onFloor<T>(at);
    fx->floor = at.floor;  // before it wakes, for the start time
    scrConductor* c = scrConductor::instance();
    fx->SetStartTime(c ? c->bpm : 100.0f, 0);
    at.floor->plusEffects.emplace_back(fx);
    return fx;
}

void registerFloorSetPieces();  // level_pieces_floors.cpp
void registerLandingEffects();  // level_pieces_floors.cpp
void registerOptionsPieces();   // level_pieces_options.cpp
void registerMomentPieces();    // level_pieces_moments.cpp
void registerDressingPieces();  // level_pieces_dressing.cpp

}  // namespace zt::scenes::pieces

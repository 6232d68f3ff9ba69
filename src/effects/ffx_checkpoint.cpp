/*
 * Registers a checkpoint on its floor and records its number globally on landing, with a faint
 * flash, and also holds the floor effects for ambient speed and speed icons. In speed trial mode a
 * checkpoint shows no icon and landing on it does nothing.
 */
#include "effects/ffx_checkpoint.h"

#include "core/floor_sprites.h"
#include "core/scr_flash.h"
#include "foundation/gcs.h"

namespace zt {

using namespace platform;

void ffxCheckpoint::BindReferences() {
    ffxBase::BindReferences();
    if (scrFloor* f = floor.get()) {
        f->floorIcon = GCS::speedTrialMode ? FloorIcon::None : FloorIcon::Checkpoint;
        f->checkpointEffect = this;
    }
}

int ffxCheckpoint::checkpointNumber() const {
    const scrFloor* f = floor.get();
    // Floor 40 with an offset of -1 records 39; without a floor the offset alone is returned.
    return (f ? f->seqID : 0) + checkpointTileOffset;
}

void ffxCheckpoint::doEffect() {
    if (GCS::speedTrialMode) return;
    scrFlash::Flash(Color{1, 1, 1, 0.3f}, -1);
    GCS::setCheckpointNum(checkpointNumber());
    if (scrFloor* f = floor.get()) f->UpdateIconSprite();
}

void ffxSpeed::doEffect() { set_d_speed(speed); }

void ffxSetSpeedPlus::BindReferences() {
    ffxPlusBase::BindReferences();
    if (scrFloor* f = floor.get()) f->UpdateIconSprite();
    // The library has one frame of each animated icon: both frames share it.
    const FloorSprites& spr = FloorSprites::get();
    animatedRabbitFrame0 = animatedRabbitFrame1 = spr.sprIconRabbitNew0;
    animatedSnailFrame0 = animatedSnailFrame1 = spr.sprIconSnailNew0;
}

}  // namespace zt

// The interface objects of the custom level select: the scene itself and the
// pieces its controller makes as the column is rebuilt.
#pragma once
#include <string>
#include <vector>

#include "menus/cls_texts.h"
#include "menus/cls_worlds.h"
#include "platform/core/object.h"

namespace zt {

class scnCLS;
class CustomLevelTile;
class clsGem;

namespace ClsBuild {

// A level's tile at column position `index` (0 on top), under the column.
CustomLevelTile* levelTile(scnCLS& cls, const ClsEntry& entry, int index);
// The chain that ends a short column, at column height y.
platform::Handle<platform::GameObject> chainEnd(scnCLS& cls, int y);
// A gem of a long column at height y; `down` for the top one.
clsGem* gem(scnCLS& cls, int y, bool down);
// Replaces the portal's media buttons.
void mediaButtons(scnCLS& cls, const std::vector<ClsTexts::MediaLink>& links);
// The portal's three lanterns: complete, perfect, speed trial.
void lanterns(scnCLS& cls, bool complete, bool perfect, bool speedTrial);

}  // namespace ClsBuild

}  // namespace zt

#include "economy/upgrade_commander.h"

#include <vector>

#include "combat/command_units.h"
#include "combat/pathfind_movement_playerunit.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "economy/player_upgrade_manager.h"
#include "engine/content/fields.h"
#include "engine/core/transform.h"

namespace vostamar {

eng::Ref<UpgradeCommander> UpgradeCommander::instance;

void UpgradeCommander::Describe(eng::Fields<UpgradeCommander>& f) { (void)f; }

void UpgradeCommander::OnEnable() {
  tagManager = TagManager::instance;
  instance = this;
  if (applied_) return;
  PlayerUpgradeManager* hub = PlayerUpgradeManager::instance.get();
  if (!hub) return;
  applied_ = true;
  // The commanding under way ends: its units are placed where they are.
  if (CommandUnits* command = CommandUnits::instance.get()) {
    command->PlaceCommandedUnitsAndCalculateTargetPositions(false);
    command->commanding = false;
  }
  // Units holding now are released and hold again once the flag is set, so their hold takes the
  // commander's bonus (a release undoes exactly what a hold applied).
  std::vector<eng::Ref<PathfindMovementPlayerunit>> holding;
  if (const TagManager* tags = tagManager.get()) {
    std::vector<TaggedObject*> units;
    tags->FindAllTaggedObjectsWithTag(units, TagManager::ETag::PlayerUnit);
    for (TaggedObject* t : units)
      if (PathfindMovementPlayerunit* mover = t->PlayerUnitMovement(); mover && mover->HoldPosition()) {
        mover->HoldPosition(false);
        holding.emplace_back(mover);
      }
  }
  hub->commander = true;
  for (const auto& ref : holding)
    if (PathfindMovementPlayerunit* mover = ref.get()) mover->HoldPosition(true);
  playerTransform = &hub->transform();
}

}  // namespace vostamar

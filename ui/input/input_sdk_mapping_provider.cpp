/*
 * Builds one constant description of the default keys, actions gathered into groups, and hands it
 * out as a single map object. Build fills in the actions by value, and tables() then links the
 * groups, the context and the map to them by pointer. The bootstrap component reads that map once,
 * in Awake, to log how many groups it holds.
 */
#include "ui/input/input_sdk_mapping_provider.h"

#include "engine/content/fields.h"
#include "engine/core/log.h"

namespace vostamar {

namespace {

// Fills the actions only. The groups need the addresses of the actions, and t may still be moved
// on return, so they are linked later, in tables().
InputSDKMappingProvider::Tables Build() {
  using P = InputSDKMappingProvider;
  P::Tables t;
  // Platform key codes: 19-22 the d-pad, 29 A, 32 D, 47 S, 51 W, 62 Space, 59 left Shift,
  // 46 R, 8-11 the digits 1-4, 34 F, 54 Z, 57 left Alt.
  t.moveUpInputAction = {"Move Up", P::MOVE_UP, {19, 51}};
  t.moveDownInputAction = {"Move Down", P::MOVE_DOWN, {20, 47}};
  t.moveLeftInputAction = {"Move Left", P::MOVE_LEFT, {21, 29}};
  t.moveRightInputAction = {"Move Right", P::MOVE_RIGHT, {22, 32}};
  t.interactInputAction = {"Interact / Weapon Ability", P::INTERACT, {62}};
  t.gallopInputAction = {"Gallop", P::GALLOP, {59}};
  t.commandUnitsInputAction = {"Command Units", P::COMMAND_UNITS, {46}};
  t.selectAllArmyInputAction = {"Select All Army", P::SELECT_ALL_ARMY, {8}};
  t.selectAllMeleeInputAction = {"Select All Melee", P::SELECT_ALL_MELEE, {9}};
  t.selectAllRangedInputAction = {"Select All Ranged", P::SELECT_ALL_RANGED, {10}};
  t.selectAllHeroesInputAction = {"Select All Heroes", P::SELECT_ALL_HEROES, {11}};
  t.commandOneUnitTypeInputAction = {"Command One Unit Type", P::COMMAND_ONE_UNIT_TYPE, {34}};
  t.zoomInputAction = {"Zoom", P::ZOOM, {54}};
  t.startNightInputAction = {"Start Night", P::START_NIGHT, {62}};
  t.showBuildOptionsInputAction = {"Show Build Options", P::SHOW_BUILD_OPTIONS, {57}};
  // Key 57 also belongs to Show Build Options; the two actions sit in different groups, Night and
  // Gameplay.
  t.lockAttackTargetInputAction = {"Lock Attack Target", P::LOCK_ATTACK_TARGET, {57}};
  return t;
}

}  // namespace

const InputSDKMappingProvider::Tables& InputSDKMappingProvider::tables() {
  // Built on the first call and never deleted, so the pointers between the tables stay valid for
  // the whole run.
  static const Tables* tables = [] {
    auto* t = new Tables(Build());
    t->movementInputGroup = {"Movement", MOVEMENT,
                             {&t->moveUpInputAction, &t->moveLeftInputAction,
                              &t->moveDownInputAction, &t->moveRightInputAction}};
    t->gameplayInputGroup = {
        "Gameplay",
        DAY,
        {&t->interactInputAction, &t->gallopInputAction, &t->commandUnitsInputAction,
         &t->selectAllArmyInputAction, &t->selectAllMeleeInputAction,
         &t->selectAllRangedInputAction, &t->selectAllHeroesInputAction,
         &t->commandOneUnitTypeInputAction, &t->zoomInputAction, &t->startNightInputAction,
         &t->showBuildOptionsInputAction}};
    t->nightInputGroup = {"Night", NIGHT, {&t->lockAttackTargetInputAction}};
    t->gameInputContext = {
        "Game", GAME, {&t->gameplayInputGroup, &t->nightInputGroup, &t->movementInputGroup}};
    t->gameInputMap.id = kInputMapId;
    // The map points at the groups directly and not through the context, so a new group has to be
    // added to both lists.
    t->gameInputMap.groups = {&t->movementInputGroup, &t->gameplayInputGroup,
                              &t->nightInputGroup};
    return t;
  }();
  return *tables;
}

void InputSDKBootstrap::Describe(eng::Fields<InputSDKBootstrap>&) {}

void InputSDKBootstrap::Awake() {
  // Asking for the map builds the tables if nothing has done so yet; with the three groups linked
  // above the message says 3.
  eng::Log::Info("Input map overlay: not available on this platform; " +
                     std::to_string(_inputMapProvider.OnProvideInputMap().groups.size()) +
                     " key groups are not registered.",
                 this);
}

}  // namespace vostamar

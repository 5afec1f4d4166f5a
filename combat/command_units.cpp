/*
 * Turns command input into a list of units that follow the hero, and later into a home position
 * for each of them. Step drives it once per frame: it reads the input edges, runs hotkeys and
 * control groups, and then either gathers units through OnUnitAdd or places them. Whatever joining
 * changes on a unit is recorded on the unit or in autoAttacksToEnable, so that leaving can reverse
 * it. The flag commanding decides what a press means, and playerUnitsCommandingBuffer carries the
 * placed group over to a hold order later in the same press.
 */
#include "combat/command_units.h"

#include <algorithm>
#include <cmath>

#include "combat/auto_attack.h"
#include "combat/command_indicators.h"
#include "combat/hp.h"
#include "combat/pathfind_movement_playerunit.h"
#include "core/day_night_cycle.h"
#include "core/local_gamestate.h"
#include "core/perk_system/perk_manager.h"
#include "core/scene_transition_manager.h"
#include "core/tagged_object.h"
#include "economy/player_upgrade_manager.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/input/player.h"
#include "engine/navigation/navigation_world.h"
#include "engine/render/particle_system.h"
#include "menus/hud/control_group_ui_helper.h"
#include "presentation/audio/audio_set.h"
#include "presentation/audio/vostamar_audio_manager.h"
#include "presentation/rendering/material_flasher_fx.h"
#include "progression/tutorial/after_tutorial_tip_manager.h"
#include "ui/settings/settings_manager.h"

namespace vostamar {

namespace {
// Paired by index with kGroupButtons: the loops use one g for both the button and its tag, so the
// two arrays must keep the same order and length.
constexpr ETag kGroups[] = {ETag::Group1, ETag::Group2, ETag::Group3};
constexpr const char* kGroupButtons[] = {"Select Group 1", "Select Group 2", "Select Group 3"};
enum Sound { kAdded, kPlace, kHold };

// Removes references whose object is gone and keeps the order of the rest. The order matters
// because the front of playerUnitsCommanding decides the unit type of a smart command.
template <class T>
void DropNull(std::vector<eng::Ref<T>>& v) {
  v.erase(std::remove_if(v.begin(), v.end(), [](const eng::Ref<T>& r) { return !r; }), v.end());
}
}  // namespace

eng::Ref<CommandUnits> CommandUnits::instance;

// attractRangeSQR is not registered here because Awake derives it from attractRange.
void CommandUnits::Describe(eng::Fields<CommandUnits>& f) {
  f.Field("rangeIndicator", &CommandUnits::rangeIndicator);
  f.Field("commandingIndicator", &CommandUnits::commandingIndicator);
  f.Field("dropWaypointFx", &CommandUnits::dropWaypointFx);
  f.Field("drowWaypointParticleCount", &CommandUnits::drowWaypointParticleCount);
  f.Field("attractRange", &CommandUnits::attractRange);
  f.Field("graphNameOfPlayerUnits", &CommandUnits::graphNameOfPlayerUnits);
  f.Field("graphNameOfFlyingUnits", &CommandUnits::graphNameOfFlyingUnits);
  f.Field("unitDistanceFromEachOther", &CommandUnits::unitDistanceFromEachOther);
  f.Field("unitDistanceMoveStep", &CommandUnits::unitDistanceMoveStep);
  f.Field("maxPositioningRepeats", &CommandUnits::maxPositioningRepeats);
  f.Field("holdToHoldPositionTime", &CommandUnits::holdToHoldPositionTime);
  f.Field("holdToSetUnitGroup", &CommandUnits::holdToSetUnitGroup);
  f.Field("commanderUnitMoveSpeedMulti", &CommandUnits::commanderUnitMoveSpeedMulti);
  f.Field("commanderHoldHealthMulti", &CommandUnits::commanderHoldHealthMulti);
  f.Field("commanderHoldDamageMulti", &CommandUnits::commanderHoldDamageMulti);
  f.Field("groupHoldDelay", &CommandUnits::groupHoldDelay);
}

void CommandUnits::Awake() {
  instance = eng::Ref<CommandUnits>(this);
  // Step compares squared distances with this value but tests flying units against attractRange
  // itself, so code that changes the radius later must update both.
  attractRangeSQR = attractRange * attractRange;
}

void CommandUnits::Start() {
  if (!hpPlayer) hpPlayer = eng::Ref<Hp>(GetComponent<Hp>());
  if (eng::NavigationWorld* world = eng::NavigationWorld::Of(*this)) {
    // An empty name leaves the constraint's mask as it was; the same goes for flying units below.
    if (!graphNameOfPlayerUnits.empty())
      nearestConstraint.graphMask = world->GraphMaskFromName(graphNameOfPlayerUnits);
    if (!graphNameOfFlyingUnits.empty())
      nearestConstraintAir.graphMask = world->GraphMaskFromName(graphNameOfFlyingUnits);
  }
  UnitProductionSelector::Clear();
  PerkManager* perks = PerkManager::instance();
  royalProtectionEquipped = perks && perks->RoyalProtectionEquipped();
  // The perk's damage factor is turned into a hit-point factor: taking 0.8 of the damage equals
  // having 1 / 0.8 = 1.25 times the hit points. Without the perk manager, or with a factor of 0 or
  // less, it stays 1, which also avoids a division by zero.
  royalProtectionHealthMulti =
      perks && perks->royalProtectionDamageTakenMultiplyer > 0
          ? 1 / perks->royalProtectionDamageTakenMultiplyer
          : 1;
}

// A hero without an Hp component counts as standing, so commands still work.
bool CommandUnits::HeroStanding() const {
  const Hp* h = hpPlayer.get();
  return !h || h->hp > 0;
}

bool CommandUnits::ShouldShowUnitTypes() const {
  if (rangeIndicator && rangeIndicator->Active()) return true;
  const eng::GameObject* shown = commandingIndicator.get();
  return shown && shown->activeSelf();
}

std::vector<PathfindMovementPlayerunit*> CommandUnits::PlayerUnitsCommanding() const {
  std::vector<PathfindMovementPlayerunit*> out;
  for (const auto& r : playerUnitsCommanding)
    if (PathfindMovementPlayerunit* m = r.get()) out.push_back(m);
  return out;
}

// Does nothing without an audio manager or its content. A value of which other than kAdded or
// kPlace selects the hold sound.
void CommandUnits::PlaySound(int which, float volume, float pitch, int priority) {
  VostamarAudioManager* audio = VostamarAudioManager::instance.get();
  if (!audio || !audio->audioContent) return;
  const AudioSet& set = *audio->audioContent;
  const AudioSet::ClipArray* clips = which == kAdded   ? &set.AddedUnitToCommanding()
                                     : which == kPlace ? &set.PlaceCommandingUnits()
                                                       : &set.HoldPosition();
  audio->PlaySoundAsOneShot(clips, volume, pitch, set.mixGroupFX, priority, false, glm::vec3(0));
}

// Snaps a point to the graph that suits the unit, ground or air. Without a navigation world the
// point comes back unchanged.
glm::vec3 CommandUnits::Nearest(const glm::vec3& p, bool flying) const {
  const eng::NavigationWorld* world = eng::NavigationWorld::Of(*this);
  if (!world) return p;
  return world->GetNearest(p, flying ? nearestConstraintAir : nearestConstraint).position;
}

// Callers run this before they dereference entries unchecked, as OnUnitAdd does with front(). It
// does not touch toBePlaced, which each placement refills.
void CommandUnits::Prune() {
  DropNull(playerUnitsCommanding);
  DropNull(playerUnitsCommandingBuffer);
  DropNull(autoAttacksToEnable);
}

// ---- Adding and removing -----------------------------------------------------------------------

void CommandUnits::OnUnitAdd(TaggedObject* unit, bool smartCommand) {
  // Joins one living, movable player unit to the followers. Step calls this every frame for each
  // unit in range, so the duplicate test below is essential: without it the health and speed
  // factors would be applied again each frame.
  if (!unit || !canCommandUnitsInThisMode) return;
  Hp* h = unit->Hp();
  if (!h || !h->Alive()) return;
  PathfindMovementPlayerunit* mover = unit->PlayerUnitMovement();
  if (!mover) return;
  for (const auto& r : playerUnitsCommanding)
    if (r.get() == mover) return;
  Prune();
  // The first unit to join fixes the type for a smart command, compared by game object name. With
  // an empty list any type may start the group.
  if (smartCommand && !playerUnitsCommanding.empty() &&
      playerUnitsCommanding.front()->gameObject().name() != mover->gameObject().name())
    return;

  // The pitch climbs with the number already following: 0.7 for the first unit, 0.725 for the
  // second, 0.8 for the fifth.
  PlaySound(kAdded, 0.55f, 0.7f + 0.025f * static_cast<float>(playerUnitsCommanding.size()), 50);
  playerUnitsCommanding.emplace_back(mover);
  mover->followingPlayer = true;
  mover->HoldPosition(false);
  if (auto* flasher = mover->GetComponentInChildren<MaterialFlasherFX>()) flasher->SetSelected(true);
  if (auto* display = mover->GetComponentInChildren<UnitTypeDisplay>()) display->SetSelected(true);
  unit->AddTag(ETag::AUTO_Commanded);

  // The factor is stored on the unit so that OnUnitRemove can undo precisely this amount.
  if (royalProtectionEquipped && royalProtectionHealthMulti != 1) {
    h->ScaleHp(royalProtectionHealthMulti);
    mover->appliedCommandHealthMulti = royalProtectionHealthMulti;
  }
  PlayerUpgradeManager* upgrades = PlayerUpgradeManager::instance.get();
  // With the commander upgrade units move faster and keep their attacks. Without it their attacks
  // are switched off and remembered, to be switched on again at placement.
  if (upgrades && upgrades->commander) {
    mover->movementSpeed *= commanderUnitMoveSpeedMulti;
    mover->appliedCommandSpeedMulti = commanderUnitMoveSpeedMulti;
  } else {
    for (AutoAttack* a : mover->GetComponents<AutoAttack>()) {
      a->SetEnabled(false);
      autoAttacksToEnable.emplace_back(a);
    }
  }
}

// Reverses the unit's own changes only. The caller must erase it from playerUnitsCommanding and
// deal with its entries in autoAttacksToEnable.
void CommandUnits::OnUnitRemove(PathfindMovementPlayerunit* unit) {
  if (!unit || !canCommandUnitsInThisMode) return;
  unit->hasReachedHomePositionAlready = false;
  unit->followingPlayer = false;
  unit->HoldPosition(false);
  if (auto* flasher = unit->GetComponentInChildren<MaterialFlasherFX>()) flasher->SetSelected(false);
  if (auto* display = unit->GetComponentInChildren<UnitTypeDisplay>()) display->SetSelected(false);
  if (TaggedObject* t = unit->GetComponent<TaggedObject>()) t->RemoveTag(ETag::AUTO_Commanded);
  // Take off exactly what joining applied, whatever the perk or upgrade is now.
  if (unit->appliedCommandHealthMulti != 1) {
    // A unit that joined with 1.25 is scaled by 1 / 1.25 = 0.8 here. Resetting the stored factor
    // to 1 keeps a second removal from scaling again.
    if (Hp* h = unit->GetComponent<Hp>()) h->ScaleHp(1 / unit->appliedCommandHealthMulti);
    unit->appliedCommandHealthMulti = 1;
  }
  if (unit->appliedCommandSpeedMulti != 1) {
    unit->movementSpeed /= unit->appliedCommandSpeedMulti;
    unit->appliedCommandSpeedMulti = 1;
  }
}

// ---- Placing and holding -----------------------------------------------------------------------

void CommandUnits::PlaceCommandedUnitsAndCalculateTargetPositions(bool smartCommand) {
  // Releases the followers, or with smartCommand just those named like the first, and gives each a
  // home near the hero. It leaves commanding set: Step clears it when the button is released, so
  // the rest of the same press can still time the hold order.
  Prune();
  if (!commanding || playerUnitsCommanding.empty()) return;
  // Ends a toggled command, so that without a held button the next frame counts as the release.
  commandUnitsToggledOn = false;
  PlaySound(kPlace, 0.35f, 0.9f + 0.2f * eng::Random::value(), 10);
  if (eng::ParticleSystem* fx = dropWaypointFx.get()) fx->Emit(drowWaypointParticleCount);

  // Taken before the erasing below, which can remove the very unit the name comes from. The
  // attacks are matched against it afterwards.
  const std::string firstName = playerUnitsCommanding.front()->gameObject().name();
  toBePlaced.clear();
  for (const auto& r : playerUnitsCommanding)
    if (!smartCommand || r->gameObject().name() == firstName) toBePlaced.push_back(r);
  // Walks toBePlaced rather than playerUnitsCommanding, because the body erases from the latter.
  for (const auto& r : toBePlaced) {
    OnUnitRemove(r.get());
    playerUnitsCommanding.erase(
        std::remove_if(playerUnitsCommanding.begin(), playerUnitsCommanding.end(),
                       [&](const eng::Ref<PathfindMovementPlayerunit>& c) { return c.get() == r.get(); }),
        playerUnitsCommanding.end());
  }
  // Runs backwards so that erasing entry i does not shift the entries still to be visited. Attacks
  // of dead units, and in a smart placement those of other types, stay in the list.
  for (int i = static_cast<int>(autoAttacksToEnable.size()) - 1; i >= 0; --i) {
    AutoAttack* a = autoAttacksToEnable[static_cast<size_t>(i)].get();
    if (!a) continue;
    if (smartCommand && a->gameObject().name() != firstName) continue;
    Hp* h = a->GetComponent<Hp>();
    if (!h || h->hp <= 0) continue;
    a->SetEnabled(true);
    autoAttacksToEnable.erase(autoAttacksToEnable.begin() + i);
  }

  const glm::vec3 hero = transform().position();
  const size_t n = toBePlaced.size();
  std::vector<glm::vec3> homes(n);
  // Starts the units on a small ring around the hero, evenly by angle: four units get 0, 90, 180
  // and 270 degrees. With a step of 0.5 the radius is 0.5, and random values from 0 to 1 shift a
  // point by at most 0.025 per axis. The spacing comes from the passes below.
  for (size_t i = 0; i < n; ++i) {
    const float degrees = 360.0f * static_cast<float>(i) / static_cast<float>(n);
    const glm::vec3 d = eng::AngleAxis(degrees, eng::kUp) * glm::vec3(1, 0, 0);
    const float r1 = eng::Random::value(), r2 = eng::Random::value();
    const glm::vec3 jitter = glm::vec3(r1 - 0.5f, 0, r2 - 0.5f) * unitDistanceMoveStep * 0.1f;
    homes[i] = Nearest(hero + d * unitDistanceMoveStep + jitter, toBePlaced[i]->Flying());
  }
  // Pushes pairs apart until a pass moves nothing. Two units start about 1 apart; one pass moves
  // each by 0.5, giving about 2. A distance of exactly 2 still counts as too close, so another
  // pass would give 3. In a crowd or a narrow place the passes can run out before the spacing is
  // reached.
  for (int pass = 0; pass < maxPositioningRepeats; ++pass) {
    bool moved = false;
    for (size_t i = 0; i < n; ++i) {
      for (size_t j = i + 1; j < n; ++j) {
        glm::vec3 u = homes[i] - homes[j];
        if (eng::Magnitude(u) > unitDistanceFromEachOther) continue;
        // Two points that nearly coincide have no usable direction, and normalising a zero vector
        // would divide by zero. Such a pair gets no push from each other.
        u = eng::Magnitude(u) < 1e-5f ? glm::vec3(0) : eng::Normalized(u);
        // Each push is snapped to the graph again, so a home cannot drift off it. Later pairs of
        // the same pass already see the new positions.
        homes[i] = Nearest(homes[i] + u * unitDistanceMoveStep, toBePlaced[i]->Flying());
        homes[j] = Nearest(homes[j] - u * unitDistanceMoveStep, toBePlaced[j]->Flying());
        moved = true;
      }
    }
    if (!moved) break;
  }
  const DayNightCycle* cycle = DayNightCycle::instance.get();
  // By day units jump straight to their homes; otherwise they only receive the home position.
  // Without a cycle it counts as day.
  const bool day = !cycle || cycle->CurrentTimestate() == DayNightCycle::Timestate::Day;
  for (size_t i = 0; i < n; ++i) {
    PathfindMovementPlayerunit* unit = toBePlaced[i].get();
    unit->SetHomePosition(homes[i]);
    if (day) {
      unit->transform().SetPosition(homes[i]);
      // The unit has just jumped, so a path from its old position no longer fits.
      unit->ClearCurrentPath();
    }
  }
  // Kept for MakeUnitsInBufferHoldPosition, since these units have already left
  // playerUnitsCommanding.
  playerUnitsCommandingBuffer = toBePlaced;
}

void CommandUnits::ForceCommandingEnd() {
  if (commanding) PlaceCommandedUnitsAndCalculateTargetPositions(false);
}

void CommandUnits::MakeUnitsInBufferHoldPosition() {
  // Units may have been destroyed since the placement, and the loop below dereferences each entry
  // unchecked.
  DropNull(playerUnitsCommandingBuffer);
  if (playerUnitsCommandingBuffer.empty()) return;
  PlaySound(kHold, 0.45f, 0.9f + 0.2f * eng::Random::value(), 10);
  for (const auto& r : playerUnitsCommandingBuffer) r->HoldPosition(true);
}

void CommandUnits::TryToSelectUnits(const std::vector<TaggedObject*>& units) {
  // Selecting works as a switch: while units follow, the call places them and ignores the given
  // units. It clears commanding itself, because a hotkey brings no release of the command button
  // for Step to react to.
  if (commanding) {
    PlaceCommandedUnitsAndCalculateTargetPositions(false);
    commanding = false;
    return;
  }
  for (TaggedObject* t : units) OnUnitAdd(t, false);
  Prune();
  commanding = !playerUnitsCommanding.empty();
}

void CommandUnits::SelectAll(std::initializer_list<ETag> must, std::initializer_list<ETag> mayNot,
                             const char* tipKey) {
  TagManager* tags = TagManager::instance.get();
  if (!tags) return;
  query_.clear();
  tags->FindAllTaggedObjectsWithTags(query_, must, mayNot);
  // A copy is walked, so another query into query_ during the selection could not change the list
  // under the loop.
  const std::vector<TaggedObject*> found = query_;
  TryToSelectUnits(found);
  AfterTutorialTipManager::AddPostTutorialTipAsComplete(tipKey);
}

// ---- Control groups ----------------------------------------------------------------------------

void CommandUnits::ControlGroupUpdate(bool commandUnitsButton, float dt) {
  // Releasing a group button recalls or places, holding it sets the group, and holding the clear
  // button empties all groups. Setting and clearing share timeSinceSet and switchedToSet, which is
  // why releases reset both.
  eng::Player& input = eng::Input::player();
  const LocalGamestate* state = LocalGamestate::instance.get();
  const bool frozen = state && state->PlayerFrozen();
  if (!frozen) {
    for (int g = 0; g < 3; ++g)
      if (input.GetButtonUp(kGroupButtons[g])) OnGroupButtonUp(kGroups[g]);
    if (input.GetButton("Clear All Control Groups") && HeroStanding() &&
        input.GetButtonTimePressed("Clear All Control Groups") > groupHoldDelay)
      OnAllClearGroupButtonHold(dt);
    if (input.GetButtonUp("Clear All Control Groups")) {
      ControlGroupUIHelper* hud = ControlGroupUIHelper::instance.get();
      // A hold let go too early has drained the displayed fill, so it is put back to full. After a
      // completed clear this is skipped.
      if (!switchedToSet && hud) hud->SetFillAmountForAllGroups(1);
      timeSinceSet = 0;
      switchedToSet = false;
    }
  }
  // Groups can be set only while units are being gathered or already follow.
  if ((commandUnitsButton && HeroStanding()) || commanding) {
    for (int g = 0; g < 3; ++g) {
      if (!input.GetButton(kGroupButtons[g])) continue;
      // The timer is kept at 0 until groupHoldDelay has passed, so a short tap never begins
      // setting. With the defaults a group is set after about 0.2 + 1 = 1.2 seconds.
      if (input.GetButtonTimePressed(kGroupButtons[g]) > groupHoldDelay) {
        OnGroupButtonHold(kGroups[g], dt);
      } else {
        timeSinceSet = 0;
        switchedToSet = false;
      }
    }
  }
}

void CommandUnits::OnGroupButtonUp(ETag group) {
  if (!HeroStanding()) return;
  TagManager* tags = TagManager::instance.get();
  if (tags) {
    query_.clear();
    const ETag must[] = {ETag::PlayerUnit, group};
    tags->FindAllTaggedObjectsWithTags(query_, must, {});
    const std::vector<TaggedObject*> found = query_;
    TryToSelectUnits(found);
  }
  timeSinceSet = 0;
  switchedToSet = false;
  if (ControlGroupUIHelper* hud = ControlGroupUIHelper::instance.get()) {
    // Also tidies up after an unfinished hold, which may have shown the flag of an empty group or
    // left its fill partway.
    if (hud->GroupHasUnits(group))
      hud->SetFillAmount(group, 1);
    else
      hud->HideFlag(group);
  }
}

void CommandUnits::OnGroupButtonHold(ETag group, float dt) {
  ControlGroupUIHelper* hud = ControlGroupUIHelper::instance.get();
  // The timer is 0 only in the first counted frame of a hold, so the flag is shown once.
  if (!switchedToSet && timeSinceSet == 0 && hud) hud->ShowFlag(group);
  timeSinceSet += dt;
  // A hold time of 0 or less yields a full bar instead of a division by zero. Half a second of a
  // one-second hold gives 0.5.
  const float fill = holdToSetUnitGroup > 0 ? timeSinceSet / holdToSetUnitGroup : 1;
  if (hud) {
    hud->SetFillAmount(group, fill);
    hud->PlayHoldingSFX(fill);
  }
  // switchedToSet limits this to once per hold, although the timer keeps running.
  if (timeSinceSet > holdToSetUnitGroup && !switchedToSet) {
    AddUnitsToGroup(group);
    if (hud) hud->OnGroupSet(group);
    switchedToSet = true;
  }
}

void CommandUnits::OnAllClearGroupButtonHold(float dt) {
  TagManager* tags = TagManager::instance.get();
  bool any = false;
  for (const ETag g : kGroups)
    for (TaggedObject* t : tags ? tags->PlayerUnits() : std::vector<TaggedObject*>{})
      if (t && t->Contains(g)) any = true;
  // With no unit in any group there is nothing to clear, so neither timer nor display moves. This
  // also stops the hold once the clearing has removed the last tag.
  if (!any) return;
  ControlGroupUIHelper* hud = ControlGroupUIHelper::instance.get();
  timeSinceSet += dt;
  // Runs opposite to setting a group, from full to empty: 0.25 seconds of a one-second hold leaves
  // 0.75.
  const float fill = 1 - (holdToSetUnitGroup > 0 ? timeSinceSet / holdToSetUnitGroup : 1);
  if (hud) {
    hud->SetFillAmountForAllGroups(fill);
    hud->PlayHoldingSFX(fill);
  }
  if (timeSinceSet > holdToSetUnitGroup && !switchedToSet) {
    RemoveAllUnitsfromAllGroups();
    if (hud) hud->RemovingPulseAllGroups();
    switchedToSet = true;
  }
}

void CommandUnits::AddUnitsToGroup(ETag group) {
  // The group is replaced, not extended: the followers get the tag and all other player units lose
  // it. With no followers the group ends up empty. Pruning comes first because the loop
  // dereferences each entry.
  Prune();
  TagManager* tags = TagManager::instance.get();
  std::vector<TaggedObject*> commandedObjects;
  for (const auto& r : playerUnitsCommanding)
    if (TaggedObject* t = r->GetComponent<TaggedObject>()) {
      t->AddUnitGroupTag(group);
      commandedObjects.push_back(t);
    }
  if (!tags) return;
  const std::vector<TaggedObject*> units = tags->PlayerUnits();
  for (TaggedObject* t : units)
    if (t && std::find(commandedObjects.begin(), commandedObjects.end(), t) == commandedObjects.end())
      t->RemoveUnitGroupTag(group);
}

void CommandUnits::RemoveAllUnitsfromAllGroups() {
  TagManager* tags = TagManager::instance.get();
  if (!tags) return;
  const std::vector<TaggedObject*> units = tags->PlayerUnits();
  for (TaggedObject* t : units)
    for (const ETag g : kGroups)
      if (t && t->Contains(g)) t->RemoveUnitGroupTag(g);
}

// ---- The frame ---------------------------------------------------------------------------------

void CommandUnits::Update() { Step(eng::Time::deltaTime()); }

// The order matters: edges are computed first, hotkeys and groups may change commanding, and the
// press is then interpreted by that flag. A frame time that is zero, negative or not a number is
// ignored.
void CommandUnits::Step(float dt) {
  // A frozen game commands nothing, and the held state of the last running frame stays.
  if (eng::Time::timeScale() == 0 || !(dt > 0)) return;
  Prune();
  const glm::vec3 hero = transform().position();
  float selectorDistance = 0;
  UnitProductionSelector* closest = UnitProductionSelector::FindClosestToPoint(hero, selectorDistance);

  eng::Player& input = eng::Input::player();
  if (input.GetButtonDown("Command Units Toggle")) commandUnitsToggledOn = !commandUnitsToggledOn;
  // Holding the plain button cancels a toggle, so letting go ends the command.
  if (input.GetButton("Command Units")) commandUnitsToggledOn = false;
  const bool smart = input.GetButton("Smart Command Units");
  const bool held = smart || input.GetButton("Command Units") || commandUnitsToggledOn;
  // Three inputs merge into one held state, so changing from the plain to the smart button without
  // a gap is no new press.
  const bool pressed = held && !commandUnitsButtonLast;
  const bool released = !held && commandUnitsButtonLast;
  commandUnitsButtonLast = held;
  const bool standing = HeroStanding();

  const LocalGamestate* state = LocalGamestate::instance.get();
  if (!(state && state->PlayerFrozen()) && standing) {
    if (input.GetButtonDown("Select All Army")) SelectAll({ETag::PlayerUnit}, {}, "allarmy");
    if (input.GetButtonDown("Select All Melee"))
      SelectAll({ETag::PlayerUnit, ETag::MeeleFighter}, {ETag::PlayerHeroUnit}, "allmelee");
    if (input.GetButtonDown("Select All Ranged"))
      SelectAll({ETag::PlayerUnit, ETag::RangedFighter}, {ETag::PlayerHeroUnit}, "allranged");
    if (input.GetButtonDown("Select All Heroes"))
      SelectAll({ETag::PlayerUnit, ETag::PlayerHeroUnit}, {}, "allhero");
  }

  SettingsManager* settings = SettingsManager::Instance();
  if (settings && settings->EnableControlGroups()) ControlGroupUpdate(held, dt);

  const SceneTransitionManager* scenes = SceneTransitionManager::instance.get();
  if (scenes && scenes->CurrentSceneState() == SceneTransitionManager::SceneState::LevelSelect) {
    // In level selection the rest of the frame is skipped, including the update of the followers'
    // home.
    if (eng::GameObject* shown = commandingIndicator.get()) shown->SetActive(false);
    return;
  }

  if (commanding) {
    // A new press places the followers, and so does the hero's fall, even without any input.
    if (pressed || !standing) {
      PlaceCommandedUnitsAndCalculateTargetPositions(smart);
      timeSincePlace = 0;
      switchedToHold = false;
    }
    if (held && standing) {
      timeSincePlace += dt;
      if (!switchedToHold && timeSincePlace > holdToHoldPositionTime) {
        switchedToHold = true;
        MakeUnitsInBufferHoldPosition();
      }
    }
    // commanding stays set until the release, which keeps the gathering branch closed for the rest
    // of this press. Otherwise the units just placed beside the hero would be picked up again in
    // the next frame.
    if (released || !standing) {
      commanding = false;
      timeSincePlace = 0;
    }
  } else {
    if (pressed && standing) {
      if (UnitCommandRadiusAnimation* r = rangeIndicator.get()) r->Activate();
      rangeIndicatorActive = true;
    }
    // Repeated every frame of the hold, so units join as the hero walks past them.
    if (held && standing) {
      if (TagManager* tags = TagManager::instance.get()) {
        const std::vector<TaggedObject*> units = tags->PlayerUnits();
        for (TaggedObject* t : units) {
          if (!t) continue;
          bool inRange = TagManager::MeasureSQRDistanceToTaggedObject(*t, hero).value <= attractRangeSQR;
          // Flying units get a second test that ignores height. One that is 10 above the hero with
          // offsets 3 and 4 is 5 away on the ground, inside a radius of 6, though about 11.2 away
          // in space.
          if (!inRange && t->Contains(ETag::Flying)) {
            const glm::vec3 p = t->transform().position();
            const float dx = p.x - hero.x, dz = p.z - hero.z;
            inRange = std::sqrt(dx * dx + dz * dz) <= attractRange;
          }
          if (inRange) OnUnitAdd(t, smart);
        }
      }
    }
    // Also takes up units left over from a smart placement, so the next press can place the next
    // type. If the hero falls while gathering, the following frame places the units.
    if ((!held || !standing) && !playerUnitsCommanding.empty()) commanding = true;
  }

  for (int i = static_cast<int>(playerUnitsCommanding.size()) - 1; i >= 0; --i) {
    PathfindMovementPlayerunit* unit = playerUnitsCommanding[static_cast<size_t>(i)].get();
    if (!unit) continue;
    // Following is nothing more than moving the unit's home to the hero every frame.
    unit->SetHomePosition(hero);
    if (!unit->isActiveAndEnabled()) {
      // The pointer was read before this, since index i names another entry or none after the
      // erase. Going backwards keeps the remaining indices valid.
      playerUnitsCommanding.erase(playerUnitsCommanding.begin() + i);
      OnUnitRemove(unit);
      // Its attacks come back with its revival, not with a later placement.
      autoAttacksToEnable.erase(
          std::remove_if(autoAttacksToEnable.begin(), autoAttacksToEnable.end(),
                         [&](const eng::Ref<AutoAttack>& a) {
                           return !a || &a->gameObject() == &unit->gameObject();
                         }),
          autoAttacksToEnable.end());
    }
  }

  if (eng::GameObject* shown = commandingIndicator.get()) {
    const bool show = !held && !playerUnitsCommanding.empty();
    if (shown->activeSelf() != show) shown->SetActive(show);
  }
  // The flag makes sure the radius is deactivated once per gathering and not in every idle frame.
  if (!held && rangeIndicatorActive) {
    if (UnitCommandRadiusAnimation* r = rangeIndicator.get()) r->Deactivate();
    rangeIndicatorActive = false;
  }

  // Called every frame, with null when units follow or the nearest selector is out of range, so
  // that it also learns when there is nothing to select.
  UnitProductionSelector::CustomUpdate(
      !commanding && selectorDistance <= kSelectorRange ? closest : nullptr, !commanding && held,
      smart, dt);
}

}  // namespace vostamar

/*
 * Sends every improvement through one shared path: OnEnable checks the mill with AuthoringProblem,
 * writes the two meshes into the slot's upgrades and then calls the subclass's Apply. The plough's
 * Apply indexes the second and third steps directly and counts on that check having refused mills
 * without them. The effects are left in the slot's upgrade data or on components of the mill and
 * its fields. The traps and the wind spirits also register with the day-night cycle, so at dusk
 * they pick up a change of mill level.
 */
#include "economy/mill_improvements.h"

#include "combat/hp.h"
#include "combat/projectiles/block_projectiles.h"
#include "combat/weapon.h"
#include "core/tagged_object.h"
#include "economy/build_slot.h"
#include "economy/scarecrow.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace vostamar {

// ---- The shared part ------------------------------------------------------------------------

void MillImprovement::Describe(eng::Fields<MillImprovement>& f) {
  f.Field("buildSlot", &MillImprovement::buildSlot);
  f.Field("lvl2Mesh", &MillImprovement::lvl2Mesh);
  f.Field("lvl3Mesh", &MillImprovement::lvl3Mesh);
}

std::string MillImprovement::AuthoringProblem() const {
  const BuildSlot* slot = buildSlot.get();
  if (!slot) return "has no mill slot";
  const auto& steps = slot->OwnUpgrades();
  if (steps.size() < 3)
    return "has a mill with " + std::to_string(steps.size()) + " steps (it needs at least 3)";
  // Indices 1 and 2 are the steps that receive the level-2 and level-3 meshes. The message counts
  // from zero as well, so "step 1" names the second step.
  for (size_t i = 1; i < 3; ++i)
    if (steps[i].upgradeBranches.empty())
      return "has a mill whose step " + std::to_string(i) + " has no branch";
  return {};
}

void MillImprovement::OnEnable() {
  if (applied_) return;
  // Set before the check, so a refused improvement logs its error once and is not tried again when
  // re-enabled.
  applied_ = true;
  if (std::string problem = AuthoringProblem(); !problem.empty()) {
    eng::Log::Error(std::string(typeName()) + " '" + gameObject().name() + "' " + problem +
                        "; it does nothing.",
                    this);
    return;
  }
  BuildSlot* slot = buildSlot.get();
  // Only the first branch of a step gets the mesh; any further branches keep their own.
  slot->upgrades[1].upgradeBranches[0].replacementMesh = lvl2Mesh;
  slot->upgrades[2].upgradeBranches[0].replacementMesh = lvl3Mesh;
  Apply();
}

// ---- The improved plough --------------------------------------------------------------------

void Mill_ImprovedPlow::Apply() {
  BuildSlot* slot = buildSlot.get();
  // Every branch of both steps is raised, so one that gave 2 gold now gives 3. This edits the
  // upgrade data and leaves the slot's current goldIncome alone.
  for (size_t i = 1; i < 3; ++i)
    for (BuildSlot::UpgradeBranch& b : slot->upgrades[i].upgradeBranches) b.goldIncomeChange += 1;
  // The change now lives in the slot, so this object has nothing left to do.
  eng::Destroy(&gameObject());
}

// ---- The explosive traps --------------------------------------------------------------------

void Mill_ImprovementExplosiveTrap::Describe(eng::Fields<Mill_ImprovementExplosiveTrap>& f) {
  f.Base<MillImprovement>();
  f.Field("weaponLvl1", &Mill_ImprovementExplosiveTrap::weaponLvl1);
  f.Field("weaponLvl2", &Mill_ImprovementExplosiveTrap::weaponLvl2);
  f.Field("weaponLvl3", &Mill_ImprovementExplosiveTrap::weaponLvl3);
  f.Field("hpOfBuilding", &Mill_ImprovementExplosiveTrap::hpOfBuilding);
}

void Mill_ImprovementExplosiveTrap::SetTraps() {
  BuildSlot* slot = buildSlot.get();
  if (!slot) return;
  std::shared_ptr<Weapon> trap;
  switch (slot->Level()) {
    case 1: trap = weaponLvl1; break;
    case 2: trap = weaponLvl2; break;
    case 3: trap = weaponLvl3; break;
    // Leaves before anything is written, so at other levels an earlier trap stays armed. At levels
    // 1 to 3 the weapon is written even when it is unset, which clears the earlier trap.
    default: return;
  }
  if (Hp* hp = hpOfBuilding.get()) hp->spwanAttackOnDeath = trap;
  for (const eng::Ref<BuildSlot>& field : slot->isActivatorOf)
    if (BuildSlot* s = field.get())
      if (Hp* hp = s->GetComponentInChildren<Hp>(true)) hp->spwanAttackOnDeath = trap;
}

void Mill_ImprovementExplosiveTrap::Start() {
  if (DayNightCycle* cycle = DayNightCycle::instance.get(); cycle && !registered_) {
    cycle->RegisterDaytimeSensitiveObject(this);
    registered_ = true;
  }
}

void Mill_ImprovementExplosiveTrap::OnDestroy() {
  // Only a registration made by Start is taken back. The cycle is looked up again because it may
  // already be gone when the level is torn down.
  if (registered_)
    if (DayNightCycle* cycle = DayNightCycle::instance.get())
      cycle->UnregisterDaytimeSensitiveObject(this);
}

void Mill_ImprovementExplosiveTrap::OnDusk() {
  // Applied() is also true for a refused improvement, so the authoring check has to be repeated
  // here.
  if (Applied() && AuthoringProblem().empty()) SetTraps();
}

// ---- The wind spirits -----------------------------------------------------------------------

void Mill_ImprovementWindSpirits::Describe(eng::Fields<Mill_ImprovementWindSpirits>& f) {
  f.Base<MillImprovement>();
  f.Field("blockIntervalLvl1", &Mill_ImprovementWindSpirits::blockIntervalLvl1);
  f.Field("blockIntervalLvl2", &Mill_ImprovementWindSpirits::blockIntervalLvl2);
  f.Field("blockIntervalLvl3", &Mill_ImprovementWindSpirits::blockIntervalLvl3);
  f.Field("blockInterval", &Mill_ImprovementWindSpirits::blockInterval);
  f.Field("range", &Mill_ImprovementWindSpirits::range);
  f.Field("fxBlockArrow", &Mill_ImprovementWindSpirits::fxBlockArrow);
  f.Field("mustHaveTags", &Mill_ImprovementWindSpirits::mustHaveTags);
  f.Field("mayNotHaveTags", &Mill_ImprovementWindSpirits::mayNotHaveTags);
  f.Field("giveSelfAndFieldsmillThisTag", &Mill_ImprovementWindSpirits::giveSelfAndFieldsmillThisTag);
}

bool Mill_ImprovementWindSpirits::RefuseBadIntervals() {
  bool sound = true;
  auto refuse = [&](float& value, const char* name, float instead) {
    // Written as "above 0 passes", so a NaN is replaced too.
    if (value > 0) return;
    sound = false;
    eng::Log::Error("Mill_ImprovementWindSpirits '" + gameObject().name() + "': " + name +
                        " is " + std::to_string(value) + " (not above 0); " +
                        std::to_string(instead) + " s is used.",
                    this);
    value = instead;
  };
  // Level 1 must be repaired first, since the other three fall back on it. With -1, 0 and 0.25 for
  // the three levels, level 1 becomes 1, level 2 takes that 1, and level 3 keeps 0.25.
  refuse(blockIntervalLvl1, "blockIntervalLvl1", 1.0f);
  refuse(blockIntervalLvl2, "blockIntervalLvl2", blockIntervalLvl1);
  refuse(blockIntervalLvl3, "blockIntervalLvl3", blockIntervalLvl1);
  refuse(blockInterval, "blockInterval", blockIntervalLvl1);
  return sound;
}

// Only reports: it neither logs nor repairs. It reads the present values, so it finds nothing once
// RefuseBadIntervals has replaced them. A bad level 2 of 0 is listed as "blockIntervalLvl2
// 0.000000".
std::string Mill_ImprovementWindSpirits::IntervalProblem() const {
  std::string bad;
  auto check = [&](float value, const char* name) {
    if (value > 0) return;
    bad += (bad.empty() ? "" : ", ") + std::string(name) + " " + std::to_string(value);
  };
  check(blockIntervalLvl1, "blockIntervalLvl1");
  check(blockIntervalLvl2, "blockIntervalLvl2");
  check(blockIntervalLvl3, "blockIntervalLvl3");
  check(blockInterval, "blockInterval");
  if (bad.empty()) return {};
  return "wind spirits '" + gameObject().name() + "' have block intervals not above 0 (" + bad +
         "; the level-1 interval is used)";
}

void Mill_ImprovementWindSpirits::Awake() { RefuseBadIntervals(); }

void Mill_ImprovementWindSpirits::SetIntervalByLevel() {
  const BuildSlot* slot = buildSlot.get();
  if (!slot) return;
  // The cooldown already running is not touched, so a new interval first counts when the next
  // block adds it.
  switch (slot->Level()) {
    case 1: blockInterval = blockIntervalLvl1; break;
    case 2: blockInterval = blockIntervalLvl2; break;
    case 3: blockInterval = blockIntervalLvl3; break;
    default: break;
  }
}

void Mill_ImprovementWindSpirits::Apply() {
  if (giveSelfAndFieldsmillThisTag != ETag::NONE) {
    // The mill is found by searching up the hierarchy and not through buildSlot, so this object
    // must sit within the mill's for the tags to be given.
    if (TaggedObject* mill = GetComponentInParent<TaggedObject>(true))
      mill->AddTag(giveSelfAndFieldsmillThisTag);
    if (const BuildSlot* slot = GetComponentInParent<BuildSlot>(true))
      for (const eng::Ref<BuildSlot>& field : slot->builtSlotsThatRelyOnThisBuilding)
        if (BuildSlot* s = field.get())
          if (TaggedObject* t = s->GetComponentInChildren<TaggedObject>(true))
            t->AddTag(giveSelfAndFieldsmillThisTag);
  }
  SetIntervalByLevel();
}

void Mill_ImprovementWindSpirits::Start() {
  tagManager = TagManager::instance;
  // The first wait is a random share of the interval, so mills that start together do not all
  // block on the same frame.
  cooldown = eng::Random::value() * blockInterval;
  if (DayNightCycle* cycle = DayNightCycle::instance.get(); cycle && !registered_) {
    cycle->RegisterDaytimeSensitiveObject(this);
    registered_ = true;
  }
}

void Mill_ImprovementWindSpirits::OnDestroy() {
  if (registered_)
    if (DayNightCycle* cycle = DayNightCycle::instance.get())
      cycle->UnregisterDaytimeSensitiveObject(this);
}

int Mill_ImprovementWindSpirits::Advance(float seconds) {
  cooldown -= seconds;
  // The loop below ends only because each pass adds a positive interval, so a bad one has to be
  // replaced before it starts.
  if (!(blockInterval > 0)) RefuseBadIntervals();  // set from outside after the load
  int blocks = 0;
  // A long frame catches up on the blocks it missed. With a cooldown of 0.25, an interval of 0.25
  // and 0.75 seconds passed, the cooldown goes to -0.5, then -0.25, 0 and 0.25, which makes three
  // blocks. Adding the interval instead of resetting the cooldown keeps the overshoot, so the rate
  // does not depend on the frame rate.
  while (cooldown <= 0) {
    BlockProjectiles::BlockNearest(transform().position(), mustHaveTags, mayNotHaveTags, range,
                                   fxBlockArrow);
    cooldown += blockInterval;
    ++blocks;
  }
  return blocks;
}

void Mill_ImprovementWindSpirits::Update() { Advance(eng::Time::deltaTime()); }

// ---- The scarecrows -------------------------------------------------------------------------

void Mill_Improvement_Scarecrows::Apply() {
  BuildSlot* slot = buildSlot.get();
  for (const eng::Ref<BuildSlot>& field : slot->builtSlotsThatRelyOnThisBuilding) {
    BuildSlot* s = field.get();
    if (!s) continue;
    for (Scarecrow* crow : s->GetComponents<Scarecrow>()) {
      eng::GameObject* object = crow->scareCrow.get();
      if (!object) continue;
      object->SetActive(true);
      // A field without steps or branches still shows its scarecrow now, but has no branch to
      // record it in.
      if (!s->upgrades.empty() && !s->upgrades[0].upgradeBranches.empty())
        s->upgrades[0].upgradeBranches[0].objectsToActivate.emplace_back(object);
    }
  }
}

}  // namespace vostamar

#pragma once
// The mill's improvements, each switched on by a branch of the mill (its build step): when
// enabled, the mill's second and third steps take the improvement's level-2 and level-3 meshes,
// and then
// - the improved plough adds one income to every branch of those steps;
// - the explosive traps arm the mill and each field it shows with the trap of the mill's level
//   (1-3), now and at every dusk;
// - the wind spirits mark the mill and its fields with a tag and, at an interval set by the
//   mill's level, remove the nearest matching enemy object within range (pooled ones go back to
//   their pool);
// - the scarecrows show each field's scarecrow and keep it in that field's build branch.
// Each acts once in its component's lifetime. A mill with fewer than three steps is refused
// with an error naming the improvement; a block interval of 0 or below is refused (the level-1
// interval is used, and 1 s when that one is bad too). The mill's slot names both faults when
// the level loads.
#include <memory>
#include <string>
#include <vector>

#include "core/day_night_cycle.h"
#include "core/tag_manager.h"
#include "engine/content/fields_fwd.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class BuildSlot;
class Hp;
class Weapon;

class MillImprovement : public eng::Behaviour {
 public:
  eng::Ref<BuildSlot> buildSlot;  ///< The mill's slot (authored).
  std::string lvl2Mesh;           ///< Built-in mesh of the mill's level 2 (authored).
  std::string lvl3Mesh;           ///< Built-in mesh of the mill's level 3 (authored).

  static void Describe(eng::Fields<MillImprovement>& f);
  /// The authoring fault that refuses it, or empty.
  std::string AuthoringProblem() const;
  bool Applied() const { return applied_; }

  void OnEnable() override;

 protected:
  /// The improvement's own effect, once, after the meshes.
  virtual void Apply() {}

 private:
  bool applied_ = false;
};

class Mill_ImprovedPlow : public MillImprovement {
 public:
  const char* typeName() const override { return "Mill_ImprovedPlow"; }

 protected:
  void Apply() override;
};

class Mill_ImprovementExplosiveTrap : public MillImprovement,
                                      public DayNightCycle::IDaytimeSensitive {
 public:
  std::shared_ptr<Weapon> weaponLvl1;  ///< The trap at mill level 1 (authored).
  std::shared_ptr<Weapon> weaponLvl2;  ///< At level 2 (authored).
  std::shared_ptr<Weapon> weaponLvl3;  ///< At level 3 (authored).
  eng::Ref<Hp> hpOfBuilding;           ///< The mill's hit points (authored).

  static void Describe(eng::Fields<Mill_ImprovementExplosiveTrap>& f);
  /// Arms the mill and its fields with the trap of the mill's level (others change nothing).
  void SetTraps();

  void OnDuskEarly() override {}
  void OnDusk() override;
  void OnDawn_AfterSunrise() override {}
  void OnDawn_BeforeSunrise() override {}
  void Start() override;
  void OnDestroy() override;
  const char* typeName() const override { return "Mill_ImprovementExplosiveTrap"; }

 protected:
  void Apply() override { SetTraps(); }

 private:
  bool registered_ = false;
};

class Mill_ImprovementWindSpirits : public MillImprovement,
                                    public DayNightCycle::IDaytimeSensitive {
 public:
  float blockIntervalLvl1 = 1;     ///< Seconds between blocks at mill level 1 (1).
  float blockIntervalLvl2 = 0.5f;  ///< At level 2 (0.5).
  float blockIntervalLvl3 = 0.25f;  ///< At level 3 (0.25).
  float blockInterval = 1;         ///< Seconds between blocks now (1).
  float range = 30;                ///< Reach, units (30).
  eng::Template fxBlockArrow;      ///< Created where an object is blocked (none).
  float cooldown = 0;              ///< Seconds to the next block.
  eng::Ref<TagManager> tagManager;  ///< The registry (set when it starts).
  std::vector<ETag> mustHaveTags;   ///< Tags a blocked object carries (authored).
  std::vector<ETag> mayNotHaveTags;  ///< Tags it lacks (authored).
  ETag giveSelfAndFieldsmillThisTag = ETag::NONE;  ///< Added to the mill and its fields.

  static void Describe(eng::Fields<Mill_ImprovementWindSpirits>& f);
  /// Replaces intervals of 0 or below (logged); answers whether all were sound.
  bool RefuseBadIntervals();
  /// The intervals of 0 or below, named, or empty.
  std::string IntervalProblem() const;
  /// The interval of the mill's level (unchanged at other levels).
  void SetIntervalByLevel();
  /// Counts `seconds` off the cooldown and blocks while it is at 0 or below (an interval of 0
  /// or below is refused first); answers the blocks tried.
  int Advance(float seconds);

  void OnDuskEarly() override {}
  void OnDusk() override { SetIntervalByLevel(); }
  void OnDawn_AfterSunrise() override {}
  void OnDawn_BeforeSunrise() override {}
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  const char* typeName() const override { return "Mill_ImprovementWindSpirits"; }

 protected:
  void Apply() override;

 private:
  bool registered_ = false;
};

class Mill_Improvement_Scarecrows : public MillImprovement {
 public:
  const char* typeName() const override { return "Mill_Improvement_Scarecrows"; }

 protected:
  void Apply() override;
};

}  // namespace vostamar

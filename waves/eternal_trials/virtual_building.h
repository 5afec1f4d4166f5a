#pragma once
// One building (at one upgrade level) of a level's economy model, as the wave generators'
// economy simulator buys it night by night.
#include <string>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/object.h"

namespace vostamar {

class BuildSlot;

struct VirtualBuilding {
  /// What a built entry does after each night's income is counted (the authored choice of one
  /// of its special actions, or none).
  enum class EAfterIncome {
    None = 0,
    MillLowerIncome = 1,
    SetIncomToZero = 2,
    ShrineActivate = 3,
    HarborIncreaseIncomeLvl1 = 4,
  };

  std::string name;    ///< Shared by the entries of one building's upgrade levels.
  bool built = false;  ///< Bought in the simulation so far.
  bool builtReset =
      false;          ///< `built` at the start of a simulation (true for what stands at start).
  int cost = 0;       ///< Gold to buy the entry.
  int costReset = 0;  ///< `cost` at the start of a simulation.
  std::vector<int> requirementIndexes;  ///< Entries of the same list that must be built first.
  int income = 0;                       ///< Gold per night once built.
  int incomeReset = 0;                  ///< `income` at the start of a simulation.
  EAfterIncome callAfterIncome = EAfterIncome::None;  ///< Special action after each income.
  float priority = 0;             ///< Purchase preference; 0 or below is never bought.
  float priorityReset = 0;        ///< `priority` at the start of a simulation.
  bool economicBuilding = false;  ///< An income entry (else a defence entry).
  int defensePower = 0;           ///< What the entry adds to the expected defence.
  /// The slot the entry was made from, when made from a scene; the simulation never reads it
  /// (a level info is an asset and names no scene object).
  eng::Ref<BuildSlot> RepresentingBuildSlot;
  int representingLevel = 0;  ///< Upgrade level of the build slot the entry stands for.

  static void Describe(eng::Fields<VirtualBuilding>& f);

  /// Back to the start values of a simulation.
  void Reset() {
    built = builtReset;
    cost = costReset;
    income = incomeReset;
    priority = priorityReset;
  }
  /// Not built, affordable with the budget, and every requirement built. A requirement index
  /// outside the list is logged and counts as met.
  bool IsBuildable(int withBudget, const std::vector<VirtualBuilding>& virtualBuildings) const;
  /// Runs the authored after-income action.
  void CallAfterIncome();

  // Special actions; each changes only working values.
  /// One gold less each night, never below 1.
  void MillLowerIncome();
  void SetIncomToZero();
  /// One gold more each night, at most 2.
  void ShrineActivate();
  /// One gold more, at most 5, handed on to the next upgrade level of the same building in the
  /// simulated list, whose priority becomes 90 from 4 gold on.
  void HarborIncreaseIncomeLvl1();
};

}  // namespace vostamar

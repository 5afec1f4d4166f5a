#pragma once
// One building (at one upgrade level) of a level's economy model, as the wave generators'
// economy simulator buys it night by night.
#include <string>
#include <vector>

namespace eng {
template <class T>
class Fields;
}  // namespace eng

namespace vostamar {

struct VirtualBuilding {
  std::string name;    ///< Shared by the entries of one building's upgrade levels.
  bool built = false;  ///< Bought in the simulation so far.
  bool builtReset =
      false;          ///< `built` at the start of a simulation (true for what stands at start).
  int cost = 0;       ///< Gold to buy the entry.
  int costReset = 0;  ///< `cost` at the start of a simulation.
  std::vector<int> requirementIndexes;  ///< Entries of the same list that must be built first.
  int income = 0;                       ///< Gold per night once built.
  int incomeReset = 0;                  ///< `income` at the start of a simulation.
  float priority = 0;                   ///< Purchase preference; 0 or below is never bought.
  float priorityReset = 0;              ///< `priority` at the start of a simulation.
  bool economicBuilding = false;        ///< An income entry (else a defence entry).
  int defensePower = 0;                 ///< What the entry adds to the expected defence.
  int representingLevel = 0;            ///< Upgrade level of the build slot the entry stands for.

  static void Describe(eng::Fields<VirtualBuilding>& f);

  /// Back to the start values of a simulation.
  void Reset() {
    built = builtReset;
    cost = costReset;
    income = incomeReset;
    priority = priorityReset;
  }
};

}  // namespace vostamar

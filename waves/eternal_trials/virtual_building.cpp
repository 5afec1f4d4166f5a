/*
 * Decides whether an entry of the simulated building list can be bought, and changes its working
 * values after each night's income. IsBuildable only reads: it tests the entry's own flag and
 * cost, then the built flags of the entries it requires. CallAfterIncome hands over to the one
 * special action chosen in the content. The harbour action alone reaches past its own entry,
 * writing into another one through the list EconomySimulator shares.
 */
#include "waves/eternal_trials/virtual_building.h"

#include <algorithm>

#include "engine/content/fields.h"
#include "engine/core/log.h"
#include "waves/eternal_trials/economy_simulator.h"

namespace vostamar {

namespace {
/// The priority a harbour's next level gets once the harbour yields this much.
constexpr int kHarborHandOverIncome = 4;
constexpr float kHarborHandOverPriority = 90;
constexpr int kHarborMaxIncome = 5;
constexpr int kShrineMaxIncome = 2;
constexpr int kMillMinIncome = 1;
}  // namespace

void VirtualBuilding::Describe(eng::Fields<VirtualBuilding>& f) {
  f.Field("name", &VirtualBuilding::name);
  f.Field("built", &VirtualBuilding::built);
  f.Field("builtReset", &VirtualBuilding::builtReset);
  f.Field("cost", &VirtualBuilding::cost);
  f.Field("costReset", &VirtualBuilding::costReset);
  f.Field("requirementIndexes", &VirtualBuilding::requirementIndexes);
  f.Field("income", &VirtualBuilding::income);
  f.Field("incomeReset", &VirtualBuilding::incomeReset);
  f.Field("callAfterIncome", &VirtualBuilding::callAfterIncome);
  f.Field("priority", &VirtualBuilding::priority);
  f.Field("priorityReset", &VirtualBuilding::priorityReset);
  f.Field("economicBuilding", &VirtualBuilding::economicBuilding);
  f.Field("defensePower", &VirtualBuilding::defensePower);
  f.Field("representingLevel", &VirtualBuilding::representingLevel);
}

bool VirtualBuilding::IsBuildable(int withBudget,
                                  const std::vector<VirtualBuilding>& virtualBuildings) const {
  // A cost equal to the budget still passes: with 5 gold an entry costing 5 is buildable, one
  // costing 6 is not.
  if (built || cost > withBudget) return false;
  for (int index : requirementIndexes) {
    // Checked before the cast to size_t below, which would turn an index of -1 into a huge one.
    if (index < 0 || index >= static_cast<int>(virtualBuildings.size())) {
      eng::Log::Error("inx: " + std::to_string(index) +
                      "\n_virtualBuildings.Count: " + std::to_string(virtualBuildings.size()));
      continue;
    }
    if (!virtualBuildings[static_cast<size_t>(index)].built) return false;
  }
  return true;
}

void VirtualBuilding::CallAfterIncome() {
  switch (callAfterIncome) {
    case EAfterIncome::None: break;
    case EAfterIncome::MillLowerIncome: MillLowerIncome(); break;
    case EAfterIncome::SetIncomToZero: SetIncomToZero(); break;
    case EAfterIncome::ShrineActivate: ShrineActivate(); break;
    case EAfterIncome::HarborIncreaseIncomeLvl1: HarborIncreaseIncomeLvl1(); break;
  }
}

// An income of 3 runs 2, 1, 1 over three nights.
void VirtualBuilding::MillLowerIncome() { income = std::max(income - 1, kMillMinIncome); }

void VirtualBuilding::SetIncomToZero() { income = 0; }

void VirtualBuilding::ShrineActivate() { income = std::min(income + 1, kShrineMaxIncome); }

void VirtualBuilding::HarborIncreaseIncomeLvl1() {
  income = std::min(income + 1, kHarborMaxIncome);
  std::vector<VirtualBuilding>& list = EconomySimulator::VirtualBuildings();
  // The entry finds its own index by address, because requirement indexes refer to list positions.
  // Called on a copy outside the list, it raises only the copy's income and stops.
  int self = -1;
  for (size_t i = 0; i < list.size(); ++i)
    if (&list[i] == this) self = static_cast<int>(i);
  if (self < 0) return;
  for (VirtualBuilding& next : list) {
    if (next.name != name || next.representingLevel != representingLevel + 1) continue;
    // Name and level alone could match another building of the same name; the next level must also
    // require this very entry.
    if (std::find(next.requirementIndexes.begin(), next.requirementIndexes.end(), self) ==
        next.requirementIndexes.end())
      continue;
    // Going from 2 to 3 hands on the income only; going from 3 to 4 also sets the priority.
    next.income = income;
    if (next.income >= kHarborHandOverIncome) next.priority = kHarborHandOverPriority;
    return;
  }
}

}  // namespace vostamar

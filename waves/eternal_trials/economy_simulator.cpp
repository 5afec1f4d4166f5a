/*
 * Simulates a player's purchases over a row of nights and records gold, costs and defence power
 * for each. SimulateEconomy repeats SimulateNights until a pass ends without everything being
 * bought; each pass resets the buildings and the lists first, so only the last one leaves a
 * result. Within a night, SimulateSpending buys what FindBestBuilding returns until nothing
 * qualifies, first for defence, then for economy. Income and drops come after the purchases and
 * pay for the next night.
 */
#include "waves/eternal_trials/economy_simulator.h"

#include <cmath>

namespace vostamar {

namespace {
/// Nights at the end in which the whole gold goes to defence.
constexpr int kAllDefenceNights = 2;

// Rounds up, so defence gets the odd coin: 20 gold gives 7 for defence and leaves 13 for economy.
int CeilDiv3(int gold) { return static_cast<int>(std::ceil(static_cast<double>(gold) / 3.0)); }
}  // namespace

void EconomySimulator::SimulateEconomy(EconomyOutputs outputs,
                                       std::vector<VirtualBuilding>& virtualBuildings,
                                       int startingGold, float goldDropRate, int minGoldDrops,
                                       int maxGoldDrops, int maxWaveCount) {
  // Set before the first pass, so that VirtualBuildings() gives this list while the nights run.
  // The pointer stays set afterwards, so the caller's vector has to outlive later reads.
  virtualBuildingsRef = &virtualBuildings;
  int nights = maxWaveCount;
  // Buying everything in night i starts over with i - 1 nights; the count falls each time, so
  // this ends.
  for (;;) {
    const int allBoughtAt = SimulateNights(outputs, virtualBuildings, startingGold, goldDropRate,
                                           minGoldDrops, maxGoldDrops, nights);
    if (allBoughtAt < 0) return;
    // Everything bought in night 6 means a new pass of 5 nights, whose all-defence nights are now
    // 3 and 4. Night 0 or 1 gives -1 or 0, and that pass only resets and clears.
    nights = allBoughtAt - 1;
  }
}

int EconomySimulator::SimulateNights(EconomyOutputs& out, std::vector<VirtualBuilding>& list,
                                     int startingGold, float goldDropRate, int minGoldDrops,
                                     int maxGoldDrops, int nights) {
  for (VirtualBuilding& b : list) b.Reset();
  out.goldSpentOnEconomyBeforeNight.clear();
  out.goldSpentOnDefenseBeforeNight.clear();
  out.networthBeforeNight.clear();
  out.goldEarnedInNight.clear();
  out.goldDroppedInNight.clear();
  out.buildorder.clear();
  out.defensePower.clear();
  if (nights <= 0) return -1;
  int gold = startingGold;
  int networth = startingGold;
  for (int i = 0; i < nights; ++i) {
    int defence = CeilDiv3(gold);
    int economy = gold - defence;
    if (i >= nights - kAllDefenceNights) {
      defence = gold;
      economy = 0;
    }
    std::string text = SimulateSpending(defence, gold, list, false);
    text += SimulateSpending(economy, gold, list, true);
    // An empty list counts as fully built, so it stops in night 0 and ends with empty results.
    if (AllBuildingsBuilt(list)) return i;
    int income = 0;
    for (const VirtualBuilding& b : list)
      if (b.built) income += b.income;
    // A separate loop, so that nothing an after-income action changes can alter the income already
    // summed for this night.
    for (VirtualBuilding& b : list)
      if (b.built) b.CallAfterIncome();
    int drop = 0;
    // The last night drops nothing, as no purchase follows it. Otherwise a networth of 45 at a
    // rate of 0.1 gives 4.5, rounded up to 5, before the limits apply.
    if (i != nights - 1) {
      const int c = static_cast<int>(std::ceil(static_cast<float>(networth) * goldDropRate));
      // The minimum wins when the limits cross.
      drop = c < minGoldDrops ? minGoldDrops : (c > maxGoldDrops ? maxGoldDrops : c);
    }
    gold += income + drop;
    int economyCost = 0, defenceCost = 0, power = 0;
    // These are totals over everything built so far, not the night's own spending.
    for (const VirtualBuilding& b : list) {
      if (!b.built) continue;
      (b.economicBuilding ? economyCost : defenceCost) += b.cost;
      power += b.defensePower;
    }
    out.goldSpentOnEconomyBeforeNight.push_back(economyCost);
    out.goldSpentOnDefenseBeforeNight.push_back(defenceCost);
    out.networthBeforeNight.push_back(networth);
    out.goldEarnedInNight.push_back(income);
    out.goldDroppedInNight.push_back(drop);
    out.buildorder.push_back(std::move(text));
    out.defensePower.push_back(power);
    networth += income + drop;
  }
  return -1;
}

std::string EconomySimulator::SimulateSpending(int& budget, int& virtualGold,
                                               std::vector<VirtualBuilding>& virtualBuildings,
                                               bool spendOnEconomy) {
  std::string text;
  for (int n = 0; n < kMaxPurchasesPerSpending; ++n) {
    VirtualBuilding* best = FindBestBuilding(budget, virtualBuildings, spendOnEconomy);
    if (!best) break;
    budget -= best->cost;
    // Only purchases lower the gold, so what a budget leaves unspent goes into the next night's
    // split.
    virtualGold -= best->cost;
    best->built = true;
    text += "(" + best->name + " Level " + std::to_string(best->representingLevel) + ") ";
  }
  return text;
}

VirtualBuilding* EconomySimulator::FindBestBuilding(int budget,
                                                    std::vector<VirtualBuilding>& buildings,
                                                    bool spendOnEconomy) {
  VirtualBuilding* best = nullptr;
  for (VirtualBuilding& b : buildings) {
    if (b.economicBuilding != spendOnEconomy || b.priority <= 0) continue;
    if (!b.IsBuildable(budget, buildings)) continue;
    if (!best || b.priority > best->priority) best = &b;
  }
  return best;
}

bool EconomySimulator::AllBuildingsBuilt(const std::vector<VirtualBuilding>& buildings) {
  for (const VirtualBuilding& b : buildings)
    if (!b.built) return false;
  return true;
}

}  // namespace vostamar

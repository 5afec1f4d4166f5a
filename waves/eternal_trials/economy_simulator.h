#pragma once
// Replays, night by night, how a sensible player spends gold on a level's virtual buildings:
// the defence the player can have before each night and the gold the night's enemies should
// drop. The wave generators turn these into night budgets.
#include <string>
#include <vector>

#include "waves/eternal_trials/virtual_building.h"

namespace vostamar {

/// The seven per-night lists of a simulation, in output order; the generators keep them in their
/// `_OUT...` fields and pass them here.
struct EconomyOutputs {
  std::vector<int>& goldSpentOnEconomyBeforeNight;  ///< Cost of the built economic entries.
  std::vector<int>& goldSpentOnDefenseBeforeNight;  ///< Cost of the built defence entries.
  std::vector<int>& networthBeforeNight;            ///< Start gold plus earlier income and drops.
  std::vector<int>& goldEarnedInNight;              ///< The night's income.
  std::vector<int>& goldDroppedInNight;             ///< Gold the night's enemies should drop.
  std::vector<std::string>& buildorder;             ///< The night's purchases as text.
  std::vector<int>& defensePower;                   ///< Defence power of every built entry.
};

class EconomySimulator {
 public:
  /// The most purchases one spending round makes (a safety cap).
  static constexpr int kMaxPurchasesPerSpending = 10001;

  /// The list being simulated, and the last one afterwards (the harbour action reads it).
  static std::vector<VirtualBuilding>& VirtualBuildings() { return *virtualBuildingsRef; }

  /// Replaces the seven lists with one entry per simulated night. When every entry is bought
  /// in night i, the simulation starts over for i - 1 nights, so the lists can come back shorter
  /// than `maxWaveCount` (empty when everything is bought in the first or second night).
  static void SimulateEconomy(EconomyOutputs outputs, std::vector<VirtualBuilding>& virtualBuildings,
                              int startingGold, float goldDropRate, int minGoldDrops,
                              int maxGoldDrops, int maxWaveCount);
  /// Buys entries of one kind within the budget, best first, paying from both; the text of the
  /// purchases.
  static std::string SimulateSpending(int& budget, int& virtualGold,
                                      std::vector<VirtualBuilding>& virtualBuildings,
                                      bool spendOnEconomy);
  /// The buildable, unbuilt entry of that kind with the highest priority above 0 (the earlier on
  /// ties); none when no entry qualifies.
  static VirtualBuilding* FindBestBuilding(int budget, std::vector<VirtualBuilding>& buildings,
                                           bool spendOnEconomy);
  /// Every entry is built (true for an empty list).
  static bool AllBuildingsBuilt(const std::vector<VirtualBuilding>& buildings);

 private:
  /// One pass over `nights` nights; the night in which everything was bought, or -1.
  static int SimulateNights(EconomyOutputs& outputs, std::vector<VirtualBuilding>& list,
                            int startingGold, float goldDropRate, int minGoldDrops,
                            int maxGoldDrops, int nights);
  static inline std::vector<VirtualBuilding> emptyList_;
  static inline std::vector<VirtualBuilding>* virtualBuildingsRef = &emptyList_;
};

}  // namespace vostamar

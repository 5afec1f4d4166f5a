#pragma once
// A mine: its income falls by one every dawn after a night it stood through, down to a floor
// (a higher floor with the sustainable-mining perk, which also resets a knocked-out mine to a
// rested income). Its shaft carries the hero: walking into the mouth for a moment takes the hero
// to the next built, standing mine in position order, just outside that mine's mouth, and both
// mines then ignore the hero for a second.
//
// The arrival point is the destination's position plus the back axis of its mouth taken as a
// direction: the mouth's rotation turns (0, 0, -1), so the hero lands one unit out from the
// mine's position whatever the mouth's own offset or scale.
//
// The save keeps the decrease steps and the slot's income; a reload repeats the steps once the
// slot has re-applied its branches (a count below 0 counts as none; the repeat stops at the
// floor) and then sets the saved income, so a reset mine reloads at its reset income.
#include <memory>
#include <string>
#include <vector>

#include "core/save_load/i_save_load.h"
#include "economy/income_modifyer.h"
#include "engine/core/event.h"
#include "engine/core/math.h"

namespace eng {
class Transform;
}  // namespace eng

namespace vostamar {

class Equippable;
class PlayerManager;

class MineShaft : public IncomeModifyer, public ISaveLoad {
 public:
  int incomeReductionPerTurn = 1;   ///< Income lost per day (1).
  int minimumIncome = 1;            ///< Income floor (1).
  std::shared_ptr<Equippable> sustainableMiningPerk;  ///< The sustainable-mining perk (authored).
  int minimumIncomeWithSustainableMining = 3;  ///< Floor with that perk (3).
  int resetIncomeSustainableMining = 6;        ///< Income after a knocked-out night, with it (6).
  eng::Ref<PlayerManager> playerManager;       ///< The hero registry (set when it starts).
  eng::Ref<eng::Transform> mineEntrance;  ///< The mouth; its forward axis points into the mine.
  float mineEnterDistance = 3;            ///< How near the hero must be to enter (3).
  float mineEnterAngleDotProd = 0.8f;     ///< Least cosine of the walk into the mouth (0.8).
  float playerEnterTimerMax = 0.75f;      ///< Seconds of walking in before the carry (0.75).
  float cooldownAfterTeleport = 1;        ///< Seconds both shafts ignore the hero after it (1).
  float playerEnterTimer = 0;             ///< Seconds left of the current walk-in.
  /// Every shaft, sorted by position z, then x, then y; pruned of destroyed ones.
  static std::vector<eng::Ref<MineShaft>> allMineShafts;
  eng::Ref<BuildSlot> myBuildSlot;        ///< The slot beside it.
  float cooldown = 0;                     ///< Seconds until it accepts the hero again (0).
  int loadedIncomeDecreaseLevel = 0;      ///< Decrease steps read from the save.
  int currentIncomeDecreaseLevel = 0;     ///< Decrease steps taken (0).
  bool initialized = false;

  static void Describe(eng::Fields<MineShaft>& f);

  BuildSlot* MyBuildSlot() const { return myBuildSlot.get(); }
  void SetCooldown(float seconds) { cooldown = seconds; }
  /// One decrease step at once, as at dawn, without the knock-out test.
  void ForceDecreaseIncome();
  /// The income floor now (with or without the perk).
  int IncomeFloor() const;
  /// Built and its building standing.
  bool Usable() const;
  /// Where a hero carried here arrives.
  glm::vec3 ArrivalPoint() const;
  /// The next usable shaft after this one in position order (cyclic); none.
  MineShaft* NextDestination() const;

  void OnDawn() override;
  void OnLoad(const std::string& guid) override;
  void OnSave(const std::string& guid) override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  const char* typeName() const override { return "MineShaft"; }

 private:
  void Initialize();
  void DecreaseStep();
  void ReplayLoaded();
  static void PruneAndSort();
  bool loaded_ = false;
  int loadedIncome_ = -1;
  eng::Connection loadFinished_;
};

}  // namespace vostamar

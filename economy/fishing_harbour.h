#pragma once
// The fishing harbour: every dawn after a night it stood through, two frames after the harvest,
// a boat appears and its income rises by one, up to a cap (the harbour perk shows the first boat
// with the building and raises the cap). Its second step's first branch always adds the current
// income once more. `FishingHarbourUpgrade`, a branch object, doubles the rise and the cap.
//
// The save keeps the boats built, the slot's income and that branch value; a reload shows the
// boats again once the slot has re-applied its branches and then sets the saved figures, so it
// pays what an unbroken run pays. A saved count below 0 counts as none, and the replay stops
// once a boat would change nothing. A harbour with fewer than two steps, or fewer boat children
// than boats, is refused with an error and changes nothing.
#include <memory>
#include <string>

#include "core/save_load/i_save_load.h"
#include "economy/income_modifyer.h"
#include "engine/core/coroutine.h"
#include "engine/core/event.h"

namespace eng {
class Transform;
}  // namespace eng

namespace vostamar {

class Equippable;

class FishingHarbour : public IncomeModifyer, public ISaveLoad {
 public:
  int incomeIncreasePerTurn = 1;  ///< Income added per day (1).
  int maximumIncome = 5;          ///< Income cap (5).
  int maximumBoats = 0;           ///< Boats that may appear; set when it starts.
  eng::Ref<eng::Transform> activeChildOnIncomeIncrease;  ///< Parent of the boats, in order.
  int activationNr = 0;           ///< Index of the next boat to show (0).
  int shipsBuilt = 0;             ///< Boats added so far (0).
  std::shared_ptr<Equippable> perk;  ///< The harbour perk (authored).
  int additionalBoatCapacity = 0;    ///< Cap raise with the perk (authored).

  static void Describe(eng::Fields<FishingHarbour>& f);

  /// The authoring fault that refuses it, or empty.
  std::string AuthoringProblem() const;
  bool Refused() const { return refused_; }
  /// One boat: shown while boats remain, the counters, the capped income and the second step's
  /// branch value; the raised income waits for the next dawn.
  void AddBoat();

  void OnDawn() override;
  void OnLoad(const std::string& guid) override;
  void OnSave(const std::string& guid) override;
  void Start() override;
  const char* typeName() const override { return "FishingHarbour"; }

 private:
  void Initialize();
  void ReplayLoaded();
  eng::Coroutine AddBoatLater();
  void SetSecondStepIncome(int value);
  bool initialized_ = false;
  bool refused_ = false;
  bool loaded_ = false;
  int loadedShips_ = 0;
  int loadedIncome_ = -1;
  int loadedBranchIncome_ = 0;
  bool hasLoadedBranchIncome_ = false;
  eng::Connection loadFinished_;
};

/// A branch object of the harbour's upgrade: doubles its income rise and cap (not its boats),
/// then removes itself.
class FishingHarbourUpgrade : public eng::Behaviour {
 public:
  eng::Ref<FishingHarbour> fishingHarbour;  ///< The harbour (authored).

  static void Describe(eng::Fields<FishingHarbourUpgrade>& f);
  void OnEnable() override;
  const char* typeName() const override { return "FishingHarbourUpgrade"; }

 private:
  bool applied_ = false;
};

}  // namespace vostamar

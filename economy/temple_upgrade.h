#pragma once
// What the temple's one-night blessings share. A branch of the temple switches one on: bought
// by day, it shows the temple's active indicator and keeps the temple busy, acts from the next
// dusk and ends before the following sunrise, for good. The save writes a blessing bought
// tonight as spent, so a reload never replays one; a loaded value only marks it spent.
//
// The effects remember at dusk what they changed (as refs) and undo exactly that before
// sunrise; an object gone meanwhile is skipped.
#include <string>

#include "core/day_night_cycle.h"
#include "core/save_load/i_save_load.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
}  // namespace eng

namespace vostamar {

class BuildingInteractor;

class TempleUpgrade : public eng::Behaviour,
                      public DayNightCycle::IDaytimeSensitive,
                      public ISaveLoad {
 public:
  enum class State { NotEnabledYet = 0, EnabledTonight = 1, NotEnabledAnymore = 2 };

  eng::Ref<BuildingInteractor> buildingInteractor;  ///< The temple's interactor (authored).
  eng::Ref<eng::GameObject> activeIndicator;        ///< Shown from purchase to sunrise (authored).
  State state = State::NotEnabledYet;               ///< Where the blessing stands.
  bool effectCurrentlyEnabled = false;              ///< Acting tonight.
  bool hasLoadedDataFromSave = false;               ///< A saved state was found.

  static void Describe(eng::Fields<TempleUpgrade>& f);

  /// The save identifier: parent name, "_", own name, "_state".
  std::string SaveIdentifier() const;

  virtual void EnableEffectAtDusk() {}
  virtual void DisableEffectAtDawn() {}
  virtual void EnableEffectAtPurchase() {}

  void OnDuskEarly() override {}
  void OnDusk() override;
  void OnDawn_AfterSunrise() override {}
  void OnDawn_BeforeSunrise() override;
  void OnSave(const std::string& guid) override;

  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;
  const char* typeName() const override { return "TempleUpgrade"; }

 private:
  void SetBusy(bool busy);
  bool enabledOnce_ = false;
  bool registered_ = false;
};

}  // namespace vostamar

#pragma once
// What the blacksmith's and the royal forge's research objects share. A branch switches one on:
// from then its building offers nothing and shows a bar, each dawn after a night the building
// stood through counts one step, and when the steps are done the research applies its upgrade
// (once in the component's lifetime), frees the building and leaves the day/night cycle. The
// steps still to go are saved from the first dawn on; a reload resumes them, and a finished
// research is applied again when its branch object is enabled.
#include <memory>
#include <string>
#include <vector>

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
class Equippable;
class ProductionBar;

class ResearchUpgrade : public eng::Behaviour,
                        public DayNightCycle::IDaytimeSensitive,
                        public ISaveLoad {
 public:
  /// Added to the bar's fill, so that a research just begun already shows.
  static constexpr float kBarOffset = 0.075f;
  /// `researchTimeLeft` of a research that a reload found finished.
  static constexpr int kLoadedFinished = -10;
  static constexpr int kDefaultResearchTime = 2;

  eng::Ref<BuildingInteractor> buildingInteractor;  ///< The researching building (authored).
  eng::Ref<ProductionBar> productionBar;            ///< The progress bar (authored).
  float multiplyer = 1.2f;                          ///< The factor applied at the end (1.2).
  int researchTime = kDefaultResearchTime;          ///< Dawns the research takes (2).
  std::shared_ptr<Equippable> researchSpeedPerk;    ///< Shortens it by one dawn (authored).
  int researchTimeLeft = 0;            ///< Dawns still to go; -10 once a loaded one applied.
  bool isInitializedForSaving = false;  ///< It has seen a dawn and may be saved.
  bool hasLoadedDataFromSave = false;   ///< A saved value was found.
  bool bumpedResearchThisDawn = false;  ///< This dawn has been counted.

  static void Describe(eng::Fields<ResearchUpgrade>& f);

  /// The research time used: the authored one, or the default when it is 0 or below (logged).
  int ResearchTime() const;
  /// The bar's fill: 1 - left / time + 0.075, in float.
  float ProgressFill() const;
  /// Shows the bar at the current progress and the denied cue on the building if knocked out.
  void UpdateProgressBar();
  /// Applies the research's effect; at most once in the component's lifetime.
  void ApplyUpgrade();
  bool Applied() const { return applied_; }
  /// The save identifier: parent name, own name, "researchTimeLeft".
  std::string SaveIdentifier() const;
  /// An authoring fault of the object, or empty.
  virtual std::string AuthoringProblem() const;

  void OnDuskEarly() override {}
  void OnDusk() override { bumpedResearchThisDawn = false; }
  void OnDawn_AfterSunrise() override;
  void OnDawn_BeforeSunrise() override {}
  void OnSave(const std::string& guid) override;

  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;

 protected:
  /// The effect itself.
  virtual void Apply() = 0;

 private:
  void SetBusy(bool busy);
  void Register();
  void Unregister();
  bool applied_ = false;
  bool registered_ = false;
  bool enabledOnce_ = false;
  bool reportedTime_ = false;
};

/// The authoring faults of the upgrade objects below a branch object (research times and the
/// empire's gold of 0 or below, tower upgrades without a tower or inserting a rule into a tower
/// without rules, mill improvements on a mill of fewer than three steps, wind spirits' intervals
/// of 0 or below), one line each; the build slot reports them at load.
std::vector<std::string> UpgradeAuthoringProblems(const eng::GameObject& branchObject);

}  // namespace vostamar

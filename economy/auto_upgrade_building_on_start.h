#pragma once
// Pre-builds the build slot beside it when the level starts: one branch index per step, one step
// a frame, skipping the steps a reload has already taken. No upgrade events are raised.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/coroutine.h"

namespace eng {
template <class T>
class Fields;
}  // namespace eng

namespace vostamar {

class AutoUpgradeBuildingOnStart : public eng::Behaviour {
 public:
  std::vector<int> upgradePaths;  ///< The branch index to take at each step.

  static void Describe(eng::Fields<AutoUpgradeBuildingOnStart>& f);
  void Awake() override;
  void Start() override;
  const char* typeName() const override { return "AutoUpgradeBuildingOnStart"; }

 private:
  eng::Coroutine UpgradeSequence();
};

}  // namespace vostamar

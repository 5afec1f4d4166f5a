#pragma once
// The chain-lightning ability: it strikes its primary target and every other target of its first
// rule in that rule's range, thinned so that no two strikes land closer together than
// `distanceBetweenAttacks`. The primary target is always struck.
#include <vector>

#include "combat/manual_attack.h"

namespace vostamar {

class TagManager;

class LightningWandMA : public ManualAttack {
 public:
  std::vector<TaggedObject*> possibleAttackTargets;  ///< This strike's candidates (internal).
  eng::Ref<TagManager> tagManager;                    ///< The tag registry (cached at start).
  float distanceBetweenAttacks = 3;  ///< Least distance between two strikes, units (3).

  static void Describe(eng::Fields<LightningWandMA>& f);
  /// Fills `possibleAttackTargets` with the candidates struck around `primary`.
  void ChooseTargets(TaggedObject* primary);
  void Start() override;
  void Attack() override;
  const char* typeName() const override { return "LightningWandMA"; }
};

}  // namespace vostamar

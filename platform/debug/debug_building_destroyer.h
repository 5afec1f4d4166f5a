#pragma once
// A developer aid: Left Shift knocks down the nearest object with hit points within reach.
// Only in --dev runs; otherwise it switches itself off at start.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/physics/physics.h"

namespace vostamar {

class Hp;

class DebugBuildingDestroyer : public eng::Behaviour {
 public:
  eng::LayerMask interactionLayer;  ///< Layers searched. Default none.
  float interactionRadius = 4;

  /// The nearest object with hit points (not this one's) within reach; null when none.
  Hp* FindNearest() const;

  const char* typeName() const override { return "DebugBuildingDestroyer"; }
  void Start() override;
  void Update() override;
  static void Describe(eng::Fields<DebugBuildingDestroyer>& f);
};

}  // namespace vostamar

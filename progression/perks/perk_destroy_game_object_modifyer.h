#pragma once
// A perk effect that removes its whole object at start, depending on whether a perk is equipped.
// When nothing is destroyed it stays, inert; range previews ask IsGoingToBeDestroyed to leave
// such objects out.
#include <memory>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"

namespace vostamar {

class Equippable;

class PerkDestroyGameObjectModifyer : public eng::Behaviour {
 public:
  std::shared_ptr<Equippable> perk;         ///< The perk tested.
  bool destroyIfPerkIsEquipped = false;     ///< Destroy the object when the perk is equipped.
  bool destroyIfPerkIsNotEquipped = false;  ///< Destroy the object when it is not.

  static void Describe(eng::Fields<PerkDestroyGameObjectModifyer>& f);
  const char* typeName() const override { return "PerkDestroyGameObjectModifyer"; }

  /// Whether starting the component destroys its object.
  virtual bool IsGoingToBeDestroyed() const;
  /// Destroys the whole object when IsGoingToBeDestroyed.
  void Start() override;
};

}  // namespace vostamar

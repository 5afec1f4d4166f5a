#pragma once
// The perk effects on the player's units: archery skills speed up their projectiles, warrior
// mode weakens and commander mode strengthens their damage (attacks, hot oil and barricades,
// switched off ones too), each when its perk is equipped, once; then it removes itself.
#include <memory>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class PerkDamageModifyerPlayerunitAuto : public eng::Behaviour {
 public:
  static void Describe(eng::Fields<PerkDamageModifyerPlayerunitAuto>& f);
  const char* typeName() const override { return "PerkDamageModifyerPlayerunitAuto"; }
  void Start() override;
};

}  // namespace vostamar

#pragma once
// The pacifist pact perk, on the level's managers: two frames into the match the hero's attacks
// recharge slower and the hero gets more health; then the component removes itself.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"

namespace vostamar {

class PacifistPact : public eng::Behaviour {
 public:
  static void Describe(eng::Fields<PacifistPact>& f);
  const char* typeName() const override { return "PacifistPact"; }
  void Start() override;
  void Update() override;
  /// Two frames on, applies the hero's attack and health factors of the pact.
  eng::Coroutine EnablePacifistPact();

 private:
  bool applied_ = false;
};

}  // namespace vostamar

#pragma once
// The axe's shield effect: its visuals show for the seconds a shield lasts, then hide again.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
}  // namespace eng

namespace vostamar {

class BattleAxeShieldFX : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> visuals;  ///< Shown while the shield is up (authored).
  float showFor = 0;                  ///< Seconds the visuals still show (internal).

  static void Describe(eng::Fields<BattleAxeShieldFX>& f);
  /// Shows the visuals for `duration` seconds.
  void Play(float duration);
  bool Showing() const { return showFor > 0; }

  void Start() override;
  void Update() override;
  const char* typeName() const override { return "BattleAxeShieldFX"; }

 private:
  void Show(bool shown);
};

}  // namespace vostamar

#pragma once
// The model of the equipped weapon, shown only at night: the weapon equipper adds this beside
// itself and initialises it with the model and the hero's basic attack, whose uses the model's
// attack animator then plays. In the tutorial level the model shows at once.
#include "core/day_night_cycle.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
}  // namespace eng

namespace vostamar {

class ManualAttack;

class PlayerWeaponVisuals : public eng::Behaviour, public DayNightCycle::IDaytimeSensitive {
 public:
  eng::Ref<eng::GameObject> visuals;  ///< The weapon model (set by Init).

  static void Describe(eng::Fields<PlayerWeaponVisuals>& f);

  /// Takes the model, joins the day/night cycle (once) and hands `attack` to the model's attack
  /// animator.
  void Init(eng::GameObject* weaponVisuals, ManualAttack* attack);

  void OnDuskEarly() override {}
  void OnDusk() override { Show(true); }
  void OnDawn_AfterSunrise() override { Show(false); }
  void OnDawn_BeforeSunrise() override {}
  void OnDestroy() override;
  const char* typeName() const override { return "PlayerWeaponVisuals"; }

 private:
  void Show(bool shown);
  bool registered_ = false;
};

}  // namespace vostamar

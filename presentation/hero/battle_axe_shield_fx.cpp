#include "presentation/hero/battle_axe_shield_fx.h"

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace vostamar {

void BattleAxeShieldFX::Describe(eng::Fields<BattleAxeShieldFX>& f) {
  f.Field("visuals", &BattleAxeShieldFX::visuals);
}

void BattleAxeShieldFX::Start() {
  if (showFor <= 0) Show(false);
}

void BattleAxeShieldFX::Show(bool shown) {
  if (eng::GameObject* v = visuals.get()) v->SetActive(shown);
}

void BattleAxeShieldFX::Play(float duration) {
  showFor = duration;
  Show(duration > 0);
}

void BattleAxeShieldFX::Update() {
  if (showFor <= 0) return;
  showFor -= eng::Time::deltaTime();
  if (showFor <= 0) Show(false);
}

}  // namespace vostamar

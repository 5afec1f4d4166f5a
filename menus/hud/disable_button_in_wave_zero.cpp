/*
 * Decides once per enabling whether the button is shown: the active scene's name tells the
 * tutorial, the spawner's wave number tells wave zero, and each reason counts only with its own
 * flag set. A wave that starts later changes nothing until the component is enabled again.
 */
#include "menus/hud/disable_button_in_wave_zero.h"

#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "waves/enemy_spawner.h"

namespace vostamar {

void DisableButtonInWaveZero::Describe(eng::Fields<DisableButtonInWaveZero>& f) {
  f.Field("alwaysDisableInTutorial", &DisableButtonInWaveZero::alwaysDisableInTutorial);
  f.Field("disableInWaveZero", &DisableButtonInWaveZero::disableInWaveZero);
  f.Field("buttonToDisable", &DisableButtonInWaveZero::buttonToDisable);
}

void DisableButtonInWaveZero::OnEnable() {
  eng::Engine* e = eng::Engine::Current();
  const eng::Scene* active = e ? e->scenes().GetActiveScene() : nullptr;
  const bool tutorial = active && active->name() == kTutorialScene;
  const EnemySpawner* spawner = EnemySpawner::instance.get();
  // Without a spawner this is false, so the button is not hidden on that ground.
  const bool waveZero = spawner && spawner->wavenumber <= 0;
  const bool shown = !((tutorial && alwaysDisableInTutorial) || (waveZero && disableInWaveZero));
  eng::GameObject* button = buttonToDisable.get();
  if (button && button->activeSelf() != shown) button->SetActive(shown);
}

}  // namespace vostamar

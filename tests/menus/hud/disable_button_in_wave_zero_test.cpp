// When the first-wave switch shows its button: the tutorial level, the nights before the first,
// and the two flags that opt out of each.
#include "menus/hud/disable_button_in_wave_zero.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "waves/enemy_spawner.h"

namespace vostamar {
namespace {

TEST(DisableButtonInWaveZero, ShowsTheButtonOnlyOutsideTheTutorialAndAfterTheFirstNight) {
  struct Row {
    const char* scene;
    int wavenumber;  // -2: no spawner
    bool inTutorial, inWaveZero, shown;
  } rows[] = {
      {"Level", -2, true, true, true},  // no spawner: no first-wave flag
      {"Level", -1, true, true, false},
      {"Level", 0, true, true, false},
      {"Level", 1, true, true, true},
      {"Level", 0, true, false, true},
      {DisableButtonInWaveZero::kTutorialScene, 3, true, true, false},
      {DisableButtonInWaveZero::kTutorialScene, 3, false, true, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.scene) + " wave " + std::to_string(r.wavenumber));
    eng::EngineHarness h;
    eng::Scene& scene = h.engine().scenes().CreateScene(r.scene);
    h.engine().scenes().SetActiveScene(&scene);
    if (r.wavenumber > -2)
      scene.CreateGameObject("Spawner")->AddComponent<EnemySpawner>()->wavenumber = r.wavenumber;
    eng::GameObject* button = scene.CreateGameObject("Button");
    eng::GameObject* holder = scene.CreateGameObject("Switch");
    holder->SetActive(false);
    auto* sw = holder->AddComponent<DisableButtonInWaveZero>();
    sw->buttonToDisable = button;
    sw->alwaysDisableInTutorial = r.inTutorial;
    sw->disableInWaveZero = r.inWaveZero;
    holder->SetActive(true);
    EXPECT_EQ(button->activeSelf(), r.shown);
  }
}

}  // namespace
}  // namespace vostamar

/*
 * Puts one slot object through a classic and a trials game and checks that its component
 * announces, and within one step carries out, the object's removal in classic play alone.
 */
#include "waves/eternal_trials/eternal_trials_only_building.h"

#include <gtest/gtest.h>

#include "core/local_gamestate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace vostamar {
namespace {

TEST(EternalTrialsOnlyBuilding, StaysOnlyInEternalTrials) {
  for (auto mode : {LocalGamestate::GameMode::Classic, LocalGamestate::GameMode::EternalTrial}) {
    LocalGamestate::selectedGameMode = mode;
    const bool trials = mode == LocalGamestate::GameMode::EternalTrial;
    eng::EngineHarness h;
    eng::Ref<eng::GameObject> option = h.scene().CreateGameObject("Trials Tower Slot");
    auto* only = option->AddComponent<EternalTrialsOnlyBuilding>();
    // A range preview asks before the start.
    EXPECT_EQ(only->IsGoingToBeDestroyed(), !trials);
    PerkDestroyGameObjectModifyer* asBase = only;
    EXPECT_EQ(asBase->IsGoingToBeDestroyed(), !trials);
    h.Step();
    EXPECT_EQ(!option, !trials);
  }
  // The mode is static and outlives the test, so it is put back to Classic for whatever runs next.
  LocalGamestate::selectedGameMode = LocalGamestate::GameMode::Classic;
}

}  // namespace
}  // namespace vostamar

/*
 * Checks that an object is destroyed when the flag matching the perk's equipped state is set, and
 * is otherwise left alone with the component still on it. Each case asks IsGoingToBeDestroyed()
 * first and steps the engine afterwards, so the forecast and the real outcome are held against the
 * same expectation.
 */
#include "progression/perks/perk_destroy_game_object_modifyer.h"

#include <gtest/gtest.h>

#include "core/perk_system/perk_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace vostamar {
namespace {

TEST(PerkDestroyGameObjectModifyer, DestroysByTheEquippedStateOrStaysInert) {
  struct Case {
    bool equipped, ifEquipped, ifNotEquipped, destroyed;
  } cases[] = {{true, true, false, true},
               {true, false, true, false},
               {false, false, true, true},
               {false, true, false, false},
               {false, false, false, false}};
  for (const Case& c : cases) {
    eng::EngineHarness h;
    auto perk = std::make_shared<EquippablePerk>();
    h.scene().CreateGameObject("Perks")->AddComponent<PerkManager>();
    // Called for equipped cases alone; the others rely on a new perk starting out unequipped.
    if (c.equipped) PerkManager::SetEquipped(perk, true);
    PerkDestroyGameObjectModifyer* m;
    // A Ref, as it reads as empty once the object is destroyed, where a raw pointer would dangle.
    eng::Ref<eng::GameObject> option;
    {
      eng::ActivationBatch batch(h.engine());
      option = h.scene().CreateGameObject("Build Option");
      h.scene().CreateGameObject("Child", &option->transform());
      m = option->AddComponent<PerkDestroyGameObjectModifyer>();
      m->perk = perk;
      m->destroyIfPerkIsEquipped = c.ifEquipped;
      m->destroyIfPerkIsNotEquipped = c.ifNotEquipped;
      EXPECT_EQ(m->IsGoingToBeDestroyed(), c.destroyed);
    }
    h.Step();
    EXPECT_EQ(!option, c.destroyed) << c.equipped << c.ifEquipped << c.ifNotEquipped;
    if (!c.destroyed) {
      EXPECT_NE(option->GetComponent<PerkDestroyGameObjectModifyer>(), nullptr) << "stays, inert";
    }
  }
}

}  // namespace
}  // namespace vostamar

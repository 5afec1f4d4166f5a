// The vampire as its template builds it: each bite at a soldier beside it heals it by the harm
// the bite did, never past its maximum.
#include <gtest/gtest.h>

#include "combat/auto_attack.h"
#include "combat/hp.h"
#include "combat/pathfind_movement_enemy.h"
#include "core/game_start.h"
#include "core/tagged_object.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/random.h"
#include "presentation/animation/facing.h"
#include "tests/combat/movement_test_world.h"

namespace vostamar {
namespace {

using testing::MoverWorld;

TEST(Vampire, EachBiteHealsItByTheHarmDoneAndNeverPastItsMaximum) {
  MoverWorld w;
  eng::Random::InitState(3);
  eng::Content& content = eng::Content::Install(w.harness.engine(), VOSTAMAR_SOURCE_DIR "/content");
  RegisterAllGameTypes(content.types());
  w.OpenFloor({0, 0, 0}, {30, 30});
  w.Build();

  eng::GameObject* vampire =
      eng::Instantiate(content.LoadTemplate("templates/waves/enemies/vampire.json"),
                       glm::vec3(0), glm::quat(1, 0, 0, 0));
  ASSERT_TRUE(vampire);
  ASSERT_TRUE(vampire->GetComponent<TaggedObject>()->Contains(ETag::Vampire));
  vampire->GetComponent<PathfindMovement>()->SetEnabled(false);  // it bites where it stands
  if (auto* f = vampire->GetComponent<RotateForwardToRVOVelocity>()) f->SetEnabled(false);
  Hp* self = vampire->GetComponent<Hp>();

  PathfindMovementPlayerunit* soldierMover = w.Unit({1.5f, 0, 0});
  soldierMover->SetEnabled(false);
  Hp* soldier = nullptr;
  {
    eng::ActivationBatch batch(w.harness.engine());
    soldier = soldierMover->gameObject().AddComponent<Hp>();
    soldier->maxHp = 1000;
  }
  w.harness.StepSeconds(0.2f);
  ASSERT_GT(self->maxHp, 12);
  self->hp = self->maxHp - 12;  // wounded by more than two bites heal

  // Two bites: the vampire gains exactly what the soldier loses.
  ASSERT_TRUE(w.StepUntil([&] { return soldier->hp <= 1000 - 10; }, 6)) << "it bites twice";
  EXPECT_FLOAT_EQ(soldier->hp, 990) << "its bite is 5";
  EXPECT_FLOAT_EQ(self->hp, self->maxHp - 2);
  // A third bite heals it only up to its maximum.
  ASSERT_TRUE(w.StepUntil([&] { return soldier->hp <= 1000 - 15; }, 4));
  EXPECT_FLOAT_EQ(self->hp, self->maxHp);
  EXPECT_EQ(content.TakeErrorCount(), 0);
}

}  // namespace
}  // namespace vostamar

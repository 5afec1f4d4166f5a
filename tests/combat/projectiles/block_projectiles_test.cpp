// The shieldbearer's shield on the authored enemy: the archer tower's real arrows fired at it
// from several sides. Those coming at its front are stopped now and then; those from behind or
// the side always land.
#include <gtest/gtest.h>

#include "combat/auto_attack.h"
#include "combat/hp.h"
#include "combat/pathfind_movement_enemy.h"
#include "combat/projectiles/block_projectiles.h"
#include "combat/weapon.h"
#include "core/game_start.h"
#include "presentation/animation/facing.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/content/type_registry.h"
#include "engine/core/random.h"
#include "tests/combat/movement_test_world.h"

namespace vostamar {
namespace {

using testing::MoverWorld;

struct ShieldbearerTest : ::testing::Test {
  MoverWorld w;
  eng::Content* content = nullptr;
  void SetUp() override {
    eng::Random::InitState(7);
    content = &eng::Content::Install(w.harness.engine(), VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content->types());
    w.OpenFloor({0, 0, 0}, {60, 60});
    w.Build();
  }

  /// Fires `shots` arrows of the archer tower from `from` at a shieldbearer standing at the
  /// origin that faces `facing` degrees about the vertical; returns how many hit it.
  int HitsOutOf(int shots, const glm::vec3& from, float facing) {
    eng::GameObject* bearer =
        eng::Instantiate(content->LoadTemplate("templates/waves/enemies/shieldbearer.json"),
                         glm::vec3(0), glm::quat(1, 0, 0, 0));
    EXPECT_TRUE(bearer);
    if (!bearer) return -1;
    if (auto* m = bearer->GetComponent<PathfindMovement>()) m->SetEnabled(false);
    if (auto* a = bearer->GetComponent<AutoAttack>()) a->SetEnabled(false);
    if (auto* f = bearer->GetComponent<RotateForwardToRVOVelocity>()) f->SetEnabled(false);
    Hp* hp = bearer->GetComponent<Hp>();
    w.harness.StepSeconds(0.2f);
    hp->maxHp = hp->hp = 1e6f;
    auto weapon = content->Load<Weapon>("assets/weapons/archer_tower_arrow.json");
    EXPECT_TRUE(weapon);
    if (!weapon) return -1;
    int hits = 0;
    for (int i = 0; i < shots; ++i) {
      bearer->transform().SetRotation(glm::angleAxis(glm::radians(facing), eng::kUp));
      const float before = hp->hp;
      weapon->Attack(from, hp, glm::normalize(glm::vec3(0, 1, 0) - from), nullptr, 1, 1);
      w.harness.StepSeconds(1.03f);  // off the shield's period, so shots meet it at all phases
      if (hp->hp < before) ++hits;
    }
    EXPECT_EQ(content->TakeErrorCount(), 0);
    eng::Destroy(bearer);
    w.harness.StepSeconds(0.1f);
    return hits;
  }
};

TEST_F(ShieldbearerTest, StopsSomeArrowsAtItsFrontAndNoneFromBehindOrTheSide) {
  constexpr int kShots = 20;
  const struct {
    const char* side;
    glm::vec3 from;
    float facing;
    bool shielded;
  } cases[] = {
      {"front", {0, 3.4f, 12}, 0, true},
      {"front, turned", {12, 3.4f, 0}, 90, true},
      {"behind", {0, 3.4f, -12}, 0, false},
      {"side", {12, 3.4f, 0}, 0, false},
      {"behind, turned", {12, 3.4f, 0}, -90, false},
  };
  for (const auto& c : cases) {
    const int hits = HitsOutOf(kShots, c.from, c.facing);
    if (c.shielded) {
      EXPECT_LT(hits, kShots * 3 / 4) << c.side << ": the shield stops a good share";
      EXPECT_GT(hits, 0) << c.side << ": but not every arrow";
    } else {
      EXPECT_EQ(hits, kShots) << c.side;
    }
  }
}

}  // namespace
}  // namespace vostamar

/*
 * Checks how walls share damage among themselves: a tick moves each wall's missing hit points a
 * fifth of the way toward the average missing amount. WallsWorld supplies the managers, an
 * equipped perk and the component; Wall() adds tagged walls to it. One test lets engine time
 * trigger the ticks, the others call Tick() directly.
 */
#include "progression/perks/emergency_repairs.h"

#include <gtest/gtest.h>

#include "combat/hp.h"
#include "core/perk_system/perk_manager.h"
#include "core/tagged_object.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace vostamar {
namespace {

struct WallsWorld {
  eng::EngineHarness h{0.01f};
  std::shared_ptr<EquippablePerk> perk = std::make_shared<EquippablePerk>();
  EmergencyRepairs* repairs = nullptr;
  WallsWorld() {
    eng::GameObject* managers = h.scene().CreateGameObject("Managers");
    managers->AddComponent<TagManager>();
    managers->AddComponent<PerkManager>();
    PerkManager::SetEquipped(perk, true);
    repairs = managers->AddComponent<EmergencyRepairs>();
    repairs->requiredEquippable = perk;
  }
  Hp* Wall(const char* name, float maxHp) {
    eng::ActivationBatch batch(h.engine());
    eng::GameObject* g = h.scene().CreateGameObject(name);
    g->AddComponent<TaggedObject>()->tags = {TagManager::ETag::PlayerOwned, TagManager::ETag::Wall};
    Hp* w = g->AddComponent<Hp>();
    w->maxHp = maxHp;
    w->getsKnockedOutInsteadOfDying = true;
    return w;
  }
};

TEST(EmergencyRepairs, WallsMoveAFifthTowardTheAverageAt172SecondsThenEveryTwo) {
  WallsWorld w;
  Hp* worn = w.Wall("Wall West", 200);
  Hp* whole = w.Wall("Wall East", 200);
  w.h.Step();
  worn->hp = 100;  // missing 100 beside one missing nothing
  w.h.StepSeconds(1.69f);
  EXPECT_FLOAT_EQ(worn->hp, 100) << "not before 1.72 s";
  w.h.StepSeconds(0.06f);
  // Missing 100 and 0 average 50, so the worn wall goes a fifth of the gap, 100 - 10 = 90, and the
  // whole one pays for it with 0 + 10.
  EXPECT_NEAR(worn->maxHp - worn->hp, 90, 1e-3);
  EXPECT_NEAR(whole->maxHp - whole->hp, 10, 1e-3);
  w.h.StepSeconds(1.9f);
  EXPECT_NEAR(worn->maxHp - worn->hp, 90, 1e-3) << "the next share comes 2 s later";
  w.h.StepSeconds(0.15f);
  // The average is still 50: 90 - 8 = 82 and 10 + 8 = 18.
  EXPECT_NEAR(worn->maxHp - worn->hp, 82, 1e-3);
  EXPECT_NEAR(whole->maxHp - whole->hp, 18, 1e-3);
}

TEST(EmergencyRepairs, AShareNeverTakesAWallBelowOneHitPoint) {
  WallsWorld w;
  Hp* small = w.Wall("Small Wall", 10);
  Hp* big = w.Wall("Big Wall", 1000);
  w.h.Step();
  // Missing 999 and 0 average 499.5, so the small wall's share would be 99.9, far more than its 10
  // hit points; it stops at 1.
  big->hp = 1;
  w.repairs->Tick();
  EXPECT_TRUE(small->Alive()) << "the full small wall is not knocked out by the repair";
  EXPECT_FLOAT_EQ(small->hp, 1);
  EXPECT_GT(big->hp, 1);
}

TEST(EmergencyRepairs, UnequippedItGoesAndWithoutWallsATickDoesNothing) {
  WallsWorld w;
  eng::Ref<EmergencyRepairs> kept = w.repairs;
  w.h.Step();
  w.repairs->Tick();
  EXPECT_TRUE(w.repairs->walls.empty());
  // The running component stays after this change, while one added now finds the perk unequipped
  // and removes itself in the next step.
  PerkManager::SetEquipped(w.perk, false);
  auto* other = w.h.scene().CreateGameObject("Other")->AddComponent<EmergencyRepairs>();
  other->requiredEquippable = w.perk;
  eng::Ref<EmergencyRepairs> gone = other;
  w.h.Step();
  EXPECT_FALSE(gone);
  EXPECT_TRUE(kept);
}

}  // namespace
}  // namespace vostamar

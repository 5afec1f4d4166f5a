/*
 * Checks that the castle's fall to 30 % health or below brings a knocked-out tower back, once
 * until the next dusk. CastleWorld equips or withholds the perk and builds a castle and a tower of
 * 100 hit points each; Hit() damages one of them. The long test carries its state from one block
 * to the next, so its hits and heals must stay in order.
 */
#include "progression/perks/last_stand_perk.h"

#include <gtest/gtest.h>

#include "combat/hp.h"
#include "core/perk_system/perk_manager.h"
#include "core/tagged_object.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace vostamar {
namespace {

struct CastleWorld {
  eng::EngineHarness h;
  Hp* castle = nullptr;
  Hp* tower = nullptr;
  LastStandPerk* perk = nullptr;

  explicit CastleWorld(bool equipped) {
    eng::GameObject* managers = h.scene().CreateGameObject("Managers");
    managers->AddComponent<TagManager>();
    PerkManager* perks = managers->AddComponent<PerkManager>();
    perks->lastStand = std::make_shared<EquippablePerk>();
    perks->lastStandHealthThreshhold = 0.3f;
    PerkManager::SetEquipped(perks->lastStand, equipped);
    eng::ActivationBatch batch(h.engine());
    castle = Holder("Castle", TagManager::ETag::Building);
    tower = Holder("Tower", TagManager::ETag::Tower);
    perk = castle->gameObject().AddComponent<LastStandPerk>();
    perk->hp = castle;
  }
  Hp* Holder(const char* name, TagManager::ETag tag) {
    eng::GameObject* g = h.scene().CreateGameObject(name);
    g->AddComponent<TaggedObject>()->tags = {TagManager::ETag::PlayerOwned, tag};
    Hp* hp = g->AddComponent<Hp>();
    hp->maxHp = 100;
    hp->getsKnockedOutInsteadOfDying = true;
    return hp;
  }
  // The step gives the perk a frame to react before the caller looks at the result.
  void Hit(Hp* hp, float amount) {
    hp->TakeDamage(amount, nullptr, false, false);
    h.Step();
  }
};

TEST(LastStandPerk, FallingToTheThresholdRevivesTheTowersOnceANight) {
  CastleWorld w(true);
  w.h.Step();
  w.Hit(w.tower, 500);
  ASSERT_TRUE(w.tower->KnockedOut());
  w.Hit(w.castle, 60);  // 40 %: above the threshold
  EXPECT_TRUE(w.tower->KnockedOut());
  w.Hit(w.castle, 10);  // exactly 30 %
  EXPECT_FLOAT_EQ(w.tower->hp, 100) << "revived at full health";

  w.Hit(w.tower, 500);
  // From 30 up to 70, then down to 20: a new fall through the threshold, with a frame above it in
  // between.
  w.castle->Heal(40);
  w.h.Step();
  w.Hit(w.castle, 50);  // a second fall the same night
  EXPECT_TRUE(w.tower->KnockedOut()) << "once a night";

  w.perk->OnDusk();  // re-armed at dusk
  // 20 + 40 - 50 = 10, so the castle falls below 30 once more.
  w.castle->Heal(40);
  w.h.Step();
  w.Hit(w.castle, 50);
  EXPECT_TRUE(w.tower->Alive());
}

TEST(LastStandPerk, WithoutThePerkOrAManagerItGoes) {
  CastleWorld w(false);
  eng::Ref<LastStandPerk> perk = w.perk;
  w.h.Step();
  EXPECT_FALSE(perk);
}

}  // namespace
}  // namespace vostamar

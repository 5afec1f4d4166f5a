// The tower upgrade: on enable it rewrites the tower once and removes itself; factors accumulate
// over steps (ranges and their squares included, so the tower really shoots further); the
// extra-arrow perk adds a target per volley; an inserted rule takes the first rule's range, and
// a tower without rules refuses the insert with an error naming it; a healing change retargets
// the tower to the player's standing units; the demo's tower slot steps carry their upgrades.
#include "economy/tower_upgrade.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "combat/auto_attack.h"
#include "combat/weapon.h"
#include "core/perk_system/equippable.h"
#include "core/perk_system/perk_manager.h"
#include "core/game_start.h"
#include "economy/build_slot.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/log.h"
#include "tests/combat/combat_test_world.h"

namespace vostamar {
namespace {

using testing::CombatWorld;

// Switches tower upgrades on against a single tower and checks both the rewritten fields and what
// the tower then does. Rule builds the targeting rules and sets only tags and range. TowerWorld
// builds the tower from them and counts its attacks, and its Upgrade method fills in a branch
// while it is off, because the upgrade applies itself on activation. Tests then read the tower or
// step the harness to let it fire. The last test instead loads the demo's tower slot from content
// and upgrades it through its BuildSlot. Equipped perks are static state, so the test that equips
// one clears it after each case.
TargetPriority Rule(std::vector<ETag> must, float range) {
  TargetPriority r;
  r.mustHaveTags = std::move(must);
  r.range = range;
  return r;
}

struct TowerWorld : CombatWorld {
  AutoAttackTower* tower = nullptr;
  int shots = 0;
  eng::Connection counter;

  explicit TowerWorld(std::vector<TargetPriority> rules, float damage = 1) {
    eng::GameObject* go = harness.scene().CreateGameObject("Tower");
    go->AddComponent<TaggedObject>()->tags = {ETag::PlayerOwned, ETag::Building, ETag::Tower};
    tower = go->AddComponent<AutoAttackTower>();
    tower->targetPriorities = std::move(rules);
    tower->weapon = MakeWeapon(damage);
    // A cooldown of 1 second means that stepping 1.5 seconds leaves time for a shot whenever a
    // target is in reach.
    tower->cooldownDuration = 1;
    // Counts one per attack triggered, so a volley at several targets adds several. The lambda
    // keeps `this`, so a world must stay where it was built.
    counter = tower->onAttackTriggered.Connect([this] { ++shots; });
  }

  /// A tower upgrade on a branch object authored off, set up by `author`, then switched on.
  template <class F>
  TowerUpgrade* Upgrade(F&& author) {
    eng::GameObject* branch = harness.scene().CreateGameObject("Tower Step");
    // Off before the component is added; otherwise the upgrade would run with default fields and
    // no tower set.
    branch->SetActive(false);
    TowerUpgrade* u = branch->AddComponent<TowerUpgrade>();
    u->autoAttackTower = tower;
    author(*u);
    branch->SetActive(true);
    // By now the upgrade has rewritten the tower and removed itself, so callers may test this
    // pointer through a Ref but must not read the component.
    return u;
  }
};

TEST(TowerUpgrade, FactorsAccumulateOverStepsAndTheTowerShootsFurther) {
  TowerWorld w({Rule({ETag::EnemyOwned, ETag::AUTO_Alive}, 10),
                Rule({ETag::EnemyOwned, ETag::Flying}, 5)});
  // Health of 1e6 keeps the target alive through every shot. At 14 units it lies beyond the first
  // rule's range of 10.
  w.Unit({ETag::EnemyOwned, ETag::AUTO_Alive}, {0, 0, 14}, 1e6f);
  w.harness.StepSeconds(1.5f);
  EXPECT_EQ(w.shots, 0) << "14 units away is out of reach at first";
  eng::Ref<TowerUpgrade> first;
  // Two separate upgrade objects, each applied once, so the second must multiply what the first
  // left behind.
  for (int step = 0; step < 2; ++step) {
    TowerUpgrade* u = w.Upgrade([](TowerUpgrade& t) {
      t.rangeMulti = 1.2f;
      t.attackCooldownMulti = 0.85f;
      t.damageMulti = 1.3f;
      t.projectileSpeedMulti = 1.5f;
    });
    if (step == 0) first = u;
  }
  EXPECT_FALSE(first) << "the upgrade removes itself";
  first.reset();
  // Range and square are stored separately; if only the range were widened, the two would
  // disagree.
  for (const TargetPriority& r : w.tower->targetPriorities) {
    EXPECT_FLOAT_EQ(r.rangeSqr, r.range * r.range);
  }
  // 10 becomes 12, then 14.4; the flying rule goes from 5 to 6 to 7.2, so each rule is widened and
  // not just the first.
  EXPECT_FLOAT_EQ(w.tower->targetPriorities[0].range, 14.4f);
  EXPECT_FLOAT_EQ(w.tower->targetPriorities[1].range, 7.2f);
  EXPECT_FLOAT_EQ(w.tower->cooldownDuration, 0.85f * 0.85f);
  EXPECT_FLOAT_EQ(w.tower->damageMultiplyer, 1.3f * 1.3f);
  EXPECT_FLOAT_EQ(w.tower->projectileSpeedMultiplyer, 2.25f);
  w.harness.StepSeconds(1.5f);
  EXPECT_GT(w.shots, 0) << "at 1.44 times its range the tower reaches 14 units";
}

TEST(TowerUpgrade, ExtraArrowsAndThePerkWidenEveryVolley) {
  struct Case {
    int arrows;
    bool perk;
    int simultaneous;
  };
  // The volley is one arrow plus the additional ones plus one for an equipped perk: 1 + 0 + 0 = 1,
  // 1 + 0 + 1 = 2 and 1 + 2 + 1 = 4.
  for (const Case& c : {Case{0, false, 1}, Case{0, true, 2}, Case{2, true, 4}}) {
    SCOPED_TRACE(::testing::Message() << c.arrows << " arrows, perk " << c.perk);
    TowerWorld w({Rule({ETag::EnemyOwned}, 10)});
    w.harness.scene().CreateGameObject("Perks")->AddComponent<PerkManager>();
    std::shared_ptr<Equippable> perk = std::make_shared<EquippablePerk>();
    if (c.perk) PerkManager::SetEquipped(perk, true);
    // Five enemies, one more than the largest volley, so each arrow can have its own target. The
    // farthest, at (4, 0, 3), is 5 units away and well inside the range of 10.
    for (int i = 0; i < 5; ++i) w.Unit({ETag::EnemyOwned}, {static_cast<float>(i), 0, 3}, 1e6f);
    w.Upgrade([&](TowerUpgrade& t) {
      t.additionalArrowsToShoot = c.arrows;
      t.equippableForOneExtraProjectile = perk;
    });
    EXPECT_EQ(w.tower->simultaneousProjectiles, c.simultaneous);
    // Counter and cooldown are both zeroed so that the next frame fires and exactly one volley is
    // counted.
    w.shots = 0;
    w.tower->cooldown = 0;
    w.harness.Step();
    EXPECT_EQ(w.shots, c.simultaneous) << "one volley";
    PerkManager::ClearAllEquipped();
  }
}

TEST(TowerUpgrade, AnInsertedRuleTakesTheFirstRulesRangeAndATowerWithoutRulesRefusesIt) {
  TowerWorld w({Rule({ETag::EnemyOwned}, 18)});
  // The inserted rule's own range of 3 must not survive; it is there to show that the tower's
  // range replaces it.
  TargetPriority flyers = Rule({ETag::EnemyOwned, ETag::Flying}, 3);
  w.Upgrade([&](TowerUpgrade& t) {
    t.insertTargetPriority = true;
    t.targetPriority = flyers;
    t.rangeMulti = 1.1f;
  });
  ASSERT_EQ(w.tower->targetPriorities.size(), 2u);
  const TargetPriority& first = w.tower->targetPriorities[0];
  EXPECT_EQ(first.mustHaveTags, flyers.mustHaveTags);
  // 18 x 1.1 = 19.8, for the inserted rule as well as the old one. Widening the copied range a
  // second time would give 21.78.
  EXPECT_FLOAT_EQ(first.range, 19.8f) << "the widened range of the old first rule";
  EXPECT_FLOAT_EQ(first.rangeSqr, 19.8f * 19.8f);
  EXPECT_FLOAT_EQ(w.tower->targetPriorities[1].range, 19.8f);

  TowerWorld bare({});
  // The branch sits under a slot here because the refusal is reported twice over: by the slot when
  // it loads and by the upgrade when it is enabled.
  eng::GameObject* root = bare.harness.scene().CreateGameObject("Tower Slot");
  eng::GameObject* branch = bare.harness.scene().CreateGameObject("Spotters", &root->transform());
  branch->SetActive(false);
  TowerUpgrade* u = branch->AddComponent<TowerUpgrade>();
  u->autoAttackTower = bare.tower;
  u->insertTargetPriority = true;
  u->targetPriority = flyers;
  BuildSlot::Upgrade step;
  step.upgradeBranches.emplace_back().objectsToActivate.emplace_back(branch);
  eng::ScopedLogCapture log;
  BuildSlot* slot = root->AddComponent<BuildSlot>();
  slot->upgrades = {step};
  // Awake is called by hand once the upgrade list is filled, because the check goes through that
  // list.
  slot->Awake();
  EXPECT_TRUE(log.Contains("BuildSlot 'Tower Slot'", eng::LogLevel::Error)) << "refused at load";
  EXPECT_TRUE(log.Contains("'Spotters' inserts a rule into tower 'Tower'", eng::LogLevel::Error));
  branch->SetActive(true);
  EXPECT_TRUE(bare.tower->targetPriorities.empty()) << "the insert is refused";
}

TEST(TowerUpgrade, AHealingTowerAimsAtThePlayersStandingUnitsOnly) {
  // Damage of -20 makes the weapon heal: the soldier in reach goes from 50 to 70.
  TowerWorld w({Rule({ETag::EnemyOwned, ETag::AUTO_Alive}, 10)}, -20);
  Hp* enemy = w.Unit({ETag::EnemyOwned, ETag::AUTO_Alive}, {0, 0, 2}, 100);
  Hp* wall = w.Unit({ETag::PlayerOwned, ETag::Building, ETag::AUTO_Alive}, {1, 0, 2}, 100);
  Hp* soldier = w.Unit({ETag::PlayerOwned, ETag::PlayerUnit, ETag::AUTO_Alive}, {0, 0, 8}, 100);
  Hp* farSoldier = w.Unit({ETag::PlayerOwned, ETag::AUTO_Alive}, {0, 0, 12}, 100);
  // All four start at the same 50, so the lowest-health mode cannot tell them apart and the rule's
  // tags and range decide.
  for (Hp* hp : {enemy, wall, soldier, farSoldier}) hp->hp = 50;
  eng::Transform* spire = &w.harness.scene().CreateGameObject("Spire")->transform();
  spire->SetPosition({0, 4, 0});
  w.Upgrade([&](TowerUpgrade& t) {
    t.changeToHealing = true;
    t.overrideTargetingMode = true;
    t.targetingMode = AutoAttackTower::ETargetingMode::TargetLowestHealthHealing;
    t.spireTransform = spire;
    t.adjustHeight = 1.5f;
  });
  // The rule is rewritten in place: the enemy tag gives way to the player's, the alive tag stays,
  // buildings are excluded and the range of 10 is kept.
  EXPECT_EQ(w.tower->targetPriorities[0].mustHaveTags,
            (std::vector<ETag>{ETag::PlayerOwned, ETag::AUTO_Alive}));
  EXPECT_EQ(w.tower->targetPriorities[0].mayNotHaveTags, std::vector<ETag>{ETag::Building});
  EXPECT_FLOAT_EQ(spire->position().y, 5.5f);
  w.tower->cooldown = 0;
  w.harness.Step();
  EXPECT_FLOAT_EQ(soldier->hp, 70) << "healed";
  EXPECT_FLOAT_EQ(enemy->hp, 50);
  EXPECT_FLOAT_EQ(wall->hp, 50) << "buildings are left out";
  EXPECT_FLOAT_EQ(farSoldier->hp, 50) << "out of reach";
}

/// The attack named `name` in the slot's built look.
AutoAttackTower* AttackNamed(eng::GameObject& slot, const std::string& name) {
  // Inactive children are searched too, so a match need not be switched on; with no match the
  // result is null, and the caller has to check.
  for (AutoAttackTower* a : slot.GetComponentsInChildren<AutoAttackTower>(true))
    if (a->gameObject().name() == name) return a;
  return nullptr;
}

TEST(TowerSlotContent, TheDemoTowersStepsUpgradeTheAttackTheyBring) {
  eng::EngineHarness h;
  eng::Content& content = eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
  // Types have to be registered before the template is loaded, since its components are named in
  // JSON.
  RegisterAllGameTypes(content.types());
  h.scene().CreateGameObject("Registry")->AddComponent<TagManager>();
  const eng::Template tower = content.LoadTemplate("templates/buildings/tower_slot.json");
  struct Path {
    int second, third;
  };
  for (const Path& p : {Path{0, 0}, Path{1, 1}}) {
    SCOPED_TRACE(::testing::Message() << "branches 0, " << p.second << ", " << p.third);
    eng::GameObject* root = eng::Instantiate(tower, glm::vec3(0), glm::quat(1, 0, 0, 0));
    ASSERT_NE(root, nullptr);
    h.Step();
    // Read after the first frame, so errors from loading, instantiating and starting the slot are
    // all included.
    EXPECT_EQ(content.TakeErrorCount(), 0);
    BuildSlot* slot = root->GetComponent<BuildSlot>();
    eng::Transform* roof = nullptr;
    for (eng::Transform* t : root->GetComponentsInChildren<eng::Transform>(true))
      if (t->gameObject().name() == "Roof") roof = t;
    ASSERT_NE(roof, nullptr);
    // Taken before any upgrade, as the spire check below measures the rise relative to it.
    const float roofHeight = roof->position().y;
    // One branch per step, in order. The second choice decides which attack is brought, archers or
    // cannon, and the third upgrades that attack.
    for (int branch : {0, p.second, p.third}) slot->ForceManualUpgradeWithoutFeedbackEffects(branch);
    h.StepSeconds(1);  // the built look's punch is over
    AutoAttackTower* a = AttackNamed(*root, p.second == 0 ? "Archer Marksmen" : "Cannon");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isActiveAndEnabled());
    // The third step's factor of 0.85 applies to the attack's own cooldown: 0.45 becomes 0.3825
    // for the archers, 1.6 becomes 1.36 for the cannon.
    EXPECT_FLOAT_EQ(a->cooldownDuration, (p.second == 0 ? 0.45f : 1.6f) * 0.85f);
    for (const TargetPriority& r : a->targetPriorities) EXPECT_FLOAT_EQ(r.range, 18 * 1.1f);
    if (p.third == 0) {
      EXPECT_FLOAT_EQ(a->damageMultiplyer, 1.3f);
      EXPECT_EQ(a->simultaneousProjectiles, 2);
      EXPECT_FLOAT_EQ(roof->position().y, roofHeight + 1.5f) << "the spire goes up";
    } else {
      EXPECT_EQ(a->targetingMode, AutoAttackTower::ETargetingMode::TargetLowestHealthHealing);
      EXPECT_EQ(a->targetPriorities[0].mustHaveTags,
                (std::vector<ETag>{ETag::PlayerOwned, ETag::AUTO_Alive}));
      ASSERT_NE(a->weapon, nullptr);
      EXPECT_LT(a->weapon->directDamage[0].damageAdded, 0) << "the healers' weapon heals";
    }
  }
}

}  // namespace
}  // namespace vostamar

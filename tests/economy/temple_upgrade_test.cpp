// The temple's one-night blessings: each changes its targets at dusk and gives back exactly the
// originals before sunrise; a purchase keeps the temple busy and shows its indicator until
// then; a reload never replays one. Per effect: the overload's drain from the night's first
// frame, bolts on the hero with no enemy about, the sacrifice of the army, and wisdom giving a
// building back its authored drop.
#include "economy/temple_upgrade.h"

#include <gtest/gtest.h>

#include <functional>

#include "combat/auto_attack.h"
#include "combat/spawned_attacks/spawn_attack_after.h"
#include "core/register_types.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/save_load/save_load_entity.h"
#include "combat/register_types.h"
#include "economy/blacksmith_upgrades.h"
#include "economy/build_slot.h"
#include "economy/building_interactor.h"
#include "economy/player_upgrade_manager.h"
#include "economy/temple_blessing.h"
#include "economy/temple_ice_and_fire.h"
#include "economy/shrine.h"
#include "economy/temple_overload.h"
#include "economy/temple_prayers.h"
#include "economy/temple_sacrifice.h"
#include "economy/temple_wisdom.h"
#include "engine/content/content.h"
#include "engine/content/type_registry.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "tests/economy/hero_test_world.h"

namespace vostamar {
namespace {

// Stages one night of the temple in a small scene of a hero, a tower, a house, three soldiers and
// a temple. A test makes an inactive upgrade with Branch, fills in its fields, switches it on with
// Buy, then calls OnDusk and OnDawn_BeforeSunrise itself and compares the targets before, during
// and after. Effects that work per frame also need harness steps between those two calls. Only the
// reload test builds two worlds in a row, and what passes between them is the static
// MatchSaveLoadHandler::currentSave.
struct TempleWorld : testing::HeroWorld {
  eng::Content& content;
  PlayerMovement* hero = nullptr;
  Hp* heroHp = nullptr;
  PlayerUpgradeManager* hub = nullptr;
  BlacksmithUpgrades* smith = nullptr;
  eng::GameObject* temple = nullptr;
  BuildingInteractor* site = nullptr;
  Hp* tower = nullptr;
  AutoAttackTower* towerAttack = nullptr;
  Hp* house = nullptr;
  std::vector<Hp*> army;

  // The component types are registered before anything else, because BoltTemplate later names one
  // of them by string in its JSON text.
  TempleWorld() : content(eng::Content::Install(harness.engine(), VOSTAMAR_SOURCE_DIR "/content")) {
    RegisterCoreTypes(content.types());
    RegisterCombatTypes(content.types());
    eng::GameObject* managers = harness.scene().CreateGameObject("Managers");
    smith = managers->AddComponent<BlacksmithUpgrades>();
    hero = Hero({0, 0, 0});
    heroHp = hero->GetComponent<Hp>();
    hub = hero->gameObject().AddComponent<PlayerUpgradeManager>();
    tower = Building("Tower", {10, 0, 0}, 500, {ETag::Tower, ETag::WallOrTower});
    eng::GameObject* weapon = eng::CreateGameObject("Bow", &tower->transform());
    // The bow stays inactive, so the tower does not shoot during these tests. The overload still
    // has to change its multiplier, which means the effect must also find attacks on inactive
    // children.
    weapon->SetActive(false);
    towerAttack = weapon->AddComponent<AutoAttackTower>();
    house = Building("House", {-10, 0, 0}, 150, {ETag::House});
    for (int i = 0; i < 3; ++i) {
      eng::ActivationBatch batch(harness.engine());
      eng::GameObject* u = harness.scene().CreateGameObject("Soldier " + std::to_string(i));
      u->transform().SetPosition({static_cast<float>(i), 0, 5});
      u->AddComponent<TaggedObject>()->tags = {ETag::PlayerOwned, ETag::PlayerUnit};
      Hp* hp = u->AddComponent<Hp>();
      // Knocked out instead of killed, so the pointers kept in `army` can still be asked for
      // KnockedOut() after the sacrifice.
      hp->getsKnockedOutInsteadOfDying = true;
      army.push_back(hp);
    }
    {
      eng::ActivationBatch batch(harness.engine());
      temple = harness.scene().CreateGameObject("Temple");
      // The reload test saves and reads under this same guid; a different one here would leave the
      // second world without its saved state.
      temple->AddComponent<SaveLoadEntity>()->guid = "temple";
      site = eng::CreateGameObject("Interactor", &temple->transform())
                 ->AddComponent<BuildingInteractor>();
    }
    harness.Step();
  }
  Hp* Building(const std::string& name, glm::vec3 at, float maxHp, std::vector<ETag> extra) {
    eng::ActivationBatch batch(harness.engine());
    eng::GameObject* go = harness.scene().CreateGameObject(name);
    go->transform().SetPosition(at);
    std::vector<ETag> tags = {ETag::PlayerOwned, ETag::Building};
    tags.insert(tags.end(), extra.begin(), extra.end());
    go->AddComponent<TaggedObject>()->tags = tags;
    Hp* hp = go->AddComponent<Hp>();
    // Set while the batch is still open; current health then starts at this value, as the 500 HP
    // tower shows by reading 490 after one drain of 10.
    hp->maxHp = maxHp;
    hp->getsKnockedOutInsteadOfDying = true;
    return hp;
  }
  /// A branch object under the temple carrying T, authored inactive; `Buy` switches it on.
  template <class T>
  T* Branch(const std::string& name = "Blessing") {
    eng::GameObject* go = eng::CreateGameObject(name, &temple->transform());
    // Switched off before the component is added, so the upgrade does not start until Buy and a
    // test can still author its fields.
    go->SetActive(false);
    // The indicator hangs under the temple, not under the branch, so activating the branch does
    // not show it; the upgrade has to do that itself.
    eng::GameObject* indicator = eng::CreateGameObject(name + " Indicator", &temple->transform());
    indicator->SetActive(false);
    T* t = go->AddComponent<T>();
    t->buildingInteractor = site;
    t->activeIndicator = indicator;
    return t;
  }
  // Activates the branch and runs one frame, after which the tests read the purchase state. The
  // reload test uses the same call for a slot that re-applies a branch bought earlier.
  void Buy(TempleUpgrade* t) {
    t->gameObject().SetActive(true);
    harness.Step();
  }
  eng::Template BoltTemplate() {
    // The delay of 100 far outlasts the roughly six seconds of the bolt test, so each spawned bolt
    // is still in the scene to be counted.
    return content.TemplateFromText(
        R"({"objects": [{"id": 1, "name": "Ice Bolt", "components": [{"type": "SpawnAttackAfter", "fields": {"delay": 100}}]}]})",
        "ice bolt");
  }
};

TEST(TempleUpgrade, EachEffectChangesItsTargetsAtDuskAndGivesBackTheOriginalsBeforeSunrise) {
  // `make` returns an upgrade that is set up but not yet bought, and `atDusk` holds the checks for
  // that effect alone; the loop below shares the purchase, dawn and second dusk.
  struct Case {
    const char* what;
    std::function<TempleUpgrade*(TempleWorld&)> make;
    std::function<void(TempleWorld&)> atDusk;
  };
  const Case cases[] = {
      {"blessing", [](TempleWorld& w) { return w.Branch<TempleBlessing>(); },
       [](TempleWorld& w) {
         // Factor 1.25 on health: 200 becomes 250, and current health rises with the maximum. The
         // night speeds get 0.75, so 14 becomes 10.5 and 23 becomes 17.25.
         EXPECT_FLOAT_EQ(w.heroHp->maxHp, 250);
         EXPECT_FLOAT_EQ(w.heroHp->hp, 250);
         EXPECT_FLOAT_EQ(w.hub->playerHealthRegenerationMultiplyer, 1.25f);
         EXPECT_FLOAT_EQ(w.hub->playerDamageMultiplyer, 1.25f);
         EXPECT_FLOAT_EQ(w.hero->speed, 14 * 0.75f);
         EXPECT_FLOAT_EQ(w.hero->sprintSpeed, 23 * 0.75f);
         EXPECT_FLOAT_EQ(w.hero->speedDuringDay, 14) << "only the night speeds";
       }},
      {"overload", [](TempleWorld& w) { return w.Branch<TempleOverload>(); },
       [](TempleWorld& w) { EXPECT_FLOAT_EQ(w.towerAttack->damageMultiplyer, 1.5f); }},
      {"sacrifice", [](TempleWorld& w) { return w.Branch<TempleSacrifice>(); },
       [](TempleWorld& w) {
         EXPECT_FLOAT_EQ(w.smith->unitRespawnSpeedMulti, 3);
         for (Hp* u : w.army) EXPECT_TRUE(u->KnockedOut()) << "the whole army goes down";
       }},
      {"wisdom",
       [](TempleWorld& w) {
         auto* t = w.Branch<TempleWisdom>();
         t->pickupCoin = w.BoltTemplate();  // any template stands for the coin
         t->goldForDestroyedBuilding = 3;
         return t;
       },
       [](TempleWorld& w) {
         // The house starts with no coin and a count of 0, so the 3 here is all bonus; a building
         // with its own drop is covered by the TempleWisdom test.
         EXPECT_EQ(w.house->coinCount, 3);
         EXPECT_TRUE(w.house->coin.valid());
         EXPECT_FLOAT_EQ(w.house->coinSpawnOffset, 0.5f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempleWorld w;
    TempleUpgrade* t = c.make(w);
    w.Buy(t);
    EXPECT_EQ(t->state, TempleUpgrade::State::EnabledTonight);
    EXPECT_TRUE(w.site->buildingIsCurrentlyBusyAndCantBeUpgraded) << "busy until sunrise";
    EXPECT_TRUE(t->activeIndicator->activeSelf());
    t->OnDusk();
    c.atDusk(w);
    // One frame of night passes first, so effects that act per frame have already run when the
    // originals are asked back.
    w.harness.Step();
    t->OnDawn_BeforeSunrise();
    // The same list is checked after each effect, so an upgrade that altered a target belonging to
    // another one would fail here too.
    EXPECT_FLOAT_EQ(w.heroHp->maxHp, 200);
    EXPECT_FLOAT_EQ(w.hub->playerHealthRegenerationMultiplyer, 1);
    EXPECT_FLOAT_EQ(w.hub->playerDamageMultiplyer, 1);
    EXPECT_FLOAT_EQ(w.hero->speed, 14);
    EXPECT_FLOAT_EQ(w.hero->sprintSpeed, 23);
    EXPECT_FLOAT_EQ(w.towerAttack->damageMultiplyer, 1);
    EXPECT_FLOAT_EQ(w.smith->unitRespawnSpeedMulti, 1);
    EXPECT_EQ(w.house->coinCount, 0);
    EXPECT_FALSE(w.house->coin.valid());
    EXPECT_FLOAT_EQ(w.house->coinSpawnOffset, 0);
    EXPECT_EQ(t->state, TempleUpgrade::State::NotEnabledAnymore);
    EXPECT_FALSE(w.site->buildingIsCurrentlyBusyAndCantBeUpgraded);
    EXPECT_FALSE(t->activeIndicator->activeSelf());
    // A second dusk without a new purchase: the state reached at dawn must keep the effect off.
    t->OnDusk();
    EXPECT_FALSE(t->effectCurrentlyEnabled) << "spent for good";
  }
}

TEST(TempleUpgrade, TheBlessingHealsAStandingHeroBeforeSunriseButNotAKnockedOutOne) {
  for (bool knockedOut : {false, true}) {
    SCOPED_TRACE(knockedOut);
    TempleWorld w;
    auto* t = w.Branch<TempleBlessing>();
    w.Buy(t);
    t->OnDusk();
    // Under the blessing the hero has 250 health, so 1000 knocks him out while 50 leaves him
    // standing at 200.
    w.heroHp->TakeDamage(knockedOut ? 1000 : 50, nullptr, false, false);
    t->OnDawn_BeforeSunrise();
    // For a knocked-out hero the health value is left open; the next line decides that case, since
    // he must still be down after dawn.
    EXPECT_FLOAT_EQ(w.heroHp->hp, knockedOut ? w.heroHp->hp : 200);
    EXPECT_EQ(w.heroHp->KnockedOut(), knockedOut);
  }
}

TEST(TempleUpgrade, AReloadNeverReplaysAnEffect) {
  // The save is taken once between purchase and dusk and once after the following dawn; both must
  // load as already spent.
  for (bool savedOnPurchaseDay : {true, false}) {
    SCOPED_TRACE(savedOnPurchaseDay);
    // A fresh save for each round, so the state read below can only come from this round's OnSave.
    MatchSaveLoadHandler::currentSave = MatchSave();
    {
      // The first world lives in its own block and is gone before the second is built, so nothing
      // but the save carries over.
      TempleWorld w;
      auto* t = w.Branch<TempleSacrifice>();
      w.Buy(t);
      if (!savedOnPurchaseDay) {
        t->OnDusk();
        t->OnDawn_BeforeSunrise();
      }
      t->OnSave("temple");
    }
    int saved = -1;
    ASSERT_TRUE(MatchSaveLoadHandler::TryLoadValue("temple", "Temple_Blessing_state", saved));
    EXPECT_EQ(saved, 2) << "a blessing bought tonight is written as spent";
    TempleWorld r;
    auto* t = r.Branch<TempleSacrifice>();
    r.Buy(t);  // the slot re-applies its branch
    // The upgrade is activated just as on a purchase, but the saved state wins: it goes straight
    // to spent and does not mark the site busy.
    EXPECT_TRUE(t->hasLoadedDataFromSave);
    EXPECT_EQ(t->state, TempleUpgrade::State::NotEnabledAnymore);
    EXPECT_FALSE(r.site->buildingIsCurrentlyBusyAndCantBeUpgraded);
    t->OnDusk();
    EXPECT_FALSE(r.army[0]->KnockedOut()) << "not replayed";
    EXPECT_FLOAT_EQ(r.smith->unitRespawnSpeedMulti, 1);
    // currentSave is static, so it is emptied here to keep later tests from loading this temple's
    // state.
    MatchSaveLoadHandler::currentSave.reset();
  }
}

TEST(TempleOverload, DrainsA500HpTowerBy10Every2SecondsFromTheNightsFirstFrame) {
  TempleWorld w;
  auto* t = w.Branch<TempleOverload>();
  w.Buy(t);
  t->OnDusk();
  w.harness.Step();
  EXPECT_FLOAT_EQ(w.tower->hp, 490) << "the first frame of the night";
  // The first drain came on the frame before, so 1.9 seconds stays just short of the 2 second
  // interval; the next 0.2 crosses it and takes the tower from 490 to 480.
  w.harness.StepSeconds(1.9f);
  EXPECT_FLOAT_EQ(w.tower->hp, 490);
  w.harness.StepSeconds(0.2f);
  EXPECT_FLOAT_EQ(w.tower->hp, 480);
  EXPECT_FLOAT_EQ(w.house->hp, 150) << "towers only";
  t->OnDawn_BeforeSunrise();
  // Disabled at dawn, so no further drain can follow.
  EXPECT_FALSE(t->enabled());
}

TEST(TempleIceAndFire, BoltsFallOnTheNearestEnemyOrOnTheHeroWhenThereIsNone) {
  TempleWorld w;
  auto* t = w.Branch<TempleIceAndFire>();
  t->iceBolt = w.BoltTemplate();
  t->boltDamage = 25;
  t->targetMustHaveTags = {ETag::EnemyOwned};
  w.Buy(t);
  // The hero is moved off the origin so that a bolt left at a default position would not pass for
  // one aimed at him.
  w.hero->TeleportTo({3, 0, 4});
  w.harness.Step();
  t->OnDusk();
  // Searches the scene anew on each call; the checks below take index 0 as the first bolt and
  // index 1 as the second.
  auto bolts = [] {
    std::vector<SpawnAttackAfter*> out;
    for (SpawnAttackAfter* s : eng::FindObjectsOfType<SpawnAttackAfter>()) out.push_back(s);
    return out;
  };
  // With a cooldown of 2 seconds the first bolt is due at 1 second: none at 0.95, one at 1.05. The
  // next is due near 3 seconds, inside the later 2 second step.
  w.harness.StepSeconds(0.95f);
  EXPECT_TRUE(bolts().empty()) << "the first bolt after half the cooldown";
  w.harness.StepSeconds(0.1f);
  ASSERT_EQ(bolts().size(), 1u);
  EXPECT_NEAR(glm::distance(bolts()[0]->transform().position(), glm::vec3(3, 0, 4)), 0, 0.01f)
      << "no enemy: on the hero";
  EXPECT_FLOAT_EQ(bolts()[0]->damageMultiplyer, 25);
  {
    eng::ActivationBatch batch(w.harness.engine());
    eng::GameObject* go = w.harness.scene().CreateGameObject("Enemy");
    go->transform().SetPosition({-4, 0, 9});
    go->AddComponent<TaggedObject>()->tags = {ETag::EnemyOwned};
  }
  w.harness.StepSeconds(2);
  ASSERT_EQ(bolts().size(), 2u);
  EXPECT_NEAR(glm::distance(bolts()[1]->transform().position(), glm::vec3(-4, 0, 9)), 0, 0.01f);
  t->OnDawn_BeforeSunrise();
  // Longer than a whole cooldown, so an effect still running would have dropped a third bolt.
  w.harness.StepSeconds(3);
  EXPECT_EQ(bolts().size(), 2u) << "none after sunrise";
}

TEST(TempleWisdom, ABuildingGetsItsAuthoredDropBackAndTheDrainSparesShrines) {
  TempleWorld w;
  const eng::Template authored = w.BoltTemplate();
  // The drop is authored before the purchase, so that these values are the originals the effect
  // has to keep and return.
  w.house->coin = authored;
  w.house->coinCount = 2;
  w.house->coinSpawnOffset = 1.5f;
  // Building() gives the shrine the same owner and building tags as the house, so the PlayerShrine
  // tag is what exempts it.
  Hp* shrine = w.Building("Shrine", {0, 0, 20}, 200, {ETag::PlayerShrine});
  auto* t = w.Branch<TempleWisdom>();
  t->goldForDestroyedBuilding = 3;
  t->healthPercentageLossPerSec = 0.002f;
  w.Buy(t);
  eng::ScopedLogCapture log(false);
  t->OnDusk();
  EXPECT_TRUE(log.Contains("Applied Gold Effect To Building!"));
  // The bonus is added to the authored count, 2 + 3, and does not replace it.
  EXPECT_EQ(w.house->coinCount, 5);
  w.harness.Step();
  // 0.002 of 150 is 0.3 a second; the first frame of the night takes 0.6, two seconds' worth in
  // one go.
  EXPECT_NEAR(w.house->hp, 150 - 0.6f, 1e-3f) << "0.2 % a second, the first at once";
  EXPECT_FLOAT_EQ(shrine->hp, 200);
  t->OnDawn_BeforeSunrise();
  EXPECT_EQ(w.house->coin, authored) << "the authored drop is back";
  EXPECT_EQ(w.house->coinCount, 2);
  EXPECT_FLOAT_EQ(w.house->coinSpawnOffset, 1.5f);
}

TEST(TemplePrayers, AShrineOfReach10IsFedFrom14UntilSunriseAndPaysNoIncomeThatDay) {
  TempleWorld w;
  Shrine* shrine = nullptr;
  BuildSlot* slot = nullptr;
  BuildingInteractor* shrineSite = nullptr;
  AutoAttack* attack = nullptr;
  {
    eng::ActivationBatch batch(w.harness.engine());
    eng::GameObject* go = w.harness.scene().CreateGameObject("Shrine");
    go->transform().SetPosition({0, 0, -30});
    slot = go->AddComponent<BuildSlot>();
    slot->startDeactivated = false;
    slot->goldIncome = 2;
    shrineSite = eng::CreateGameObject("Shrine Interactor", &go->transform())
                     ->AddComponent<BuildingInteractor>();
    slot->interactor = shrineSite;
    eng::GameObject* stone = eng::CreateGameObject("Stone", &go->transform());
    stone->AddComponent<TaggedObject>()->tags = {ETag::PlayerOwned, ETag::PlayerShrine};
    shrine = stone->AddComponent<Shrine>();
    // Far above the 80 collected here, so currentXp stays a plain sum and the shrine never fills
    // up.
    shrine->maxXp = 1e6f;
    shrine->collectionRange = 10;
    shrine->parentBuildSlot = slot;
    eng::GameObject* bow = eng::CreateGameObject("Shrine Bow", &stone->transform());
    bow->SetActive(false);
    attack = bow->AddComponent<AutoAttackTower>();
    attack->targetPriorities.resize(1);
    attack->targetPriorities[0].range = 12;
  }
  w.harness.Step();
  auto* t = w.Branch<TemplePrayers>();
  w.Buy(t);
  // Both ranges grow by half right at the purchase, before any dusk: 10 to 15 and 12 to 18. The
  // square has to follow, 18 x 18 = 324.
  EXPECT_FLOAT_EQ(shrine->collectionRange, 15);
  EXPECT_FLOAT_EQ(attack->targetPriorities[0].range, 18);
  EXPECT_FLOAT_EQ(attack->targetPriorities[0].rangeSqr, 324);
  EXPECT_EQ(slot->GoldIncome(), 0) << "no shrine income at the purchase day's dawn";
  // The death lies 14 units from the shrine at (0, 0, -30), outside the old reach of 10 but inside
  // the new 15.
  Shrine::DeathOfUnitAt({14, 0, -30}, 40);
  EXPECT_FLOAT_EQ(shrine->currentXp, 40) << "14 units out still feeds it";
  t->OnDusk();
  EXPECT_EQ(slot->GoldIncome(), 0) << "a sleeping shrine earns nothing";
  w.harness.Step(3);
  EXPECT_TRUE(shrineSite->KnockedOutTonight()) << "and pays nothing at the next dawn";
  Shrine::DeathOfUnitAt({14, 0, -30}, 40);
  EXPECT_FLOAT_EQ(shrine->currentXp, 80) << "all night long";
  t->OnDawn_BeforeSunrise();
  EXPECT_FLOAT_EQ(shrine->collectionRange, 10);
  EXPECT_FLOAT_EQ(attack->targetPriorities[0].range, 12);
  EXPECT_FLOAT_EQ(attack->targetPriorities[0].rangeSqr, 144);
  // The same spot as before, now out of reach again, so the total stays at 80.
  Shrine::DeathOfUnitAt({14, 0, -30}, 40);
  EXPECT_FLOAT_EQ(shrine->currentXp, 80) << "after sunrise the reach is 10 again";
}

}  // namespace
}  // namespace vostamar

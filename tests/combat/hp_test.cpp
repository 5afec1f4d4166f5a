// Hit points: hits, heals, knock-out and death.
#include "combat/hp.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "combat/auto_attack.h"
#include "combat/register_types.h"
#include "core/game_start.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/tagged_object.h"
#include "economy/build_slot.h"
#include "economy/building_interactor.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "tests/combat/combat_test_world.h"

namespace vostamar {
namespace {

// Hits, heals, revives and saves Hp components in small live scenes, then checks the points, tags,
// events and spawned objects that follow. The first tests use the fixture's bare engine; later
// ones build a CombatWorld, whose units carry tags. Listeners are connected before the call under
// test, so counters and lists record just what that call raises. Static entry points, such as the
// dawn revival and the death-spawn walk, are called on the class. Tests that remove an object
// watch it through eng::Ref rather than the raw pointer.
class HpTest : public ::testing::Test {
 protected:
  eng::EngineHarness h;
  // The fields are set before the first Step, so the component starts with this maximum and the
  // tests can count on full points. The scene owns the object, so the returned pointer is good
  // only while the object lives.
  Hp* Make(float maxHp, bool knockOut) {
    auto* hp = h.scene().CreateGameObject("unit")->AddComponent<Hp>();
    hp->maxHp = maxHp;
    hp->getsKnockedOutInsteadOfDying = knockOut;
    h.Step();
    return hp;
  }
};

// The points go 10 - 4 = 6, then 6 - 6 = 0, so reaching exactly 0 counts as down.
TEST_F(HpTest, AHitOfTheRemainingPointsBringsTheObjectDownOnce) {
  Hp* hp = Make(10, true);
  int downs = 0, changes = 0;
  auto a = hp->OnKillOrKnockout.Connect([&] { ++downs; });
  auto b = hp->OnHpChange.Connect([&] { ++changes; });
  EXPECT_FALSE(hp->TakeDamage(4, nullptr, false, true));
  // TakeDamage returns true for the hit that brings the object down, not for each hit that lands.
  EXPECT_TRUE(hp->TakeDamage(6, nullptr, false, true));
  EXPECT_TRUE(hp->KnockedOut());
  EXPECT_FALSE(hp->Alive());
  EXPECT_FALSE(hp->TakeDamage(6, nullptr, false, true)) << "hits on a downed object are ignored";
  EXPECT_EQ(downs, 1);
  // Two hits landed. The third, on a downed object, must not raise the change event either.
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(hp->gameObject().alive()) << "knocked out, not removed";
}

TEST_F(HpTest, ZeroOrNegativeAmountsHealAndFeedbackIsOptional) {
  Hp* hp = Make(10, true);
  int feedback = 0, amounts = 0;
  auto a = hp->OnReceiveDamage.Connect([&](bool) { ++feedback; });
  auto b = hp->OnHPValueChanged.Connect([&](float) { ++amounts; });
  // The last argument turns off OnReceiveDamage alone; the points still drop and OnHPValueChanged
  // still reports it.
  hp->TakeDamage(5, nullptr, false, false);
  EXPECT_EQ(feedback, 0);
  EXPECT_EQ(amounts, 1);
  hp->healingMultiplyer = 2;
  // A negative amount is a heal and is scaled by the multiplier: 5 + 1 * 2 = 7.
  EXPECT_FALSE(hp->TakeDamage(-1, nullptr, false, true));
  EXPECT_FLOAT_EQ(hp->hp, 7);
  // The scaled heal would give 7 + 100 * 2 = 207, so the maximum of 10 has to cut it.
  hp->TakeDamage(-100, nullptr, false, true);
  EXPECT_FLOAT_EQ(hp->hp, 10) << "capped at the maximum";
  hp->invulnerable = true;
  EXPECT_FALSE(hp->TakeDamage(50, nullptr, false, true));
  EXPECT_FLOAT_EQ(hp->hp, 10);
}

TEST_F(HpTest, AnObjectThatDiesIsRemoved) {
  Hp* hp = Make(10, false);
  // The reference is taken before the hit because hp may not be used once its object is gone; the
  // reference then tests false.
  eng::Ref<eng::GameObject> object(&hp->gameObject());
  EXPECT_TRUE(hp->TakeDamage(1e9f, nullptr, false, true));
  EXPECT_FALSE(object);
}

using testing::CombatWorld;

// One hit on a 10-point object, and the events it raises in order.
struct HitCase {
  const char* name;
  float startHp;
  bool invulnerable;
  float amount;
  bool feedback;
  // The expected return value of TakeDamage. It is false for a target that was down before the
  // hit.
  bool expectDown;
  // May be negative: overkill is kept, so 4 points hit for 10 end at -6 and not at 0.
  float expectHp;
  // The expected order as well as the set of events, since the vectors are compared element by
  // element. An empty list means that the call raised none of the recorded events.
  std::vector<std::string> events;
};

TEST(HpEvents, EachHitRaisesItsEventsInOrder) {
  const std::vector<HitCase> cases = {
      {"hit with feedback",
       10,
       false,
       3,
       true,
       false,
       7,
       {"ReceiveDamage", "ReceiveDamageDetailed", "HpChange", "HPValueChanged"}},
      {"hit without feedback", 10, false, 3, false, false, 7, {"HpChange", "HPValueChanged"}},
      {"exact kill",
       10,
       false,
       10,
       true,
       true,
       0,
       {"ReceiveDamage", "ReceiveDamageDetailed", "HpChange", "HPValueChanged", "KillOrKnockout",
        "KillOrKnockoutDetailed"}},
      {"overkill",
       4,
       false,
       10,
       false,
       true,
       -6,
       {"HpChange", "HPValueChanged", "KillOrKnockout", "KillOrKnockoutDetailed"}},
      {"negative heals", 5, false, -2, true, false, 7, {"HpChange"}},
      {"zero heals nothing", 5, false, 0, true, false, 5, {}},
      {"invulnerable", 10, true, 3, true, false, 10, {}},
      {"already down", 0, false, 3, true, false, 0, {}},
      {"not a number", 10, false, std::nanf(""), true, false, 10, {}},
      {"infinite", 10, false, std::numeric_limits<float>::infinity(), true, false, 10, {}},
  };
  for (const HitCase& c : cases) {
    SCOPED_TRACE(c.name);
    CombatWorld w;
    Hp* hp = w.Unit({ETag::PlayerOwned}, glm::vec3(0), 10, true);
    // The points are written directly, so no event fires before the hit. In the "already down"
    // case this also shows that 0 points is enough to be treated as down, with no knock-out having
    // run.
    hp->hp = c.startHp;
    hp->invulnerable = c.invulnerable;
    std::vector<std::string> seen;
    // Just these six events are recorded. Others, such as OnHeal, are outside what the lists
    // check, so a heal shows up as HpChange alone.
    auto a = hp->OnReceiveDamage.Connect([&](bool) { seen.push_back("ReceiveDamage"); });
    auto b = hp->OnReceiveDamageDetailed.Connect(
        [&](TaggedObject*) { seen.push_back("ReceiveDamageDetailed"); });
    auto d = hp->OnHpChange.Connect([&] { seen.push_back("HpChange"); });
    auto e = hp->OnHPValueChanged.Connect([&](float) { seen.push_back("HPValueChanged"); });
    auto f = hp->OnKillOrKnockout.Connect([&] { seen.push_back("KillOrKnockout"); });
    auto g = hp->OnKillOrKnockoutDetailed.Connect(
        [&](TaggedObject*, TaggedObject*) { seen.push_back("KillOrKnockoutDetailed"); });
    // NaN and infinity must leave the points as they were. NaN matters most: once in hp, it would
    // make every later comparison with 0 false.
    EXPECT_EQ(hp->TakeDamage(c.amount, nullptr, false, c.feedback), c.expectDown);
    EXPECT_FLOAT_EQ(hp->hp, c.expectHp);
    EXPECT_EQ(seen, c.events);
  }
}

TEST(HpLiveness, KnockOutSwapsTheTagsAndSwitchesTheObjectOff) {
  CombatWorld w;
  Hp* hp = w.Unit({ETag::PlayerOwned, ETag::PlayerUnit}, glm::vec3(0), 10, true);
  auto* attack = hp->gameObject().AddComponent<AutoAttack>();
  eng::GameObject* alive = w.harness.scene().CreateGameObject("alive");
  eng::GameObject* down = w.harness.scene().CreateGameObject("down");
  hp->aliveVisuals = alive;
  hp->knockedOutVisuals = down;
  // The attack and the two visuals were added after w.Unit had returned, so the flag is cleared to
  // let Initialize run again with them in place.
  hp->initilaized = false;
  hp->Initialize();
  TaggedObject* t = hp->TaggedObj();
  EXPECT_TRUE(t->Contains(ETag::AUTO_Alive));

  // 10 - 50 leaves -40. The knock-out removes the alive tag, adds the one for healing at dawn,
  // disables the attack and swaps the two visuals.
  hp->TakeDamage(50, nullptr, false, true);
  EXPECT_FALSE(t->Contains(ETag::AUTO_Alive));
  EXPECT_TRUE(t->Contains(ETag::AUTO_KnockedOutAndHealOnDawn));
  EXPECT_FALSE(attack->enabled());
  EXPECT_FALSE(alive->activeSelf());
  EXPECT_TRUE(down->activeSelf());
  // Heal is no way back from a knock-out: the points stay at -40 until Revive is called.
  hp->Heal(5);
  EXPECT_FLOAT_EQ(hp->hp, -40) << "a knocked-out object is not healed";

  // Half of the maximum 10 is 5. Adding that to the overkill would give -35 and leave the object
  // down, so the count restarts from 0. Revive then undoes each switch made by the knock-out.
  hp->Revive(true, 0.5f);
  EXPECT_FLOAT_EQ(hp->hp, 5) << "a revival starts from 0, not from the overkill";
  EXPECT_TRUE(t->Contains(ETag::AUTO_Alive));
  EXPECT_FALSE(t->Contains(ETag::AUTO_KnockedOutAndHealOnDawn));
  EXPECT_TRUE(attack->enabled());
  EXPECT_TRUE(alive->activeSelf());
  EXPECT_FALSE(down->activeSelf());
}

// Four objects cover the four outcomes: a downed unit revives, a damaged building is filled up, a
// marked building stays down and an enemy is left alone.
TEST(HpLiveness, DawnRevivesThePlayersSideAndMakesItInvulnerable) {
  CombatWorld w;
  Hp* unit = w.Unit({ETag::PlayerOwned, ETag::PlayerUnit}, glm::vec3(0), 10, true);
  Hp* hurt = w.Unit({ETag::PlayerOwned, ETag::Building}, glm::vec3(1), 40, true);
  Hp* stays = w.Unit({ETag::PlayerOwned, ETag::Building}, glm::vec3(2), 40, true);
  Hp* enemy = w.Unit({ETag::EnemyOwned}, glm::vec3(3), 10, true);
  unit->TakeDamage(100, nullptr, false, true);
  hurt->TakeDamage(30, nullptr, false, true);
  stays->TakeDamage(100, nullptr, false, true);
  // The mark is added after the knock-out and before the dawn call, which reads it to decide whom
  // to leave down.
  stays->TaggedObj()->AddTag(ETag::AUTO_NoReviveNextMorning);
  enemy->TakeDamage(100, nullptr, false, true);
  int revived = 0, healed = 0;
  auto a = unit->OnRevive.Connect([&] { ++revived; });
  auto b = hurt->OnHeal.Connect([&] { ++healed; });

  // The call takes no object, so it has to find its targets itself. A downed one raises OnRevive,
  // while one still standing, here at 40 - 30 = 10, raises OnHeal.
  Hp::ReviveAllKnockedOutPlayerUnitsAndBuildings();
  EXPECT_FLOAT_EQ(unit->hp, 10);
  EXPECT_TRUE(unit->invulnerable);
  EXPECT_EQ(revived, 1);
  EXPECT_FLOAT_EQ(hurt->hp, 40) << "standing objects are topped up too";
  EXPECT_EQ(healed, 1);
  EXPECT_TRUE(stays->KnockedOut());
  EXPECT_TRUE(enemy->KnockedOut());
  // The enemy must be skipped entirely, not just left down, or it would carry invulnerability into
  // later fights.
  EXPECT_FALSE(enemy->invulnerable);
}

TEST(HpLiveness, ADestroyedBuildingLosesItsHarvestAndTogglesItsStayDownMark) {
  CombatWorld w;
  eng::GameObject* slot = w.harness.scene().CreateGameObject("Slot");
  slot->AddComponent<BuildSlot>()->startDeactivated = false;  // shown from the start
  auto* interactor = slot->AddComponent<BuildingInteractor>();
  Hp* house = w.Unit({ETag::PlayerOwned, ETag::Building}, glm::vec3(0), 50, true);
  // Parenting is the only link made here between the house and the interactor, so the marking has
  // to find the interactor through the hierarchy.
  house->transform().SetParent(&slot->transform());
  Hp* standing = w.Unit({ETag::PlayerOwned, ETag::Building}, glm::vec3(1), 50, true);
  house->TakeDamage(100, nullptr, false, true);
  const ETag buildings[] = {ETag::PlayerOwned, ETag::Building};
  // The downed house gets the mark and its interactor records the loss. The standing building
  // matches the same tags but is passed over, since only downed ones are marked.
  Hp::MarkDestroyedBuildingsAsDontRevive(buildings, {}, 0);
  EXPECT_TRUE(interactor->KnockedOutTonight());
  EXPECT_TRUE(house->TaggedObj()->Contains(ETag::AUTO_NoReviveNextMorning));
  EXPECT_FALSE(standing->TaggedObj()->Contains(ETag::AUTO_NoReviveNextMorning));
  // A second call on a building that is still down takes the mark off again, so each night needs
  // exactly one call; an extra one would reverse the result.
  Hp::MarkDestroyedBuildingsAsDontRevive(buildings, {}, 0);
  EXPECT_FALSE(house->TaggedObj()->Contains(ETag::AUTO_NoReviveNextMorning))
      << "down through one dawn, back at the second";
}

TEST(HpDeath, CoinsFillTheCentreAndARingAndTheLastAttackFires) {
  CombatWorld w;
  Hp* victim = w.Unit({ETag::PlayerOwned}, glm::vec3(0, 0, 5), 100, true, 0.5f);
  Hp* enemy = w.Unit({ETag::EnemyOwned}, glm::vec3(0), 10);
  eng::Content& content = eng::Content::Install(w.harness.engine(), VOSTAMAR_SOURCE_DIR "/content");
  // The template is a single bare object, since only the position and name of the spawned coins
  // matter.
  enemy->coin = content.TemplateFromText(R"({"objects": [{"id": 1, "name": "Coin"}]})", "coin");
  enemy->coinCount = 10;
  enemy->coinSpawnOffset = 1;
  auto blast = std::make_shared<Weapon>();
  // If the last attack picked a target by itself, this direct damage would take the victim below
  // 100, which the final check would show.
  blast->directDamage.push_back({{}, 7, 1});
  enemy->spwanAttackOnDeath = blast;
  eng::Ref<eng::GameObject> body(&enemy->gameObject());
  enemy->TakeDamage(100, nullptr, false, true);
  EXPECT_FALSE(body) << "an enemy dies";

  // Coins are found by name prefix among live objects. The indexes used below rely on the scene
  // listing them in spawn order.
  std::vector<glm::vec3> coins;
  for (auto& go : w.harness.scene().objects())
    if (go->alive() && go->name().rfind("Coin", 0) == 0)
      coins.push_back(go->transform().position());
  ASSERT_EQ(coins.size(), 10u);
  EXPECT_NEAR(coins[0].x, 0, 1e-4);
  // The first coin lies in the centre, raised by the spawn offset of 1; the others lie on a circle
  // of radius 2.
  EXPECT_NEAR(coins[0].y, 1, 1e-4);
  for (size_t i = 1; i < coins.size(); ++i)
    EXPECT_NEAR(glm::length(glm::vec2(coins[i].x, coins[i].z)), 2, 1e-4) << i;
  // Index 9 falls on index 1, so the ring repeats after eight places at the latest and more coins
  // do not widen it.
  EXPECT_NEAR(glm::distance(coins[9], coins[1]), 0, 1e-4) << "a tenth coin lands on the second";
  EXPECT_FLOAT_EQ(victim->hp, 100) << "the last attack has no target of its own";
}

TEST(HpDeath, TheLastAttackOfADyingEnemyNamesNoGoneAttacker) {
  CombatWorld w;
  eng::Content& content = eng::Content::Install(w.harness.engine(), VOSTAMAR_SOURCE_DIR "/content");
  // The blast template names its component type as text, so the combat types must be registered
  // before the template is used.
  RegisterCombatTypes(content.types());
  // One unit from the bomber, well inside the blast's sphere radius of 3.
  Hp* near = w.Unit({ETag::PlayerOwned}, glm::vec3(1, 0, 0), 100, true, 0.5f, 10);
  Hp* bomber = w.Unit({ETag::EnemyOwned}, glm::vec3(0), 10);
  auto blast = std::make_shared<Weapon>();
  blast->fxSpawnOnAttacker = content.TemplateFromText(
      R"({"objects": [{"id": 1, "name": "Blast", "components": [{"type": "SplashDamageArea",
          "fields": {"sphereRadius": 3, "layerMaskRecieveDamage": ["PlayerUnits"]}}]}]})",
      "blast");
  blast->splashDamage.push_back({{ETag::PlayerOwned}, 30, 1});
  bomber->spwanAttackOnDeath = blast;
  bomber->damageMultiplyer = 2;
  std::vector<TaggedObject*> sources;
  auto c = near->OnReceiveDamageDetailed.Connect([&](TaggedObject* s) { sources.push_back(s); });
  // No Step follows, so the splash must land within this call. The bomber's multiplier applies to
  // it: 30 * 2 = 60, and 100 - 60 = 40.
  bomber->TakeDamage(100, nullptr, false, true);
  EXPECT_FLOAT_EQ(near->hp, 40) << "the blast's splash, with the multiplier";
  ASSERT_EQ(sources.size(), 1u);
  // Listeners of the detailed event must accept a null source, as the attacker can be gone by the
  // time its blast lands.
  EXPECT_EQ(sources[0], nullptr) << "the destroyed bomber is no longer named";
  EXPECT_EQ(content.TakeErrorCount(), 0);
}

TEST(HpDeath, TheDeathEffectAppearsOnlyOnScreenWhileCoinsAlwaysDrop) {
  CombatWorld w;
  eng::Content& content = eng::Content::Install(w.harness.engine(), VOSTAMAR_SOURCE_DIR "/content");
  eng::GameObject* cam = w.harness.scene().CreateGameObject("Camera");
  // The camera looks at the origin from above and behind, so the first enemy is in view and the
  // one at x = 1000 is far outside it.
  cam->transform().SetPosition(glm::vec3(0, 10, -10));
  cam->transform().LookAt(glm::vec3(0));
  cam->AddComponent<eng::Camera>();
  const eng::Template fx =
      content.TemplateFromText(R"({"objects": [{"id": 1, "name": "Puff"}]})", "puff");
  const eng::Template coin =
      content.TemplateFromText(R"({"objects": [{"id": 1, "name": "Coin"}]})", "coin");
  // Counts live objects whose name starts with the prefix; rfind with position 0 can match only at
  // the start.
  auto count = [&](const char* prefix) {
    int n = 0;
    for (auto& go : w.harness.scene().objects())
      if (go->alive() && go->name().rfind(prefix, 0) == 0) ++n;
    return n;
  };
  for (glm::vec3 at : {glm::vec3(0), glm::vec3(1000, 0, 0)}) {
    Hp* enemy = w.Unit({ETag::EnemyOwned}, at, 10);
    enemy->fxToSpawnOnDeath = fx;
    enemy->coin = coin;
    enemy->coinCount = 1;
    enemy->TakeDamage(50, nullptr, false, true);
  }
  EXPECT_EQ(count("Puff"), 1) << "only the enemy in view";
  EXPECT_EQ(count("Coin"), 2);
}

// Clamping comes before the conversion because casting a float outside the int range is undefined
// in C++. Ties go to the even neighbour: 12.5 gives 12, 13.5 gives 14. NaN cannot be clamped by
// comparison and is stored as 0.
TEST(HpSave, HitPointsAreClampedToTheIntRangeThenRoundedHalfToEven) {
  const std::pair<float, int> cases[] = {
      {12.5f, 12},         {13.5f, 14},      {-0.5f, 0},         {7.4f, 7},
      {-FLT_MAX, INT_MIN}, {1e20f, INT_MAX}, {std::nanf(""), 0},
  };
  for (auto [value, stored] : cases) EXPECT_EQ(Hp::HpToSaveValue(value), stored) << value;
}

TEST(HpSave, ALoadedValueAboveTheMaximumIsClampedAndADownedOneStaysDown) {
  CombatWorld w;
  // The current save is static state shared by all tests, so it is set up here and reset at the
  // end.
  MatchSaveLoadHandler::currentSave = MatchSave{};
  // The key is the object's name followed by "_hp", under the id later passed to OnLoad and
  // OnSave. The names given to make below must match it.
  MatchSaveLoadHandler::SaveValue("g1", "strong_hp", 500);
  MatchSaveLoadHandler::SaveValue("g1", "fallen_hp", -3);
  auto make = [&](const char* name) {
    eng::ActivationBatch batch(w.harness.engine());
    eng::GameObject* go = w.harness.scene().CreateGameObject(name);
    go->AddComponent<TaggedObject>()->tags = {ETag::PlayerOwned};
    Hp* hp = go->AddComponent<Hp>();
    hp->maxHp = 100;
    hp->getsKnockedOutInsteadOfDying = true;
    // Loading happens before the first Step, so starting up must keep the loaded points rather
    // than fill them to the maximum, or the fallen object would stand up again.
    hp->OnLoad("g1");
    return hp;
  };
  Hp* strong = make("strong");
  Hp* fallen = make("fallen");
  w.harness.Step();
  EXPECT_FLOAT_EQ(strong->hp, 100);
  EXPECT_TRUE(fallen->KnockedOut());
  strong->hp = 12.5f;
  strong->OnSave("g1");
  int stored = 0;
  EXPECT_TRUE(MatchSaveLoadHandler::TryLoadValue("g1", "strong_hp", stored));
  EXPECT_EQ(stored, 12);
  MatchSaveLoadHandler::currentSave.reset();
}

TEST(HpSelfDrain, NeverEndsTheObjectAndHealsBetweenZeroAndOne) {
  const struct {
    float startHp, amount, expectHp;
  } cases[] = {
      {10, 50, 1},   // at least the current points leaves 1
      {1, 5, 1},     // at 1 nothing changes
      {0.5f, 5, 1},  // hp − 1 is negative: the drain heals by 1 − hp
      {10, 4, 6},    // a smaller drain is an ordinary hit
  };
  for (auto c : cases) {
    CombatWorld w;
    Hp* hp = w.Unit({ETag::PlayerOwned}, glm::vec3(0), 10, true);
    hp->hp = c.startHp;
    // Set on purpose: a drain must get through invulnerability and leave the flag as it found it.
    hp->invulnerable = true;
    int feedback = 0;
    auto a = hp->OnReceiveDamage.Connect([&](bool) { ++feedback; });
    hp->TakeDamageSelfDrained(c.amount);
    EXPECT_FLOAT_EQ(hp->hp, c.expectHp) << c.startHp << " drained by " << c.amount;
    EXPECT_TRUE(hp->invulnerable) << "the flag is restored";
    EXPECT_EQ(feedback, 0);
  }
}

TEST(HpReentry, AListenerThatHitsAgainOrUnsubscribesDoesNotBringItDownTwice) {
  CombatWorld w;
  Hp* hp = w.Unit({ETag::PlayerOwned}, glm::vec3(0), 10, true);
  int downs = 0;
  // Both connections are declared before the lambda because it captures them by reference and
  // changes them while it runs.
  eng::Connection again;
  eng::Connection late;
  again = hp->OnHpChange.Connect([&] {
    // Disconnecting before the nested hit keeps this listener from being called by its own damage
    // and recursing.
    again.Disconnect();  // changes the subscriptions during the call
    late = hp->OnHpChange.Connect([] {});
    hp->TakeDamage(100, nullptr, false, true);
  });
  auto d = hp->OnKillOrKnockout.Connect([&] { ++downs; });
  // The outer hit takes 10 to 7 and raises the event; the nested hit of 100 then brings the object
  // down. On return the outer call must notice this and neither report nor raise a second
  // knock-out.
  EXPECT_FALSE(hp->TakeDamage(3, nullptr, false, true)) << "the nested hit brought it down";
  EXPECT_EQ(downs, 1);
  EXPECT_TRUE(hp->KnockedOut());
}

// Death spawns followed through the template files: chains that end, and loops named by the
// template they come back to (an instance's override wins over its template's own field).
TEST(HpDeathSpawn, AChainThatComesBackToATemplateIsFoundAndNamed) {
  CombatWorld w;
  eng::Content& content = eng::Content::Install(w.harness.engine(), VOSTAMAR_SOURCE_DIR "/content");
  struct Case {
    const char* first;
    const char* repeated;  // empty: the chain ends
  };
  for (const Case& c :
       {Case{"templates/waves/enemies/gravecaller.json", ""},
        Case{"templates/waves/enemies/skeleton.json", ""},
        Case{"templates/test/death_loop_self.json", "templates/test/death_loop_self.json"},
        Case{"templates/test/death_loop_a.json", "templates/test/death_loop_a.json"},
        Case{"templates/test/death_loop_b.json", "templates/test/death_loop_b.json"},
        Case{"templates/test/death_loop_nested.json", "templates/test/death_loop_nested.json"}}) {
    SCOPED_TRACE(c.first);
    // Starting at either a or b of the two-template loop names the starting template, as that is
    // the first one met twice. A chain that ends returns an empty template, whose path is empty.
    const eng::Template repeated = Hp::RepeatInDeathSpawnChain(content.LoadTemplate(c.first));
    EXPECT_EQ(repeated.path(), c.repeated);
  }
  EXPECT_FALSE(Hp::RepeatInDeathSpawnChain(eng::Template()));
}

TEST(HpDeathSpawn, AnEnemyWhoseDeathSpawnLoopsDiesWithoutSpawningAndTheErrorNamesTheLoop) {
  CombatWorld w;
  eng::Content& content = eng::Content::Install(w.harness.engine(), VOSTAMAR_SOURCE_DIR "/content");
  RegisterAllGameTypes(content.types());
  // Capturing has to begin before the enemy is created, since the loop is reported when it starts
  // up and not when it dies.
  eng::ScopedLogCapture log;
  eng::GameObject* a = eng::Instantiate(content.LoadTemplate("templates/test/death_loop_a.json"),
                                        glm::vec3(2, 0, 3), glm::quat(1, 0, 0, 0));
  w.harness.Step();
  // The report names b although a was created, unlike a direct walk from a, which names a.
  EXPECT_TRUE(log.Contains("come back to 'templates/test/death_loop_b.json'", eng::LogLevel::Error));
  EXPECT_TRUE(log.Contains("refused", eng::LogLevel::Error));
  a->GetComponent<Hp>()->TakeDamage(100, nullptr, false, true);
  w.harness.Step();
  // The count covers the whole scene, so it also shows that the dead enemy itself is no longer
  // registered.
  EXPECT_EQ(w.registry->CountAllTaggedObjectsWithTag(ETag::EnemyOwned), 0)
      << "nothing rose where it fell";
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
  // A second enemy of the same loop is refused without naming the loop again.
  const int errors = log.Count(eng::LogLevel::Error);
  // This enters the same loop through its other template, so the error is limited to one per loop
  // and not one per starting template.
  eng::Instantiate(content.LoadTemplate("templates/test/death_loop_b.json"));
  w.harness.Step();
  EXPECT_EQ(log.Count(eng::LogLevel::Error), errors);
}

}  // namespace
}  // namespace vostamar

// The mill's improvements: each swaps the meshes of the mill's second and third steps; the
// plough adds income to them, the traps arm the mill and its fields by the mill's level, the
// wind spirits tag the mill and its fields and block nearby enemy objects at the level's
// interval (pooled ones back to their pool), the scarecrows stand on the fields; a short mill
// and a bad interval are refused with an error. The mill as the islands build it: its wind
// spirits take the enemies' arrows and leave the player's.
#include "economy/mill_improvements.h"

#include <gtest/gtest.h>

#include "combat/weapon.h"
#include "core/game_start.h"
#include "core/register_types.h"
#include "economy/build_slot.h"
#include "core/utils/object_pools.h"
#include "economy/scarecrow.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/content/type_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "tests/economy/income_test_world.h"

namespace vostamar {
namespace {

using testing::IncomeBuilding;

/// A mill whose build step's one branch switches on an improvement of type T, and two fields
/// it shows, each with a scarecrow.
template <class T>
struct MillWorld {
  // The harness is declared first, so it is built before and destroyed after the members below
  // that point into its scene.
  eng::EngineHarness h{1.0f / 30.0f};
  IncomeBuilding mill;
  IncomeBuilding fields[2];
  // Filled by the field callbacks at the field's own index; each crow starts inactive, so a later
  // active state proves that something switched it on.
  eng::GameObject* crows[2] = {};
  T* improvement = nullptr;

  // Each outer entry of `steps` is one build step, each inner number the gold income of one of its
  // branches. Three steps are the default because the two meshes go to the steps at index 1 and 2.
  explicit MillWorld(std::vector<std::vector<int>> steps = {{0}, {1}, {1}},
                     const std::function<void(T&)>& tune = {}) {
    h.scene().CreateGameObject("Registry")->AddComponent<TagManager>();
    mill = testing::MakeIncomeBuilding(h, "Mill", {0, 0, 0}, steps, [&](IncomeBuilding& s) {
      eng::GameObject* branch = eng::CreateGameObject("Improvement", &s.root()->transform());
      // The branch goes inactive before it gets its component, so the improvement waits for the
      // build step to switch it on and tests can still set its fields after the world is made.
      branch->SetActive(false);
      improvement = branch->AddComponent<T>();
      improvement->buildSlot = s.slot;
      improvement->lvl2Mesh = "Cylinder";
      improvement->lvl3Mesh = "Cone";
      // Runs after the defaults above, so a test may override them, and before the constructor
      // steps the harness, so bad values are already there when the level loads. `mill` is not
      // assigned yet at this point.
      if (tune) tune(*improvement);
      s.slot->upgrades[0].upgradeBranches[0].objectsToActivate = {branch};
    });
    // The fields come after the mill because their callback needs `mill.slot`. They stand at x = 6
    // and x = 12.
    for (int i = 0; i < 2; ++i)
      fields[i] = testing::MakeIncomeBuilding(
          h, "Field " + std::to_string(i), {6.0f * static_cast<float>(i + 1), 0, 0}, {{1}},
          [&](IncomeBuilding& s) {
            // Starting deactivated with the mill as activator is what makes these buildings the
            // mill's fields.
            s.slot->startDeactivated = true;
            s.slot->activatorBuilding = mill.slot;
            eng::GameObject* crow = eng::CreateGameObject("Scarecrow", &s.root()->transform());
            crow->SetActive(false);
            s.root()->AddComponent<Scarecrow>()->scareCrow = crow;
            crows[i] = crow;
          });
    h.Step(2);
  }
  // Each call takes branch 0 of the next step: the first switches the improvement on, the second
  // and third bring the mill to levels 2 and 3.
  void StepMill() { mill.slot->ForceManualUpgradeWithoutFeedbackEffects(0); }
};

TEST(MillImprovements, ThePloughAddsOneToLevelsTwoAndThreeAndEveryImprovementSwapsTheMeshes) {
  MillWorld<Mill_ImprovedPlow> w;
  // The reference turns false when the object is destroyed. `improvement` is a raw pointer and
  // must not be used after the step below.
  eng::Ref<eng::GameObject> plough(&w.improvement->gameObject());
  w.StepMill();
  EXPECT_FALSE(plough) << "the plough leaves once applied";
  const auto& steps = w.mill.slot->upgrades;
  EXPECT_EQ(steps[1].upgradeBranches[0].replacementMesh, "Cylinder");
  EXPECT_EQ(steps[2].upgradeBranches[0].replacementMesh, "Cone");
  w.StepMill();
  // Step one gives 0 and step two 1 + 1 from the plough, so 2; step three adds another 1 + 1 and
  // makes 4.
  EXPECT_EQ(w.mill.slot->GoldIncome(), 2);
  w.StepMill();
  EXPECT_EQ(w.mill.slot->GoldIncome(), 4);
}

TEST(MillImprovements, TheTrapsArmTheMillAndItsFieldsByTheMillsLevelAtEveryDusk) {
  // Three separate objects, so comparing pointers tells which level's weapon is fitted.
  auto weapons = std::vector<std::shared_ptr<Weapon>>{std::make_shared<Weapon>(),
                                                      std::make_shared<Weapon>(),
                                                      std::make_shared<Weapon>()};
  MillWorld<Mill_ImprovementExplosiveTrap> w({{0}, {1}, {1}}, [&](auto& t) {
    t.weaponLvl1 = weapons[0];
    t.weaponLvl2 = weapons[1];
    t.weaponLvl3 = weapons[2];
  });
  // Set here because the mill's hp does not exist yet while the tuning callback runs; it must be
  // in place before the build step wakes the improvement.
  w.improvement->hpOfBuilding = w.mill.hp;
  w.StepMill();
  w.h.Step(2);
  // Level 1 needs no dusk, since switching the improvement on arms the buildings. From level 2 on,
  // the mill still holds the previous level's weapon (index `level - 2`) until OnDusk is called by
  // hand.
  for (int level = 1; level <= 3; ++level) {
    SCOPED_TRACE(level);
    if (level > 1) {
      w.StepMill();
      EXPECT_EQ(w.mill.hp->spwanAttackOnDeath, weapons[static_cast<size_t>(level - 2)])
          << "the trap follows at the next dusk";
      w.improvement->OnDusk();
    }
    EXPECT_EQ(w.mill.hp->spwanAttackOnDeath, weapons[static_cast<size_t>(level - 1)]);
    for (const IncomeBuilding& f : w.fields)
      EXPECT_EQ(f.hp->spwanAttackOnDeath, weapons[static_cast<size_t>(level - 1)]);
  }
}

TEST(MillImprovements, TheScarecrowsStandOnTheFieldsAndComeBackWithTheirBuild) {
  MillWorld<Mill_Improvement_Scarecrows> w;
  w.StepMill();
  w.h.Step(2);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    // The fields are still unbuilt here: the scarecrow is only entered in the list of objects
    // their first step will activate.
    const auto& branch = w.fields[i].slot->upgrades[0].upgradeBranches[0];
    ASSERT_EQ(branch.objectsToActivate.size(), 1u);
    EXPECT_EQ(branch.objectsToActivate[0].get(), w.crows[i]);
  }
  w.fields[0].slot->ForceManualUpgradeWithoutFeedbackEffects(0);
  EXPECT_TRUE(w.crows[0]->activeSelf()) << "a field built later shows it";
}

TEST(MillImprovements, AMillWithFewerThanThreeStepsIsRefusedWithAnErrorNamingIt) {
  // The capture must exist before the world, because the world's constructor already steps the
  // level and the first error is logged there.
  eng::ScopedLogCapture log;
  MillWorld<Mill_ImprovedPlow> w({{0}, {1}});
  EXPECT_TRUE(log.Contains("BuildSlot 'Mill': Mill_ImprovedPlow 'Improvement' has a mill with 2 steps",
                           eng::LogLevel::Error))
      << "named when the level loads";
  // The load error also contains the text searched for below, so without clearing it the second
  // check would pass even if the build step logged nothing.
  log.Clear();
  w.StepMill();
  EXPECT_TRUE(log.Contains("Mill_ImprovedPlow 'Improvement'", eng::LogLevel::Error));
  // The second step does exist, yet it keeps its income of 1 instead of 2 and gets no mesh: a
  // short mill is refused as a whole, not changed in part.
  EXPECT_EQ(w.mill.slot->upgrades[1].upgradeBranches[0].goldIncomeChange, 1) << "no change";
  EXPECT_TRUE(w.mill.slot->upgrades[1].upgradeBranches[0].replacementMesh.empty());
}

// ---- Wind spirits ---------------------------------------------------------------------------

struct SpiritWorld : MillWorld<Mill_ImprovementWindSpirits> {
  // Bound after the base constructor has built and stepped the mill, so the content is installed
  // while the spirits are still switched off.
  eng::Content& content;
  SpiritWorld()
      : MillWorld<Mill_ImprovementWindSpirits>({{0}, {0}, {0}},
                                               [](auto& s) {
                                                 // Only objects with this tag are targets; the Healer
                                                 // tag below is an arbitrary marker that the tests
                                                 // look for on the fields.
                                                 s.mustHaveTags = {ETag::BlockableEnemyProjectile};
                                                 s.giveSelfAndFieldsmillThisTag = ETag::Healer;
                                               }),
        content(eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content")) {
    // The pool test's template names TaggedObject in text, which needs the type registered.
    RegisterCoreTypes(content.types());
  }
  eng::GameObject* Shot(glm::vec3 at) {
    // The batch lasts until the function returns, so position and tags are set before the shot
    // goes live.
    eng::ActivationBatch batch(h.engine());
    eng::GameObject* go = h.scene().CreateGameObject("Shot");
    go->transform().SetPosition(at);
    go->AddComponent<TaggedObject>()->tags = {ETag::EnemyOwned, ETag::BlockableEnemyProjectile};
    return go;
  }
};

TEST(MillWindSpirits, ALongFrameBlocksOncePerIntervalPassedAndKeepsTheRemainder) {
  SpiritWorld w;
  w.StepMill();
  w.h.Step();  // the spirits start
  // A long cooldown keeps the spirits from blocking in the next step, so all four shots are still
  // there to be counted. It is set after their first step so that starting up cannot overwrite it.
  w.improvement->cooldown = 100;
  for (int i = 0; i < 4; ++i) w.Shot({0, 0, 1.0f + static_cast<float>(i)});
  w.h.Step();
  ASSERT_EQ(TagManager::instance->CountObjectsWithTag(ETag::BlockableEnemyProjectile), 4);
  w.improvement->blockInterval = 0.25f;
  // A block is due while the cooldown is at or below 0, and each one adds the interval: -0.5,
  // -0.25 and 0 block, then 0.25 stops the loop. These fractions are exact in binary, so the
  // comparison with 0 is reliable.
  w.improvement->cooldown = -0.5f;
  EXPECT_EQ(w.improvement->Advance(0), 3) << "at -0.5, -0.25 and 0";
  EXPECT_FLOAT_EQ(w.improvement->cooldown, 0.25f);
  // Each block takes one object, so three of the four shots are gone.
  EXPECT_EQ(TagManager::instance->CountObjectsWithTag(ETag::BlockableEnemyProjectile), 1);
}

TEST(MillWindSpirits, TheIntervalFollowsTheLevelAndTheMillAndFieldsCarryTheTag) {
  SpiritWorld w;
  w.StepMill();
  w.h.Step(2);
  EXPECT_FLOAT_EQ(w.improvement->blockInterval, 1);
  EXPECT_TRUE(w.mill.root()->GetComponentInChildren<TaggedObject>(true) != nullptr);
  EXPECT_TRUE(w.fields[0].hp->TaggedObj()->Contains(ETag::Healer));
  EXPECT_TRUE(w.fields[1].hp->TaggedObj()->Contains(ETag::Healer));
  w.StepMill();
  // As with the traps, the new level is taken up at dusk, which is called directly here. The
  // interval halves per level: 1, 0.5, 0.25.
  w.improvement->OnDusk();
  EXPECT_FLOAT_EQ(w.improvement->blockInterval, 0.5f);
  w.StepMill();
  w.improvement->OnDusk();
  EXPECT_FLOAT_EQ(w.improvement->blockInterval, 0.25f);
}

TEST(MillWindSpirits, PooledObjectsGoBackToTheirPoolAndFarOnesStay) {
  SpiritWorld w;
  w.StepMill();
  const eng::Template shot = w.content.TemplateFromText(
      R"({"objects": [{"id": 1, "name": "Arrow", "components": [{"type": "TaggedObject", "fields": {"tags": ["EnemyOwned", "BlockableEnemyProjectile"]}}]}]})",
      "pooled arrow");
  eng::GameObject* pooled = ObjectPools::GetPooledItemByObject(shot);
  ASSERT_NE(pooled, nullptr);
  // Made active like an arrow in flight, so that finding it inactive later shows it was handed
  // back.
  pooled->SetActive(true);
  pooled->transform().SetPosition({0, 0, 2});
  eng::Ref<eng::GameObject> far(w.Shot({0, 0, 31}));
  w.h.Step();
  // Keeps the step below from blocking anything, so the whole effect comes from the direct Advance
  // call.
  w.improvement->cooldown = 100;
  w.h.Step();
  w.improvement->cooldown = 0;
  w.improvement->blockInterval = 0.3f;
  // The cooldown goes from 0 to -0.5, blocks, rises to -0.2, blocks again and ends at 0.1. Only
  // one target is in reach, so the result counts the intervals passed, not the objects taken.
  EXPECT_EQ(w.improvement->Advance(0.5f), 2);
  EXPECT_TRUE(pooled->alive() && !pooled->activeSelf()) << "back in its pool, not destroyed";
  EXPECT_TRUE(far) << "31 units out is out of reach";
}

TEST(MillWindSpirits, AnIntervalOfZeroOrBelowIsRefusedAtLoad) {
  eng::ScopedLogCapture log;
  MillWorld<Mill_ImprovementWindSpirits> w({{0}, {0}, {0}}, [](auto& s) {
    // The one valid interval; the checks below expect levels 2 and 3 to fall back to it.
    s.blockIntervalLvl1 = 0.75f;
    s.blockIntervalLvl2 = 0;
    s.blockIntervalLvl3 = -1;
  });
  EXPECT_TRUE(log.Contains("BuildSlot 'Mill': wind spirits 'Improvement' have block intervals",
                           eng::LogLevel::Error))
      << "named when the level loads";
  w.StepMill();
  w.h.Step();
  EXPECT_TRUE(log.Contains("blockIntervalLvl2", eng::LogLevel::Error));
  EXPECT_TRUE(log.Contains("blockIntervalLvl3", eng::LogLevel::Error));
  EXPECT_FLOAT_EQ(w.improvement->blockIntervalLvl2, 0.75f);
  EXPECT_FLOAT_EQ(w.improvement->blockIntervalLvl3, 0.75f);
  w.improvement->blockInterval = 0;  // set from outside: refused before it could loop
  w.improvement->cooldown = 0;
  // Adding an interval of 0 would never lift the cooldown above 0. One block shows that a positive
  // interval was put in its place before the loop went on.
  EXPECT_EQ(w.improvement->Advance(0.1f), 1);
}

// The mill template as the islands place it, built with its wind spirits: the enemies' arrows
// (the archers' template) within reach are taken, the player's arrows (the hero's and the
// towers' template) never, however near.
TEST(MillWindSpirits, TheMillTemplatesSpiritsTakeTheEnemiesArrowsAndLeaveThePlayers) {
  eng::EngineHarness h{1.0f / 30.0f};
  eng::Content& content = eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
  // The mill template needs the whole game's component types, not just the core ones the other
  // worlds register.
  RegisterAllGameTypes(content.types());
  h.scene().CreateGameObject("Registry")->AddComponent<TagManager>();
  eng::GameObject* mill =
      eng::Instantiate(content.LoadTemplate("templates/buildings/mill_slot.json"), glm::vec3(0),
                       glm::quat(1, 0, 0, 0));
  ASSERT_NE(mill, nullptr);
  BuildSlot* slot = mill->GetComponent<BuildSlot>();
  ASSERT_NE(slot, nullptr);
  ASSERT_FALSE(slot->upgrades.empty());
  // The branch is found by its name, so the test survives a reordering of the mill's choices; -1
  // stays if none matches and fails the check below.
  int spirits = -1;
  const auto& branches = slot->upgrades[0].upgradeBranches;
  for (size_t i = 0; i < branches.size(); ++i)
    if (branches[i].choiceDetails.name == "Wind Spirits") spirits = static_cast<int>(i);
  ASSERT_GE(spirits, 0) << "the mill offers its wind spirits";
  h.Step(2);
  slot->ForceManualUpgradeWithoutFeedbackEffects(spirits);
  h.Step(2);
  auto* wind = mill->GetComponentInChildren<Mill_ImprovementWindSpirits>();
  ASSERT_NE(wind, nullptr) << "built with its spirits awake";
  // Returns a reference that turns false on destruction, because an arrow may be destroyed or
  // merely deactivated when it is taken.
  auto shoot = [&](const char* path, float z) {
    return eng::Ref<eng::GameObject>(
        eng::Instantiate(content.LoadTemplate(path), glm::vec3(0, 1, z), glm::quat(1, 0, 0, 0)));
  };
  std::vector<eng::Ref<eng::GameObject>> players, enemies;
  // The player's arrows are nearer than any enemy arrow, so spirits that ignored ownership would
  // have them closest at hand.
  for (float z : {1.0f, 2.0f, 3.0f})
    players.push_back(shoot("templates/projectiles/arrow.json", z));
  for (float z : {10.0f, 20.0f})
    enemies.push_back(shoot("templates/projectiles/enemy_arrow.json", z));
  const eng::Ref<eng::GameObject> far = shoot("templates/projectiles/enemy_arrow.json", 40);
  // Thirty frames make a second: an interval of 1 gives 3 * 1 * 30 + 2 = 92 frames. Two blocks are
  // enough for the two enemy arrows in reach; the third would fall on a player's or the far arrow
  // if either counted as a target.
  h.Step(static_cast<int>(3 * wind->blockInterval * 30) + 2);  // three blocks at the least
  for (const auto& arrow : enemies)
    EXPECT_TRUE(!arrow || !arrow->activeInHierarchy()) << "an enemy arrow within reach is taken";
  for (const auto& arrow : players)
    EXPECT_TRUE(arrow && arrow->activeInHierarchy()) << "the player's arrows stay";
  EXPECT_TRUE(far && far->activeInHierarchy()) << "40 units out is beyond its reach";
}

}  // namespace
}  // namespace vostamar

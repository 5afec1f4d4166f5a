// The shrine: deaths within reach (inclusive) feed it with the unit's unscaled health, knock-outs
// and deaths once it is active do not; it activates at its requirement (look, objects, income)
// and n active shrines each attack at 1.2^(n-1), whether woken one after the other or restored
// by a reload; the static query follows a new registry and skips a shrine destroyed meanwhile.
#include "economy/shrine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "combat/auto_attack.h"
#include "combat/hp.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "economy/build_slot.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh_filter.h"

namespace vostamar {
namespace {

// Builds a small level by hand, with a tag registry, shrine slots from Place and raiders from
// Enemy, for the tests to feed, wake, save and reload shrines. Experience arrives through Kill,
// Shrine::DeathOfUnitAt or MakeProgressAndUpdateBar and gathers in currentXp; on reaching maxXp
// the shrine swaps its look, switches its objects and raises the slot's income. A world lasts as
// long as its scope, while the current save and the shrine query's registry and result list are
// static and outlive it. Tests that set a save therefore clear it at the end.
struct ShrineWorld {
  eng::EngineHarness h;
  TagManager* registry = nullptr;

  // The registry exists before any tagged object is placed.
  ShrineWorld() { registry = h.scene().CreateGameObject("Registry")->AddComponent<TagManager>(); }

  struct Placed {
    BuildSlot* slot = nullptr;
    Shrine* shrine = nullptr;
    AutoAttack* attack = nullptr;
    eng::GameObject* dormant = nullptr;
    eng::MeshFilter* mesh = nullptr;
  };

  /// A shrine slot at `at`: the shrine with its dormant look, and its attack authored off.
  Placed Place(glm::vec3 at, float maxXp = 1000, const std::string& name = "Shrine Slot") {
    Placed p;
    {
      // The batch covers the whole build and closes before the step, so the first frame finds the
      // shrine already wired to its slot, look and attack.
      eng::ActivationBatch batch(h.engine());
      eng::GameObject* root = h.scene().CreateGameObject(name);
      root->transform().SetPosition(at);
      p.slot = root->AddComponent<BuildSlot>();
      p.slot->startDeactivated = false;
      eng::GameObject* go = h.scene().CreateGameObject("Shrine", &root->transform());
      go->AddComponent<TaggedObject>()->tags = {ETag::PlayerOwned, ETag::Building,
                                                ETag::PlayerShrine};
      p.shrine = go->AddComponent<Shrine>();
      p.shrine->maxXp = maxXp;
      p.shrine->parentBuildSlot = p.slot;
      p.shrine->replacementMesh = "Cone";
      eng::GameObject* look = h.scene().CreateGameObject("Look", &go->transform());
      p.mesh = look->AddComponent<eng::MeshFilter>();
      // The shrine starts as a box and turns into the cone named above; tests tell dormant from
      // active by comparing with these two built-in meshes.
      p.mesh->mesh = "Box";
      p.slot->mainMesh = p.mesh;
      p.dormant = h.scene().CreateGameObject("Dormant", &go->transform());
      eng::GameObject* attack = h.scene().CreateGameObject("Archer", &go->transform());
      p.attack = attack->AddComponent<AutoAttack>();
      attack->SetActive(false);
      p.shrine->disableOnComplete = {p.dormant};
      p.shrine->enableOnComplete = {attack};
    }
    h.Step();
    return p;
  }

  /// An enemy at `at` whose unscaled maximum is `original`; killed when asked.
  Hp* Enemy(glm::vec3 at, float original, bool knockOut = false) {
    Hp* hp = nullptr;
    {
      eng::ActivationBatch batch(h.engine());
      eng::GameObject* go = h.scene().CreateGameObject("Raider");
      go->transform().SetPosition(at);
      go->AddComponent<TaggedObject>()->tags = {ETag::EnemyOwned};
      hp = go->AddComponent<Hp>();
      hp->maxHp = original * 3;  // the spawner's scaling does not count
      hp->hpOritinal = original;
      hp->getsKnockedOutInsteadOfDying = knockOut;
    }
    h.Step();
    return hp;
  }
  // The damage is far above any health used here. Tests read the experience right after this call
  // without a step, so feeding has to happen within it.
  void Kill(Hp* hp) { hp->TakeDamage(1e9f, nullptr, false, false); }
};

TEST(ShrineFeeding, ADeathFeedsEveryShrineWithinReachInclusiveWithItsUnscaledHealth) {
  struct Case {
    float distance;
    float xp;
  };
  // The default reach is 10: a death at exactly 10 counts, one at 10.01 does not.
  for (const Case& c : {Case{0, 100}, Case{10, 100}, Case{10.01f, 0}, Case{25, 0}}) {
    SCOPED_TRACE(c.distance);
    ShrineWorld w;
    ShrineWorld::Placed a = w.Place({0, 0, 0});
    w.Kill(w.Enemy({0, 0, c.distance}, 100));
    EXPECT_FLOAT_EQ(a.shrine->currentXp, c.xp);
  }
  ShrineWorld w;
  ShrineWorld::Placed a = w.Place({0, 0, 0});
  ShrineWorld::Placed b = w.Place({12, 0, 0});
  // The point lies 6 from both shrines, and each gets the full 40 instead of a share.
  w.Kill(w.Enemy({6, 0, 0}, 40));
  EXPECT_FLOAT_EQ(a.shrine->currentXp, 40) << "a death in reach of two feeds both in full";
  EXPECT_FLOAT_EQ(b.shrine->currentXp, 40);
  w.Kill(w.Enemy({2, 0, 0}, 50, /*knockOut=*/true));
  EXPECT_FLOAT_EQ(a.shrine->currentXp, 40) << "a knock-out is no death";
  a.shrine->SetCollectionRange(15);
  // 14 is outside the default reach and inside the new 15, so 40 + 10 = 50 shows that the new
  // range is in use.
  w.Kill(w.Enemy({0, 0, 14}, 10));
  EXPECT_FLOAT_EQ(a.shrine->currentXp, 50) << "a widened reach counts at once";
}

TEST(ShrineActivation, TheRequirementIsInclusiveAndAnActiveShrineIgnoresDeaths) {
  // After a first death worth 900, a gain of 100 lands exactly on 1000 and activates; 99 stops at
  // 999 and does not.
  for (const auto& [gain, active] : {std::pair{100.0f, true}, std::pair{99.0f, false}}) {
    SCOPED_TRACE(gain);
    ShrineWorld w;
    ShrineWorld::Placed p = w.Place({0, 0, 0});
    // Starting from 1 shows that activation adds 2 to the slot's income, giving 3, and does not
    // overwrite it.
    p.slot->goldIncome = 1;
    w.Kill(w.Enemy({3, 0, 0}, 900));
    w.Kill(w.Enemy({3, 0, 0}, gain));
    EXPECT_EQ(p.shrine->ShrineHasBeenActivated(), active);
    EXPECT_EQ(p.slot->GoldIncome(), active ? 3 : 1);
    EXPECT_EQ(p.attack->gameObject().activeSelf(), active);
    EXPECT_EQ(p.dormant->activeSelf(), !active);
    EXPECT_EQ(p.mesh->sharedMesh(), eng::MeshFilter::Builtin(active ? "Cone" : "Box"));
    if (!active) continue;
    w.Kill(w.Enemy({3, 0, 0}, 500));
    EXPECT_FLOAT_EQ(p.shrine->currentXp, 1000) << "nothing is added once active";
    // Calling it again on an active shrine must leave the income at 3; paying twice would make it
    // 5.
    p.shrine->ActivateShrine(false);
    EXPECT_EQ(p.slot->GoldIncome(), 3) << "a second activation pays nothing";
  }
}

TEST(ShrineActivation, TheAncientShrineDoublesTheRequirementAndAShrineWithoutASlotSleeps) {
  ShrineWorld w;
  ShrineWorld::Placed p = w.Place({0, 0, 0});
  p.shrine->currentXp = 1500;
  // The requirement has to be doubled before progress is checked: 1500 is already above the old
  // 1000 but below the new 2000, so the shrine stays dormant until the next 500.
  p.shrine->AdjustRequiredXp(2);
  EXPECT_FLOAT_EQ(p.shrine->maxXp, 2000);
  EXPECT_FALSE(p.shrine->ShrineHasBeenActivated());
  w.Kill(w.Enemy({1, 0, 0}, 500));
  EXPECT_TRUE(p.shrine->ShrineHasBeenActivated());
  p.shrine->AdjustRequiredXp(0.5f);
  EXPECT_FLOAT_EQ(p.shrine->currentXp, 2000) << "active, the gain of 0 changes nothing";

  eng::GameObject* lone = w.h.scene().CreateGameObject("Lone Shrine");
  lone->AddComponent<TaggedObject>()->tags = {ETag::PlayerShrine};
  Shrine* alone = lone->AddComponent<Shrine>();
  w.h.Step();
  alone->MakeProgressAndUpdateBar(5000);
  EXPECT_FALSE(alone->ShrineHasBeenActivated()) << "no build slot above it: it cannot activate";
}

float Factor(const ShrineWorld::Placed& p) { return p.attack->damageMultiplyer; }

TEST(ShrinePower, EachOfNActiveShrinesEndsAtTheBonusToTheNMinusOne) {
  ShrineWorld w;
  std::vector<ShrineWorld::Placed> shrines;
  for (int i = 0; i < 3; ++i) shrines.push_back(w.Place({i * 30.0f, 0, 0}, 100));
  // Each awakening lifts the shrines already active by one step and brings the new one level with
  // them: 1 for the first, 1.2 for both, then 1.2 * 1.2 = 1.44 for all three.
  shrines[0].shrine->MakeProgressAndUpdateBar(100);
  EXPECT_FLOAT_EQ(Factor(shrines[0]), 1);
  shrines[1].shrine->MakeProgressAndUpdateBar(100);
  EXPECT_FLOAT_EQ(Factor(shrines[0]), 1.2f);
  EXPECT_FLOAT_EQ(Factor(shrines[1]), 1.2f);
  shrines[2].shrine->MakeProgressAndUpdateBar(100);
  for (const ShrineWorld::Placed& p : shrines) EXPECT_FLOAT_EQ(Factor(p), 1.44f);
}

TEST(ShrinePower, AReloadRestoresTheSameFactorsForTwoAndThreeShrines) {
  for (int n : {2, 3}) {
    SCOPED_TRACE(n);
    MatchSaveLoadHandler::currentSave = MatchSave();
    const float expected = n == 2 ? 1.2f : 1.44f;
    {
      // The first world ends with this block, so its shrines are gone before the second is built
      // and only the static save carries over.
      ShrineWorld w;
      for (int i = 0; i < n; ++i) {
        ShrineWorld::Placed p = w.Place({i * 30.0f, 0, 0}, 100);
        p.shrine->MakeProgressAndUpdateBar(100);
        p.shrine->OnSave("shrine" + std::to_string(i));
      }
    }
    ShrineWorld w;
    std::vector<ShrineWorld::Placed> shrines;
    // All shrines stand before the first is loaded, so the number of active shrines is complete
    // when the bonus is applied.
    for (int i = 0; i < n; ++i) shrines.push_back(w.Place({i * 30.0f, 0, 0}, 100));
    for (int i = 0; i < n; ++i) {
      // Clearing the income makes the 2 checked below come from the restored activation alone,
      // paid once.
      shrines[static_cast<size_t>(i)].slot->goldIncome = 0;
      shrines[static_cast<size_t>(i)].shrine->OnLoad("shrine" + std::to_string(i));
    }
    w.h.Step();
    EXPECT_FALSE(shrines[0].attack->gameObject().activeSelf()) << "re-applied after two frames";
    // These two frames take the shrines past the delay; by then OnLoad has run on all of them.
    w.h.Step(2);
    for (const ShrineWorld::Placed& p : shrines) {
      EXPECT_TRUE(p.shrine->ShrineHasBeenActivated());
      EXPECT_TRUE(p.attack->gameObject().activeSelf());
      EXPECT_EQ(p.slot->GoldIncome(), 2);
      EXPECT_EQ(p.mesh->sharedMesh(), eng::MeshFilter::Builtin("Cone"));
      EXPECT_FLOAT_EQ(Factor(p), expected);
    }
  }
  // The save is static and would otherwise leak into the next test.
  MatchSaveLoadHandler::currentSave.reset();
}

TEST(ShrineSave, ExperienceComesBackAndAbsentValuesKeepTheDefaults) {
  MatchSaveLoadHandler::currentSave = MatchSave();
  // Only the experience is stored, so the load must cope with the missing activation entry and
  // leave the shrine dormant.
  MatchSaveLoadHandler::SaveValue("west", "currentXp", 350.0f);
  ShrineWorld w;
  ShrineWorld::Placed p = w.Place({0, 0, 0}, 400);
  p.shrine->OnLoad("west");
  // Nothing is stored under this key; the call must keep the 350 just loaded and not reset it.
  p.shrine->OnLoad("nothing saved");
  // Three frames outlast the delay of a restored activation, so one started by mistake would show
  // up below.
  w.h.Step(3);
  EXPECT_FLOAT_EQ(p.shrine->currentXp, 350);
  EXPECT_FALSE(p.shrine->ShrineHasBeenActivated());
  w.Kill(w.Enemy({1, 0, 0}, 50));
  EXPECT_TRUE(p.shrine->ShrineHasBeenActivated()) << "350 + 50 reaches 400";
  MatchSaveLoadHandler::currentSave.reset();
}

TEST(ShrineQuery, ANewRegistryIsFetchedAndADestroyedShrineIsSkipped) {
  {
    ShrineWorld w;
    ShrineWorld::Placed p = w.Place({0, 0, 0});
    w.Kill(w.Enemy({1, 0, 0}, 10));
    EXPECT_FLOAT_EQ(p.shrine->currentXp, 10);
  }
  // The static reference outlives the world but reads as null once its registry is destroyed; the
  // next query then has to fetch the new one.
  EXPECT_FALSE(Shrine::tagManager) << "the old level's registry reads as gone";
  ShrineWorld w;
  ShrineWorld::Placed a = w.Place({0, 0, 0});
  ShrineWorld::Placed b = w.Place({2, 0, 0});
  Shrine::DeathOfUnitAt({1, 0, 0}, 10);
  EXPECT_FLOAT_EQ(a.shrine->currentXp, 10) << "the new level's shrines are found";
  // Fatal on failure, because the second entry is read below.
  ASSERT_EQ(Shrine::shrinesFound.size(), 2u);
  // The static list still has an entry for this shrine when it is destroyed. The next death,
  // within reach of both places, must pass over it and still feed the other: 10 + 10 = 20.
  eng::Destroy(&b.shrine->gameObject());
  EXPECT_FALSE(Shrine::shrinesFound[1]) << "a listed shrine destroyed reads as none";
  Shrine::DeathOfUnitAt({1, 0, 0}, 10);
  EXPECT_FLOAT_EQ(a.shrine->currentXp, 20);
}

}  // namespace
}  // namespace vostamar

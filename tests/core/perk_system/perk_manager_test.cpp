/*
 * Exercises PerkManager: the static loadout calls, the single instance, the sorted catalogue, the
 * turning of experience into meta levels, and the tuning values reached by name. Most tests fill
 * the manager's tables in a CatalogueWorld callback, because the sorting and the reward lookup
 * happen when the manager wakes. Levels count from 1, so the entry at index n - 1 holds the cost
 * of leaving level n. Past the last entry, a fallback cost and the trophy reward take over.
 */
#include "core/perk_system/perk_manager.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/content/fields.h"
#include "engine/core/log.h"
#include "tests/core/perk_system/perk_test_world.h"

namespace vostamar {
namespace {

using testing::CatalogueWorld;
using testing::MakeItem;
using Req = Equippable::UnlockRequirement;
using Map = Equippable::LevelName;

TEST(PerkManagerLoadout, EquipAndUnequipKeepOrderAndNoDuplicates) {
  CatalogueWorld w;
  auto a = MakeItem("A"), b = MakeItem("B");
  PerkManager::SetEquipped(a, true);
  PerkManager::SetEquipped(b, true);
  // Equipping A again must neither add a second copy nor move it behind B.
  PerkManager::SetEquipped(a, true);
  ASSERT_EQ(w.perks->currentlyEquipped.size(), 2u);
  EXPECT_EQ(w.perks->currentlyEquipped[0], a);
  EXPECT_TRUE(PerkManager::IsEquipped(b));
  PerkManager::SetEquipped(a, false);
  // Unequipping something that is not equipped has no effect.
  PerkManager::SetEquipped(a, false);
  EXPECT_FALSE(PerkManager::IsEquipped(a));
  ASSERT_EQ(w.perks->currentlyEquipped.size(), 1u);
  PerkManager::ClearAllEquipped();
  EXPECT_TRUE(w.perks->currentlyEquipped.empty());
}

TEST(PerkManagerLoadout, NoManagerOrNoItemIsNeverEquipped) {
  auto a = MakeItem("A");
  // This part must run before the world below is built. It also relies on managers from earlier
  // tests having cleared the instance when they were destroyed.
  EXPECT_EQ(PerkManager::instance(), nullptr);
  PerkManager::SetEquipped(a, true);  // nothing to do, no crash
  EXPECT_FALSE(PerkManager::IsEquipped(a));
  CatalogueWorld w;
  EXPECT_FALSE(PerkManager::IsEquipped(nullptr));
  // A named item left unassigned in content is simply never active.
  EXPECT_FALSE(w.perks->RoyalMintActive());
  // The named check compares this field with the loadout, so it turns true once the same item is
  // both assigned and equipped.
  w.perks->royalMint = a;
  PerkManager::SetEquipped(a, true);
  EXPECT_TRUE(w.perks->RoyalMintActive());
}

TEST(PerkManagerLifecycle, SecondCopyDestroysItselfAndInstanceClearsOnDestroy) {
  CatalogueWorld w;
  PerkManager* first = w.perks;
  auto* other = w.harness.scene().CreateGameObject("Duplicate");
  // No activation batch is open here, so the component wakes at once, finds an instance already
  // present and destroys its whole GameObject.
  other->AddComponent<PerkManager>();
  EXPECT_EQ(PerkManager::instance(), first);
  EXPECT_FALSE(other->alive());
  // Both managers sit on the same GameObject, so destroying it clears both instances. The world's
  // pointers must not be used after this.
  eng::Destroy(&first->gameObject());
  EXPECT_EQ(PerkManager::instance(), nullptr);
  EXPECT_EQ(LevelProgressManager::instance(), nullptr);
}

TEST(PerkManagerCatalogue, StableSortByUnlockLevelAndMap) {
  auto m3 = MakeItem("m3"), m1 = MakeItem("m1"), free1 = MakeItem("free1", Req::CampaignProgress);
  auto frost = MakeItem("frost", Req::CampaignProgress, Map::Frostsee);
  auto free2 = MakeItem<EquippableWeapon>("free2", Req::CampaignProgress);
  auto nord = MakeItem("nord", Req::CampaignProgress, Map::Nordfels);
  CatalogueWorld w([&](PerkManager& p, LevelProgressManager&) {
    // m1 is listed at entries 1 and 4 and m3 at entry 3. An entry without a reward is allowed and
    // still takes up a level number.
    p.metaLevels = {{100, m1}, {100, nullptr}, {100, m3}, {100, m1}};
    p.allEquippables = {frost, m3, free1, m1, free2, nord};
  });
  std::vector<std::string> order;
  for (auto& e : w.perks->allEquippables) order.push_back(e->displayName);
  // free1/free2 (0) keep their authored order, then m1 and nord (1), frost (3) and m3 (3).
  EXPECT_EQ(order, (std::vector<std::string>{"free1", "free2", "m1", "nord", "frost", "m3"}));
  EXPECT_EQ(w.perks->MetaLevelOf(*m1), 1);  // first table entry wins
  EXPECT_EQ(m3->sortingValue(), 3);
}

TEST(PerkManagerMetaLevels, PastTheTableEveryLevelCostsTheFallback) {
  auto trophy = MakeItem("trophy");
  CatalogueWorld w([&](PerkManager& p, LevelProgressManager&) {
    for (int i = 0; i < 10; ++i) p.metaLevels.emplace_back(100 + i, nullptr);
    p.trophyPerkForPastMaxMeta = trophy;
  });
  // Level 10 is the last entry, index 9, so it costs 100 + 9 = 109.
  EXPECT_EQ(w.perks->GetMetaLevelForLevel(10).requiredXp, 109);
  // 11 is the first level past the table; 0 and -3 lie below it. Both sides have to fall back
  // without indexing the table.
  for (int lvl : {11, 1000000, 0, -3}) {
    MetaLevel m = w.perks->GetMetaLevelForLevel(lvl);
    EXPECT_EQ(m.requiredXp, 4000) << lvl;
    EXPECT_EQ(m.reward, trophy) << lvl;
  }
  w.perks->level = 3;
  // The next meta level is the one being worked on: level 3 reads index 2, which costs 102.
  EXPECT_EQ(w.perks->NextMetaLevel().requiredXp, 102);
}

TEST(PerkManagerMetaLevels, ExperienceCrossesSeveralLevelsAtOnce) {
  CatalogueWorld w([&](PerkManager& p, LevelProgressManager&) {
    p.metaLevels = {{100, nullptr}, {200, nullptr}, {300, nullptr}};
    p.xpNeededToProgressToNextLevelPastMaxMeta = 1000;
  });
  EXPECT_EQ(w.perks->AddXpAndLevelUp(50), 0);
  // The manager starts at level 1 with 50 left from the first call. The total of 1650 pays for
  // three table entries and one fallback level, 1600 in all, leaving level 5 and 50 experience.
  EXPECT_EQ(w.perks->AddXpAndLevelUp(1600), 4);  // 100 + 200 + 300 + 1000 from 1650
  EXPECT_EQ(w.perks->level, 5);
  EXPECT_EQ(w.perks->xp, 50);
  // 50 - 500 would be below zero; the stored 50 is kept rather than lowered.
  EXPECT_EQ(w.perks->AddXpAndLevelUp(-500), 0);  // a negative total adds nothing
  EXPECT_EQ(w.perks->xp, 50);
}

TEST(PerkManagerMetaLevels, ExperienceNearTheIntMaximumIsHeldThereNotWrapped) {
  CatalogueWorld w([&](PerkManager& p, LevelProgressManager&) {
    p.metaLevels = {{100, nullptr}};
    p.xpNeededToProgressToNextLevelPastMaxMeta = 1000000000;
  });
  // Starts 10 below the int maximum, so the sum must be held at 2147483647. Level 7 is past the
  // one-entry table, so each level costs 1000000000: two fit, and 147483647 remains.
  w.perks->xp = std::numeric_limits<int>::max() - 10;
  w.perks->level = 7;
  EXPECT_EQ(w.perks->AddXpAndLevelUp(std::numeric_limits<int>::max()), 2);
  EXPECT_EQ(w.perks->level, 9);
  EXPECT_EQ(w.perks->xp, std::numeric_limits<int>::max() - 2000000000);
}

// Without the floor of 1, a cost of zero or less would never use up the experience and the loop
// would not end. Levels 1 and 2 take the bad entries and the rest the bad fallback, so 5 points
// buy five levels, from 1 to 6.
TEST(PerkManagerMetaLevels, NonPositiveRequirementCountsAsOneAndWarnsOnce) {
  CatalogueWorld w([&](PerkManager& p, LevelProgressManager&) {
    p.metaLevels = {{0, nullptr}, {-5, nullptr}};
    p.xpNeededToProgressToNextLevelPastMaxMeta = 0;
  });
  // Capture starts after the world is built, so the single warning counted comes from
  // AddXpAndLevelUp, although five steps met a bad cost.
  eng::ScopedLogCapture log;
  EXPECT_EQ(w.perks->AddXpAndLevelUp(5), 5);  // each step costs 1, so the loop ends
  EXPECT_EQ(w.perks->level, 6);
  EXPECT_EQ(w.perks->xp, 0);
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains("counting it as 1", eng::LogLevel::Warning));
}

// Content files address these fields by name, so the spellings below are part of the data format,
// odd ones included. Renaming a field or changing its default has to be matched here and in the
// content.
TEST(PerkManagerTuning, TuningValuesAreAuthoredUnderTheirNames) {
  CatalogueWorld w;
  const eng::RecordDesc& desc = eng::RecordDescOf<PerkManager>();
  struct Case {
    const char* name;
    float expected;
  };
  const Case floats[] = {{"ratGod_GoldModifyer", 0.5f},
                         {"warriorModeSelfDmgMultiMax", 2},
                         {"commanderModeAllyDmgMulti", 1.5f},
                         {"archerySkills_projectileSpeedMulti", 1.8f},
                         {"iceMagic_AdditionalsSlowMutli", 0.75f},
                         {"cheeseGod_firstWavesSpawnSpeed", 1.25f},
                         {"destructionGodHealthRegen", 0.33f},
                         {"antiAir_helathMultiplyer", 0.75f},
                         {"strongerHeros_healthMutli", 1.4f},
                         {"prayWarGods_dmgMulti", 0.8f},
                         {"spellScrollActiveCooldownMulti", 0.65f},
                         {"lightMaterialsCooldownMulti", 0.75f},
                         {"pacifistHpMulti", 2},
                         {"powerTower_attackSpeedBonus", 2}};
  for (const Case& c : floats) {
    const eng::FieldInfo* field = desc.FindField(c.name);
    ASSERT_NE(field, nullptr) << c.name;
    // The field's address comes back untyped, so its kind is asserted before the cast to float.
    ASSERT_EQ(field->type->kind, eng::FieldKind::Float) << c.name;
    EXPECT_FLOAT_EQ(*static_cast<float*>(field->access(w.perks)), c.expected) << c.name;
  }
  for (auto [name, expected] :
       {std::pair{"royalMint_startGoldBonus", 1}, std::pair{"cheeseGod_affectedNights", 3},
        std::pair{"xpNeededToProgressToNextLevelPastMaxMeta", 4000}}) {
    const eng::FieldInfo* field = desc.FindField(name);
    ASSERT_NE(field, nullptr) << name;
    EXPECT_EQ(*static_cast<int*>(field->access(w.perks)), expected) << name;
  }
  // Nothing is assigned to these in a world built in code, so the check covers the kind of field
  // and not its value.
  for (const char* item : {"healintSpirits", "strongerHerosActive", "tigerGodPerk", "godOfChoice"})
    EXPECT_EQ(desc.FindField(item)->type->kind, eng::FieldKind::AssetRef) << item;
}

}  // namespace
}  // namespace vostamar

// The authored catalogue: the managers' template, every item and level info, loaded from content.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/levels/level_progress_manager.h"
#include "core/perk_system/perk_manager.h"
#include "core/game_start.h"
#include "engine/content/content.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/localization.h"

namespace vostamar {
namespace {

// Fixture that loads the authored managers template into a fresh engine before each test, so the
// tests below read real content rather than values built in code. The log is declared ahead of the
// harness, so capture starts before the engine exists and ends after it is torn down. The two
// pointers are borrowed and must not be used after the harness is gone.
class CatalogueContent : public ::testing::Test {
 protected:
  void SetUp() override {
    content = &eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
    // The registry has to be filled before the template is loaded, because the template names its
    // components by type.
    RegisterAllGameTypes(content->types());
    eng::Template managers = content->LoadTemplate("templates/managers/catalogue_managers.json");
    ASSERT_TRUE(managers.valid());
    h.scene();  // objects need a scene to go to
    root = eng::Instantiate(managers);
    // ADD_FAILURE does not stop the test, so all warnings and errors from instantiating are
    // reported together before the root is checked.
    for (auto& e : log.entries)
      if (e.level != eng::LogLevel::Info) ADD_FAILURE() << e.message;
    ASSERT_NE(root, nullptr);
  }
  eng::ScopedLogCapture log;
  eng::EngineHarness h;
  eng::Content* content = nullptr;
  eng::GameObject* root = nullptr;
};

// Waking the template must leave both singletons set and must have moved the managers out of the
// harness scene into the persistent one.
TEST_F(CatalogueContent, ManagersWakeWithTheCatalogue) {
  EXPECT_EQ(content->TakeErrorCount(), 0);
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
  PerkManager* pm = PerkManager::instance();
  LevelProgressManager* lpm = LevelProgressManager::instance();
  ASSERT_NE(pm, nullptr);
  ASSERT_NE(lpm, nullptr);
  EXPECT_EQ(pm->gameObject().scene(), &h.engine().scenes().persistentScene());
  EXPECT_GE(pm->metaLevels.size(), 30u);
  ASSERT_NE(pm->trophyPerkForPastMaxMeta, nullptr);
  // Sorted by unlock: campaign items by map, meta rewards by their level.
  for (size_t i = 1; i < pm->allEquippables.size(); ++i)
    EXPECT_LE(pm->allEquippables[i - 1]->sortingValue(), pm->allEquippables[i]->sortingValue())
        << i;
  for (const auto& item : pm->allEquippables) {
    ASSERT_NE(item, nullptr);
    // MetaLevelOf counts table entries from 1, so a positive result means the item really is the
    // reward of some entry. A meta item that no entry rewards would count as unlocked from the
    // start.
    if (item->UnlockIsMetaLevel()) {
      EXPECT_GT(pm->MetaLevelOf(*item), 0) << item->displayName;
    }
  }
  int weapons = 0;
  // The cast gives null for anything that is not a weapon, so each weapon adds 1 to the sum.
  for (const auto& item : pm->allEquippables)
    weapons += std::dynamic_pointer_cast<EquippableWeapon>(item) != nullptr;
  EXPECT_GE(weapons, 1);
  EXPECT_EQ(pm->royalMint_startGoldBonus, 1);
  EXPECT_EQ(pm->loanBonusMoney, 30);
}

// Walks the reflected fields of PerkManager instead of a written list, so a newly added named item
// is covered without touching this test. Membership is compared by address: a second item with the
// same name would not pass.
TEST_F(CatalogueContent, EveryNamedItemIsAssignedAndInTheCatalogue) {
  PerkManager* pm = PerkManager::instance();
  ASSERT_NE(pm, nullptr);
  std::set<const Equippable*> catalogue;
  for (const auto& item : pm->allEquippables) catalogue.insert(item.get());
  for (const eng::FieldInfo& f : eng::RecordDescOf<PerkManager>().fields) {
    // The trophy is skipped because it need not be in the catalogue. Any other asset field that
    // does not hold an Equippable must be excluded here too, since the cast on the next line
    // assumes that type for whatever gets through.
    if (f.type->kind != eng::FieldKind::AssetRef || f.name == "trophyPerkForPastMaxMeta") continue;
    auto* item = static_cast<std::shared_ptr<Equippable>*>(f.access(pm));
    ASSERT_NE(*item, nullptr) << f.name;
    EXPECT_TRUE(catalogue.count(item->get())) << f.name;
  }
}

TEST_F(CatalogueContent, LevelInfosCoverTheCampaignAndTheTutorial) {
  LevelProgressManager* lpm = LevelProgressManager::instance();
  ASSERT_NE(lpm, nullptr);
  // Starts at 1 to pass over DefaultUnlocked, which stands for no map and has an empty scene name.
  for (int v = 1; v < Equippable::kLevelNameCount; ++v) {
    auto scene =
        std::string(Equippable::LevelNameToSceneName(static_cast<Equippable::LevelName>(v)));
    auto info = lpm->GetLevelInfoFromSceneName(scene);
    ASSERT_NE(info, nullptr) << scene;
    EXPECT_EQ(info->contribution, LevelInfo::ProgressionContribution::Crowns) << scene;
    EXPECT_GE(info->QuestsTotal(), 2) << scene;
    EXPECT_NE(info->unlockRequirement, nullptr) << scene;
  }
  auto tutorial = lpm->GetLevelInfoFromSceneName("Derorad(Adiruriv)");
  ASSERT_NE(tutorial, nullptr);
  EXPECT_TRUE(tutorial->HasFixedLoadout());
  EXPECT_TRUE(tutorial->ignoreSaves);
  // Campaign items unlock as their maps are won.
  auto bow = std::find_if(PerkManager::instance()->allEquippables.begin(),
                          PerkManager::instance()->allEquippables.end(),
                          [](const auto& e) { return e->displayName == "Bow"; });
  ASSERT_NE(bow, PerkManager::instance()->allEquippables.end());
  EXPECT_FALSE((*bow)->IsUnlocked());
  // Setting the flag on the level's record is enough to unlock the bow. IsUnlocked reads the
  // record when asked, so no refresh or event is needed between the two checks.
  lpm->GetLevelDataForScene("Nordfels")->beatenBest = true;
  EXPECT_TRUE((*bow)->IsUnlocked());
}

// Guards against quests that can't be finished: a score goal of zero or less, or a demanded item
// that is missing from the catalogue.
TEST_F(CatalogueContent, EveryQuestCanBeCompleted) {
  LevelProgressManager* lpm = LevelProgressManager::instance();
  ASSERT_NE(lpm, nullptr);
  const auto& all = PerkManager::instance()->allEquippables;
  int crowns = 0;
  for (const auto& level : lpm->levelInfos) {
    ASSERT_NE(level, nullptr);
    if (level->contribution == LevelInfo::ProgressionContribution::Crowns)
      crowns += level->QuestsTotal();
    for (const Quest& q : level->quests) {
      if (q.IsAchieveScoreOf()) {
        EXPECT_GT(q.achieveScoreOf, 0) << level->sceneName;
      }
      // Both lists go through the same check, by pointers so that neither is copied. Items are
      // matched by identity, so a quest has to refer to the catalogue's own instance.
      for (const auto* items : {&q.beatTheLevelWith, &q.beatTheLevelWithout})
        for (const auto& item : *items) {
          ASSERT_NE(item, nullptr) << level->sceneName;
          EXPECT_NE(std::find(all.begin(), all.end(), item), all.end())
              << level->sceneName << ": " << item->displayName;
        }
    }
  }
  // Sum of the quests of those levels that contribute crowns; levels with another contribution are
  // left out. Adding or removing a quest on a crown level means changing this number.
  EXPECT_EQ(crowns, 39);
  auto demo = lpm->GetLevelInfoFromSceneName("DemoLevel");
  ASSERT_NE(demo, nullptr);
  EXPECT_EQ(demo->QuestsTotal(), 4);
  EXPECT_EQ(demo->maxPerkCount, 3);
}

// Does without the fixture, which would already have woken a pair of managers; a second
// PerkManager destroys itself on waking. Here the template hangs below a parent from scene text
// instead of being instantiated as a root.
TEST(CatalogueInAScene, TemplatePlacedUnderThePersistentRootWakesBothManagers) {
  eng::ScopedLogCapture log;
  eng::EngineHarness h;
  eng::Content& content = eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
  RegisterAllGameTypes(content.types());
  const char* scene = R"({ "objects": [
    { "id": 1, "name": "Persistent Managers" },
    { "id": 5, "parent": 1, "template": "templates/managers/catalogue_managers.json" } ] })";
  ASSERT_TRUE(content.PopulateFromText(h.scene(), scene, "start-up managers"));
  EXPECT_EQ(content.TakeErrorCount(), 0);
  ASSERT_NE(PerkManager::instance(), nullptr);
  ASSERT_NE(LevelProgressManager::instance(), nullptr);
  EXPECT_FALSE(PerkManager::instance()->allEquippables.empty());
  // The tutorial, nine campaign maps and the two generated-nights demo levels.
  EXPECT_EQ(LevelProgressManager::instance()->levelInfos.size(), 13u);
  // The whole root survives scene loads.
  EXPECT_EQ(PerkManager::instance()->gameObject().scene(), &h.engine().scenes().persistentScene());
}

// Every name and description the loadout and level screens look up has an English and a German
// text in the terms table, and the table reads without a complaint.
TEST_F(CatalogueContent, EveryItemAndLevelHasItsTerms) {
  {
    // A separate capture in its own block, so that only messages from reading the table are
    // counted. The streamed front() is evaluated only when the check fails, which means the list
    // is not empty at that point.
    eng::ScopedLogCapture tableLog;
    EXPECT_TRUE(eng::Localization::Load(VOSTAMAR_SOURCE_DIR "/content/localization"));
    EXPECT_TRUE(tableLog.entries.empty()) << tableLog.entries.front().message;
  }
  // TextIn must give non-empty text in both languages; the key is printed so a failure names the
  // missing term.
  auto expectTerm = [](const std::string& key) {
    EXPECT_FALSE(eng::Localization::TextIn(key, "English").empty()) << key;
    EXPECT_FALSE(eng::Localization::TextIn(key, "German").empty()) << key;
  };
  PerkManager* pm = PerkManager::instance();
  LevelProgressManager* lpm = LevelProgressManager::instance();
  ASSERT_NE(pm, nullptr);
  ASSERT_NE(lpm, nullptr);
  for (const auto& item : pm->allEquippables) {
    expectTerm(item->LOCIDENTIFIER_NAME());
    expectTerm(item->LOCIDENTIFIER_DESCRIPTION());
    expectTerm(item->LockedTooltipKey());
  }
  for (const auto& level : lpm->levelInfos) {
    // The map name is looked up by display name, while the subtitle and description below use the
    // scene name. Changing a level's displayName therefore needs a new term as well.
    expectTerm("Map Name/" + level->displayName);
    // These two texts are required just for levels whose flags ask for them.
    if (level->useSubtitle) expectTerm("Map/" + level->sceneName);
    if (level->useModeDescription) expectTerm("Map Description/" + level->sceneName);
  }
  expectTerm("Menu/Loading");
}

}  // namespace
}  // namespace vostamar

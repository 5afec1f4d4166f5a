// The current match save: its file, its load and write, and the save entities' delivery.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "combat/hp.h"
#include "core/save_load/i_save_load.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/save_load/save_load_entity.h"
#include "core/save_load/save_services.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace vostamar {
namespace {
namespace fs = std::filesystem;

// Fixture with an empty save folder per test. The process id and test name keep parallel runs
// apart, and the handler's static state is reset on both sides so no save carries over.
class MatchSaveHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("match_save_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    SetPersistentDataPath(dir);
    MatchSaveLoadHandler::SetToTutorialMap();
    MatchSaveLoadHandler::OverwriteCurrentSave = false;
  }
  void TearDown() override {
    MatchSaveLoadHandler::SetToTutorialMap();
    fs::remove_all(dir);
  }
  fs::path dir;
};

TEST_F(MatchSaveHandlerTest, WriteThenLoadTheLevelsFile) {
  MatchSaveLoadHandler::TryLoadRun("Nordfels");
  // With no file there is no current save, and one has to be created before values can be stored.
  EXPECT_EQ(MatchSaveLoadHandler::CurrentSave(), nullptr);
  MatchSaveLoadHandler::InitializeCurrentSave();
  MatchSaveLoadHandler::SaveValue("guid-1", "level", 3);
  MatchSaveLoadHandler::SaveValue("guid-1", "appliedUpgrades", std::vector<int>{0, 1});
  MatchSaveLoadHandler::SaveRun();
  EXPECT_TRUE(fs::exists(dir / "Nordfels.json"));

  // Loading again replaces what is in memory, so the values checked below come from the file.
  MatchSaveLoadHandler::TryLoadRun("Nordfels");
  ASSERT_NE(MatchSaveLoadHandler::CurrentSave(), nullptr);
  int level = 0;
  EXPECT_TRUE(MatchSaveLoadHandler::TryLoadValue("guid-1", "level", level));
  EXPECT_EQ(level, 3);
  float wrong = -1;
  // The value was stored as an int, so asking for a float fails and leaves the caller's variable
  // as it was.
  EXPECT_FALSE(MatchSaveLoadHandler::TryLoadValue("guid-1", "level", wrong));
  EXPECT_EQ(wrong, -1);
  EXPECT_FALSE(MatchSaveLoadHandler::SaveLoadForbidden());
}

TEST_F(MatchSaveHandlerTest, BrokenFileLoadsNothing) {
  // The JSON itself is well formed, but the key a appears among both the ints and the floats. Such
  // a file is refused as a whole: an error is logged and no partly filled save remains.
  std::ofstream(dir / "Nordfels.json") << "{\"intsToSerialize\": [{\"key\":\"a\",\"value\":1}],"
                                          " \"floatsToSerialize\": [{\"key\":\"a\",\"value\":2}]}";
  eng::ScopedLogCapture log;
  MatchSaveLoadHandler::TryLoadRun("Nordfels");
  EXPECT_EQ(MatchSaveLoadHandler::CurrentSave(), nullptr);
  EXPECT_TRUE(log.Contains("There has been an error while trying to load the current match save.",
                           eng::LogLevel::Error));
}

TEST_F(MatchSaveHandlerTest, ScoreAndCompletionAreWritten) {
  MatchSaveLoadHandler::TryLoadRun("Nordfels");
  MatchSaveLoadHandler::InitializeCurrentSave();
  MatchSaveLoadHandler::SubmitScoreAndSave(120);
  // The lower score must not replace the 120 already recorded.
  MatchSaveLoadHandler::SubmitScoreAndSave(80);
  MatchSaveLoadHandler::MarkRunCompleteAndSave();
  MatchSaveLoadHandler::TryLoadRun("Nordfels");
  ASSERT_NE(MatchSaveLoadHandler::CurrentSave(), nullptr);
  EXPECT_EQ(MatchSaveLoadHandler::CurrentSave()->highestScoreThisRun, 120);
  EXPECT_TRUE(MatchSaveLoadHandler::CurrentSave()->runComplete);
  // With the flag raised, initializing discards the completed save that was just loaded, then
  // lowers the flag so the next call does not wipe the new one.
  MatchSaveLoadHandler::OverwriteCurrentSave = true;
  MatchSaveLoadHandler::InitializeCurrentSave();  // a fresh start replaces the save
  EXPECT_FALSE(MatchSaveLoadHandler::CurrentSave()->runComplete);
  EXPECT_FALSE(MatchSaveLoadHandler::OverwriteCurrentSave);
}

TEST_F(MatchSaveHandlerTest, NoSaveMeansNothingWritten) {
  eng::ScopedLogCapture log;
  // A map is chosen but no save was created, so SaveRun logs a message and leaves no file behind.
  MatchSaveLoadHandler::currentMap = "Nordfels";
  MatchSaveLoadHandler::SaveRun();
  EXPECT_TRUE(log.Contains("No data found to save."));
  EXPECT_FALSE(fs::exists(dir / "Nordfels.json"));
  // The tutorial map is the case in which saving and loading are forbidden.
  EXPECT_TRUE([] {
    MatchSaveLoadHandler::SetToTutorialMap();
    return MatchSaveLoadHandler::SaveLoadForbidden();
  }());
}

// Records the object's name with the guid it was given, which shows who was reached and under
// which entity.
class Saver : public eng::Behaviour, public ISaveLoad {
 public:
  std::vector<std::string>* calls = nullptr;
  void OnLoad(const std::string& guid) override {
    calls->push_back(gameObject().name() + ":" + guid);
  }
};

// Delivery depends on whether the GameObject is active, not on whether the component is enabled.
// The entity's own object is served first, then its descendants.
TEST_F(MatchSaveHandlerTest, EntityDeliversToActiveDescendantsOnly) {
  eng::EngineHarness h;
  std::vector<std::string> calls;
  eng::GameObject* root = h.scene().CreateGameObject("root");
  auto* entity = root->AddComponent<SaveLoadEntity>();
  entity->guid = "g";
  eng::GameObject* child = h.scene().CreateGameObject("child", &root->transform());
  eng::GameObject* hidden = h.scene().CreateGameObject("hidden", &root->transform());
  for (eng::GameObject* go : {root, child, hidden}) go->AddComponent<Saver>()->calls = &calls;
  hidden->SetActive(false);
  child->GetComponent<Saver>()->SetEnabled(false);  // switched-off components still take part
  entity->ExecuteLoad();
  EXPECT_EQ(calls, (std::vector<std::string>{"root:g", "child:g"}));

  eng::ScopedLogCapture log;
  // Without a guid there is no key to load under, so nothing is delivered and an error is logged.
  entity->guid.clear();
  calls.clear();
  entity->ExecuteLoad();
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(log.Contains("NO GUID ASSIGNED", eng::LogLevel::Error));
  std::string g = SaveLoadEntity::NewGuid();
  // A guid in text form has 32 hex digits and 4 hyphens. Index 8 is the first hyphen, and index 14
  // holds the version digit, 4 for a random one.
  EXPECT_EQ(g.size(), 36u);
  EXPECT_EQ(g[8], '-');
  EXPECT_EQ(g[14], '4');
}

// A barracks as the levels author it: one save entity on the slot, its units of one name side
// by side below it, and one of another name.
struct Barracks {
  SaveLoadEntity* entity = nullptr;
  std::vector<Hp*> units;  // Soldier, Soldier, Archer, Soldier (the last one deeper down)

  Barracks(eng::EngineHarness& h, bool loadFirst) {
    // The batch lasts until the constructor returns, so with loadFirst the load runs before the
    // units have woken. Loaded hit points and tags therefore have to survive waking.
    eng::ActivationBatch batch(h.engine());
    eng::GameObject* slot = h.scene().CreateGameObject("Barracks Slot");
    entity = slot->AddComponent<SaveLoadEntity>();
    entity->guid = "barracks";
    eng::GameObject* group = h.scene().CreateGameObject("Barracks Units", &slot->transform());
    eng::GameObject* deeper = h.scene().CreateGameObject("Reserve", &slot->transform());
    const std::pair<const char*, eng::GameObject*> placed[] = {
        {"Soldier", group}, {"Soldier", group}, {"Archer", group}, {"Soldier", deeper}};
    for (auto [name, parent] : placed) {
      eng::GameObject* go = h.scene().CreateGameObject(name, &parent->transform());
      go->AddComponent<TaggedObject>()->tags = {ETag::PlayerOwned};
      Hp* hp = go->AddComponent<Hp>();
      hp->maxHp = 100;
      hp->getsKnockedOutInsteadOfDying = true;
      units.push_back(hp);
    }
    if (loadFirst) entity->ExecuteLoad();  // as the level's loader does while it is created
  }
};

// Saves a barracks, destroys it, builds a second one and loads the file into it. Four different
// hit points show whether two units share a key.
TEST_F(MatchSaveHandlerTest, EachUnitOfABuildingGetsItsOwnValuesBackFromTheFile) {
  eng::EngineHarness h;
  h.scene().CreateGameObject("Registry")->AddComponent<TagManager>();
  MatchSaveLoadHandler::TryLoadRun("Nordfels");
  MatchSaveLoadHandler::InitializeCurrentSave();
  {
    Barracks before(h, /*loadFirst=*/false);
    h.Step();
    const float hitPoints[] = {30, 80, 55, 12};
    // Set after a frame has run, so waking can't overwrite them.
    for (size_t i = 0; i < before.units.size(); ++i) before.units[i]->hp = hitPoints[i];
    // Units of one name are numbered across the whole entity, whatever their parent: the soldier
    // under Reserve is number 3. A name that occurs once, like Archer, gets no number.
    EXPECT_EQ(before.units[1]->SaveIdentifier(), "Soldier #2_hp");
    EXPECT_EQ(before.units[3]->SaveIdentifier(), "Soldier #3_hp");
    EXPECT_EQ(before.units[2]->SaveIdentifier(), "Archer_hp");
    before.entity->ExecuteSave();
    MatchSaveLoadHandler::SaveRun();
    // The first barracks is removed before the second is built, so that two sets of units do not
    // exist under the same guid.
    eng::Destroy(&before.entity->gameObject());
    h.Step();
  }
  // Reads the file again, so the second barracks gets what was written and not what was left in
  // memory.
  MatchSaveLoadHandler::TryLoadRun("Nordfels");
  ASSERT_NE(MatchSaveLoadHandler::CurrentSave(), nullptr);
  Barracks after(h, /*loadFirst=*/true);
  h.Step();
  const float expected[] = {30, 80, 55, 12};
  for (size_t i = 0; i < after.units.size(); ++i)
    EXPECT_FLOAT_EQ(after.units[i]->hp, expected[i]) << "unit " << i;
}

TEST_F(MatchSaveHandlerTest, ASaveFromWhenUnitsSharedTheirKeysStillLoads) {
  // Written before the units had keys of their own: one value per name.
  eng::EngineHarness h;
  h.scene().CreateGameObject("Registry")->AddComponent<TagManager>();
  MatchSaveLoadHandler::currentMap = "Nordfels";
  MatchSaveLoadHandler::currentSave = MatchSave();
  // One value under the plain name has to serve all three soldiers, so each ends up with 40, while
  // the archer takes its own 70.
  MatchSaveLoadHandler::SaveValue("barracks", "Soldier_hp", 40);
  MatchSaveLoadHandler::SaveValue("barracks", "Soldier_tags",
                                  std::vector<ETag>{ETag::PlayerOwned, ETag::PlayerUnit});
  MatchSaveLoadHandler::SaveValue("barracks", "Archer_hp", 70);
  Barracks b(h, /*loadFirst=*/true);
  h.Step();
  const float expected[] = {40, 40, 70, 40};
  for (size_t i = 0; i < b.units.size(); ++i) {
    EXPECT_FLOAT_EQ(b.units[i]->hp, expected[i]) << "unit " << i;
    // The units are authored with PlayerOwned alone, so PlayerUnit can come just from the saved
    // tags. The archer at index 2 has no saved tags and must stay without it.
    EXPECT_EQ(b.units[i]->TaggedObj()->Contains(ETag::PlayerUnit), i != 2) << "unit " << i;
  }
}

}  // namespace
}  // namespace vostamar

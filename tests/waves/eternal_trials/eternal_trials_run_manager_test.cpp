/*
 * Drives the run manager's static state through booking, saving, reloading and the choice of the
 * next map. The first tests change a bare run, drop it from memory with a reset and let the next
 * request for the current run read it back from a JSON file in a directory of their own. The later
 * ones add the game's content and a small catalogue, because offers are built from the run's seed,
 * its perks and the level infos. The fixtures reset the manager before and after every test.
 */
#include "waves/eternal_trials/eternal_trials_run_manager.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "core/game_start.h"
#include "core/levels/level_info.h"
#include "core/levels/level_progress_manager.h"
#include "core/local_gamestate.h"
#include "core/perk_system/perk_manager.h"
#include "core/save_load/save_services.h"
#include "core/scene_transition_manager.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/services/preferences.h"
#include "waves/enemy_spawner.h"
#include "waves/eternal_trials/map_choice.h"

namespace vostamar {
namespace {
namespace fs = std::filesystem;

class RunManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named after the test, so tests that run side by side in separate processes do not touch each
    // other's files.
    dir =
        fs::temp_directory_path() /
        ("et_run_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    SetPersistentDataPath(dir);
    eng::Preferences::Open((dir / "preferences.json").string());
    EternalTrialsRunManager::ResetForTesting();
  }
  void TearDown() override {
    EternalTrialsRunManager::ResetForTesting();
    eng::Preferences::Close();
    SetPersistentDataPath({});
    fs::remove_all(dir);
  }
  fs::path RunFile() const { return dir / EternalTrialsRunManager::SavePath(); }
  fs::path BackupFile() const { return dir / EternalTrialsRunManager::BackupPath(); }
  /// Files "<run file>.corrupt_*" kept aside.
  int KeptAside() const {
    int n = 0;
    // `rfind` with position 0 looks at the start of the name only, so this asks for the prefix;
    // each match adds 1.
    for (const auto& e : fs::directory_iterator(dir))
      n += e.path().filename().string().rfind(EternalTrialsRunManager::SavePath() + ".corrupt_",
                                              0) == 0;
    return n;
  }
  fs::path dir;
};

/// Every scene name is in the build.
class AllScenes : public eng::SceneSource {
 public:
  bool Exists(const std::string&) const override { return true; }
  int BuildIndexOf(const std::string&) const override { return 0; }
  std::string NameAtBuildIndex(int) const override { return {}; }
  bool Populate(eng::Scene&, const std::string&) override { return true; }
};

// With no file in the directory the manager makes a run from the seed kept in the preferences. It
// is at stage 0 and not yet in a game, which is why it does not count as ongoing.
TEST_F(RunManagerTest, FreshRunStartsOnTheFirstMapWithTheFreshSeed) {
  EternalTrialsRun& run = EternalTrialsRunManager::CurrentRun();
  EXPECT_EQ(run.currentMap, "Nordfels");
  EXPECT_EQ(run.currentStageSeed, EternalTrialsRunManager::FreshRunSeed());
  EXPECT_NE(EternalTrialsRunManager::FreshRunSeed(), 0);
  EXPECT_EQ(eng::Preferences::GetInt(EternalTrialsRunManager::kFreshRunSeedKey),
            EternalTrialsRunManager::FreshRunSeed());
  EXPECT_FALSE(EternalTrialsRunManager::HasOngoingRun());
}

// Follows one run through a victory, the file and the next map. Totend is the last map of the
// rotation, so the victory leads back to the first. Stage 1 is worth 1,000, so the overall score
// is 2,500 while only the 1,500 are stored.
TEST_F(RunManagerTest, VictoryMovesOnAndTheFileRoundTrips) {
  eng::EngineHarness h;
  auto perk = std::make_shared<EquippablePerk>();
  perk->displayName = "Royal Mint";
  auto bow = std::make_shared<EquippableWeapon>();
  bow->displayName = "Bow";
  {
    // The catalogue has to exist before the reload: the file holds names, and loading looks the
    // perks and weapons up in it.
    eng::ActivationBatch batch(h.engine());
    auto* pm = h.scene().CreateGameObject("Perks")->AddComponent<PerkManager>();
    pm->allEquippables = {bow, perk};
  }
  EternalTrialsRun& run = EternalTrialsRunManager::CurrentRun();
  run.acquiredPerks = {perk};
  run.currentWeapon = bow;
  run.currentMap = "Totend";
  run.inNight = true;
  EternalTrialsRunManager::OnVictory();
  EternalTrialsRunManager::AddScore(1500);
  EXPECT_EQ(run.stage, 1);
  EXPECT_EQ(run.currentMap, "Nordfels");  // wraps
  EXPECT_FALSE(run.inNight);
  EXPECT_EQ(run.OverallScore(), 2500);
  ASSERT_TRUE(fs::exists(RunFile()));

  // From here on the values can only come from the file. Equal pointers below mean that the
  // catalogue's own objects were found again.
  EternalTrialsRunManager::ResetForTesting();
  EternalTrialsRun& loaded = EternalTrialsRunManager::CurrentRun();
  EXPECT_EQ(loaded.stage, 1);
  EXPECT_EQ(loaded.score, 1500);
  EXPECT_EQ(loaded.currentWeapon, bow);
  ASSERT_EQ(loaded.acquiredPerks.size(), 1u);
  EXPECT_EQ(loaded.acquiredPerks[0], perk);
  EXPECT_TRUE(EternalTrialsRunManager::HasOngoingRun());
  // The run's loadout replaces the equipped one; a switched-off perk stays off.
  auto other = std::make_shared<EquippablePerk>();
  PerkManager::SetEquipped(other, true);
  AllScenes scenes;
  h.engine().scenes().SetSource(&scenes);
  EXPECT_TRUE(EternalTrialsRunManager::LoadNextMap());
  EXPECT_FALSE(PerkManager::IsEquipped(other));
  EXPECT_TRUE(PerkManager::IsEquipped(perk));
  EXPECT_TRUE(PerkManager::IsEquipped(bow));
  loaded.disabledPerks = {perk};
  EternalTrialsRunManager::LoadNextMap();
  EXPECT_FALSE(PerkManager::IsEquipped(perk));
  EternalTrialsRunManager::OnDefeat();
  EXPECT_FALSE(EternalTrialsRunManager::HasOngoingRun());
  // `scenes` is destroyed before `h`, which was declared first, so the engine must let go of the
  // pointer here.
  h.engine().scenes().SetSource(nullptr);
}

// The equipped perk is not part of the run, so a load that got as far as the loadout would take it
// off. That it stays on shows that the map is checked first.
TEST_F(RunManagerTest, LoadNextMapRefusesAMapOutsideTheRotationOrTheBuild) {
  eng::EngineHarness h;
  auto perk = std::make_shared<EquippablePerk>();
  {
    eng::ActivationBatch batch(h.engine());
    h.scene().CreateGameObject("Perks")->AddComponent<PerkManager>();
  }
  PerkManager::SetEquipped(perk, true);
  EternalTrialsRun& run = EternalTrialsRunManager::CurrentRun();
  // "Nordfels" is in the rotation but no scene source knows it; "../x" is not in the rotation.
  for (const char* map : {"Nordfels", "../x"}) {
    run.currentMap = map;
    eng::ScopedLogCapture log;
    EXPECT_FALSE(EternalTrialsRunManager::LoadNextMap()) << map;
    EXPECT_TRUE(log.Contains("is not in the map rotation or the build", eng::LogLevel::Error));
    EXPECT_TRUE(PerkManager::IsEquipped(perk)) << "nothing is unequipped";
  }
}

// A run is ongoing when it is not complete and has either a stage won or a game begun. The score
// is 12,000 in each row, so the second row also shows that points alone do not make a run ongoing.
TEST_F(RunManagerTest, HasOngoingRunCases) {
  struct Case {
    int stage;
    bool inGame, complete, ongoing;
  } cases[] = {{3, false, false, true},
               {0, false, false, false},
               {0, true, false, true},
               {3, true, true, false},
               {0, false, true, false}};
  for (const Case& c : cases) {
    EternalTrialsRun& run = EternalTrialsRunManager::CurrentRun();
    run.stage = c.stage;
    run.score = 12000;
    run.inGame = c.inGame;
    run.runComplete = c.complete;
    EXPECT_EQ(EternalTrialsRunManager::HasOngoingRun(), c.ongoing)
        << c.stage << " " << c.inGame << " " << c.complete;
  }
}

// The bonus is 1,000 times the square of the stages won: stage 4 gives 16,000, and 23,500 + 16,000
// = 39,500.
TEST_F(RunManagerTest, ScoresAddTheStageBonusAndSaturate) {
  EternalTrialsRun run("Nordfels", 1, 4, true);
  run.score = 23500;
  EXPECT_EQ(run.OverallScore(), 39500);
  // Losing stage 1 (nothing won yet) gives the stage score alone, saved with the result.
  EternalTrialsRun& current = EternalTrialsRunManager::CurrentRun();
  EternalTrialsRunManager::OnDefeat(1200);
  EXPECT_EQ(current.OverallScore(), 1200);
  EternalTrialsRunManager::ResetForTesting();
  EXPECT_EQ(EternalTrialsRunManager::CurrentRun().score, 1200);
  EXPECT_TRUE(EternalTrialsRunManager::CurrentRun().runComplete);
  // Sums that leave the int range are held at its edge.
  EternalTrialsRun huge("Nordfels", 1, 50000, false);
  // 50,000 squared times 1,000 is 2.5e12, far above INT_MAX, so the bonus is already at the edge
  // before the score is added.
  huge.score = INT_MAX - 5;
  EXPECT_EQ(huge.StageBonusScore(), INT_MAX);
  EXPECT_EQ(huge.OverallScore(), INT_MAX);
  huge.stage = INT_MAX;  // no 64-bit overflow on the way
  // The square, about 4.6e18, still fits in 64 bits, but a thousand times that does not, so the
  // limit has to take hold before the full product is formed.
  EXPECT_EQ(huge.StageBonusScore(), INT_MAX);
  EternalTrialsRunManager::AddScore(INT_MAX);
  EXPECT_EQ(EternalTrialsRunManager::CurrentRun().score, INT_MAX);
  // INT_MAX + INT_MIN is -1, so the first call already passes below zero. For the stored score the
  // lower edge is 0 and not INT_MIN, and the second call may not go beneath it either.
  EternalTrialsRunManager::AddScore(INT_MIN);
  EternalTrialsRunManager::AddScore(INT_MIN);
  EXPECT_EQ(EternalTrialsRunManager::CurrentRun().score, 0);
}

// A discarded run is kept so that it can be taken back. Only an ongoing run takes that place, so
// discarding the fresh run afterwards does not overwrite stage 3 with stage 0.
TEST_F(RunManagerTest, DiscardAndRestore) {
  eng::EngineHarness h;
  EternalTrialsRunManager::CurrentRun().stage = 3;
  EternalTrialsRunManager::DiscardActiveRun();
  EternalTrialsRunManager::CreateFreshRun();
  ASSERT_TRUE(EternalTrialsRunManager::LastDiscardedRun().has_value());
  EXPECT_EQ(EternalTrialsRunManager::LastDiscardedRun()->stage, 3);
  EXPECT_EQ(EternalTrialsRunManager::CurrentRun().stage, 0);
  // A fresh run is not ongoing: discarding it keeps the earlier one.
  EternalTrialsRunManager::DiscardActiveRun();
  EXPECT_EQ(EternalTrialsRunManager::LastDiscardedRun()->stage, 3);

  auto* stm = h.scene().CreateGameObject("Transitions")->AddComponent<SceneTransitionManager>();
  stm->sceneTransitionIsRunning = true;
  EternalTrialsRunManager::TurnLastDiscardedRunIntoCurrentRun();
  EXPECT_EQ(EternalTrialsRunManager::CurrentRun().stage, 0) << "refused during a transition";
  stm->sceneTransitionIsRunning = false;
  EternalTrialsRunManager::TurnLastDiscardedRunIntoCurrentRun();
  EXPECT_EQ(EternalTrialsRunManager::CurrentRun().stage, 3);
  EXPECT_FALSE(fs::exists(RunFile())) << "restoring does not write the run file";
}

// Two kinds of damage are told apart. A readable file with a value out of range is used with that
// value corrected and a warning. A file that does not parse or has a member of the wrong kind is
// refused whole: it is kept aside, an error is logged, and the backup or else a fresh run is used.
// Missing members take their defaults and unknown ones are skipped, both without a warning.
TEST_F(RunManagerTest, HostileRunFiles) {
  const std::string good =
      R"({"currentStageSeed":5,"currentMap":"Frostsee","stage":2,"score":700,"runComplete":false,)"
      R"("inGame":true,"inNight":false,"acquiredPerks":[],"disabledPerks":[],)"
      R"("currentWeapon":{"instanceID":0},"acquiredPerkNamesForSaving":[],)"
      R"("disabledPerkNamesForSaving":[],"currentWeaponNameForSaving":""})";
  // The columns after the two files are the expected run. The stage 18446744073709551615 is 2^64 -
  // 1; taken for a signed number it would be -1 and end at 0, but it has to end at kMaxStage like
  // the 2,000,000.
  struct Case {
    const char* name;
    std::string main;
    std::string backup;  // "" for none
    int stage, score;
    const char* map;
    bool inGame;
    bool keptAside;
    bool warned;
  } cases[] = {
      {"stage -1", R"({"stage":-1,"score":3})", "", 0, 3, "Nordfels", false, false, true},
      {"stage 2,000,000", R"({"stage":2000000})", "", EternalTrialsRunManager::kMaxStage, 0,
       "Nordfels", false, false, true},
      {"stage at the 64-bit edge", R"({"stage":18446744073709551615})", "",
       EternalTrialsRunManager::kMaxStage, 0, "Nordfels", false, false, true},
      {"score -5", R"({"stage":1,"score":-5})", "", 1, 0, "Nordfels", false, false, true},
      {"unknown map", R"({"currentMap":"../../etc/passwd","stage":1})", "", 1, 0, "Nordfels", false,
       false, true},
      {"missing members, unknown ones", R"({"stage":2,"future":[1,2],"inGame":true})", "", 2, 0,
       "Nordfels", true, false, false},
      {"wrong kind", R"({"stage":"2"})", "", 0, 0, "Nordfels", false, true, false},
      {"float stage", R"({"stage":2.5})", "", 0, 0, "Nordfels", false, true, false},
      {"not an object", "[1,2]", "", 0, 0, "Nordfels", false, true, false},
      {"truncated", good.substr(0, good.size() / 2), "", 0, 0, "Nordfels", false, true, false},
      {"random bytes", std::string("\x00\xff\x13{\x80", 5), "", 0, 0, "Nordfels", false, true,
       false},
      {"broken main, good backup", good.substr(0, 40), good, 2, 700, "Frostsee", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty directory, otherwise the files kept aside by earlier cases
    // would be counted here.
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(RunFile(), std::ios::binary) << c.main;
    if (!c.backup.empty()) std::ofstream(BackupFile(), std::ios::binary) << c.backup;
    EternalTrialsRunManager::ResetForTesting();
    // Opened before CurrentRun, because that call reads the file and logs the messages.
    eng::ScopedLogCapture log;
    EternalTrialsRun& run = EternalTrialsRunManager::CurrentRun();
    EXPECT_EQ(run.stage, c.stage);
    EXPECT_EQ(run.score, c.score);
    EXPECT_EQ(run.currentMap, c.map);
    EXPECT_EQ(run.inGame, c.inGame);
    EXPECT_EQ(KeptAside(), c.keptAside ? 1 : 0);
    EXPECT_EQ(log.Contains("Eternal Trials run file:", eng::LogLevel::Warning), c.warned);
    if (c.keptAside) {
      EXPECT_TRUE(
          log.Contains("There has been an error while trying to load the Eternal Trials "
                       "Run.",
                       eng::LogLevel::Error));
    }
    // The next save cannot lose what was kept aside, and leaves a backup beside the file.
    EternalTrialsRunManager::SaveRun(run);
    EXPECT_EQ(KeptAside(), c.keptAside ? 1 : 0);
    EXPECT_TRUE(fs::exists(BackupFile()));
  }
}

TEST_F(RunManagerTest, BrokenRunFileGivesAFreshRun) {
  // The stream is a temporary, closed at the end of the statement, so the text is in the file
  // before the load.
  std::ofstream(RunFile()) << "{ \"stage\": ";
  eng::ScopedLogCapture log;
  EternalTrialsRun& run = EternalTrialsRunManager::CurrentRun();
  EXPECT_TRUE(log.Contains("There has been an error while trying to load the Eternal Trials Run.",
                           eng::LogLevel::Error));
  EXPECT_EQ(run.stage, 0);
  EXPECT_EQ(KeptAside(), 1);
}

// The first text would take a parser that calls itself for each bracket 100,000 levels down, so
// the depth has a limit. The second holds a number above the largest double, about 1.8e308. Both
// must end in a refusal with the reason in the log.
TEST_F(RunManagerTest, HostileRunFilesGiveNoRunAndTheReason) {
  const std::pair<std::string, const char*> cases[] = {
      {std::string(100000, '[') + std::string(100000, ']'), "nested deeper than"},
      {R"({"currentStageSeed": 1e400})", "beyond the range of a double"},
  };
  for (const auto& [text, reason] : cases) {
    SCOPED_TRACE(reason);
    std::ofstream(RunFile()) << text;
    eng::ScopedLogCapture log;
    EXPECT_FALSE(EternalTrialsRunManager::TryLoadRun());
    EXPECT_TRUE(log.Contains(reason, eng::LogLevel::Error));
  }
}

// Pins the start and the end of the text: a match at position 0 means that the first four members
// come in this order, and the closing brace right after the weapon's name shows that it is the
// last.
TEST_F(RunManagerTest, MembersAreWrittenInDeclaredOrder) {
  std::string json = EternalTrialsRunManager::ToJson(EternalTrialsRun("Frostsee", 7, 2, false));
  EXPECT_EQ(
      json.rfind("{\"currentStageSeed\":7,\"currentMap\":\"Frostsee\",\"stage\":2,\"score\":0,", 0),
      0u)
      << json;
  EXPECT_NE(json.find("\"currentWeaponNameForSaving\":\"\"}"), std::string::npos) << json;
}

}  // namespace
}  // namespace vostamar

namespace vostamar {
namespace {

/// The offers over the game's content: the level infos, their spawner template and generator,
/// with a catalogue of a few perks and weapons made here.
// The game's content, with the maps of the rotation built exactly when `built` names them.
class PretendBuilt : public eng::SceneSource {
 public:
  // Not owned; it has to be set before the source is used, as the calls below go through it
  // without a check.
  eng::SceneSource* real = nullptr;
  std::vector<std::string> built;
  bool Exists(const std::string& name) const override { return real->Exists(name); }
  int BuildIndexOf(const std::string& name) const override { return real->BuildIndexOf(name); }
  std::string NameAtBuildIndex(int index) const override { return real->NameAtBuildIndex(index); }
  bool Populate(eng::Scene& scene, const std::string& name) override {
    return real->Populate(scene, name);
  }
  int BuildCount() const override { return real->BuildCount(); }
  bool CanLoad(const std::string& name) const override { return real->CanLoad(name); }
  // The one answer that is changed, and only for maps of the rotation. CanLoad stays with the real
  // content, so taking a name out of `built` changes the offers and not what CanLoad says.
  bool IsBuilt(const std::string& name) const override {
    if (EternalTrialsRunManager::InRotation(name))
      return std::find(built.begin(), built.end(), name) != built.end();
    return real->IsBuilt(name);
  }
};

// Adds an engine, the game's content and a catalogue of two weapons and four perks to the run's
// own directory. A test sets the seed or the perks of the current run, asks for offers and looks
// at what they hold.
class RunChoicesTest : public RunManagerTest {
 protected:
  void SetUp() override {
    RunManagerTest::SetUp();
    content_ = &eng::Content::Install(h_.engine(), VOSTAMAR_SOURCE_DIR "/content");
    // Every map of the rotation counts as built unless a test says otherwise.
    pretend_.real = content_;
    pretend_.built.assign(EternalTrialsRunManager::mapRotation.begin(),
                          EternalTrialsRunManager::mapRotation.end());
    h_.engine().scenes().SetSource(&pretend_);
    RegisterAllGameTypes(content_->types());
    eng::ActivationBatch batch(h_.engine());
    levels_ = h_.scene().CreateGameObject("Levels")->AddComponent<LevelProgressManager>();
    levels_->levelInfos = content_->LoadAll<LevelInfo>("assets/levels");
    perks_ = h_.scene().CreateGameObject("Perks")->AddComponent<PerkManager>();
    for (const char* name : {"Bow", "Spear"}) {
      auto w = std::make_shared<EquippableWeapon>();
      w->displayName = name;
      weapons_.push_back(w);
    }
    for (const char* name : {"Loan", "Interest", "Royal Mint", "Ice Magic"}) {
      auto p = std::make_shared<EquippablePerk>();
      p->displayName = name;
      perkList_.push_back(p);
    }
    perks_->allEquippables = {weapons_[0], perkList_[0], perkList_[1],
                              weapons_[1], perkList_[2], perkList_[3]};
  }
  void TearDown() override {
    LocalGamestate::selectedGameMode = LocalGamestate::GameMode::Classic;
    LocalGamestate::gameModeSet = false;
    RunManagerTest::TearDown();
  }

  // Gives nights as text, so that two sets built separately can be compared. Enemies are named by
  // template path and spawn lines by object name, not by pointer. Fractions get the stream's
  // default of six significant digits, so smaller differences go unseen.
  static std::string Dump(const std::vector<Wave>& waves) {
    std::ostringstream out;
    for (size_t i = 0; i < waves.size(); ++i) {
      out << "night " << i << " x" << waves[i].difficultyMulti << "\n";
      for (const Spawn& s : waves[i].spawns)
        out << "  " << s.enemyTemplate.path() << " "
            << (s.spawnLine ? s.spawnLine->gameObject().name() : "-") << " " << s.count << " "
            << s.interval << " " << s.delay << " " << s.goldCoins
            << (s.eliteEnemies ? " elite" : "") << "\n";
    }
    return out.str();
  }
  static std::string Dump(const MapChoice& c) {
    std::ostringstream out;
    out << c.id << " " << c.mapName << " weapon "
        << (c.containedWeapon ? c.containedWeapon->displayName : "-") << " perks";
    for (const auto& p : c.containedPerks) out << " " << p->displayName;
    out << " gold " << c.goldAtStart << " nights " << c.waves.size() << "/" << c.waveInfos.size()
        << "\n"
        << Dump(c.waves);
    for (const WaveInfo& info : c.waveInfos)
      out << info.waveNumber << ":" << info.enemies.size() << ":" << info.goldReward << " ";
    return out.str();
  }

  // Declared before the engine, so it is destroyed after it: the engine is given a pointer to it
  // as its scene source.
  PretendBuilt pretend_;
  eng::EngineHarness h_;
  eng::Content* content_ = nullptr;
  LevelProgressManager* levels_ = nullptr;
  PerkManager* perks_ = nullptr;
  std::vector<std::shared_ptr<EquippableWeapon>> weapons_;
  std::vector<std::shared_ptr<EquippablePerk>> perkList_;
};

// Asks twice without touching the run in between: offers follow from the seed and the perks, and
// asking uses nothing up.
TEST_F(RunChoicesTest, TheSameSeedAndPerksGiveTheSameOffers) {
  EternalTrialsRun& run = EternalTrialsRunManager::CurrentRun();
  run.currentStageSeed = 100;
  run.acquiredPerks = {perkList_[1]};
  eng::ScopedLogCapture log;
  const auto first = EternalTrialsRunManager::GetMapChoices();
  const auto second = EternalTrialsRunManager::GetMapChoices();
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 0);
  std::string all;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Dump(first[i]), Dump(second[i]));
    EXPECT_EQ(first[i].id, i);
    EXPECT_FALSE(first[i].waves.empty()) << first[i].mapName << " has a preview";
    EXPECT_EQ(first[i].waveInfos.front().waveNumber, 1);
    EXPECT_EQ(first[i].waveInfos.back().waveNumber, static_cast<int>(first[i].waves.size()));
    for (const auto& p : first[i].containedPerks) EXPECT_NE(p, perkList_[1]) << "already owned";
    all += first[i].mapName + " " + first[i].containedWeapon->displayName;
    for (const auto& p : first[i].containedPerks) all += "+" + p->displayName;
    all += " " + std::to_string(first[i].goldAtStart) + " gold " +
           std::to_string(first[i].waves.size()) + " nights; ";
  }
  EXPECT_NE(first[0].mapName, first[1].mapName);
  EXPECT_NE(first[1].mapName, first[2].mapName);
  EXPECT_NE(first[0].mapName, first[2].mapName);
  // Pinned for seed 100: a change here changes every player's offers.
  EXPECT_EQ(all,
            "Nordfels Spear+Royal Mint+Loan 10 gold 3 nights; Moorweg Bow+Royal Mint+Loan 20 gold "
            "3 nights; Frostsee Spear+Ice Magic+Loan 10 gold 4 nights; ");
}

// With seed 100 the full rotation gives Nordfels, Moorweg, Frostsee. Without Moorweg, Nordfels
// stays first and Frostsee moves up to second. Four built maps still give three different offers;
// with a single one the offers repeat it instead of coming up short.
TEST_F(RunChoicesTest, OffersSkipMapsThatAreNotBuilt) {
  EternalTrialsRun& run = EternalTrialsRunManager::CurrentRun();
  run.currentStageSeed = 100;
  // Moorweg, drawn second with all nine built, is not: the next built map of the shuffle takes
  // its place; with four built the offers name only those.
  pretend_.built = {"Nordfels", "Durststein", "Frostsee", "Uferwind"};
  for (int seed : {100, 101, 7, 123456}) {
    run.currentStageSeed = seed;
    std::set<std::string> offered;
    for (const MapChoice& c : EternalTrialsRunManager::GetMapChoices()) {
      EXPECT_NE(std::find(pretend_.built.begin(), pretend_.built.end(), c.mapName),
                pretend_.built.end())
          << c.mapName << " for seed " << seed;
      offered.insert(c.mapName);
    }
    EXPECT_EQ(offered.size(), 3u) << "three different built maps for seed " << seed;
  }
  run.currentStageSeed = 100;
  const auto choices = EternalTrialsRunManager::GetMapChoices();
  EXPECT_EQ(choices[0].mapName, "Nordfels");
  EXPECT_EQ(choices[1].mapName, "Frostsee") << "Moorweg skipped";
  // One map built: every offer is that map, and each still loads.
  pretend_.built = {"Durststein"};
  for (const MapChoice& c : EternalTrialsRunManager::GetMapChoices())
    EXPECT_EQ(c.mapName, "Durststein");
}

// Shows that the preview is what gets played: the nights of the offer are compared with those a
// real spawner builds after the run was saved and loaded again.
TEST_F(RunChoicesTest, ConfirmingOfferTwoPlaysItsPreviewedNights) {
  EternalTrialsRun& run = EternalTrialsRunManager::CurrentRun();
  run.currentStageSeed = 100;
  run.stage = 2;
  const int freshBefore = EternalTrialsRunManager::FreshRunSeed();
  const MapChoice offer = EternalTrialsRunManager::GetMapChoices()[2];
  EternalTrialsRunManager::ConfirmChoice(offer);
  // The offer's id is added to the seed, 100 + 2, so the level can build the same nights from the
  // saved run.
  EXPECT_EQ(run.currentStageSeed, 102);
  EXPECT_EQ(run.currentMap, offer.mapName);
  EXPECT_EQ(run.acquiredPerks, offer.containedPerks);
  EXPECT_EQ(run.currentWeapon, offer.containedWeapon);
  EXPECT_TRUE(run.inGame);
  EXPECT_NE(EternalTrialsRunManager::FreshRunSeed(), freshBefore);
  EternalTrialsRunManager::ResetForTesting();
  EXPECT_EQ(EternalTrialsRunManager::CurrentRun().currentStageSeed, 102) << "saved";

  // The level: a scene of the map's name whose spawner builds its nights as at any level start.
  LocalGamestate::SetSelectedGameMode(LocalGamestate::GameMode::EternalTrial);
  eng::Scene& level = h_.engine().scenes().CreateScene(offer.mapName);
  h_.engine().scenes().SetActiveScene(&level);
  std::shared_ptr<LevelInfo> info = levels_->GetLevelInfoFromSceneName(offer.mapName);
  ASSERT_NE(info, nullptr);
  eng::GameObject* spawnerObject = eng::Instantiate(info->enemySpawner);
  ASSERT_NE(spawnerObject, nullptr);
  h_.Step();
  auto* spawner = spawnerObject->GetComponent<EnemySpawner>();
  ASSERT_NE(spawner, nullptr);
  EXPECT_EQ(Dump(spawner->waves), Dump(offer.waves));
  EXPECT_EQ(spawner->goldBalanceAtStart, offer.goldAtStart);
}

// Offers do not take perks from each other: with one perk left, all three hold that same one. An
// offer gets two perks where it can, one when one is left and none when all are owned, but still a
// weapon.
TEST_F(RunChoicesTest, OffersHoldOnlyTheUnownedPerks) {
  EternalTrialsRun& run = EternalTrialsRunManager::CurrentRun();
  run.acquiredPerks = {perkList_[0], perkList_[1], perkList_[2]};
  for (const MapChoice& c : EternalTrialsRunManager::GetMapChoices()) {
    ASSERT_EQ(c.containedPerks.size(), 1u);
    EXPECT_EQ(c.containedPerks[0], perkList_[3]);
    EXPECT_NE(c.containedWeapon, nullptr);
  }
  run.acquiredPerks.push_back(perkList_[3]);
  for (const MapChoice& c : EternalTrialsRunManager::GetMapChoices()) {
    EXPECT_TRUE(c.containedPerks.empty());
    EXPECT_NE(c.containedWeapon, nullptr);
  }
  // No weapon in the catalogue: offers without a weapon.
  perks_->allEquippables = {perkList_[0]};
  run.acquiredPerks.clear();
  for (const MapChoice& c : EternalTrialsRunManager::GetMapChoices()) {
    EXPECT_EQ(c.containedWeapon, nullptr);
    EXPECT_EQ(c.containedPerks.size(), 1u);
  }
}

// Two ways to miss a preview: no level info for the name, and a level info whose spawner template
// is not set. In both the nights stay empty and a warning is logged. The rest of the offer does
// not depend on the preview, so the first one still has its two perks.
TEST_F(RunChoicesTest, AMapWithoutAPreviewIsWarnedNotACrash) {
  eng::SeededRandom generator(7);
  eng::ScopedLogCapture log;
  const MapChoice none = MapChoice::GenerateNewMapChoice(2, "NoSuchMap", generator, 1);
  EXPECT_TRUE(none.waves.empty());
  EXPECT_TRUE(log.Contains("'NoSuchMap' has no preview: no level info", eng::LogLevel::Warning));
  EXPECT_EQ(none.containedPerks.size(), 2u);
  // A level info without a spawner template.
  auto bare = std::make_shared<LevelInfo>();
  bare->sceneName = "Bare";
  levels_->levelInfos.push_back(bare);
  const MapChoice noSpawner = MapChoice::GenerateNewMapChoice(2, "Bare", generator, 0);
  EXPECT_TRUE(noSpawner.waves.empty());
  EXPECT_TRUE(log.Contains("'Bare' has no preview", eng::LogLevel::Warning));
}

// INT_MAX + 2 wraps to INT_MIN + 1. In C++ a plain signed addition would be undefined there, so
// the sum has to be formed another way, and seeds near the edge still give a definite offer.
TEST_F(RunChoicesTest, TheOfferIdIsAddedInThirtyTwoBitsWrapping) {
  EXPECT_EQ(MapChoice::SeedForOffer(100, 2), 102);
  EXPECT_EQ(MapChoice::SeedForOffer(INT_MAX, 2), INT_MIN + 1);
  EXPECT_EQ(MapChoice::SeedForOffer(-1, 1), 0);
}

// Names that the smaller catalogue no longer holds are left out on loading. Royal Mint was
// acquired and switched off, so it must go from both lists, while Loan stays.
TEST_F(RunChoicesTest, APerkRemovedFromTheCatalogueIsDroppedFromBothLists) {
  EternalTrialsRun& run = EternalTrialsRunManager::CurrentRun();
  run.acquiredPerks = {perkList_[0], perkList_[2]};
  run.disabledPerks = {perkList_[2]};
  EternalTrialsRunManager::SaveRun(run);
  perks_->allEquippables = {weapons_[0], perkList_[0]};
  EternalTrialsRunManager::ResetForTesting();
  const EternalTrialsRun& loaded = EternalTrialsRunManager::CurrentRun();
  ASSERT_EQ(loaded.acquiredPerks.size(), 1u);
  EXPECT_EQ(loaded.acquiredPerks[0], perkList_[0]);
  EXPECT_TRUE(loaded.disabledPerks.empty());
}

}  // namespace
}  // namespace vostamar

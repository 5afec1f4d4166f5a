// The retry choices of a lost match.
#include "menus/end_of_match/endscreen_retry_helper.h"

#include "core/save_load/match_save_load_handler.h"
#include "engine/core/log.h"
#include "tests/menus/menus_fixture.h"
#include "waves/enemy_spawner.h"

namespace vostamar {
namespace {

// Checks what each retry choice does to the equipped loadout, to OverwriteCurrentSave and to the
// scene. The saved match and the perk manager hold different single items, so comparing pointers
// tells which loadout is equipped afterwards. The tests make their calls through Restarts, which
// notices a requested transition and stops it. The save, its flag and the map name are static, so
// they are reset after use.
class RetryTest : public testing_menus::MenuTest {
 public:
  void SetUp() override {
    MenuTest::SetUp();
    auto* level = eng::CreateGameObject("Level");
    level->SetActive(false);
    spawner = level->AddComponent<EnemySpawner>();
    retry = level->AddComponent<EndscreenRetryHelper>();
    level->SetActive(true);
    Step();
    MatchSaveLoadHandler::currentSave = MatchSave();
    MatchSaveLoadHandler::currentSave->currentLoadout = {saved};
    perks->currentlyEquipped = {current};
  }
  void TearDown() override {
    MatchSaveLoadHandler::currentSave.reset();
    MatchSaveLoadHandler::OverwriteCurrentSave = false;
    MenuTest::TearDown();
  }
  /// Whether the call asked for a restart of the active scene.
  template <class F>
  bool Restarts(F call) {
    eng::ScopedLogCapture log;
    call();
    // Stops the transition before it can reload the scene under the test. The flag stays set after
    // that, so it is read first and then cleared by hand for the next call.
    transitions->StopAllCoroutines();
    const bool restarted = transitions->sceneTransitionIsRunning;
    transitions->sceneTransitionIsRunning = false;
    return restarted && log.Contains("Scene transition to 'Test'");
  }
  EnemySpawner* spawner = nullptr;
  EndscreenRetryHelper* retry = nullptr;
  std::shared_ptr<Equippable> saved = std::make_shared<EquippableWeapon>();
  std::shared_ptr<Equippable> current = std::make_shared<EquippablePerk>();
};

TEST_F(RetryTest, RestartLastDayReequipsTheSavedLoadoutOnlyFromTheSecondNight) {
  struct Case {
    int wavenumber;
    bool reequips;
  };
  // Both sides of the limit: 0 still keeps the current loadout, 1 is the first to bring back the
  // saved one.
  for (const Case c : {Case{-1, false}, Case{0, false}, Case{1, true}, Case{3, true}}) {
    SCOPED_TRACE(c.wavenumber);
    perks->currentlyEquipped = {current};
    // Starts as true, so the last check can see the call clear it for waves 1 and 3.
    MatchSaveLoadHandler::OverwriteCurrentSave = true;
    spawner->wavenumber = c.wavenumber;
    EXPECT_TRUE(Restarts([&] { retry->RestartLastDay(); }));
    ASSERT_EQ(perks->currentlyEquipped.size(), 1u);
    EXPECT_EQ(perks->currentlyEquipped[0], c.reequips ? saved : current);
    EXPECT_EQ(MatchSaveLoadHandler::OverwriteCurrentSave, !c.reequips);
  }
}

TEST_F(RetryTest, AFreshStartIgnoresTheSaveAndRestartsWhileThereIsNoLoadoutPick) {
  EXPECT_TRUE(Restarts([&] { retry->FreshStart(); }));
  EXPECT_TRUE(MatchSaveLoadHandler::OverwriteCurrentSave);
  EXPECT_EQ(perks->currentlyEquipped[0], current);
}

TEST_F(RetryTest, TheInstantRestartActsOnlyOnAMapWithoutMatchSaves) {
  MatchSaveLoadHandler::currentMap = "Nordfels";
  EXPECT_FALSE(Restarts([&] { retry->InstantRestartIfInSaveForbiddenMap(); }));
  EXPECT_TRUE(retry->gameObject().activeSelf());
  MatchSaveLoadHandler::currentMap = MatchSaveLoadHandler::kTutorialMap;
  // Opens a frame first, so that its closing can be seen below.
  frames->ChangeActiveFrame(title);
  EXPECT_TRUE(Restarts([&] { retry->InstantRestartIfInSaveForbiddenMap(); }));
  EXPECT_EQ(frames->ActiveFrame(), nullptr);
  EXPECT_FALSE(retry->gameObject().activeSelf());
  EXPECT_TRUE(MatchSaveLoadHandler::OverwriteCurrentSave);
  MatchSaveLoadHandler::currentMap.clear();
}

}  // namespace
}  // namespace vostamar

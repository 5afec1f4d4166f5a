// The game played from the loader to the end screen through the keys alone, as a new player
// would: the title's first-run card and Play, the tutorial island (played by the automatic
// player through the same inputs) to its end screen, the walk
// on the level-select map to the demo level's site and its level frame's Play, a perk picked in
// the pre-level loadout frame, and the demo level walked with W/A/S/D, built by holding Space at
// the slots, an upgrade picked in the choice frame with the arrow keys, the nights called with
// Space and the barracks' soldiers led with R. Back on the map the hero stands beside the demo
// level's site, where the buildings of its new crowns rise. The same player without building
// loses, and Try again starts the level afresh through the in-match loadout frame.
//
// Slots are found by their component and building name at run time (never by place or object
// name), and the hero walks the ground graph's corners, so the level's layout may change.
//
// Frames run 0.1 s of game time each (five fixed steps): the whole road takes a few hundred
// simulated seconds, a few seconds of wall-clock time in Release.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "combat/command_units.h"
#include "combat/hp.h"
#include "core/day_night_cycle.h"
#include "core/game_start.h"
#include "core/levels/level_data.h"
#include "core/local_gamestate.h"
#include "core/perk_system/perk_manager.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/save_load/safe_file_writer.h"
#include "core/scene_transition_manager.h"
#include "core/tagged_object.h"
#include "economy/build_slot.h"
#include "economy/building_interactor.h"
#include "economy/player_interaction.h"
#include "economy/player_movement.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/navigation/navigation_world.h"
#include "engine/render/camera.h"
#include "engine/services/scoped_save_folder.h"
#include "core/levels/level_info.h"
#include "platform/debug/auto_player.h"
#include "progression/level_select/level_interactor.h"
#include "ui/ui_frame.h"
#include "ui/ui_frame_manager.h"
#include "ui/voui_buttons.h"
#include "ui/voui_data_tiles.h"
#include "waves/enemy_spawner.h"

namespace vostamar {
namespace {

using eng::KeyCode;

constexpr float kFrame = 0.1f;  // game seconds a frame

class Playthrough : public ::testing::Test {
 protected:
  void SetUp() override {
    MatchSaveLoadHandler::currentSave.reset();
    MatchSaveLoadHandler::currentMap.clear();
    MatchSaveLoadHandler::OverwriteCurrentSave = false;
    LocalGamestate::selectedGameMode = LocalGamestate::GameMode::Classic;
    LocalGamestate::gameModeSet = false;
    content = &eng::Content::Install(engine, VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content->types());
    input = &eng::InputSystem::Install(engine, VOSTAMAR_SOURCE_DIR "/content/input");
  }
  void TearDown() override {
    engine.scenes().DestroyEverything();
    MatchSaveLoadHandler::currentSave.reset();
    MatchSaveLoadHandler::currentMap.clear();
  }

  // ---- The keyboard ----------------------------------------------------------------------
  void Key(KeyCode key, bool down) {
    if (down == (held.count(key) > 0)) return;
    if (down) {
      input->scripted().PressKey(key);
      held.insert(key);
    } else {
      input->scripted().ReleaseKey(key);
      held.erase(key);
    }
  }
  void ReleaseAll() {
    for (KeyCode k : std::vector<KeyCode>(held.begin(), held.end())) Key(k, false);
  }
  void Tap(KeyCode key) {
    input->scripted().TapKey(key);
    Frame(2);
  }
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) engine.RunFrame(kFrame);
  }
  template <class F>
  bool RunUntil(F done, float seconds) {
    for (float t = 0; t < seconds && !done(); t += kFrame) Frame();
    return done();
  }

  // ---- What the player sees --------------------------------------------------------------
  static UIFrame* OpenFrame() {
    return UIFrameManager::instance ? UIFrameManager::instance->ActiveFrame() : nullptr;
  }
  std::string ActiveScene() {
    eng::Scene* s = engine.scenes().GetActiveScene();
    return s ? s->name() : "";
  }
  static SceneTransitionManager& Transitions() { return *SceneTransitionManager::instance; }
  static bool Day() {
    const DayNightCycle* c = DayNightCycle::instance.get();
    return c && c->currentTimestate == DayNightCycle::Timestate::Day;
  }
  static glm::vec3 Hero() { return PlayerMovement::instance->transform().position(); }
  static std::vector<BuildSlot*> Slots(const std::string& buildingName) {
    std::vector<BuildSlot*> out;
    for (BuildSlot* s : eng::FindObjectsOfType<BuildSlot>())
      if (s->buildingName == buildingName && s->gameObject().activeInHierarchy()) out.push_back(s);
    return out;
  }
  static int Built(const std::string& buildingName) {
    int n = 0;
    for (BuildSlot* s : Slots(buildingName)) n += s->Level() > 0 ? 1 : 0;
    return n;
  }

  // ---- Walking ---------------------------------------------------------------------------
  /// Holds W/A/S/D (as the camera sees them) towards `to` for one frame.
  void Steer(const glm::vec3& to) {
    glm::vec3 d = to - Hero();
    d.y = 0;
    glm::vec3 forward{0, 0, 1}, right{1, 0, 0};
    if (eng::Camera* cam = eng::Camera::main()) {
      forward = cam->transform().forward();
      right = cam->transform().right();
      forward.y = right.y = 0;
      if (glm::length(forward) < 1e-3f) forward = cam->transform().up();
      forward.y = 0;
      forward = glm::normalize(forward);
      right = glm::normalize(right);
    }
    const float f = glm::dot(d, forward), r = glm::dot(d, right);
    const float len = std::max(std::hypot(f, r), 1e-4f);
    Key(KeyCode::W, f / len > 0.38f);
    Key(KeyCode::S, f / len < -0.38f);
    Key(KeyCode::D, r / len > 0.38f);
    Key(KeyCode::A, r / len < -0.38f);
    Frame();
  }
  /// Walks the ground graph's corners to within `within` of `target`; false on a time-out. A
  /// hero that makes no headway (a corner the graph rounds more tightly than the hero's body)
  /// steps sideways for a moment, as a player would.
  bool WalkTo(glm::vec3 target, float within, float seconds = 30) {
    eng::NavigationWorld* nav = engine.GetModule<eng::NavigationWorld>();
    std::vector<glm::vec3> corners;
    if (nav) corners = nav->FindPathNow(Hero(), target, nav->GraphMaskFromName("Ground")).points;
    corners.push_back(target);
    size_t next = 0;
    bool arrived = false;
    glm::vec3 last = Hero();
    int still = 0, side = 1;
    for (float t = 0; t < seconds; t += kFrame) {
      glm::vec3 d = target - Hero();
      d.y = 0;
      if (glm::length(d) <= within) {
        arrived = true;
        break;
      }
      while (next + 1 < corners.size()) {
        glm::vec3 c = corners[next] - Hero();
        c.y = 0;
        if (glm::length(c) > 0.6f) break;
        ++next;
      }
      glm::vec3 moved = Hero() - last;
      moved.y = 0;
      last = Hero();
      still = glm::length(moved) < 0.05f ? still + 1 : 0;
      if (still >= 4) {
        glm::vec3 aim = corners[next] - Hero();
        aim.y = 0;
        const glm::vec3 across = glm::normalize(glm::vec3(-aim.z, 0, aim.x) * float(side) + aim * 0.3f);
        for (int i = 0; i < 5; ++i) Steer(Hero() + across * 3.0f);
        side = -side;
        still = 0;
        continue;
      }
      Steer(corners[next]);
    }
    for (KeyCode k : {KeyCode::W, KeyCode::A, KeyCode::S, KeyCode::D}) Key(k, false);
    Frame();
    return arrived;
  }

  // ---- Building --------------------------------------------------------------------------
  /// Walks to the slot, holds Space until its next step is taken (picking the second branch in
  /// the choice frame with the arrow keys when one opens) and lets go. False when the gold, the
  /// day or the walk fell short.
  bool Buy(BuildSlot* slot) {
    PlayerInteraction* hero = PlayerInteraction::instance.get();
    if (!slot || !hero || !slot->CanBeUpgraded() || !Day() ||
        hero->Balance() < slot->NextUpgradeOrBuildCost())
      return false;
    BuildingInteractor* site = slot->interactor.get();
    if (!site) return false;
    const glm::vec3 at = site->transform().position();
    if (!WalkTo(at, 1.2f)) return false;
    if (!RunUntil([&] { return hero->FocussedInteractor() == site; }, 1)) {
      // A neighbour's site is nearer: close in on this one.
      for (int i = 0; i < 10 && hero->FocussedInteractor() != site; ++i) Steer(at);
      for (KeyCode k : {KeyCode::W, KeyCode::A, KeyCode::S, KeyCode::D}) Key(k, false);
      Frame();
      if (hero->FocussedInteractor() != site) return false;
    }
    const int level = slot->Level();
    Key(KeyCode::Space, true);
    RunUntil(
        [&] {
          return slot->Level() != level || OpenFrame() == UIFrameManager::instance->choiceFrame.get() ||
                 !Day();
        },
        8);
    Key(KeyCode::Space, false);
    Frame();
    if (OpenFrame() && OpenFrame() == UIFrameManager::instance->choiceFrame.get()) {
      Tap(KeyCode::RightArrow);
      Tap(KeyCode::Return);
      RunUntil([] { return OpenFrame() == nullptr; }, 2);
      ++choicesPicked;
    }
    RunUntil([&] { return slot->Level() != level; }, 1);
    return slot->Level() == level + 1;
  }

  /// Waits (a few seconds at most) for the coins of the night to reach the purse.
  void AtDawn() {
    PlayerInteraction* hero = PlayerInteraction::instance.get();
    RunUntil([&] { return !hero || hero->TrueBalance() == hero->Balance(); }, 5);
  }

  /// The nearest active slot of a building that can take its next step with the gold at hand.
  BuildSlot* NextAffordable(const std::string& buildingName, int level) {
    PlayerInteraction* hero = PlayerInteraction::instance.get();
    BuildSlot* best = nullptr;
    float bestDistance = 1e9f;
    for (BuildSlot* s : Slots(buildingName)) {
      if (s->Level() != level || !s->CanBeUpgraded() || !s->interactor) continue;
      if (hero->Balance() < s->NextUpgradeOrBuildCost()) continue;
      const float d = glm::length(s->interactor->transform().position() - Hero());
      if (d < bestDistance) {
        bestDistance = d;
        best = s;
      }
    }
    return best;
  }

  /// A day's shopping, in the order a careful player would: towers, the barracks, one tower
  /// upgrade with its choice, houses, more tower upgrades.
  void Shop() {
    const std::vector<std::pair<std::string, int>> wishes = {
        {"Tower", 0}, {"Barracks", 0}, {"Tower", 1}, {"House", 0}, {"Tower", 1}, {"House", 0}};
    for (const auto& [name, level] : wishes) {
      if (!Day() || !LocalGamestate::InMatch()) return;
      while (BuildSlot* s = NextAffordable(name, level)) {
        if (!Buy(s)) break;
        if (name == "Tower" && level == 0) continue;  // every tower blueprint first
        break;
      }
    }
  }

  /// Holds Space away from every site until the night falls (a day that ends by itself ends
  /// meanwhile).
  void CallTheNight() {
    PlayerInteraction* hero = PlayerInteraction::instance.get();
    if (hero && hero->FocussedInteractor()) {
      const glm::vec3 site = hero->FocussedInteractor()->transform().position();
      glm::vec3 away = Hero() - site;
      away.y = 0;
      if (glm::length(away) < 0.1f) away = {1, 0, 0};
      WalkTo(Hero() + glm::normalize(away) * 4.0f, 0.8f, 4);
    }
    Key(KeyCode::Space, true);
    RunUntil([] { return !Day() || !LocalGamestate::InMatch(); }, 60);
    Key(KeyCode::Space, false);
    Frame();
  }

  /// Next to the barracks, holds R until its units follow, walks them towards the castle and
  /// places them there with a tap of R.
  void LeadTheSoldiers() {
    std::vector<BuildSlot*> barracks = Slots("Barracks");
    if (barracks.empty() || barracks[0]->Level() == 0) return;
    auto commanders = eng::FindObjectsOfType<CommandUnits>();
    if (commanders.empty()) return;
    CommandUnits* command = commanders[0];
    glm::vec3 home = barracks[0]->transform().position();
    WalkTo(home, 3.0f, 15);
    Key(KeyCode::R, true);
    RunUntil([&] { return command->PlayerUnitsCommanding().size() >= 3; }, 3);
    Key(KeyCode::R, false);
    Frame(3);
    mostLed = std::max(mostLed, static_cast<int>(command->PlayerUnitsCommanding().size()));
    const glm::vec3 castle = CastleHp() ? CastleHp()->transform().position() : glm::vec3(0);
    glm::vec3 towards = castle - home;
    towards.y = 0;
    if (glm::length(towards) > 1) WalkTo(home + glm::normalize(towards) * 5.0f, 1.0f, 6);
    Tap(KeyCode::R);
    Frame(5);
  }

  static Hp* CastleHp() {
    for (TaggedObject* t : eng::FindObjectsOfType<TaggedObject>())
      if (t->Contains(TagManager::ETag::CastleCenter))
        if (Hp* hp = t->GetComponent<Hp>()) return hp;
    return nullptr;
  }

  /// Past the reward pop-ups (each taken with Return once its button shows) to the end
  /// screen's buttons.
  bool ToTheEndScreensButtons() {
    UIFrame* endFrame = UIFrameManager::instance->endOfMatchFrame.get();
    for (float t = 0; t < 120; t += kFrame) {
      UIFrame* open = OpenFrame();
      if (open && open != endFrame && open->CurrentSelection() &&
          open->CurrentSelection()->gameObject().activeInHierarchy())
        Tap(KeyCode::Return);
      else if (open == endFrame && open->CurrentSelection())
        return true;
      else
        Frame();
    }
    return false;
  }

  // ---- The level-select map -------------------------------------------------------------
  static LevelInteractor* Site(const std::string& scene) {
    for (LevelInteractor* site : eng::FindObjectsOfType<LevelInteractor>())
      if (site->levelInfo && site->levelInfo->sceneName == scene) return site;
    return nullptr;
  }
  /// Walks up to a site until the hero's focus is on it.
  bool WalkToSite(LevelInteractor* site) {
    PlayerInteraction* hero = PlayerInteraction::instance.get();
    if (!hero || !site) return false;
    const glm::vec3 front = site->transform().position() + glm::vec3(0, 0, -2.6f);
    if (!WalkTo(front, 0.6f)) return false;
    return RunUntil([&] { return hero->FocussedInteractor() == site; }, 1);
  }
  static int RisenRewards(LevelInteractor* site) {
    eng::Transform* row = site->rewardBuildingsParent.get();
    int n = 0;
    for (int i = 0; row && i < row->childCount(); ++i)
      n += row->GetChild(i)->gameObject().activeSelf() ? 1 : 0;
    return n;
  }

  /// From the start-up through the title (its first-run card closed with Escape) and Play.
  void PastTheTitleWithPlay() {
    ASSERT_TRUE(RunUntil([] { return OpenFrame() != nullptr; }, 30));
    Frame(10);  // past the title's start-up guard
    firstRunCard = OpenFrame() ? OpenFrame()->gameObject().name() : "";
    for (int i = 0; i < 4 && OpenFrame() != UIFrameManager::instance->titleFrame.get(); ++i) {
      Tap(KeyCode::Escape);
      Frame(3);
    }
    ASSERT_EQ(OpenFrame(), UIFrameManager::instance->titleFrame.get());
    Tap(KeyCode::Return);
  }

  eng::ScopedSaveFolder save;
  eng::Engine engine;
  eng::Content* content = nullptr;
  eng::InputSystem* input = nullptr;
  std::set<KeyCode> held;
  int choicesPicked = 0;
  int mostLed = 0;
  std::string firstRunCard;
};

TEST_F(Playthrough, ANewPlayerFromTheLoaderThroughTheFirstRunIslandToAWonDemoLevel) {
  eng::ScopedLogCapture log;
  StartGame(engine);
  PastTheTitleWithPlay();
  EXPECT_EQ(firstRunCard, "How To Play Frame");

  // The tutorial island, led by its lessons: played by the developer's automatic player, which
  // follows the tip panel's arrow through the game's own inputs.
  ASSERT_TRUE(RunUntil([&] { return ActiveScene() == "Derorad(Adiruriv)" &&
                                    !Transitions().sceneTransitionIsRunning &&
                                    LocalGamestate::InMatch(); },
                       30));
  EXPECT_EQ(content->TakeErrorCount(), 0);
  ReleaseAll();
  AutoPlayer tutorial(engine, AutoPlayer::Mode::Tutorial, 1500);
  ASSERT_TRUE(tutorial.PlayTheTutorial()) << "after " << tutorial.SecondsPlayed() << " s";
  ASSERT_EQ(LocalGamestate::instance->currentState, LocalGamestate::State::AfterMatchVictory);
  EXPECT_FALSE(std::filesystem::exists(save / "Derorad(Adiruriv).json"))
      << "the first-run island keeps no match save";
  ASSERT_TRUE(ToTheEndScreensButtons());
  Tap(KeyCode::Return);  // Continue
  ASSERT_TRUE(RunUntil(
      [&] { return ActiveScene() == "_LevelSelect" && !Transitions().sceneTransitionIsRunning; },
      30));
  Frame(3);
  EXPECT_EQ(OpenFrame(), nullptr) << "the map opens no frame by itself";
  LevelInteractor* island = Site("Derorad(Adiruriv)");
  LevelInteractor* demo = Site("DemoLevel");
  ASSERT_NE(island, nullptr);
  ASSERT_NE(demo, nullptr);
  EXPECT_LT(glm::length(Hero() - island->PlayerTeleportPosition()), 5.0f)
      << "back beside the first-run island's site";
  ASSERT_TRUE(demo->CanBePlayed()) << "the won first-run island unlocks the demo level";

  // The map: walked to the demo level's site, Interact, then Play in its level frame.
  ASSERT_TRUE(WalkToSite(demo));
  Tap(KeyCode::Space);
  ASSERT_TRUE(RunUntil(
      [&] { return OpenFrame() && OpenFrame()->gameObject().name() == "Level Select Frame"; }, 2));
  ASSERT_NE(OpenFrame()->CurrentSelection(), nullptr);
  EXPECT_EQ(OpenFrame()->CurrentSelection()->gameObject().name(), "Play Button");
  Tap(KeyCode::Return);

  // The pre-level loadout frame, Play selected: down to the sword, down to the first perk, which
  // Return picks, then up twice to Play and Return.
  UIFrame* loadoutFrame = UIFrameManager::instance->perkSelectFrame.get();
  ASSERT_NE(loadoutFrame, nullptr);
  ASSERT_TRUE(RunUntil([&] { return OpenFrame() == loadoutFrame; }, 5));
  VostamarUIElement* play = loadoutFrame->CurrentSelection();
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->gameObject().name(), "Play Button");
  Tap(KeyCode::DownArrow);
  Tap(KeyCode::DownArrow);
  auto* firstPerk = dynamic_cast<VOUIEquippable*>(loadoutFrame->CurrentSelection());
  ASSERT_NE(firstPerk, nullptr);
  ASSERT_TRUE(firstPerk->isPerk());
  Tap(KeyCode::Return);
  EXPECT_TRUE(firstPerk->selectedForLoadout);
  const std::shared_ptr<Equippable> picked = firstPerk->Data();
  Tap(KeyCode::UpArrow);
  Tap(KeyCode::UpArrow);
  ASSERT_EQ(loadoutFrame->CurrentSelection(), play);
  Tap(KeyCode::Return);
  ASSERT_TRUE(RunUntil(
      [&] { return ActiveScene() == "DemoLevel" && !Transitions().sceneTransitionIsRunning &&
                   LocalGamestate::InMatch(); },
      30));
  EXPECT_EQ(content->TakeErrorCount(), 0);

  // The demo level: each day's shopping, the soldiers led, the night called; then the nights.
  PerkManager* perks = PerkManager::instance();
  ASSERT_NE(perks, nullptr);
  EXPECT_TRUE(PerkManager::IsEquipped(picked.get())) << "the match holds the loadout's pick";
  const int levelBefore = perks->level, xpBefore = perks->xp;
  int days = 0;
  while (LocalGamestate::InMatch() && days < 8) {
    ++days;
    AtDawn();
    Shop();
    if (Day()) LeadTheSoldiers();
    if (Day()) CallTheNight();
    RunUntil([] { return Day() || !LocalGamestate::InMatch(); }, 200);
  }
  ReleaseAll();
  ASSERT_NE(LocalGamestate::instance, nullptr);
  EXPECT_EQ(LocalGamestate::instance->currentState, LocalGamestate::State::AfterMatchVictory);
  EXPECT_GE(Built("Tower"), 3);
  ASSERT_NE(CastleHp(), nullptr);
  EXPECT_TRUE(CastleHp()->Alive());
  EXPECT_GE(choicesPicked, 1);
  EXPECT_GE(mostLed, 3);
  ASSERT_NE(EnemySpawner::instance, nullptr);
  EXPECT_EQ(EnemySpawner::instance->wavenumber + 1, 5) << "victory after the fifth night";

  // The end screen adds the match's experience to the profile; Continue goes to the level
  // select.
  ASSERT_TRUE(ToTheEndScreensButtons());
  EXPECT_TRUE(perks->level > levelBefore || perks->xp > xpBefore);
  const std::string profile = SafeFileWriter::ReadAllText(save / "VostaSave.sav");
  EXPECT_NE(profile.find("Perk Level\n" + std::to_string(perks->level) + "\n\nPerk XP\n" +
                         std::to_string(perks->xp) + "\n"),
            std::string::npos);
  Tap(KeyCode::Return);
  ASSERT_TRUE(RunUntil(
      [&] { return ActiveScene() == "_LevelSelect" && !Transitions().sceneTransitionIsRunning; },
      30));
  EXPECT_EQ(content->TakeErrorCount(), 0);

  // Back on the map beside the demo level's site, now crowned; its reward buildings rise.
  Frame(3);
  demo = Site("DemoLevel");
  ASSERT_NE(demo, nullptr);
  EXPECT_LT(glm::length(Hero() - demo->PlayerTeleportPosition()), 5.0f);
  ASSERT_NE(demo->beatenLevelVisuals, nullptr);
  EXPECT_TRUE(demo->beatenLevelVisuals->activeInHierarchy()) << "the crowned keep";
  EXPECT_EQ(RisenRewards(demo), 0) << "none earned before this visit";
  Frame(20);
  EXPECT_GE(RisenRewards(demo), 1);
}

TEST_F(Playthrough, WithoutBuildingTheCastleFallsAndTryAgainStartsTheLevelAfresh) {
  eng::ScopedLogCapture log;
  StartGame(engine, "DemoLevel");
  ASSERT_TRUE(RunUntil(
      [&] { return ActiveScene() == "DemoLevel" && SceneTransitionManager::instance &&
                   !Transitions().sceneTransitionIsRunning && LocalGamestate::InMatch(); },
      60));
  int days = 0;
  while (LocalGamestate::InMatch() && days < 8) {
    ++days;
    if (Day()) CallTheNight();
    RunUntil([] { return Day() || !LocalGamestate::InMatch(); }, 200);
  }
  ASSERT_NE(LocalGamestate::instance, nullptr);
  ASSERT_EQ(LocalGamestate::instance->currentState, LocalGamestate::State::AfterMatchDefeat);
  EXPECT_EQ(Built("Tower"), 0);
  ASSERT_TRUE(ToTheEndScreensButtons());
  // Left along the result's buttons to Try again, then Return.
  UIFrame* endFrame = OpenFrame();
  for (int i = 0; i < 4 && endFrame->CurrentSelection()->gameObject().name() != "Try Again Button";
       ++i)
    Tap(KeyCode::LeftArrow);
  ASSERT_EQ(endFrame->CurrentSelection()->gameObject().name(), "Try Again Button");
  const eng::GameObject* oldManagers = &LocalGamestate::instance->gameObject();
  Tap(KeyCode::Return);
  // Try again opens the in-match loadout frame; its Play restarts the level.
  UIFrame* loadoutFrame = UIFrameManager::instance->inmatchPerkSelectFrame.get();
  ASSERT_NE(loadoutFrame, nullptr);
  ASSERT_TRUE(RunUntil([&] { return OpenFrame() == loadoutFrame; }, 5));
  Tap(KeyCode::Return);
  ASSERT_TRUE(RunUntil(
      [&] { return LocalGamestate::InMatch() && !Transitions().sceneTransitionIsRunning; }, 30));
  EXPECT_NE(&LocalGamestate::instance->gameObject(), oldManagers) << "the level was loaded anew";
  EXPECT_EQ(ActiveScene(), "DemoLevel");
  EXPECT_LE(EnemySpawner::instance->wavenumber, 0) << "from the first day";
  EXPECT_EQ(PlayerInteraction::instance->Balance(), 10) << "with the start gold";
}

}  // namespace
}  // namespace vostamar

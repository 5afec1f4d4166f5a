// The hero registry: the newest manager wins, the nearest hero with ties to the earlier one,
// destroyed heroes are never answered, and every call without a manager says so.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/economy/hero_test_world.h"

namespace vostamar {
namespace {

using testing::HeroWorld;

TEST(PlayerManager, TheNewestManagerReplacesTheOlderWithOneWarning) {
  HeroWorld w;
  eng::ScopedLogCapture log;
  auto* newer = w.harness.scene().CreateGameObject("Second")->AddComponent<PlayerManager>();
  EXPECT_EQ(PlayerManager::Instance(), newer);
  EXPECT_FALSE(eng::Ref<PlayerManager>(w.manager)) << "the older component is destroyed";
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains("Found more than one player manager in scene. Destroyed old one.",
                           eng::LogLevel::Warning));
  // Destroying the current manager leaves no instance at all: the first one was removed for good
  // and does not step back in.
  eng::Destroy(newer);
  EXPECT_EQ(PlayerManager::Instance(), nullptr) << "cleared on destroy";
}

TEST(PlayerManager, ClosestHeroWithTiesToTheEarlierRegistration) {
  HeroWorld w;
  PlayerMovement* a = w.Hero({4, 0, 0}, "A");
  PlayerMovement* b = w.Hero({-4, 0, 0}, "B");
  PlayerMovement* c = w.Hero({0, 0, 10}, "C");
  // A and B are both 4 away and A registered first. From (-1, 0, 0) the distances are 5 and 3, so
  // B wins.
  EXPECT_EQ(PlayerManager::GetClosestPlayer({0, 0, 0}), a) << "a tie goes to the earlier";
  EXPECT_EQ(PlayerManager::GetClosestPlayer({-1, 0, 0}), b);
  EXPECT_EQ(PlayerManager::GetClosestPlayer({0, 8, 9}), c) << "3D distance";
  EXPECT_EQ(w.manager->RegisteredPlayers(), (std::vector<PlayerMovement*>{a, b, c}));
}

TEST(PlayerManager, ADestroyedHeroIsSkippedAndUnregistered) {
  HeroWorld w;
  PlayerMovement* near = w.Hero({1, 0, 0}, "Near");
  PlayerMovement* far = w.Hero({9, 0, 0}, "Far");
  // No frame is stepped before the queries, so a destroyed hero must drop out at once, although
  // Near at 1 is closer than Far at 9.
  eng::Destroy(&near->gameObject());
  EXPECT_EQ(PlayerManager::GetClosestPlayer({0, 0, 0}), far);
  EXPECT_EQ(w.manager->RegisteredPlayers(), (std::vector<PlayerMovement*>{far}));
  // Checks the stored list itself, not the result of RegisteredPlayers(), so an entry that is
  // merely filtered out of the answer would still be counted.
  EXPECT_EQ(w.manager->registeredPlayers.size(), 1u) << "the mover unregistered itself";
  eng::Destroy(&far->gameObject());
  EXPECT_EQ(PlayerManager::GetClosestPlayer({0, 0, 0}), nullptr);
}

TEST(PlayerManager, EveryCallWithoutAManagerLogsAndDoesNothing) {
  // Passing false builds the world without a manager.
  HeroWorld w(false);
  // Opened before the hero is made, so that the registration is captured.
  eng::ScopedLogCapture log;
  PlayerMovement* hero = w.Hero();  // registers at start
  EXPECT_EQ(PlayerManager::GetClosestPlayer({0, 0, 0}), nullptr);
  PlayerManager::UnregisterPlayer(hero);
  int lines = 0;
  for (const auto& e : log.entries)
    if (e.message == "No PlayerManager exists in scene.") {
      EXPECT_EQ(e.level, eng::LogLevel::Info);
      ++lines;
    }
  // One line each from registering, asking for the closest hero and unregistering.
  EXPECT_EQ(lines, 3);
  eng::Destroy(&hero->gameObject());
  // Counts all entries, not just this message, so destroying the hero must add no line of any
  // kind.
  EXPECT_EQ(log.entries.size(), 3u) << "a hero destroyed without a manager has nothing to leave";
}

}  // namespace
}  // namespace vostamar

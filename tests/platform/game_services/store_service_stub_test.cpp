// The inert services of other build targets, and the duplicate filter over backend rows.
#include "platform/game_services/store_service_stub.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "platform/game_services/egs_manager.h"
#include "platform/game_services/game_services_extensions.h"
#include "platform/game_services/steam_manager.h"
#include "platform/game_services/xbox_manager.h"

namespace vostamar {
namespace {

// Two independent checks of the store layer that need no real backend. The first drives the
// service singletons through their static calls: an object appears on first use, answers within
// the call, and outlives any second copy put in the scene. The second feeds rows with repeated
// names through the duplicate filter.
TEST(StoreServiceStub, MadeOnDemandOnceAnsweringAtOnceAndDoingNothing) {
  eng::EngineHarness h;
  h.scene();
  XboxManager* xbox = XboxManager::Instance();
  ASSERT_TRUE(xbox);
  EXPECT_EQ(xbox->gameObject().name(), "XboxManager");
  EXPECT_EQ(XboxManager::Instance(), xbox);
  EXPECT_TRUE(XboxManager::Initialized());
  EXPECT_EQ(xbox->GetPersonaName(), "XboxUser");
  EXPECT_EQ(EGSManager::Instance()->GetPersonaName(), "EpicUser");
  int downloads = 0;
  // The signal fires inside the download call, so the count is 1 before any frame has run.
  auto c = xbox->OnLeaderboardDownloadComplete.Connect([&] { ++downloads; });
  xbox->DownloadFriendsHighscores("Nordfels");
  EXPECT_EQ(downloads, 1);
  eng::GameObject* copy = h.scene().CreateGameObject("another");
  copy->AddComponent<XboxManager>();
  h.Step();
  EXPECT_EQ(XboxManager::Instance(), xbox);
  EXPECT_FALSE(SteamManager::Initialized());
  eng::Destroy(&xbox->gameObject());
  eng::Destroy(&EGSManager::Instance()->gameObject());
  h.Step();
}

TEST(GameServicesExtensions, KeepsEachNamesBestScoreInFirstSeenOrder) {
  using GameServices::LeaderboardEntry;
  // ann scores 5, 9 and 2, so 9 stays in her first place; bob's tie at 7 still leaves one row; cy
  // has a single row. Six rows become three.
  const std::vector<LeaderboardEntry> rows = {{"ann", 5}, {"bob", 7}, {"ann", 9},
                                              {"cy", 1},  {"bob", 7}, {"ann", 2}};
  const auto out = GameServices::GameServicesExtensions::RemoveDuplicates(rows);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].username, "ann");
  EXPECT_EQ(out[0].score, 9);
  EXPECT_EQ(out[1].username, "bob");
  EXPECT_EQ(out[1].score, 7);
  EXPECT_EQ(out[2].username, "cy");
  EXPECT_TRUE(GameServices::GameServicesExtensions::RemoveDuplicates({}).empty());
}

}  // namespace
}  // namespace vostamar

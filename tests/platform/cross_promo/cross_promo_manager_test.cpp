// The promotion service against a server on 127.0.0.1: nothing asked without an address, the
// first-launch date and the days it waits, the artwork pass and its disk cache, broken answers,
// a start-up show that waits for the artwork, and statistics sent once per game.
#include "platform/cross_promo/cross_promo_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "engine/services/files.h"
#include "engine/services/md5.h"
#include "engine/services/preferences.h"
#include "tests/platform/cross_promo/cross_promo_fixture.h"

namespace vostamar::CrossPromo {
namespace {

using testing_cross_promo::Png;
using testing_cross_promo::PromoServer;
using testing_cross_promo::PromoWorld;

// Each launch builds a manager in a test world, points it at a local server and lets it settle;
// the tests then read its flags, the preferences, the cached files, the log and the server's hit
// counts. The server starts with a two-game manifest and three pictures, and Set changes them
// before the launch that should see the change. Preferences and cached files outlive a second
// Launch within one test, so that call stands for the game's next start. Time comes from
// world.now, which moves when a test moves it.
class CrossPromoManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.Set([](PromoServer& s) {
      s.manifest = testing_cross_promo::kTwoGames;
      s.images = {{"tide.png", Png(64, 36)}, {"tide_small.png", Png(16, 9)}, {"oak.png", Png(64, 36)}};
    });
  }
  std::string ManifestUrl() const { return server.Base() + "/manifest.json"; }

  // Members are destroyed in reverse order, so the world and its manager go before the server they
  // talk to.
  PromoServer server;
  PromoWorld world;
};

TEST_F(CrossPromoManagerTest, WithoutAnAddressNothingIsAskedAndItIsNeverReady) {
  eng::ScopedLogCapture log;
  CrossPromoManager* m = world.Launch("");
  // Thirty frames leave room for a late request, so zero hits means none was started at all.
  world.h->Step(30);
  EXPECT_FALSE(m->IsReady);
  EXPECT_FALSE(CrossPromoManager::IsShowed());
  EXPECT_EQ(server.AllHits(), 0);
  // The date is stored even with no address, so the waiting days count from the first start, not
  // from the first manifest received.
  EXPECT_TRUE(eng::Preferences::HasKey(CrossPromoManager::FirstLaunchKey));
  EXPECT_EQ(log.Count(eng::LogLevel::Info), 1);
  EXPECT_TRUE(log.Contains("[CrossPromo] No manifest address is set"));
}

TEST_F(CrossPromoManagerTest, TheFirstLaunchWaitsTheManifestsDays) {
  server.Set([](PromoServer& s) {
    s.manifest = std::string(testing_cross_promo::kTwoGames);
    // The 25 characters replaced are the quoted 20-letter key, the colon, the space and the digit.
    // If that text were not found, replace would throw on npos instead of quietly leaving the wait
    // at zero days.
    s.manifest.replace(s.manifest.find("\"daysSinceFirstLaunch\": 0"), 25,
                       "\"daysSinceFirstLaunch\": 1");
  });
  CrossPromoManager* m = world.Launch(ManifestUrl());
  world.Settle();
  const std::string first = eng::Preferences::GetString(CrossPromoManager::FirstLaunchKey);
  EXPECT_EQ(first, FormatRoundTrip(world.now));
  EXPECT_FALSE(m->IsReady);
  EXPECT_EQ(server.Hits("/images/tide.png"), 0);  // no artwork for a promotion not offered

  // One hour short of the single day asked for, so the promotion is still held back.
  world.now += std::chrono::hours(23);
  m = world.Launch(ManifestUrl());
  world.Settle();
  EXPECT_FALSE(m->IsReady);

  // 23 + 1 = 24 hours, exactly one day: the boundary itself already counts as waited.
  world.now += std::chrono::hours(1);
  m = world.Launch(ManifestUrl());
  world.Settle();
  EXPECT_TRUE(m->IsReady);
  EXPECT_EQ(eng::Preferences::GetString(CrossPromoManager::FirstLaunchKey), first);  // written once
  // Three launches, three requests: the manifest is asked for anew on each start, even while the
  // wait runs, unlike the pictures.
  EXPECT_EQ(server.Hits("/manifest.json"), 3);
}

TEST_F(CrossPromoManagerTest, ArtworkIsCachedOnDiskAndACorruptFileIsFetchedAgain) {
  CrossPromoManager* m = world.Launch(ManifestUrl());
  world.Settle();
  ASSERT_TRUE(m->IsReady);
  EXPECT_TRUE(m->CheckHasSale());
  const std::string tide = server.Base() + "/images/tide.png";
  const std::string path = m->GetLocalFilePath(tide);
  // The name is the hash of the whole address, host and port included, so the same picture name on
  // another server gets a different file.
  EXPECT_EQ(std::filesystem::path(path).filename().string(), eng::Md5Hex(tide) + ".png");
  EXPECT_TRUE(eng::Files::Exists(path));
  ASSERT_TRUE(m->GetTexture(tide));
  EXPECT_EQ(m->GetTexture(tide)->width(), 64);
  EXPECT_EQ(server.Hits("/images/tide.png"), 1);

  // The next launch reads its images from disk.
  m = world.Launch(ManifestUrl());
  world.Settle();
  EXPECT_TRUE(m->IsReady);
  EXPECT_EQ(server.Hits("/images/tide.png"), 1);
  EXPECT_EQ(server.Hits("/images/oak.png"), 1);

  // The temporary stream closes at the end of this statement, so the damaged bytes are on disk
  // before the next launch reads them.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "not a png";
  eng::ScopedLogCapture log;
  m = world.Launch(ManifestUrl());
  world.Settle();
  EXPECT_TRUE(log.Contains("[CrossPromo] Failed to LoadImage from local file for tide. Will "
                           "attempt to re-download.",
                           eng::LogLevel::Warning));
  // One download from the first launch and one for the damaged file; the second launch added none.
  EXPECT_EQ(server.Hits("/images/tide.png"), 2);
  ASSERT_TRUE(m->GetTexture(tide));
  std::string bytes;
  ASSERT_TRUE(eng::Files::ReadText(path, bytes));
  // A PNG begins with the byte 0x89, so its letters sit at positions 1 to 3.
  EXPECT_EQ(bytes.substr(1, 3), "PNG");  // overwritten
}

TEST_F(CrossPromoManagerTest, BrokenAnswersAreLoggedAndTheGameGoesOn) {
  // A missing picture, and one whose header claims 60,000 pixels across: refused unread.
  std::string huge = Png(1, 1);
  // The width follows the 8-byte signature, the chunk's length and its type, so it starts at byte
  // 16. 0x0000EA60 is 234 * 256 + 96 = 60000, and the height stays 1.
  huge[16] = 0;  // IHDR width, big-endian
  huge[17] = 0;
  huge[18] = static_cast<char>(0xEA);
  huge[19] = 0x60;
  server.Set([&](PromoServer& s) {
    s.images.erase("oak.png");
    s.images["tide.png"] = huge;
  });
  {
    eng::ScopedLogCapture log;
    CrossPromoManager* m = world.Launch(ManifestUrl());
    world.Settle();
    EXPECT_TRUE(m->IsReady);  // a missing image leaves its picture empty
    EXPECT_TRUE(log.Contains("[CrossPromo] Image Error (oak): ", eng::LogLevel::Error));
    EXPECT_TRUE(log.Contains("[CrossPromo] Image Error (tide): not an image: image of 60000x1 pixels is too large",
                             eng::LogLevel::Error));
    EXPECT_FALSE(m->GetTexture(server.Base() + "/images/tide.png"));
  }
  struct Case {
    const char* manifest;
    int status;
    const char* logged;
  };
  // The last case pairs a readable manifest with status 500, so the status must be judged before
  // the body.
  const Case cases[] = {
      {R"({"items": [{"gameId": "a", "title": 5}]})", 200,
       "[CrossPromo] Parse Error: \"title\" is not a string"},
      {R"({"items": {"gameId": "a"}})", 200, "[CrossPromo] Parse Error: \"items\""},
      {"<html>", 200, "[CrossPromo] Parse Error: "},
      {testing_cross_promo::kTwoGames, 500, "[CrossPromo] Manifest Error: HTTP 500"},
  };
  for (const Case& c : cases) {
    server.Set([&](PromoServer& s) {
      s.manifest = c.manifest;
      s.manifestStatus = c.status;
    });
    eng::ScopedLogCapture log;
    CrossPromoManager* m = world.Launch(ManifestUrl());
    world.Settle();
    EXPECT_FALSE(m->IsReady) << c.manifest;
    // A failed read leaves no manifest, not even the good one an earlier launch had received.
    EXPECT_FALSE(m->Manifest()) << c.manifest;
    EXPECT_TRUE(log.Contains(c.logged, eng::LogLevel::Error)) << c.manifest;
  }
  // A server that is not there.
  eng::ScopedLogCapture log;
  CrossPromoManager* m = world.Launch("http://127.0.0.1:1/manifest.json");
  world.Settle();
  EXPECT_FALSE(m->IsReady);
  EXPECT_TRUE(log.Contains("[CrossPromo] Manifest Error: connection failed", eng::LogLevel::Error));
}

TEST_F(CrossPromoManagerTest, AStartUpShowWaitsForTheArtwork) {
  eng::ScopedLogCapture log;
  CrossPromoManager* m = world.Launch(ManifestUrl(), /*showOnStart=*/true);
  world.Settle();
  ASSERT_TRUE(m->IsReady);
  // The early request is held until the pictures are in; had it been tried at once it would have
  // logged this line and shown nothing.
  EXPECT_FALSE(log.Contains("[CrossPromo] Not ready yet."));
  EXPECT_TRUE(log.Contains("[CrossPromo] Show triggered!"));
}

TEST_F(CrossPromoManagerTest, OneManagerPerProcess) {
  CrossPromoManager* first = world.Launch("");
  eng::Ref<eng::GameObject> second(world.h->scene().CreateGameObject("Second"));
  second->AddComponent<CrossPromoManager>();
  world.h->Step(2);
  EXPECT_EQ(CrossPromoManager::Instance.get(), first);
  // The Ref reads as empty once its object is destroyed, so the whole second object goes, not just
  // its component.
  EXPECT_FALSE(second.get());
}

}  // namespace
}  // namespace vostamar::CrossPromo

// Command-line options of the game executable.
#include "app/options.h"

#include <gtest/gtest.h>

namespace {

// Several options in one call, each with its value in the following argument. The assertion on o
// must come first, since the expectations dereference it, and it prints the parser's message on
// failure.
TEST(Options, WindowOptions) {
  std::string error;
  auto o = vostamar::ParseOptions({"--fullscreen", "--resolution", "1920x1080", "--screenshot",
                                   "shot.png", "--frames", "60"},
                                  error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->fullScreen);
  EXPECT_EQ(o->width, 1920);
  EXPECT_EQ(o->height, 1080);
  EXPECT_EQ(o->screenshot, "shot.png");
  EXPECT_EQ(o->frames, 60);
}

// A map picture sets the frame count by itself, an explicit --frames replaces that default, and
// the ordinary screenshot path stays empty.
TEST(Options, AMapPictureIsTheLastFrameOfALevel) {
  std::string error;
  auto o = vostamar::ParseOptions(
      {"--scene", "Nordfels", "--resolution", "256x256", "--map-picture", "nordfels.png"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->mapPicture, "nordfels.png");
  EXPECT_EQ(o->frames, vostamar::kMapPictureFrames) << "the level has stood a moment";
  EXPECT_TRUE(o->screenshot.empty());
  o = vostamar::ParseOptions({"--scene", "Nordfels", "--frames", "10", "--map-picture", "a.png"},
                             error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->frames, 10);
  // The refused cases in order: no scene, a second picture option, headless mode, too few frames
  // (2, where 10 was accepted above), autoplay, and a missing file name.
  const std::vector<std::vector<std::string>> bad = {
      {"--map-picture", "a.png"},
      {"--scene", "Nordfels", "--map-picture", "a.png", "--screenshot", "b.png"},
      {"--scene", "Nordfels", "--map-picture", "a.png", "--headless"},
      {"--scene", "Nordfels", "--map-picture", "a.png", "--frames", "2"},
      {"--scene", "Nordfels", "--map-picture", "a.png", "--autoplay", "builder"},
      {"--scene", "Nordfels", "--map-picture"},
  };
  for (const auto& args : bad) {
    EXPECT_FALSE(vostamar::ParseOptions(args, error)) << args.back();
    // Whichever option conflicts, the message has to name --map-picture, so the user learns which
    // request failed.
    EXPECT_NE(error.find("--map-picture"), std::string::npos) << error;
  }
}

TEST(Options, BadResolutionsAreRefused) {
  // Covers a missing separator, a missing width or height, a zero, a negative number, a letter
  // inside a number, and sizes that are too large.
  for (const char* bad : {"1280", "x720", "1280x", "0x720", "1280x-5", "12a0x720", "99999x99999"}) {
    // Declared inside the loop so that a message left by an earlier value cannot satisfy the check
    // for this one.
    std::string error;
    EXPECT_FALSE(vostamar::ParseOptions({"--resolution", bad}, error)) << bad;
    EXPECT_NE(error.find("--resolution"), std::string::npos) << bad;
  }
}

// The profile name is checked against known names and is case-sensitive: "maxed" passes while
// "Maxed" is refused. Without arguments the developer tools are off and no profile is set.
TEST(Options, DeveloperToolsAndTestProfiles) {
  std::string error;
  auto o = vostamar::ParseOptions({"--dev", "--dev-profile", "maxed"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->dev);
  EXPECT_EQ(o->devProfile, "maxed");
  auto plain = vostamar::ParseOptions({}, error);
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->dev);
  EXPECT_TRUE(plain->devProfile.empty());
  for (const char* bad : {"full", "", "Maxed"}) {
    EXPECT_FALSE(vostamar::ParseOptions({"--dev-profile", bad}, error)) << bad;
    EXPECT_NE(error.find("--dev-profile"), std::string::npos) << bad;
  }
}

// The mode name is stored as given, and leaving out the value is an error that names the option.
TEST(Options, AutoplayTakesItsModeName) {
  std::string error;
  auto o = vostamar::ParseOptions({"--headless", "--autoplay", "tutorial"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->autoplay, "tutorial");
  EXPECT_TRUE(vostamar::ParseOptions({}, error)->autoplay.empty());
  EXPECT_FALSE(vostamar::ParseOptions({"--autoplay"}, error));
  EXPECT_NE(error.find("--autoplay"), std::string::npos);
}

// Both addresses come back unchanged, port and path included. The manifest address is empty by
// default, and its option is refused without a value.
TEST(Options, PromotionAddressesForATry) {
  std::string error;
  auto o = vostamar::ParseOptions({"--cross-promo-manifest", "http://127.0.0.1:8765/manifest.json",
                                   "--cross-promo-stats", "http://127.0.0.1:8765"},
                                  error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->crossPromoManifest, "http://127.0.0.1:8765/manifest.json");
  EXPECT_EQ(o->crossPromoStats, "http://127.0.0.1:8765");
  EXPECT_TRUE(vostamar::ParseOptions({}, error)->crossPromoManifest.empty());
  EXPECT_FALSE(vostamar::ParseOptions({"--cross-promo-manifest"}, error));
}

}  // namespace

namespace {

// The list is split at commas and the blank after a comma is dropped, while the blank inside
// "Power Tower" is kept.
TEST(Options, ALoadoutIsAListOfDisplayNames) {
  std::string error;
  auto o = vostamar::ParseOptions({"--loadout", "Interest, Power Tower"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->loadout, (std::vector<std::string>{"Interest", "Power Tower"}));
  // Each of these leaves an empty entry: after the last comma, before the first, between two, or a
  // value that is only a blank. An empty entry refuses the whole option instead of being skipped.
  for (const char* bad : {"Interest,", ",Interest", "Interest,,Outpost", " "}) {
    EXPECT_FALSE(vostamar::ParseOptions({"--loadout", bad}, error)) << bad;
    EXPECT_NE(error.find("--loadout"), std::string::npos) << bad;
  }
}

}  // namespace

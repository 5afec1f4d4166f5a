// The local cloud variables: defaults, round trip, a broken file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/platform/cloud_save.h"

namespace {
namespace fs = std::filesystem;

class CloudSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("cloud_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           std::to_string(reinterpret_cast<uintptr_t>(this)));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::unique_ptr<eng::LocalCloudSave> Make() {
    auto c = std::make_unique<eng::LocalCloudSave>((dir / "cloud.json").string());
    c->Declare("VostaSave", std::string());
    c->Declare("PerkLevel", 0);
    return c;
  }
  fs::path dir;
};

TEST_F(CloudSaveTest, RoundTripAndReset) {
  auto a = Make();
  bool ok = false;
  auto c = a->loadCompleted.Connect([&](bool success) { ok = success; });
  a->Load();
  EXPECT_TRUE(ok);
  EXPECT_EQ(a->GetInt("PerkLevel"), 0);
  a->SetInt("PerkLevel", 7);
  a->SetString("VostaSave", "line1\nline2\n");
  a->Save();
  auto b = Make();
  b->Load();
  EXPECT_EQ(b->GetInt("PerkLevel"), 7);
  EXPECT_EQ(b->GetString("VostaSave"), "line1\nline2\n");
  b->ResetToDefault("PerkLevel");
  EXPECT_EQ(b->GetInt("PerkLevel"), 0);
}

TEST_F(CloudSaveTest, BrokenFileFailsTheLoadAndIsKept) {
  std::ofstream(dir / "cloud.json") << "{not json";
  eng::ScopedLogCapture log;
  auto a = Make();
  bool result = true;
  auto c = a->loadCompleted.Connect([&](bool success) { result = success; });
  a->Load();
  EXPECT_FALSE(result);
  EXPECT_FALSE(a->loaded());
  EXPECT_TRUE(fs::exists(dir / "cloud.json"));
  EXPECT_TRUE(log.Contains("Cloud variables could not be read", eng::LogLevel::Error));
}

TEST(CloudSavePathTest, OutsideTheSaveFolder) {
  EXPECT_EQ(eng::LocalCloudSave::DefaultPathFor("/home/u/.local/share/vostamar"),
            "/home/u/.local/share/vostamar-cloud/cloud_variables.json");
  EXPECT_EQ(eng::LocalCloudSave::DefaultPathFor("/tmp/d/"), "/tmp/d-cloud/cloud_variables.json");
}

}  // namespace

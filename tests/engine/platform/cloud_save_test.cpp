// The local cloud variables: defaults, round trip, a broken file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/platform/cloud_save.h"

namespace {
namespace fs = std::filesystem;

// Checks that cloud variables survive a trip through their file, and what happens when that file
// is damaged or holds values that do not fit. Each test has a temporary folder of its own. Make
// builds a new save object on the same path with the same declared defaults, so a value read
// through a second object can only have come from disk.
class CloudSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name: the cases run side by side in separate processes.
    dir = fs::temp_directory_path() /
          ("cloud_test_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a folder left by a run that ended early may have this very name;
    // it is cleared first.
    fs::remove_all(dir);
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
  // No file exists yet: the load still reports success and the variables keep their declared
  // defaults.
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

// Counts the files set aside as corrupt. Calling rfind with position 0 can match only at the start
// of the name, so this is a prefix test.
int CountAside(const fs::path& dir) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("cloud.json.corrupt_", 0) == 0) ++n;
  return n;
}

// A damaged cloud file is kept aside and the next save writes it afresh; one that cannot be read
// at all fails the load and stays where it is.
TEST_F(CloudSaveTest, HostileFilesAreKeptAsideOrFailTheLoadWithTheirReason) {
  struct Case {
    const char* name;
    std::string text;  // empty: a folder in the file's place
    const char* reason;
    bool repaired;
  };
  const Case cases[] = {
      {"broken", "{not json", "damaged", true},
      {"empty", " ", "damaged", true},
      {"deep", std::string(100000, '[') + std::string(100000, ']'), "nested deeper than", true},
      {"huge", R"({"PerkLevel": 1e400})", "beyond the range of a double", true},
      {"array", "[1, 2]", "not a JSON object", true},
      {"folder", "", "Is a directory", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts every case from an empty folder; otherwise the files set aside by earlier cases would
    // be counted again.
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (c.text.empty())
      fs::create_directories(dir / "cloud.json");
    else
      std::ofstream(dir / "cloud.json") << c.text;
    eng::ScopedLogCapture log;
    auto a = Make();
    // Starts as the opposite of the expected result, so a load that never signals fails the check
    // in both kinds of case.
    bool result = !c.repaired;
    auto conn = a->loadCompleted.Connect([&](bool success) { result = success; });
    a->Load();
    EXPECT_EQ(result, c.repaired);
    EXPECT_EQ(a->loaded(), c.repaired);
    EXPECT_TRUE(log.Contains(c.reason, eng::LogLevel::Error));
    EXPECT_EQ(CountAside(dir), c.repaired ? 1 : 0);
    if (!c.repaired) {
      EXPECT_TRUE(fs::is_directory(dir / "cloud.json"));
      continue;
    }
    EXPECT_EQ(a->GetInt("PerkLevel"), 0);
    a->SetInt("PerkLevel", 4);
    a->Save();
    auto b = Make();
    b->Load();
    EXPECT_TRUE(b->loaded());
    EXPECT_EQ(b->GetInt("PerkLevel"), 4);
  }
}

// Each of the two invalid bytes becomes its own U+FFFD, which is EF BF BD in UTF-8. The text
// around them and the other variable come back unchanged.
TEST_F(CloudSaveTest, TextThatIsNotUtf8IsWrittenWithReplacements) {
  auto a = Make();
  a->Load();
  a->SetString("VostaSave", "Tips Shown\n\xff\xfe\n");
  a->SetInt("PerkLevel", 3);
  a->Save();
  auto b = Make();
  b->Load();
  EXPECT_TRUE(b->loaded());
  EXPECT_EQ(b->GetInt("PerkLevel"), 3);
  EXPECT_EQ(b->GetString("VostaSave"), "Tips Shown\n\xEF\xBF\xBD\xEF\xBF\xBD\n");
}

// 4294967299 is 2^32 + 3, so cutting it to 32 bits would give 3. Reading the default 0 shows that
// the value was dropped, while the string beside it still loads.
TEST_F(CloudSaveTest, AnIntBeyondTheIntRangeIsIgnoredNotWrapped) {
  std::ofstream(dir / "cloud.json") << R"({"PerkLevel": 4294967299, "VostaSave": "x"})";
  eng::ScopedLogCapture log;
  auto a = Make();
  a->Load();
  EXPECT_TRUE(a->loaded());
  EXPECT_EQ(a->GetInt("PerkLevel"), 0);
  EXPECT_EQ(a->GetString("VostaSave"), "x");
  EXPECT_TRUE(log.Contains("beyond the int range", eng::LogLevel::Warning));
}

// The suffix goes on the folder's own name, which puts the file beside the save folder and not in
// it. A trailing slash has to go first, or "/tmp/d/" would become "/tmp/d/-cloud", inside the
// folder.
TEST(CloudSavePathTest, OutsideTheSaveFolder) {
  EXPECT_EQ(eng::LocalCloudSave::DefaultPathFor("/home/u/.local/share/vostamar"),
            "/home/u/.local/share/vostamar-cloud/cloud_variables.json");
  EXPECT_EQ(eng::LocalCloudSave::DefaultPathFor("/tmp/d/"), "/tmp/d-cloud/cloud_variables.json");
}

}  // namespace

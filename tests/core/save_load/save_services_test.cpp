// The save-service locator and the file-system fallback it leaves to.
#include "core/save_load/save_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "core/save_load/safe_file_writer.h"
#include "engine/core/log.h"

namespace vostamar {
namespace {

namespace fs = std::filesystem;
using SaveServices::ISaveServices;
using SaveServices::SaveServicesLocator;

// Checks that save calls reach a registered platform service and fall back to plain files when
// there is none. The fixture points the persistent data path at a random folder name and resets
// the locator, which is process-wide state, before and after each test. The fallback tests then
// write and read real files there. The last test hands the locator this recording stub, whose
// canned answers and stored text show which side handled a call.
class RecordingService : public ISaveServices {
 public:
  std::string written;
  void Initialize() override {}
  void Shutdown() override {}
  void Update() override {}
  bool Initialized() const override { return true; }
  bool Exists(const std::string&) override { return true; }
  void WriteAllLines(const std::string&, const Lines&) override {}
  void WriteAllLinesSafe(const std::string&, const Lines&) override {}
  void WriteAllText(const std::string& path, const std::string& text) override {
    written = path + "=" + text;
  }
  Lines ReadAllLines(const std::string&) override { return {}; }
  Lines ReadAllLinesSafe(const std::string&) override { return {}; }
  std::string ReadAllText(const std::string&) override { return "from service"; }
  void SavePlayerPrefs() override {}
  void RestorePlayerPrefs() override {}
  std::string GetFullSavePath(const std::string& fileName) override {
    return "service:" + fileName;
  }
};

class SaveServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the path is composed here and nothing is created. The fallback has to make the folder
    // on its first write, and a test can take the folder's absence as proof that no file was
    // written.
    folder = fs::temp_directory_path() / ("vostamar-services-" + std::to_string(::getpid()) + "-" +
                                          std::to_string(std::random_device{}()));
    SetPersistentDataPath(folder);
    SaveServicesLocator::Reset();
  }
  void TearDown() override {
    // The service and the path outlive a test object, so both are put back before the folder is
    // deleted. Otherwise the next test in the process would inherit them.
    SaveServicesLocator::Reset();
    SetPersistentDataPath({});
    fs::remove_all(folder);
  }
  fs::path folder;
  eng::ScopedLogCapture log;
};

TEST_F(SaveServicesTest, TheLocatorWarnsOnceUntilReset) {
  const char* warning = "[SaveServices] No platform-specific implementation defined for this build";
  EXPECT_EQ(SaveServicesLocator::Instance(), nullptr);
  EXPECT_EQ(SaveServicesLocator::Instance(), nullptr);
  // The third lookup goes through the fallback and still adds no warning, so direct and indirect
  // use share one flag. Reset clears it, and the next lookup brings the count to 2.
  SaveServicesFallback::Exists("x");
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains(warning, eng::LogLevel::Warning));
  SaveServicesLocator::Reset();
  SaveServicesLocator::Instance();
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 2);
}

TEST_F(SaveServicesTest, WithoutAServiceFilesLiveInThePersistentDataFolder) {
  const std::string path = SaveServicesFallback::GetFullSavePath("Nordfels.json");
  EXPECT_EQ(fs::path(path), folder / "Nordfels.json");
  EXPECT_FALSE(SaveServicesFallback::Exists(path));
  SaveServicesFallback::WriteAllText(path, "{\"wave\":3}");
  EXPECT_TRUE(SaveServicesFallback::Exists(path));
  EXPECT_EQ(SaveServicesFallback::ReadAllText(path), "{\"wave\":3}");
  // The second write hits an existing file, so replacing has to work as well as creating.
  SaveServicesFallback::WriteAllText(path, "{\"wave\":4}");
  EXPECT_EQ(SaveServicesFallback::ReadAllText(path), "{\"wave\":4}");
  int files = 0;
  for (auto& e : fs::directory_iterator(folder)) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1) << "no temporary file is left";
  // A missing file throws rather than reading as empty text, so callers must check Exists first or
  // catch.
  EXPECT_ANY_THROW(SaveServicesFallback::ReadAllText((folder / "missing.json").string()));
}

TEST_F(SaveServicesTest, TextIsWrittenWithoutAByteOrderMark) {
  const std::string path = SaveServicesFallback::GetFullSavePath("a.txt");
  SaveServicesFallback::WriteAllText(path, "\xC3\xA4");
  // The text is one character in two UTF-8 bytes. A byte order mark would add three and make the
  // size 5.
  EXPECT_EQ(fs::file_size(path), 2u);
}

TEST_F(SaveServicesTest, AServiceTakesEveryCall) {
  auto service = std::make_unique<RecordingService>();
  // Taken before ownership moves to the locator, because the local unique_ptr is empty afterwards
  // and the written text still has to be inspected.
  RecordingService* raw = service.get();
  SaveServicesLocator::SetInstanceForTesting(std::move(service));
  EXPECT_EQ(SaveServicesFallback::GetFullSavePath("f"), "service:f");
  EXPECT_TRUE(SaveServicesFallback::Exists("f"));
  EXPECT_EQ(SaveServicesFallback::ReadAllText("f"), "from service");
  SaveServicesFallback::WriteAllText("f", "t");
  EXPECT_EQ(raw->written, "f=t");
  EXPECT_FALSE(fs::exists(folder));
}

}  // namespace
}  // namespace vostamar

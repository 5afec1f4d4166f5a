/*
 * Exercises the static Preferences store against a real file in a temporary folder. Open replaces
 * what is in memory with the file's contents, so opening the same path again stands for a restart
 * and shows what was really written. Files that cannot be used are moved aside under a new name,
 * and the store must remain usable and able to save afterwards.
 */
#include "engine/services/preferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/files.h"
#include "tests/engine/services/temp_folder.h"

namespace eng::test {
namespace {

TEST(Preferences, ValuesSurviveARestart) {
  TempFolder dir;
  std::string path = dir / "preferences.json";
  Preferences::Open(path);
  Preferences::SetInt("force_shadows", 1);
  Preferences::SetFloat("Audio_Music", 0.25f);
  Preferences::SetString("wardrobeItem_Crown", "Gold");
  // JSON has no number for infinity, so this value checks that the file format carries it some
  // other way.
  Preferences::SetFloat("fps", std::numeric_limits<float>::infinity());
  Preferences::SetString("bytes", "\xff\xfe");  // not UTF-8: must not break the file
  ASSERT_TRUE(Preferences::Save());
  Preferences::Open(path);  // as after a restart
  EXPECT_EQ(Preferences::GetInt("force_shadows"), 1);
  EXPECT_EQ(Preferences::GetFloat("Audio_Music"), 0.25f);
  EXPECT_EQ(Preferences::GetString("wardrobeItem_Crown"), "Gold");
  EXPECT_EQ(Preferences::GetFloat("fps"), std::numeric_limits<float>::infinity());
  // Only the key is checked: bytes that are not UTF-8 need not come back unchanged.
  EXPECT_TRUE(Preferences::HasKey("bytes"));
  // Another kind under the key, or no key: the fallback.
  EXPECT_EQ(Preferences::GetInt("Audio_Music", -1), -1);
  // The fallback also applies on a kind mismatch: Audio_Music holds a float, so GetInt above gives
  // -1 rather than a converted 0.
  EXPECT_EQ(Preferences::GetString("missing", "none"), "none");
  EXPECT_TRUE(Preferences::HasKey("force_shadows"));
  Preferences::DeleteKey("force_shadows");
  EXPECT_FALSE(Preferences::HasKey("force_shadows"));
  Preferences::Open(path);  // unsaved changes are not in the file
  EXPECT_TRUE(Preferences::HasKey("force_shadows"));
  Preferences::DeleteAll();
  // Without this save, the next Open would bring the old keys back, as it just did for
  // force_shadows.
  Preferences::Save();
  Preferences::Open(path);
  EXPECT_FALSE(Preferences::HasKey("Audio_Music"));
}

TEST(Preferences, AreSavedWhenTheApplicationQuits) {
  TempFolder dir;
  std::string path = dir / "preferences.json";
  Preferences::Open(path);
  {
    Engine engine;
    // The connection has to be alive when NotifyQuit runs. The test never calls Save itself, so
    // the value can only reach the file through the quit handler.
    Connection c = Preferences::SaveOnQuit(engine.application());
    Preferences::SetInt("EternalTrials_FreshRunSeed", 1234);
    engine.NotifyQuit();
  }
  Preferences::Open(path);
  EXPECT_EQ(Preferences::GetInt("EternalTrials_FreshRunSeed"), 1234);
}

TEST(Preferences, ADamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
  // Besides broken syntax, the list holds valid JSON of the wrong shape or range: an array at the
  // top, a string as an int, 1e300, which fits a double but not a float, 4294967296 (2 to the
  // power 32) and -2147483649, one below the smallest 32-bit int.
  const char* damaged[] = {"{\"a\": {\"type\": \"int\", \"val", "[1, 2]",
                           "{\"a\": {\"type\": \"int\", \"value\": \"x\"}}", "",
                           "{\"a\": {\"type\": \"float\", \"value\": 1e400}}",
                           "{\"a\": {\"type\": \"float\", \"value\": 1e300}}",
                           "{\"a\": {\"type\": \"int\", \"value\": 4294967296}}",
                           "{\"a\": {\"type\": \"int\", \"value\": -2147483649}}",
                           "{\"a\": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
                           "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
                           "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
                           "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
                           "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["};
  for (const char* text : damaged) {
    // A new folder for each text, so that exactly one file set aside is expected every time.
    TempFolder dir;
    std::string path = dir / "preferences.json";
    ASSERT_TRUE(Files::WriteText(path, text));
    ScopedLogCapture log;
    Preferences::Open(path);
    EXPECT_FALSE(Preferences::HasKey("a"));
    EXPECT_TRUE(log.Contains("is damaged", LogLevel::Error)) << text;
    auto files = Files::ListFiles(dir.str(), "preferences.json.corrupt_*");
    ASSERT_EQ(files.size(), 1u) << text;
    std::string kept;
    Files::ReadText(dir / files[0], kept);
    EXPECT_EQ(kept, text);  // never deleted
    // The original name is free again after the move, so the store can go on and write a new file
    // there.
    Preferences::SetInt("b", 2);
    EXPECT_TRUE(Preferences::Save());
  }
}

TEST(Preferences, AnUnreadableFileIsKeptAsideNotReplaced) {
  TempFolder dir;
  std::string path = dir / "preferences.json";
  std::filesystem::create_directories(path);  // a folder in its place cannot be read
  ScopedLogCapture log;
  Preferences::Open(path);
  EXPECT_TRUE(log.Contains("is unreadable", LogLevel::Error));
  auto kept = Files::ListDirectories(dir.str());
  ASSERT_EQ(kept.size(), 1u);
  // The whole folder was renamed, hence the search among directories and not files.
  EXPECT_EQ(kept[0].rfind("preferences.json.corrupt_", 0), 0u) << kept[0];
  Preferences::SetInt("b", 2);
  EXPECT_TRUE(Preferences::Save());
  Preferences::Open(path);
  EXPECT_EQ(Preferences::GetInt("b"), 2);
}

}  // namespace
}  // namespace eng::test

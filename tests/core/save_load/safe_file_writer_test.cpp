// Safe writing of line files with time-stamped backups, and reading back with the fall-back to
// the newest readable backup.
#include "core/save_load/safe_file_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/services/files.h"

namespace vostamar {
namespace {

namespace fs = std::filesystem;
using Lines = SafeFileWriter::Lines;

// Builds a time point from local calendar fields, so the stamps in backup names come out the same
// in any time zone. The tm fields count years from 1900 and months from 0: March 2024 becomes 124
// and 2. With tm_isdst at -1, mktime works out daylight saving itself.
std::chrono::system_clock::time_point LocalTime(int year, int month, int day, int hour, int minute,
                                                int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

// Gives each test its own folder and a clock that stands still until the test moves it. The main
// file does not exist until a test writes it.
class SafeFileWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and a random number keep runs at the same time out of each other's folders.
    folder = fs::temp_directory_path() / ("vostamar-safe-" + std::to_string(::getpid()) + "-" +
                                          std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    main = folder / "VostaSave.sav";
    now = LocalTime(2024, 3, 5, 14, 7, 9);
    // The lambda reads the member at each call, so adding to now moves the writer's clock without
    // setting it again.
    SafeFileWriter::SetClockForTesting([this] { return now; });
  }
  void TearDown() override {
    // Both hooks are static and outlive the fixture. The clock lambda holds this, and a throwing
    // rename hook left in place would break the saves of later tests.
    SafeFileWriter::SetClockForTesting(nullptr);
    eng::Files::beforeAtomicRename = nullptr;
    fs::remove_all(folder);
  }
  void Put(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
  }
  std::string Get(const fs::path& p) { return SafeFileWriter::ReadAllText(p); }
  // Backup names are exact to the second, so the clock has to move between saves or two of them
  // would get the same name.
  void SaveAndTick(const Lines& lines) {
    SafeFileWriter::FileWriteAllLinesSafe(main, lines);
    now += std::chrono::seconds(1);
  }
  // A directory is listed in no fixed order; the sorted set makes the names comparable.
  std::set<std::string> Names() {
    std::set<std::string> names;
    for (auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
  }

  fs::path folder, main;
  std::chrono::system_clock::time_point now;
};

TEST_F(SafeFileWriterTest, BackupNamesCarryTheLocalTimeStamp) {
  EXPECT_EQ(SafeFileWriter::GenerateBackupPath(main), folder / "VostaSave_20240305_140709.sav");
}

TEST_F(SafeFileWriterTest, AWriteLeavesTheLinesAndOneBackupWithThem) {
  SafeFileWriter::FileWriteAllLinesSafe(main, {"level 3", "xp 120"});
  EXPECT_EQ(Get(main), "level 3\nxp 120\n");
  // The backup holds the lines just written, not the contents from before the save, so even the
  // first save leaves a second copy.
  EXPECT_EQ(Get(folder / "VostaSave_20240305_140709.sav"), "level 3\nxp 120\n");
  EXPECT_EQ(Names(), (std::set<std::string>{"VostaSave.sav", "VostaSave_20240305_140709.sav"}));
  EXPECT_EQ(SafeFileWriter::FileReadAllLinesSafe(main), (Lines{"level 3", "xp 120"}));
}

TEST_F(SafeFileWriterTest, TwentySavesASecondApartKeepTheSixteenNewest) {
  for (int i = 0; i < 20; ++i) SaveAndTick({"save " + std::to_string(i)});
  auto backups = SafeFileWriter::ListBackups(main);
  // The saves are stamped 14:07:09 to 14:07:28. Keeping 16 of 20 drops the four oldest, so the
  // list, newest first, ends at 14:07:13.
  ASSERT_EQ(backups.size(), 16u);
  EXPECT_EQ(backups.front().filename(), "VostaSave_20240305_140728.sav");
  EXPECT_EQ(backups.back().filename(), "VostaSave_20240305_140713.sav");
  EXPECT_EQ(Get(backups.front()), "save 19\n");
}

TEST_F(SafeFileWriterTest, EighteenBackupsThenASaveLeaveTheSixteenNewest) {
  // Starting above the limit shows that one save trims the whole excess: 18 old backups and the
  // new one make 19, so the files ending in 00, 01 and 02 go.
  for (int s = 0; s < 18; ++s) {
    char name[64];
    std::snprintf(name, sizeof name, "VostaSave_20240301_1200%02d.sav", s);
    Put(folder / name, "old\n");
  }
  SafeFileWriter::FileWriteAllLinesSafe(main, {"new"});
  auto backups = SafeFileWriter::ListBackups(main);
  ASSERT_EQ(backups.size(), 16u);
  EXPECT_EQ(backups.front().filename(), "VostaSave_20240305_140709.sav");
  EXPECT_EQ(backups.back().filename(), "VostaSave_20240301_120003.sav") << "the three oldest went";
}

TEST_F(SafeFileWriterTest, WithTheClockSetBackTheNewBackupIsKeptAndReadFirst) {
  // Sixteen backups written last year (named and dated so); then the clock goes back ten years.
  const auto lastYear = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
  for (int s = 0; s < 16; ++s) {
    char name[64];
    std::snprintf(name, sizeof name, "VostaSave_20300301_1200%02d.sav", s);
    Put(folder / name, "old\n");
    // The names say 2030 but the write times lie a year back, one second apart. Sorted by name,
    // the new 2024 backup would come last and be trimmed at once; the write time puts it first.
    fs::last_write_time(folder / name, lastYear + std::chrono::seconds(s));
  }
  SafeFileWriter::FileWriteAllLinesSafe(main, {"new"});
  auto backups = SafeFileWriter::ListBackups(main);
  ASSERT_EQ(backups.size(), 16u);
  EXPECT_EQ(backups.front().filename(), "VostaSave_20240305_140709.sav");
  EXPECT_FALSE(fs::exists(folder / "VostaSave_20300301_120000.sav")) << "the oldest written went";
  // Without the main file the read has to go through the backups, which shows that it uses the
  // same order as the list.
  fs::remove(main);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(SafeFileWriter::FileReadAllLinesSafe(main), (Lines{"new"}));
  ::testing::internal::GetCapturedStdout();
}

TEST_F(SafeFileWriterTest, FilesOutsideTheExactBackupPatternAreNeverReadOrDeleted) {
  // A backup name is the main file's stem, an underscore, eight digits, an underscore, six digits
  // and the main file's extension. Each name here breaks that in one place, such as 7 and 7
  // digits, a dash for the second underscore, another stem or a further extension.
  const std::vector<std::string> strangers = {
      "VostaSave_backup.sav",           "VostaSave_2024030_1407099.sav",
      "VostaSave_20240305_14070.sav",   "VostaSave_20240305-140709.sav",
      "VostaSave_20240305_140709.bak",  "Other_20240305_140709.sav",
      "VostaSave_x20240305_140709.sav", "VostaSave_99999999_999999.sav.tmp"};
  for (auto& n : strangers) Put(folder / n, "stranger\n");
  // Eighteen saves pass the limit of 16, so trimming does run while the strangers lie in the
  // folder.
  for (int i = 0; i < 18; ++i) SaveAndTick({"save " + std::to_string(i)});
  auto names = Names();
  for (auto& n : strangers) EXPECT_TRUE(names.count(n)) << n << " was deleted";
  EXPECT_EQ(SafeFileWriter::ListBackups(main).size(), 16u);
  fs::remove(main);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(SafeFileWriter::FileReadAllLinesSafe(main), (Lines{"save 17"}));
  ::testing::internal::GetCapturedStdout();
}

TEST_F(SafeFileWriterTest, AMissingMainFileWithAnUnreadableNewerBackupGivesTheOlder) {
  Put(folder / "VostaSave_20240301_120000.sav", "older\nlines\n");
  // A dangling link: listed like a file, but it cannot be opened.
  fs::create_symlink(folder / "nowhere", folder / "VostaSave_20240302_120000.sav");
  ::testing::internal::CaptureStdout();
  Lines lines = SafeFileWriter::FileReadAllLinesSafe(main);
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(lines, (Lines{"older", "lines"}));
  // Both messages are needed: the first shows why backups were used, the second that the link was
  // tried and passed over rather than ending the search.
  EXPECT_NE(out.find("Main save file not found."), std::string::npos);
  EXPECT_NE(out.find("Error loading backup file " +
                     (folder / "VostaSave_20240302_120000.sav").string() + ": "),
            std::string::npos);
}

TEST_F(SafeFileWriterTest, AnEmptyOrUnreadableMainFileIsAnsweredByTheNewestBackup) {
  SaveAndTick({"good"});
  // Split into lines, an empty text is a valid list of none. The reader must treat it as a failed
  // load, or a file cut to nothing would hide the good backup.
  Put(main, "");
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(SafeFileWriter::FileReadAllLinesSafe(main), (Lines{"good"}));
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("Error loading main save file: "),
            std::string::npos);
  fs::remove(main);
  // Since the path exists, this takes the branch for a load error and not the one for a missing
  // file.
  fs::create_directory(main);  // exists, but is no readable file
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(SafeFileWriter::FileReadAllLinesSafe(main), (Lines{"good"}));
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("Error loading main save file: "),
            std::string::npos);
}

TEST_F(SafeFileWriterTest, AWriteKilledBeforeTheRenameLosesNothing) {
  SaveAndTick({"before"});
  // The hook runs after the new text is prepared but before it takes the main file's name, so
  // throwing here stands in for a crash at the last moment.
  eng::Files::beforeAtomicRename = [](const std::string&) {
    throw std::runtime_error("power cut");
  };
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(SafeFileWriter::FileWriteAllLinesSafe(main, {"after"}), std::runtime_error);
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("Error during save: power cut"),
            std::string::npos);
  eng::Files::beforeAtomicRename = nullptr;
  EXPECT_EQ(Get(main), "before\n");
  // The failed save left no backup either; the one found belongs to "before".
  EXPECT_EQ(SafeFileWriter::ListBackups(main).size(), 1u);
  EXPECT_EQ(SafeFileWriter::FileReadAllLinesSafe(main), (Lines{"before"}));
  // A temporary file left by a real crash is neither the file nor a backup.
  Put(fs::path(main) += ".tmp", "half");
  EXPECT_EQ(SafeFileWriter::FileReadAllLinesSafe(main), (Lines{"before"}));
  // The leftover temporary file must not block the next save.
  SaveAndTick({"again"});
  EXPECT_EQ(Get(main), "again\n");
}

TEST_F(SafeFileWriterTest, NothingReadableIsAFileNotFoundError) {
  ::testing::internal::CaptureStdout();
  // Caught by hand because the message is checked as well as the type.
  try {
    SafeFileWriter::FileReadAllLinesSafe(main);
    FAIL() << "no error";
  } catch (const FileNotFoundError& e) {
    EXPECT_STREQ(e.what(), "No valid save file or backup found.");
  }
  ::testing::internal::GetCapturedStdout();
}

TEST_F(SafeFileWriterTest, AFailedWriteReportsOnStandardOutputAndThrows) {
  Put(folder / "blocker", "a file where a folder should be");
  ::testing::internal::CaptureStdout();
  // The parent of the target is a regular file, so the write fails whatever rights the user
  // running the test has.
  EXPECT_ANY_THROW(
      SafeFileWriter::FileWriteAllLinesSafe(folder / "blocker" / "VostaSave.sav", {"x"}));
  EXPECT_EQ(::testing::internal::GetCapturedStdout().rfind("Error during save: ", 0), 0u);
}

TEST(SafeFileWriterLinesTest, LinesSplitAtEveryLineEnd) {
  struct Case {
    std::string text;
    Lines lines;
  };
  // CR LF counts as one line end, and a lone CR or LF as one each. An end closes its line and
  // opens no further one, so "a\n" gives one line and "\n" gives one empty line, while empty text
  // gives none.
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"\n", {""}},
      {"a\r\n\r\n", {"a", ""}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SafeFileWriter::SplitLines(c.text), c.lines) << "text: " << c.text;
}

}  // namespace
}  // namespace vostamar

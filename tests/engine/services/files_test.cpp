/*
 * Exercises the file helpers on a real disk, inside temporary folders, and compares both the
 * returned results and what is left in the folder. Expected failures run under a log capture, so
 * the message can be checked as well. The save folder setting and the environment variables belong
 * to the whole process; tests that change them note the old values first and put them back at the
 * end, or later tests would use the wrong folder.
 */
#include "engine/services/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "tests/engine/services/temp_folder.h"

namespace eng::test {
namespace {

TEST(Files, TextAndLinesRoundTripAsUtf8WithoutBom) {
  TempFolder dir;
  std::string path = dir / "sub/folder/a.txt";  // missing folders are created
  ASSERT_TRUE(Files::WriteText(path, "Grüße\nzweite"));
  std::string text;
  ASSERT_TRUE(Files::ReadText(path, text));
  EXPECT_EQ(text, "Grüße\nzweite");
  // The mark is written as given and dropped by ReadText; the copy test further down shows that it
  // does reach the disk.
  ASSERT_TRUE(Files::WriteText(path, "\xEF\xBB\xBFwith bom"));
  ASSERT_TRUE(Files::ReadText(path, text));
  EXPECT_EQ(text, "with bom");
  // All three line endings split, "\r\n" counts as one, and the newline at the end does not add an
  // empty fifth line.
  ASSERT_TRUE(Files::WriteText(path, "a\r\nb\rc\nd\n"));
  std::vector<std::string> lines;
  ASSERT_TRUE(Files::ReadLines(path, lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d"}));
  ASSERT_TRUE(Files::WriteLines(path, {"x", "", "y"}));
  ASSERT_TRUE(Files::ReadText(path, text));
  // Each line gets its own newline, the last and the empty one included.
  EXPECT_EQ(text, "x\n\ny\n");
}

TEST(Files, AtomicWriteLeavesNoTemporaryFilesAndReportsFailure) {
  TempFolder dir;
  ASSERT_TRUE(Files::AtomicWrite(dir / "save.json", "{}"));
  // The second write must replace a file that already exists.
  ASSERT_TRUE(Files::AtomicWrite(dir / "save.json", "{\"v\": 2}"));
  EXPECT_EQ(Files::ListFiles(dir.str()), std::vector<std::string>{"save.json"});
  ScopedLogCapture log;
  // A folder where the file should be: the write fails, is logged, and the folder is untouched.
  Files::CreateDirectories(dir / "blocked");
  EXPECT_FALSE(Files::AtomicWrite(dir / "blocked", "x"));
  EXPECT_TRUE(log.Contains("blocked", LogLevel::Error));
  EXPECT_TRUE(Files::IsDirectory(dir / "blocked"));
  EXPECT_EQ(Files::ListFiles(dir.str()), std::vector<std::string>{"save.json"});
}

TEST(Files, StaleTemporaryFilesOfDeadWritersAreRemovedOthersKept) {
  TempFolder dir;
  // The pid of a process that has ended: a child that exits at once.
  const pid_t dead = ::fork();
  // The child leaves with _exit, so it does not run the exit handlers or flush the output buffers
  // it copied from the test process.
  if (dead == 0) ::_exit(0);
  // A failed fork returns -1, and waitpid would take that to mean any child.
  ASSERT_GT(dead, 0);
  ::waitpid(dead, nullptr, 0);
  // Once waited for, the pid belongs to no process; an ended child that nobody has waited for
  // would still hold it. The name is a dot, the file name, ".tmp", the writer's pid and a number.
  const std::string deadTemp = ".profile.txt.tmp" + std::to_string(dead) + "_0";
  const std::string ownTemp = ".profile.txt.tmp" + std::to_string(::getpid()) + "_999";
  // Kept are the file of a living writer (this process), one with no number where the pid belongs,
  // an ordinary file, and one without the leading dot.
  for (const std::string& name : {deadTemp, ownTemp, std::string(".notes.tmpx_1"),
                                  std::string("profile.txt"), std::string("a.tmp12_1")})
    ASSERT_TRUE(Files::WriteText(dir / name, "x"));
  EXPECT_EQ(Files::RemoveStaleTempFiles(dir.str()), 1);
  EXPECT_FALSE(Files::Exists(dir / deadTemp));
  for (const std::string& kept : {ownTemp, std::string(".notes.tmpx_1"),
                                  std::string("profile.txt"), std::string("a.tmp12_1")})
    EXPECT_TRUE(Files::Exists(dir / kept)) << kept;
  EXPECT_EQ(Files::RemoveStaleTempFiles(dir / "missing"), 0);
}

TEST(Files, KeepAsideNeverReusesAName) {
  TempFolder dir;
  std::vector<std::string> asides;
  // The three rounds follow each other at once, so a time stamp in the name would not be enough to
  // keep them apart.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(Files::WriteText(dir / "p.txt", std::to_string(i)));
    asides.push_back(Files::KeepAside(dir / "p.txt"));
    ASSERT_FALSE(asides.back().empty());
    EXPECT_FALSE(Files::Exists(dir / "p.txt"));
  }
  for (int i = 0; i < 3; ++i) {
    std::string text;
    ASSERT_TRUE(Files::ReadText(asides[i], text));
    // Each kept file still has its own number, so none was overwritten by a later one.
    EXPECT_EQ(text, std::to_string(i));
  }
  ScopedLogCapture log;
  EXPECT_EQ(Files::KeepAside(dir / "absent.txt"), "");
}

TEST(Files, CopyDeleteListAndMissingFiles) {
  TempFolder dir;
  Files::WriteText(dir / "a.json", "1");
  Files::WriteText(dir / "b.json", "2");
  Files::WriteText(dir / "c.txt", "3");
  // A folder whose name fits the pattern must still not be listed as a file.
  Files::CreateDirectories(dir / "folder.json");
  EXPECT_EQ(Files::ListFiles(dir.str(), "*.json"), (std::vector<std::string>{"a.json", "b.json"}));
  EXPECT_EQ(Files::ListDirectories(dir.str()), std::vector<std::string>{"folder.json"});
  ASSERT_TRUE(Files::Copy(dir / "a.json", dir / "b.json"));
  std::string text;
  Files::ReadText(dir / "b.json", text);
  EXPECT_EQ(text, "1");
  Files::WriteText(dir / "bom.txt", "\xEF\xBB\xBFx");
  ASSERT_TRUE(Files::Copy(dir / "bom.txt", dir / "bom2.txt"));  // byte for byte
  // Three bytes of mark and one letter. Copying by way of ReadText would lose the mark and leave 1
  // byte.
  EXPECT_EQ(std::filesystem::file_size(dir / "bom2.txt"), 4u);
  Files::Delete(dir / "bom.txt");
  Files::Delete(dir / "bom2.txt");
  ScopedLogCapture log;
  // The last argument forbids overwriting, and b.json exists.
  EXPECT_FALSE(Files::Copy(dir / "a.json", dir / "b.json", false));
  EXPECT_TRUE(Files::Delete(dir / "a.json"));
  EXPECT_TRUE(Files::Delete(dir / "a.json"));  // already gone
  EXPECT_FALSE(Files::Exists(dir / "a.json"));
  EXPECT_FALSE(Files::ReadText(dir / "a.json", text));
  EXPECT_TRUE(log.Contains("a.json", LogLevel::Error));
  EXPECT_TRUE(Files::ListFiles(dir / "none").empty());
}

TEST(Files, PatternsMatchLikeAShell) {
  struct Case {
    const char *name, *pattern;
    bool match;
  } cases[] = {{"a.json", "*.json", true},
               {"a.json.bak", "*.json", false},
               {"save_1.json", "save_?.json", true},
               {"save_12.json", "save_?.json", false},
               {"x", "*", true},
               {"", "*", true},
               {"abc", "a*c", true},
               {"ab", "a*c", false}};
  for (auto& c : cases) EXPECT_EQ(Files::MatchesPattern(c.name, c.pattern), c.match) << c.name;
}

TEST(Files, SaveFolderAndTimeStamp) {
  TempFolder dir;
  std::string before = Files::persistentPathSetting();
  Files::SetPersistentDataPath(dir / "data");
  EXPECT_EQ(Files::persistentDataPath(), dir / "data");
  EXPECT_TRUE(Files::IsDirectory(dir / "data"));  // created on first use
  Files::SetPersistentDataPath(before);
  // The default follows XDG (an absolute XDG_DATA_HOME only); nothing is created here.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Copied into a string, because the pointer from getenv may no longer be valid after setenv.
  std::string savedXdg = xdg ? xdg : "";
  ::setenv("XDG_DATA_HOME", "/data/home", 1);
  EXPECT_EQ(Files::DefaultPersistentDataPath(), "/data/home/vostamar");
  ::setenv("XDG_DATA_HOME", "relative", 1);
  EXPECT_NE(Files::DefaultPersistentDataPath(), "relative/vostamar");
  // A variable that was not set is removed again, not left behind as an empty one.
  if (xdg)
    ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
  std::tm tm{};
  tm.tm_year = 2024 - 1900;
  // Months count from 0, so 1 is February, and years count from 1900. With tm_isdst at -1, mktime
  // works out summer time itself. Both directions use local time, so the zone of the machine does
  // not matter.
  tm.tm_mon = 1;
  tm.tm_mday = 29;
  tm.tm_hour = 7;
  tm.tm_min = 5;
  tm.tm_sec = 9;
  tm.tm_isdst = -1;
  EXPECT_EQ(Files::LocalTimeStamp(std::mktime(&tm)), "20240229_070509");
}

// Under test the default save folder (the real one in the home folder) is never used: asking for
// it without a folder set stops the test loudly, and nothing is created.
TEST(Files, ATestWithoutASaveFolderFailsLoudly) {
  const std::string before = Files::persistentPathSetting();
  const char* flag = std::getenv("VOSTAMAR_REQUIRE_SAVE_FOLDER");
  const std::string savedFlag = flag ? flag : "";
  ::setenv("VOSTAMAR_REQUIRE_SAVE_FOLDER", "1", 1);
  // An empty setting means that no folder was chosen; with the flag set, asking for the path must
  // throw instead of falling back to the default.
  Files::SetPersistentDataPath("");
  ScopedLogCapture log;
  EXPECT_THROW(Files::persistentDataPath(), std::logic_error);
  EXPECT_TRUE(log.Contains("no save folder is set", LogLevel::Error));
  EXPECT_EQ(Files::persistentPathSetting(), "") << "the default is not adopted";
  Files::SetPersistentDataPath(before);
  if (flag)
    ::setenv("VOSTAMAR_REQUIRE_SAVE_FOLDER", savedFlag.c_str(), 1);
  else
    ::unsetenv("VOSTAMAR_REQUIRE_SAVE_FOLDER");
}

TEST(Files, AWritableFolderIsCheckedBeforeUse) {
  TempFolder dir;
  std::string why;
  EXPECT_TRUE(Files::CheckWritableFolder(dir.str(), why)) << why;
  EXPECT_TRUE(Files::ListFiles(dir.str()).empty()) << "the probe file is removed";
  ASSERT_TRUE(Files::WriteText(dir / "file", "x"));
  // An ordinary file exists at this path, so existence alone must not pass the check.
  EXPECT_FALSE(Files::CheckWritableFolder(dir / "file", why));
  EXPECT_EQ(why, "it is not a folder");
  EXPECT_FALSE(Files::CheckWritableFolder(dir / "missing", why));
}

}  // namespace
}  // namespace eng::test

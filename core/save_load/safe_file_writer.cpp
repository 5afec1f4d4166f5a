/*
 * Turns lines into text, writes that text to the main file and then to a time-stamped copy beside
 * it, and reads either of them back. A save runs in a fixed order of main file, backup, pruning,
 * so a failure at one step leaves the later ones undone. Naming and recognition must agree:
 * GenerateBackupPath builds the name that IsBackupName accepts, and both the listing and the
 * deletion of backups rest on that check. The replaceable clock is the one piece of state the
 * functions share.
 */
#include "core/save_load/safe_file_writer.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>
#include <system_error>
#include <utility>

#include <sys/stat.h>

#include "engine/services/files.h"

namespace vostamar {

namespace {

// The function-local static is built at first use, so it does not depend on the start-up order of
// other statics. An empty clock means system time, so setting an empty one ends a test's override.
SafeFileWriter::Clock& ClockHolder() {
  static SafeFileWriter::Clock clock;
  return clock;
}

std::chrono::system_clock::time_point Now() {
  const auto& clock = ClockHolder();
  return clock ? clock() : std::chrono::system_clock::now();
}

// The stamp is 15 characters long and must keep the shape that IsBackupName checks. It counts
// whole seconds, so two saves within one second give the same backup path and the second writes
// over the first.
std::string LocalTimeStamp(std::chrono::system_clock::time_point t) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(t);
  std::tm local{};
  localtime_r(&seconds, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%d_%H%M%S", &local);
  return buffer;
}

bool AllDigits(const std::string& s, size_t from, size_t count) {
  if (from + count > s.size()) return false;
  // The cast is needed because isdigit is undefined for the negative char values that non-ASCII
  // bytes can give.
  for (size_t i = from; i < from + count; ++i)
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

std::string JoinLines(const SafeFileWriter::Lines& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += '\n';
  }
  return text;
}

}  // namespace

void SafeFileWriter::SetClockForTesting(Clock clock) { ClockHolder() = std::move(clock); }

std::filesystem::path SafeFileWriter::GenerateBackupPath(
    const std::filesystem::path& originalPath) {
  std::string name = originalPath.stem().string() + "_" + LocalTimeStamp(Now()) +
                     originalPath.extension().string();
  return originalPath.parent_path() / name;
}

bool SafeFileWriter::IsBackupName(const std::string& fileName,
                                  const std::filesystem::path& originalPath) {
  // <stem>_<8 digits>_<6 digits><extension>, nothing more and nothing less.
  const std::string stem = originalPath.stem().string();
  const std::string ext = originalPath.extension().string();
  const size_t stampLength = 1 + 8 + 1 + 6;
  // Checking the length first keeps the offsets below in range. For "save.json" it must be 4 + 16
  // + 5 = 25, with underscores at 4 and 13 and digits at 5 to 12 and 14 to 19.
  if (fileName.size() != stem.size() + stampLength + ext.size()) return false;
  if (fileName.compare(0, stem.size(), stem) != 0) return false;
  if (fileName.compare(fileName.size() - ext.size(), ext.size(), ext) != 0) return false;
  const size_t at = stem.size();
  return fileName[at] == '_' && AllDigits(fileName, at + 1, 8) && fileName[at + 9] == '_' &&
         AllDigits(fileName, at + 10, 6);
}

std::vector<std::filesystem::path> SafeFileWriter::ListBackups(
    const std::filesystem::path& originalPath) {
  std::vector<std::filesystem::path> found;
  std::filesystem::path folder = originalPath.parent_path();
  if (folder.empty()) folder = ".";
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    // A separate error code, because an error in `ec` would end the walk, while a failed type
    // query just leaves the entry to the name test.
    std::error_code typeError;
    if (it->is_directory(typeError)) continue;
    if (IsBackupName(it->path().filename().string(), originalPath)) found.push_back(it->path());
  }
  // Newest written first; the name (its time stamp) only breaks ties, so a clock set back
  // cannot make a fresh backup look old.
  std::vector<std::pair<struct timespec, std::filesystem::path>> keyed;
  // The times are read once before the sort, so the comparison works on fixed values even if a
  // file changes meanwhile. A file whose time cannot be read keeps a zero time and so falls behind
  // files of ordinary date.
  for (auto& p : found) {
    struct stat st {};
    struct timespec when {};
    if (::lstat(p.c_str(), &st) == 0) when = st.st_mtim;
    keyed.emplace_back(when, std::move(p));
  }
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    if (a.first.tv_sec != b.first.tv_sec) return a.first.tv_sec > b.first.tv_sec;
    if (a.first.tv_nsec != b.first.tv_nsec) return a.first.tv_nsec > b.first.tv_nsec;
    return a.second.string() > b.second.string();
  });
  found.clear();
  for (auto& [when, p] : keyed) found.push_back(std::move(p));
  return found;
}

void SafeFileWriter::ManageBackups(const std::filesystem::path& originalPath,
                                   const std::filesystem::path& keep) {
  auto backups = ListBackups(originalPath);
  if (static_cast<int>(backups.size()) <= MaxBackups) return;
  const bool keepListed = std::find(backups.begin(), backups.end(), keep) != backups.end();
  // A listed `keep` takes its place before the others are counted. With 18 backups including it,
  // the count starts at 1, the 15 newest others stay and the 2 oldest are removed.
  int kept = keepListed ? 1 : 0;
  for (auto& b : backups) {
    if (keepListed && b == keep) continue;
    if (kept < MaxBackups) {
      ++kept;
      continue;
    }
    // A failed delete is ignored because the save itself is already done; the file is simply
    // listed again next time.
    std::error_code ec;
    std::filesystem::remove(b, ec);
  }
}

void SafeFileWriter::FileWriteAllLinesSafe(const std::filesystem::path& path,
                                           const Lines& content) {
  try {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    const std::string text = JoinLines(content);
    eng::Files::AtomicWriteOrThrow(path.string(), text);
    // The backup is written from the same bytes, after the main file is safely in place.
    const std::filesystem::path backup = GenerateBackupPath(path);
    eng::Files::AtomicWriteOrThrow(backup.string(), text);
    ManageBackups(path, backup);
  } catch (const std::exception& e) {
    std::cout << "Error during save: " << e.what() << std::endl;
    throw;
  }
}

std::string SafeFileWriter::ReadAllText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw std::runtime_error("Could not open '" + path.string() + "': " + std::strerror(errno));
  // The extra parentheses around the first argument stop this line from being parsed as a function
  // declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("Could not read '" + path.string() + "'");
  // A byte-order mark is not part of the first line.
  if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  return text;
}

// "a\r\nb\n\nc" gives "a", "b", "" and "c", while an empty text gives no lines. Lines free of CR
// and LF come back from JoinLines unchanged, a closing empty line included.
SafeFileWriter::Lines SafeFileWriter::SplitLines(const std::string& text) {
  Lines lines;
  std::string current;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(current));
      // A moved-from string has an unspecified value, so it is cleared before the next line is
      // collected.
      current.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      current += c;
    }
  }
  if (!current.empty()) lines.push_back(std::move(current));
  return lines;
}

SafeFileWriter::Lines SafeFileWriter::FileReadAllLinesSafe(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    try {
      Lines lines = SplitLines(ReadAllText(path));
      if (!lines.empty()) return lines;
      // An empty main file is what a failed write leaves; the backups still hold the data.
      std::cout << "Error loading main save file: the file is empty" << std::endl;
    } catch (const std::exception& e) {
      std::cout << "Error loading main save file: " << e.what() << std::endl;
    }
  } else {
    std::cout << "Main save file not found." << std::endl;
  }
  return TryLoadFromBackups(path);
}

SafeFileWriter::Lines SafeFileWriter::TryLoadFromBackups(
    const std::filesystem::path& originalPath) {
  for (const auto& backup : ListBackups(originalPath)) {
    try {
      return SplitLines(ReadAllText(backup));
    } catch (const std::exception& e) {
      std::cout << "Error loading backup file " << backup.string() << ": " << e.what() << std::endl;
    }
  }
  throw FileNotFoundError("No valid save file or backup found.");
}

}  // namespace vostamar

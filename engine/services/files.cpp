/*
 * Reads whole files, replaces files in one step, lists folders and keeps the save folder's path.
 * WriteText, WriteLines and Copy build their bytes in memory and end in AtomicWriteOrThrow, which
 * fills a temporary file beside the target, flushes it and renames it over the target; AtomicWrite
 * turns its exceptions into a logged false. RemoveStaleTempFiles parses the names that
 * AtomicWriteOrThrow makes, so the two must change together. The save folder's path is shared
 * between threads under a mutex and takes the default on the first request if none was set.
 */
#include "engine/services/files.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "engine/core/log.h"

namespace eng {
namespace fs = std::filesystem;
namespace {

// Guards g_dataPath. An empty path means that neither a caller nor the default has filled it.
std::mutex g_pathMutex;
std::string g_dataPath;

void LogFsError(const std::string& what, const std::string& path, const std::error_code& ec) {
  Log::Error(what + " '" + path + "': " + ec.message());
}

// One write may take fewer bytes than asked: of 10000 bytes the system may accept 4096, and the
// next round offers the other 5904. On false, errno still holds the reason for the caller.
bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      // A signal came before any byte was taken, so the same range is tried again.
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

// The error_code overload does not throw; a path that cannot be examined counts as missing.
bool Files::Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

bool Files::IsDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool Files::ReadText(const std::string& path, std::string& out) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) {  // opens, then reads as empty: say what it is
    Log::Error("Cannot read '" + path + "': " + std::strerror(EISDIR));
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("Cannot read '" + path + "': " + std::strerror(errno));
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) {
    Log::Error("Error while reading '" + path + "'.");
    return false;
  }
  // Assigned only now, so a failed read leaves the caller's text as it was.
  out = ss.str();
  if (out.size() >= 3 && static_cast<unsigned char>(out[0]) == 0xEF &&
      static_cast<unsigned char>(out[1]) == 0xBB && static_cast<unsigned char>(out[2]) == 0xBF)
    out.erase(0, 3);
  return true;
}

bool Files::ReadLines(const std::string& path, std::vector<std::string>& out) {
  std::string text;
  if (!ReadText(path, text)) return false;
  // Cleared only after a successful read; on failure the caller keeps the old lines.
  out.clear();
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      out.push_back(std::move(line));
      line.clear();
      // Takes the LF of a CRLF along, so that "a\r\nb" gives two lines and not an empty one
      // between them.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line.push_back(c);
    }
  }
  if (!line.empty()) out.push_back(std::move(line));
  return true;
}

bool Files::WriteText(const std::string& path, std::string_view text) {
  return AtomicWrite(path, text);
}

// Joins the lines first so that the whole list is one replacement; an empty list writes an empty
// file.
bool Files::WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  std::string text;
  for (auto& l : lines) {
    text += l;
    text += '\n';
  }
  return AtomicWrite(path, text);
}

std::function<void(const std::string&)> Files::beforeAtomicRename;

void Files::AtomicWriteOrThrow(const std::string& path, std::string_view bytes) {
  // The process id and this counter keep two writers of the same target, in one process or in
  // several, from sharing a temporary file.
  static std::atomic<unsigned> counter{0};
  fs::path target(path);
  std::error_code ec;
  if (target.has_parent_path() && !fs::exists(target.parent_path(), ec)) {
    fs::create_directories(target.parent_path(), ec);
    if (ec)
      throw std::runtime_error("Cannot create the folder for '" + path + "': " + ec.message());
  }
  // The temporary file sits in the target's folder because a rename cannot cross file systems. For
  // "saves/a.json", process 42 and counter 3 it is "saves/.a.json.tmp42_3".
  std::string tmp = (target.has_parent_path() ? target.parent_path() / "" : fs::path()).string() +
                    "." + target.filename().string() + ".tmp" + std::to_string(::getpid()) + "_" +
                    std::to_string(counter++);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("Cannot write '" + path + "': " + std::strerror(errno));
  // The data must be on the disk before the rename makes it the file's content.
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  // Keeps the reason of a failed write or flush, as close and unlink may change errno.
  int err = errno;
  // close stands first so that it also runs after a failed write; the other way round the
  // descriptor would leak.
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    ::unlink(tmp.c_str());
    throw std::runtime_error("Cannot write '" + path + "': " + std::strerror(err));
  }
  if (beforeAtomicRename) {
    try {
      beforeAtomicRename(tmp);
    } catch (...) {
      ::unlink(tmp.c_str());
      throw;
    }
  }
  // Replaces an existing target in one step: a reader opens either the old content or the new.
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    err = errno;
    ::unlink(tmp.c_str());
    throw std::runtime_error("Cannot replace '" + path + "': " + std::strerror(err));
  }
  // The new name lives in the folder's own data: flush it too.
  const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
  // The target already has its new content here, so a folder that cannot be opened does not make
  // the write fail.
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

// Only a std::exception becomes false; anything else that beforeAtomicRename throws passes through
// to the caller.
bool Files::AtomicWrite(const std::string& path, std::string_view bytes) {
  try {
    AtomicWriteOrThrow(path, bytes);
    return true;
  } catch (const std::exception& e) {
    Log::Error(e.what());
    return false;
  }
}

// The source is read to its end before the target is touched, so even a copy onto itself keeps the
// content.
bool Files::Copy(const std::string& from, const std::string& to, bool overwrite) {
  std::ifstream in(from, std::ios::binary);
  if (!in) {
    Log::Error("Cannot copy '" + from + "': " + std::strerror(errno));
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) {
    Log::Error("Error while reading '" + from + "'.");
    return false;
  }
  if (!overwrite && Exists(to)) {
    Log::Error("Cannot copy '" + from + "' to '" + to + "': the target exists.");
    return false;
  }
  // Byte for byte, through the atomic write, so a copy is never seen half done.
  return AtomicWrite(to, ss.str());
}

bool Files::Move(const std::string& from, const std::string& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec) {
    // LogFsError puts quotes around the path; the inner ones make it read 'from' to 'to'.
    LogFsError("Cannot move", from + "' to '" + to, ec);
    return false;
  }
  return true;
}

std::string Files::KeepAside(const std::string& path) {
  const std::string stamp = LocalTimeStamp();
  std::string aside = path + ".corrupt_" + stamp;
  // Files set aside within the same second share a stamp. The number rises until a name is free,
  // because a rename would silently replace the earlier file.
  for (int n = 1; Exists(aside); ++n) aside = path + ".corrupt_" + stamp + "_" + std::to_string(n);
  return Move(path, aside) ? aside : std::string();
}

int Files::RemoveStaleTempFiles(const std::string& folder) {
  int removed = 0;
  // The pattern is only a coarse filter; the checks below decide whether a name really has the
  // temporary form.
  for (const std::string& name : ListFiles(folder, ".*.tmp*_*")) {
    // ".<target>.tmp<pid>_<counter>", as AtomicWriteOrThrow names them.
    const size_t tmpAt = name.rfind(".tmp");
    const size_t underscore = name.rfind('_');
    // Searching from the end lets the target's own name hold ".tmp" or '_'. In ".a.json.tmp42_3"
    // tmpAt is 7 and underscore 13, which gives "42" and "3"; the + 5 demands at least one
    // character for the process id.
    if (tmpAt == std::string::npos || tmpAt == 0 || underscore < tmpAt + 5 ||
        underscore + 1 >= name.size())
      continue;
    const std::string pidText = name.substr(tmpAt + 4, underscore - tmpAt - 4);
    const std::string counterText = name.substr(underscore + 1);
    auto digits = [](const std::string& t) {
      // At most nine digits, so the number fits pid_t and std::stol cannot overflow.
      return !t.empty() && t.size() < 10 &&
             std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(pidText) || !digits(counterText)) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(pidText));
    // Another thread of this process may be writing that file right now.
    if (pid == ::getpid()) continue;
    // Signal 0 delivers nothing and only asks whether the process exists; EPERM means it does,
    // under another user. Zero is not asked, since kill would take it as the caller's own process
    // group.
    if (pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM)) continue;  // its writer still runs
    if (Delete(Join(folder, name))) ++removed;
  }
  if (removed > 0)
    Log::Info("Removed " + std::to_string(removed) + " unfinished temporary file(s) in '" +
              folder + "'.");
  return removed;
}

bool Files::Delete(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
  if (ec) {
    LogFsError("Cannot delete", path, ec);
    return false;
  }
  return true;
}

bool Files::CreateDirectories(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) {
    LogFsError("Cannot create the folder", path, ec);
    return false;
  }
  return true;
}

bool Files::MatchesPattern(std::string_view name, std::string_view pattern) {
  // Iterative wildcard match with one backtrack point: linear for practical patterns.
  size_t n = 0, p = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      // The star first stands for no characters; star and mark remember where to resume if that
      // fails.
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      // Lets the latest star take one more character and retries what follows it. For "abcbd" and
      // "a*bd" the try at the first 'b' fails on 'c', so the star grows to "bc" and "bd" then
      // matches the end.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<std::string> Files::ListFiles(const std::string& folder, std::string_view pattern) {
  std::vector<std::string> out;
  std::error_code ec;
  // Stepping with ec does not throw; an error ends the loop and the names found so far are
  // returned.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // Kept apart from ec, which the loop tests: an entry that cannot be examined is skipped and
    // does not end the listing.
    std::error_code e2;
    if (!it->is_regular_file(e2)) continue;
    std::string name = it->path().filename().string();
    if (MatchesPattern(name, pattern)) out.push_back(std::move(name));
  }
  // The file system gives entries in no particular order; sorting makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> Files::ListDirectories(const std::string& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code e2;
    if (it->is_directory(e2)) out.push_back(it->path().filename().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// An absolute b replaces a: "saves" with "/tmp/x" gives "/tmp/x", while "saves" with "x" gives
// "saves/x".
std::string Files::Join(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  return (fs::path(a) / b).string();
}

std::string Files::FileName(const std::string& path) { return fs::path(path).filename().string(); }

// A bare name such as "a.json" has an empty parent, not ".".
std::string Files::Parent(const std::string& path) { return fs::path(path).parent_path().string(); }

std::string Files::DefaultPersistentDataPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return (fs::path(xdg) / "vostamar").string();
  const char* home = std::getenv("HOME");
  std::string base = home && *home ? home : ".";
  return (fs::path(base) / ".local" / "share" / "vostamar").string();
}

std::string Files::persistentDataPath() {
  std::string path;
  {
    std::lock_guard<std::mutex> lock(g_pathMutex);
    if (g_dataPath.empty()) {
      // Test runs set this, so a test that forgot its temporary save folder stops instead of
      // writing into the real one.
      if (const char* v = std::getenv("VOSTAMAR_REQUIRE_SAVE_FOLDER"); v && *v && *v != '0') {
        const std::string message =
            "Files: no save folder is set (hold an eng::ScopedSaveFolder or call "
            "Files::SetPersistentDataPath); the default one is not used in tests";
        Log::Error(message);
        throw std::logic_error(message);
      }
      // Kept for later calls, so a change of the environment after this has no effect while the
      // path stays set.
      g_dataPath = DefaultPersistentDataPath();
    }
    path = g_dataPath;
  }
  // The disk is touched outside the lock, on a copy of the path. A failure to create the folder is
  // not reported here; the path is returned all the same.
  std::error_code ec;
  if (!fs::exists(path, ec)) fs::create_directories(path, ec);
  return path;
}

bool Files::CheckWritableFolder(const std::string& folder, std::string& why) {
  std::error_code ec;
  if (!fs::exists(folder, ec)) {
    // Nothing is created here; the wording fits a folder that persistentDataPath has already tried
    // to create.
    why = "it does not exist and cannot be created";
    return false;
  }
  if (!fs::is_directory(folder, ec)) {
    why = "it is not a folder";
    return false;
  }
  const std::string probe = Join(folder, ".write_check.tmp");
  // Really creating a file also finds a read-only file system, which permission bits do not show.
  FILE* f = std::fopen(probe.c_str(), "wb");
  if (!f) {
    why = std::string("it cannot be written to: ") + std::strerror(errno);
    return false;
  }
  std::fclose(f);
  fs::remove(probe, ec);
  return true;
}

std::string Files::persistentPathSetting() {
  std::lock_guard<std::mutex> lock(g_pathMutex);
  return g_dataPath;
}

void Files::SetPersistentDataPath(std::string path) {
  std::lock_guard<std::mutex> lock(g_pathMutex);
  g_dataPath = std::move(path);
}

std::string Files::LocalTimeStamp() { return LocalTimeStamp(std::time(nullptr)); }

std::string Files::LocalTimeStamp(std::time_t when) {
  std::tm tm{};
  // The _r form fills the caller's tm, so threads do not share a buffer.
  localtime_r(&when, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d_%H%M%S", &tm);
  return buf;
}

}  // namespace eng

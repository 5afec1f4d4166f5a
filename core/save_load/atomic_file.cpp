/*
 * Replaces a file's content in one step, so that the target path holds either the old bytes or the
 * complete new ones. The bytes go to a temporary sibling, are flushed, and only then is that file
 * renamed over the target. Failures surface as exceptions after an attempt to remove the temporary
 * file.
 */
#include "core/save_load/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

namespace vostamar {

namespace test_hooks {
std::function<void(const std::filesystem::path&)> beforeAtomicRename;
}

namespace {

[[noreturn]] void ThrowErrno(const std::string& what, const std::filesystem::path& path) {
  throw std::filesystem::filesystem_error(what, path,
                                          std::error_code(errno, std::generic_category()));
}

void WriteAndFlush(const std::filesystem::path& temp, std::string_view bytes) {
  // O_TRUNC discards whatever an interrupted earlier run left under the temporary name.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) ThrowErrno("cannot create the temporary file", temp);
  size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      // close() may overwrite errno, which ThrowErrno reads to build the error, so the cause is
      // kept across the call.
      int saved = errno;
      ::close(fd);
      errno = saved;
      ThrowErrno("cannot write the temporary file", temp);
    }
    // write() may accept fewer bytes than asked: if 4096 of 10000 go through, the next pass starts
    // at offset 4096 with 5904 left.
    written += static_cast<size_t>(n);
  }
  // The data must be on the disk before the rename makes it the file's content.
  if (::fsync(fd) != 0) {
    int saved = errno;
    ::close(fd);
    errno = saved;
    ThrowErrno("cannot flush the temporary file", temp);
  }
  if (::close(fd) != 0) ThrowErrno("cannot close the temporary file", temp);
}

}  // namespace

std::filesystem::path AtomicTempPath(const std::filesystem::path& path) {
  std::filesystem::path temp = path;
  // Appends to the whole name, so save.dat gives save.dat.tmp in the same directory, which keeps
  // the rename within one directory.
  temp += ".tmp";
  return temp;
}

void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
  const std::filesystem::path temp = AtomicTempPath(path);
  try {
    WriteAndFlush(temp, bytes);
    if (test_hooks::beforeAtomicRename) test_hooks::beforeAtomicRename(temp);
    std::filesystem::rename(temp, path);
  } catch (...) {
    std::error_code ignored;
    // The error_code overload reports failure without throwing, so the original exception is the
    // one rethrown.
    std::filesystem::remove(temp, ignored);
    throw;
  }
}

}  // namespace vostamar

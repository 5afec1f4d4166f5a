#pragma once
// Whole-file writes that never leave a half-written file under the target's name: the bytes go
// to a temporary file in the same folder, are flushed to the disk, and the temporary file is
// renamed over the target. A crash at any point leaves either the old file or the new one.
#include <filesystem>
#include <functional>
#include <string_view>

namespace vostamar {

/// Replaces (or creates) `path` with `bytes`. Throws std::filesystem::filesystem_error or
/// std::runtime_error on failure; the old file is then untouched and no temporary file remains.
void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

/// The temporary file WriteFileAtomic uses for `path`.
std::filesystem::path AtomicTempPath(const std::filesystem::path& path);

namespace test_hooks {
/// Called after the temporary file is written and flushed, before the rename. Tests use it to
/// stand for a crash at that moment (it throws); null in the game.
extern std::function<void(const std::filesystem::path& tempFile)> beforeAtomicRename;
}  // namespace test_hooks

}  // namespace vostamar

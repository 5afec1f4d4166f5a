/*
 * Resolves a platform save service once, keeps it in one shared state, and lets the static file
 * helpers hand each call to it when it exists; otherwise they work on the file system.
 * CreateInstance gives null here, so a service comes in only through SetInstanceForTesting. The
 * two folder functions forward to the engine and do not consult the service.
 */
#include "core/save_load/save_services.h"

#include "core/save_load/safe_file_writer.h"
#include "engine/core/log.h"
#include "engine/services/files.h"

namespace vostamar::SaveServices {

namespace {
struct LocatorState {
  std::unique_ptr<ISaveServices> s_Instance;
  // Kept apart from the pointer because null is a valid result: without it each call would run
  // CreateInstance and log the warning again.
  bool s_Resolved = false;
};
LocatorState& State() {
  static LocatorState state;
  return state;
}
}  // namespace

std::unique_ptr<ISaveServices> SaveServicesLocator::CreateInstance() {
  eng::Log::Warning("[SaveServices] No platform-specific implementation defined for this build");
  return nullptr;
}

ISaveServices* SaveServicesLocator::Instance() {
  LocatorState& s = State();
  if (!s.s_Resolved) {
    s.s_Instance = CreateInstance();
    s.s_Resolved = true;
  }
  return s.s_Instance.get();
}

void SaveServicesLocator::Reset() {
  State().s_Instance.reset();
  State().s_Resolved = false;
}

void SaveServicesLocator::SetInstanceForTesting(std::unique_ptr<ISaveServices> service) {
  State().s_Instance = std::move(service);
  State().s_Resolved = true;
}

}  // namespace vostamar::SaveServices

namespace vostamar {

// One save folder for the whole game: the engine's, which --data-dir sets.
std::filesystem::path PersistentDataPath() { return eng::Files::persistentDataPath(); }

void SetPersistentDataPath(std::filesystem::path folder) {
  eng::Files::SetPersistentDataPath(folder.string());
}

using SaveServices::SaveServicesLocator;

std::string SaveServicesFallback::GetFullSavePath(const std::string& fileName) {
  if (auto* service = SaveServicesLocator::Instance()) return service->GetFullSavePath(fileName);
  return (PersistentDataPath() / fileName).string();
}

bool SaveServicesFallback::Exists(const std::string& path) {
  if (auto* service = SaveServicesLocator::Instance()) return service->Exists(path);
  // The error_code overload turns a failed lookup into false instead of an exception; a folder
  // gives false too.
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

std::string SaveServicesFallback::ReadAllText(const std::string& path) {
  if (auto* service = SaveServicesLocator::Instance()) return service->ReadAllText(path);
  return SafeFileWriter::ReadAllText(path);
}

void SaveServicesFallback::WriteAllText(const std::string& path, const std::string& contents) {
  if (auto* service = SaveServicesLocator::Instance()) {
    service->WriteAllText(path, contents);
    return;
  }
  const std::filesystem::path target(path);
  // A bare file name has an empty parent path, so there is no folder to create.
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path());
  eng::Files::AtomicWriteOrThrow(target.string(), contents);
}

}  // namespace vostamar

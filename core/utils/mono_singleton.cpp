/*
 * Turns runtime type information into readable names, which MonoSingleton uses in log messages and
 * for new objects.
 */
#include "core/utils/mono_singleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace vostamar::detail {

std::string FullTypeName(const std::type_info& type) {
  int status = 0;
  // The demangler returns a malloc buffer, so the owner must release it with free, not delete.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

std::string ShortTypeName(const std::type_info& type) {
  std::string full = FullTypeName(type);
  // Template arguments may hold "::" themselves; the short name ends before them.
  size_t end = full.find('<');
  // For "a::Box<b::C>" end is 6, so cut is 1, not 8.
  size_t cut = full.rfind("::", end == std::string::npos ? std::string::npos : end);
  return cut == std::string::npos ? full : full.substr(cut + 2);
}

}  // namespace vostamar::detail

/*
 * Holds one process-wide device description, replaced whole by Set, and recognises CPU renderers
 * by name.
 */
#include "engine/render/system_info.h"

#include <algorithm>
#include <cctype>

namespace eng {
namespace {
SystemInfo& State() {
  static auto* info = new SystemInfo();
  return *info;
}
}  // namespace

const SystemInfo& SystemInfo::Current() { return State(); }
void SystemInfo::Set(SystemInfo info) { State() = std::move(info); }

// Matches parts of the lowercased name, so trailing version text does not matter; an empty name
// gives false.
bool SystemInfo::IsSoftwareRasterizer() const {
  std::string name = graphicsDeviceName;
  // tolower is undefined for negative values, hence unsigned char.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* word : {"llvmpipe", "softpipe", "swrast", "swiftshader", "software rasterizer"})
    if (name.find(word) != std::string::npos) return true;
  return false;
}

}  // namespace eng

/*
 * Keeps one record of the graphics device for the whole process, which Set replaces in full, and
 * tells CPU renderers apart by searching the lower-cased device name for known words.
 */
#include "engine/render/graphics_device.h"

#include <algorithm>
#include <cctype>

namespace eng {
namespace {
GraphicsDeviceInfo& State() {
  // Allocated once and never deleted, so the reference stays valid even while other statics are
  // destroyed at exit.
  static auto* info = new GraphicsDeviceInfo();
  return *info;
}
}  // namespace

const GraphicsDeviceInfo& GraphicsDeviceInfo::Current() { return State(); }
void GraphicsDeviceInfo::Set(GraphicsDeviceInfo info) { State() = std::move(info); }

bool GraphicsDeviceInfo::IsSoftwareRasterizer() const {
  std::string name = deviceName;
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* word : {"llvmpipe", "softpipe", "swrast", "swiftshader", "software rasterizer"})
    if (name.find(word) != std::string::npos) return true;
  return false;
}

}  // namespace eng

#include "engine/render/graphics_device.h"

namespace eng {
namespace {
GraphicsDeviceInfo& State() {
  static auto* info = new GraphicsDeviceInfo();
  return *info;
}
}  // namespace

const GraphicsDeviceInfo& GraphicsDeviceInfo::Current() { return State(); }
void GraphicsDeviceInfo::Set(GraphicsDeviceInfo info) { State() = std::move(info); }

}  // namespace eng

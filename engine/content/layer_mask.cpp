/*
 * Keeps one process-wide table of layer names and answers lookups by scanning it; slot 0 is called
 * Default until SetNames replaces the whole table.
 */
#include "engine/content/layer_mask.h"

#include "engine/core/log.h"

namespace eng {
namespace {
std::array<std::string, kLayerCount>& Table() {
  static std::array<std::string, kLayerCount> names = [] {
    std::array<std::string, kLayerCount> n;
    n[0] = "Default";
    return n;
  }();
  return names;
}
}  // namespace

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t bits = 0;
  for (std::string_view n : names) {
    int layer = Layers::NameToLayer(n);
    if (layer < 0) {
      Log::Warning("LayerMask: no layer is named '" + std::string(n) + "'.");
      continue;
    }
    // Slot n becomes bit n: layers 0 and 3 together give 1 | 8 = 9.
    bits |= 1u << layer;
  }
  return LayerMask(bits);
}

int Layers::NameToLayer(std::string_view name) {
  // Unnamed slots hold an empty string, so an empty name would otherwise match the first of them.
  if (name.empty()) return -1;
  auto& t = Table();
  for (int i = 0; i < kLayerCount; ++i)
    if (t[static_cast<size_t>(i)] == name) return i;
  return -1;
}

std::string Layers::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  return Table()[static_cast<size_t>(layer)];
}

void Layers::SetNames(const std::array<std::string, kLayerCount>& names) { Table() = names; }

const std::array<std::string, kLayerCount>& Layers::names() { return Table(); }

}  // namespace eng

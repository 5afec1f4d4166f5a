#pragma once
// Layers: 32 named slots (content/layers.json); a LayerMask is a bit set over them.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace eng {

inline constexpr int kLayerCount = 32;

struct LayerMask {
  uint32_t value = 0;

  constexpr LayerMask() = default;
  constexpr explicit LayerMask(uint32_t bits) : value(bits) {}
  static constexpr LayerMask Everything() { return LayerMask(0xffffffffu); }
  static constexpr LayerMask Nothing() { return LayerMask(0u); }

  constexpr bool Contains(int layer) const {
    return layer >= 0 && layer < kLayerCount && (value >> layer) & 1u;
  }
  /// Mask of the named layers; unknown names are logged and skipped.
  static LayerMask GetMask(std::initializer_list<std::string_view> names);

  friend constexpr bool operator==(LayerMask a, LayerMask b) { return a.value == b.value; }
};

/// The layer names of the running game (process-wide, as layers are a project setting).
class Layers {
 public:
  /// -1 when no layer has that name.
  static int NameToLayer(std::string_view name);
  /// Empty for an unnamed or out-of-range layer.
  static std::string LayerToName(int layer);
  /// Replaces the table (the content layer reads content/layers.json at start).
  static void SetNames(const std::array<std::string, kLayerCount>& names);
  static const std::array<std::string, kLayerCount>& names();
};

}  // namespace eng

#pragma once
// How an asset finds its GPU copy: the renderer that uploaded it (by serial, so an asset that
// outlives a renderer never frees another's buffers) and a slot in that renderer's tables.
#include <cstdint>

namespace eng::detail {

enum class GpuKind : uint8_t { Mesh, Texture, RenderTarget };

struct GpuLink {
  uint64_t device = 0;           ///< Serial of the renderer holding the copy; 0 for none.
  uint32_t slot = 0;             ///< Index in that renderer's table of this kind.
  uint32_t uploadedVersion = 0;  ///< Asset version the copy was made from.
};

/// Frees the GPU copy if its renderer is still alive; called by asset destructors.
void ReleaseGpu(GpuKind kind, const GpuLink& link);

}  // namespace eng::detail

#include <vector>

namespace eng::detail {
/// Reads a render target back (rows bottom to top, RGBA8); empty when its renderer is gone.
std::vector<uint8_t> ReadTargetPixels(const GpuLink& target, int width, int height);
}  // namespace eng::detail

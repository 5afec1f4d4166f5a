/*
 * Keeps one 32-bit row per layer in a single process-wide table, where bit b of row a is set while
 * the two layers collide. The setter writes both rows, so the table stays symmetric and a reader
 * needs just one of them.
 */
#include "engine/physics/layer_collision_matrix.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace eng {
namespace {

constexpr int kLayers = 32;

struct Matrix {
  std::array<uint32_t, kLayers> collides;
  unsigned version = 1;
  Matrix() { collides.fill(~0u); }
};

Matrix& TheMatrix() {
  static Matrix m;
  return m;
}

bool InRange(int layer) { return layer >= 0 && layer < kLayers; }

}  // namespace

void LayerCollisionMatrix::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (!InRange(a) || !InRange(b)) return;
  Matrix& m = TheMatrix();
  // For layers 2 and 5 the masks are 4 and 32: row 2 changes bit 5 and row 5 changes bit 2.
  const uint32_t bitA = 1u << a, bitB = 1u << b;
  auto& ra = m.collides[static_cast<size_t>(a)];
  auto& rb = m.collides[static_cast<size_t>(b)];
  if (ignore) {
    ra &= ~bitB;
    rb &= ~bitA;
  } else {
    ra |= bitB;
    rb |= bitA;
  }
  // Counts up even when the bits already had this value.
  ++m.version;
}

bool LayerCollisionMatrix::GetIgnoreLayerCollision(int a, int b) {
  if (!InRange(a) || !InRange(b)) return false;
  return (TheMatrix().collides[static_cast<size_t>(a)] & (1u << b)) == 0;
}

int LayerCollisionMatrix::CollisionMask(int layer) {
  if (!InRange(layer)) return 0;
  return static_cast<int>(TheMatrix().collides[static_cast<size_t>(layer)]);
}

unsigned LayerCollisionMatrix::version() { return TheMatrix().version; }

void LayerCollisionMatrix::Reset() {
  Matrix& m = TheMatrix();
  m.collides.fill(~0u);
  ++m.version;
}

}  // namespace eng

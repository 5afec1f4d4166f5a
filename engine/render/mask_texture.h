#pragma once
// Procedural mask textures ({"type": "MaskTexture", "fields": {"pattern": "Stripes", ...}}): a
// grey-scale pattern over the texture's 0..1 square, white where a two-colour shader puts its
// second colour and black where it puts its first. Made when the asset loads, without a GPU.
#include <memory>

#include "engine/content/asset.h"
#include "engine/content/fields_fwd.h"
#include "engine/render/texture.h"

namespace eng {

class MaskTexture : public Asset {
 public:
  enum class Pattern {
    Solid,     ///< Black all over: the first colour only.
    Stripes,   ///< `count` vertical stripes.
    Chevrons,  ///< `count` arrow bands pointing down.
    Border,    ///< A frame `width` wide (as a fraction of the side) around a black middle.
    Checker,   ///< `count` x `count` squares.
    Cross,     ///< An upright cross of bars `width` wide.
  };
  Pattern pattern = Pattern::Solid;  ///< The pattern (Solid).
  int size = 64;                     ///< Pixels per side, 1..1024 (64).
  int count = 4;                     ///< Repeats of stripes, chevrons and squares, 1..64 (4).
  float width = 0.2f;                ///< Border and cross bar width, 0..0.5 of the side (0.2).

  /// The mask (made on first use, point-filtered and clamped so bands stay crisp).
  const std::shared_ptr<Texture>& texture();
  /// The pattern's value at (u, v) in 0..1: 0 black, 1 white.
  float ValueAt(float u, float v) const;

  void OnLoaded() override { texture(); }
  static void Describe(Fields<MaskTexture>& f);

 private:
  std::shared_ptr<Texture> texture_;
};

}  // namespace eng

#pragma once
// Shader sources by name. "Lit", "Unlit", "Flat", "FlatWater", "FlatCape", "Silhouette" and
// "RangeRing" are built in; other folders add
// their own (GLSL 330 core). The renderer compiles a shader on first use. Material properties reach a shader as the
// uniforms of the same name ("_Color", "_MainTex", "_MainTex_ST"); initial values in the source
// are the defaults for materials that do not set them. The renderer's own inputs start with u_.
#include <string>
#include <utility>

namespace eng {

struct ShaderSource {
  ShaderSource() = default;
  ShaderSource(std::string vs, std::string fs, std::string outlineVs = {},
               std::string outlineFs = {})
      : vertex(std::move(vs)),
        fragment(std::move(fs)),
        outlineVertex(std::move(outlineVs)),
        outlineFragment(std::move(outlineFs)) {}
  std::string vertex;
  std::string fragment;
  /// Optional outline pass: drawn after the opaque pass with front faces culled (an inverted
  /// hull); empty for none. The material's "_OutlineWidth" <= 0 skips it per material.
  std::string outlineVertex;
  std::string outlineFragment;
};

class ShaderLibrary {
 public:
  static void Register(const std::string& name, ShaderSource source);
  /// Null when unknown.
  static const ShaderSource* Find(const std::string& name);
  /// Bumps on every registration, so renderers recompile a replaced shader.
  static unsigned version();
};

}  // namespace eng

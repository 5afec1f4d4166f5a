#pragma once
// Shader sources by name. "Lit" and "Unlit" are built in; other folders add their own (GLSL 330
// core). The renderer compiles a shader on first use. Material properties reach a shader as the
// uniforms of the same name ("_Color", "_MainTex", "_MainTex_ST"); initial values in the source
// are the defaults for materials that do not set them. The renderer's own inputs start with u_.
#include <string>

namespace eng {

struct ShaderSource {
  std::string vertex;
  std::string fragment;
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

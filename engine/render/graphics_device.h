#pragma once
// What the running renderer knows of the graphics device, for settings that depend on the chip.
#include <string>

namespace eng {

struct GraphicsDeviceInfo {
  std::string vendor;            ///< GL vendor string; empty headless.
  std::string deviceName;        ///< GL renderer string; empty headless.
  std::string version;           ///< "OpenGL " and the GL version string; empty headless.
  bool supportsShadows = false;  ///< Depth textures with comparison (every GL 3.3 context).
  /// Shader capability as a shader-model number times ten: GL 3.3 is 40, GL 4.0-4.2 is 46,
  /// GL 4.3 and later 50; 0 headless.
  int shaderLevel = 0;

  /// The GL renderer draws on the CPU (Mesa's llvmpipe, softpipe or swrast, SwiftShader, or a
  /// "software rasterizer"): filtered shadows cost it most of a frame.
  bool IsSoftwareRasterizer() const;

  /// The device of the last renderer started (all empty when none has).
  static const GraphicsDeviceInfo& Current();
  static void Set(GraphicsDeviceInfo info);
};

}  // namespace eng

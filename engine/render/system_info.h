#pragma once
// What the running renderer knows of the machine's graphics device, for settings that depend on
// the chip. The renderer fills it when it starts; tests set it to stand for another device.
#include <string>

namespace eng {

struct SystemInfo {
  std::string graphicsDeviceVendor;   ///< GL vendor string; empty headless.
  std::string graphicsDeviceName;     ///< GL renderer string; empty headless.
  std::string graphicsDeviceVersion;  ///< "OpenGL " and the GL version string; empty headless.
  bool supportsShadows = false;       ///< Depth textures with comparison (every GL 3.3 context).
  /// Shader capability as a shader-model number times ten: GL 3.3 is 40, GL 4.0-4.2 is 46,
  /// GL 4.3 and later 50; 0 headless.
  int graphicsShaderLevel = 0;

  /// The GL renderer draws on the CPU (Mesa's llvmpipe, softpipe or swrast, SwiftShader, or a
  /// "software rasterizer"): filtered shadows cost it most of a frame.
  bool IsSoftwareRasterizer() const;

  /// The device of the last renderer started, or the one a test set (all empty when neither).
  static const SystemInfo& Current();
  static void Set(SystemInfo info);
};

}  // namespace eng

#pragma once
// The built-in flat-shaded family: "Flat" (light, mid and shadow bands with an outline hull) and
// "FlatWater" (two scrolling water colours). Registered by the shader library.
#include "engine/render/shader_library.h"

namespace eng::detail {

ShaderSource FlatShader();
ShaderSource FlatWaterShader();
/// The fog function every built-in lit shader ends with (GLSL source).
const char* FogFunction();

}  // namespace eng::detail

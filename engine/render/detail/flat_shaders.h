#pragma once
// The built-in flat-shaded family: "Flat" (light, mid and shadow bands with an outline hull) and
// "FlatWater" (two scrolling water colours), "FlatCape" (two colours picked by a mask texture,
// banded like "Flat") and "Silhouette" (one unlit colour). Registered by the shader library.
#include <string>

#include "engine/render/shader_library.h"

namespace eng::detail {

ShaderSource FlatShader();
ShaderSource FlatWaterShader();
ShaderSource FlatCapeShader();
ShaderSource SilhouetteShader();
/// The lit vertex stage of the shader library, with the texture's scale and offset read from the
/// uniform `stUniform` ("_MainTex_ST" for "Lit", "_BaseMap_ST" for the flat family).
std::string LitVertex(const std::string& stUniform);
/// The fog function every built-in lit shader ends with (GLSL source).
const char* FogFunction();

}  // namespace eng::detail

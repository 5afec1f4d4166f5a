#pragma once
// The range ring: a flat disc drawn as a bright band at its rim over a faint fill, blended by
// alpha. "_Intersection_Depth" is its strength (0 invisible, 0.75 full), "_Main_Color" the band,
// "_Shadow_Color" the fill. Registered by the shader library as "RangeRing".
#include "engine/render/shader_library.h"

namespace eng::detail {

ShaderSource RangeRingShader();

}  // namespace eng::detail

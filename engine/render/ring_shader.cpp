/*
 * Supplies the GLSL pair for a flat range ring. The vertex stage passes on the local xz position;
 * the fragment stage turns it into a radius and blends a band just inside the rim over a fainter
 * fill.
 */
#include "engine/render/detail/ring_shader.h"

namespace eng::detail {
namespace {

const char* kRingVertex = R"(#version 330 core
layout(location = 0) in vec3 a_Position;
layout(location = 4) in mat4 i_Model;
uniform mat4 u_ViewProj;
out vec2 v_Local;
void main() {
  v_Local = a_Position.xz;
  gl_Position = u_ViewProj * (i_Model * vec4(a_Position, 1.0));
}
)";

// The disc's local radius is 0.5: r runs 0 at the centre to 1 at the rim.
const char* kRingFragment = R"(#version 330 core
in vec2 v_Local;
uniform vec4 _Main_Color = vec4(1.0, 1.0, 1.0, 0.9);
uniform vec4 _Shadow_Color = vec4(1.0, 1.0, 1.0, 0.12);
uniform float _Intersection_Depth = 0.0;
uniform float _Band = 0.035;
out vec4 o_Color;
void main() {
  float r = length(v_Local) * 2.0;
  if (r > 1.0) discard;
  float strength = clamp(_Intersection_Depth / 0.75, 0.0, 1.0);
  float aa = fwidth(r) * 1.5;
  float band = smoothstep(1.0 - _Band - aa, 1.0 - _Band, r) * (1.0 - smoothstep(1.0 - aa, 1.0, r));
  vec4 c = mix(_Shadow_Color, _Main_Color, band);
  float a = c.a * strength;
  if (a <= 0.002) discard;
  o_Color = vec4(c.rgb, a);
}
)";

}  // namespace

// The empty strings mean no outline pass. A material has to raise _Intersection_Depth for anything
// to show: at 0 the strength is 0 and the fragments are discarded, while 0.75 or more gives full
// alpha.
ShaderSource RangeRingShader() { return {kRingVertex, kRingFragment, "", ""}; }

}  // namespace eng::detail

/*
 * Assembles GLSL sources for the flat-shaded looks from shared text and one fragment body per
 * look. Fragment puts the version line, the fog code and, where wanted, the lighting code in front
 * of a body, and the body calls their functions and reads their uniforms without declaring them.
 * The vertex stage comes from LitVertex, whose outputs must match the "in" variables of the bodies
 * by name and type. The two cloth-like looks also carry a second pair of stages for the outline
 * hull. Uniform initialisers hold the values used when nothing sets them.
 */
#include "engine/render/detail/flat_shaders.h"

#include <string>

namespace eng::detail {
namespace {

// Blends towards the fog colour by straight distance from the camera: x of "u_FogRange" is where
// fog starts, y where it is full, and z equal to 0 switches it off before the division. With a
// range of 10 to 50, a point 30 units away gets (30 - 10) / 40, half fog. Only the colour changes;
// each body sets its own alpha.
const char* kFog = R"(
uniform vec3 u_CameraPos;
uniform vec4 u_FogColor;
uniform vec3 u_FogRange;
vec3 ApplyFog(vec3 c, vec3 worldPos) {
  if (u_FogRange.z == 0.0) return c;
  float d = length(worldPos - u_CameraPos);
  float f = clamp((d - u_FogRange.x) / (u_FogRange.y - u_FogRange.x), 0.0, 1.0);
  return mix(c, u_FogColor.rgb, f);
}
)";

// Shared by both fragment stages: sun visibility from the shadow map and the point lights.
const char* kLighting = R"(
const int kMaxPointLights = 8;
uniform vec3 u_SunDirection;
uniform vec3 u_SunColor;
uniform sampler2DShadow u_ShadowMap;
uniform int u_ShadowMode;
uniform float u_ShadowStrength;
uniform vec2 u_ShadowTexel;
uniform int u_PointCount;
uniform vec4 u_PointPosRange[kMaxPointLights];
uniform vec3 u_PointColor[kMaxPointLights];
float SunVisibility(vec4 shadowPos) {
  if (u_ShadowMode == 0) return 1.0;
  vec3 p = shadowPos.xyz / shadowPos.w;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  float lit;
  if (u_ShadowMode == 1) {
    lit = texture(u_ShadowMap, p);
  } else {
    lit = 0.0;
    for (int y = -1; y <= 1; ++y)
      for (int x = -1; x <= 1; ++x)
        lit += texture(u_ShadowMap, vec3(p.xy + vec2(x, y) * u_ShadowTexel, p.z));
    lit /= 9.0;
  }
  return mix(1.0, lit, u_ShadowStrength);
}
vec3 PointLight(vec3 n, vec3 worldPos) {
  vec3 light = vec3(0.0);
  for (int i = 0; i < u_PointCount; ++i) {
    vec3 d = u_PointPosRange[i].xyz - worldPos;
    float dist = length(d);
    float fade = clamp(1.0 - dist / u_PointPosRange[i].w, 0.0, 1.0);
    light += u_PointColor[i] * (0.35 + 0.65 * max(dot(n, d / max(dist, 1e-4)), 0.0)) * fade * fade;
  }
  return light;
}
// How much the sun colours a surface: none at 0, fully at 1.
vec3 SunTint(float contribution) { return mix(vec3(1.0), u_SunColor, clamp(contribution, 0.0, 1.0)); }
)";

// Bands: faces turned to the sun take "_BaseColor" (or "_ColorDim" below "_SelfShadingSize" of
// full light), faces turned away "_ColorDimExtra", cast shadows "_ShadowColor"; all tinted by
// the sun as far as "_LightContribution" says, and warmed by point lights.
const char* kFlatFragmentBody = R"(
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec4 v_Color;
in vec2 v_UV;
in vec4 v_ShadowPos;
uniform vec4 _BaseColor = vec4(1.0, 1.0, 1.0, 1.0);
uniform vec4 _ColorDim = vec4(0.72, 0.72, 0.72, 1.0);
uniform vec4 _ColorDimExtra = vec4(0.45, 0.45, 0.5, 1.0);
uniform vec4 _ShadowColor = vec4(0.4, 0.4, 0.5, 1.0);
uniform float _LightContribution = 1.0;
uniform float _SelfShadingSize = 0.45;
uniform sampler2D _BaseMap;
out vec4 o_Color;
void main() {
  vec4 tex = texture(_BaseMap, v_UV) * v_Color;
  vec3 n = normalize(gl_FrontFacing ? v_Normal : -v_Normal);
  float lambert = dot(n, u_SunDirection);
  float w = 0.02;
  vec3 lit = mix(_ColorDim.rgb, _BaseColor.rgb, smoothstep(_SelfShadingSize - w, _SelfShadingSize + w, lambert));
  float facing = smoothstep(0.0, 2.0 * w, lambert);
  vec3 c = mix(_ColorDimExtra.rgb, lit, facing);
  if (facing > 0.0) c = mix(_ShadowColor.rgb, c, mix(1.0, SunVisibility(v_ShadowPos), facing));
  c *= tex.rgb;
  vec3 outColor = c * SunTint(_LightContribution) + _BaseColor.rgb * tex.rgb * PointLight(n, v_WorldPos);
  o_Color = vec4(ApplyFog(outColor, v_WorldPos), _BaseColor.a * tex.a);
}
)";

// The two-colour cloth: "_MaskTex" picks per texel between "_Color2" (black) and "_Color1"
// (white); the picked colour takes the place of "_BaseColor", and its mid and far-side bands are
// the same colour darkened by "_ColorDim" and "_ColorDimExtra" (grey levels).
const char* kFlatCapeFragmentBody = R"(
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec4 v_Color;
in vec2 v_UV;
in vec4 v_ShadowPos;
uniform vec4 _Color1 = vec4(1.0, 0.85, 0.3, 1.0);
uniform vec4 _Color2 = vec4(0.78, 0.12, 0.14, 1.0);
uniform vec4 _ColorDim = vec4(0.8, 0.8, 0.8, 1.0);
uniform vec4 _ColorDimExtra = vec4(0.55, 0.55, 0.62, 1.0);
uniform vec4 _ShadowColor = vec4(0.42, 0.4, 0.52, 1.0);
uniform float _LightContribution = 0.8;
uniform float _SelfShadingSize = 0.45;
uniform sampler2D _MaskTex;
out vec4 o_Color;
void main() {
  float mask = texture(_MaskTex, v_UV).r;
  vec3 base = mix(_Color2.rgb, _Color1.rgb, mask) * v_Color.rgb;
  vec3 n = normalize(gl_FrontFacing ? v_Normal : -v_Normal);
  float lambert = dot(n, u_SunDirection);
  float w = 0.02;
  vec3 lit = mix(base * _ColorDim.rgb, base, smoothstep(_SelfShadingSize - w, _SelfShadingSize + w, lambert));
  float facing = smoothstep(0.0, 2.0 * w, lambert);
  vec3 c = mix(base * _ColorDimExtra.rgb, lit, facing);
  if (facing > 0.0) c = mix(base * _ShadowColor.rgb, c, mix(1.0, SunVisibility(v_ShadowPos), facing));
  vec3 outColor = c * SunTint(_LightContribution) + base * PointLight(n, v_WorldPos);
  o_Color = vec4(ApplyFog(outColor, v_WorldPos), 1.0);
}
)";

// One colour, "_BaseColor", with no light at all: the shape of a thing without its looks.
const char* kSilhouetteFragmentBody = R"(
in vec3 v_WorldPos;
uniform vec4 _BaseColor = vec4(0.1, 0.1, 0.14, 1.0);
out vec4 o_Color;
void main() { o_Color = vec4(ApplyFog(_BaseColor.rgb, v_WorldPos), _BaseColor.a); }
)";

// The hull: each vertex pushed out from the object's centre by "_OutlineWidth" world units.
const char* kOutlineVertex = R"(#version 330 core
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 4) in mat4 i_Model;
uniform mat4 u_ViewProj;
uniform float _OutlineWidth = 0.05;
out vec3 v_WorldPos;
void main() {
  vec4 world = i_Model * vec4(a_Position, 1.0);
  vec3 out_ = mat3(i_Model) * a_Position;
  if (dot(out_, out_) < 1e-8) out_ = mat3(i_Model) * a_Normal;
  world.xyz += normalize(out_) * _OutlineWidth;
  v_WorldPos = world.xyz;
  gl_Position = u_ViewProj * world;
}
)";

// Fogged at the hull's pushed-out position, so the outline fades into the distance together with
// the surface it surrounds. It reads no normal, shadow position or light, which is why it is built
// without the lighting code. The output alpha is fixed at 1, whatever the alpha of
// "_OutlineColor".
const char* kOutlineFragmentBody = R"(
in vec3 v_WorldPos;
uniform vec4 _OutlineColor = vec4(0.1, 0.1, 0.15, 1.0);
uniform float _OutlineWidth = 0.05;
out vec4 o_Color;
void main() { o_Color = vec4(ApplyFog(_OutlineColor.rgb, v_WorldPos), 1.0); }
)";

// Water: stripes of "_ColorDim" over "_BaseColor" where the scrolling wave pattern rises above
// "_SelfShadingSize"; a highlight of "_FlatSpecularColor" where the sun glints.
const char* kWaterFragmentBody = R"(
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec4 v_Color;
in vec2 v_UV;
in vec4 v_ShadowPos;
uniform vec4 _BaseColor = vec4(0.3, 0.6, 0.8, 1.0);
uniform vec4 _ColorDim = vec4(0.5, 0.75, 0.9, 1.0);
uniform vec4 _ShadowColor = vec4(0.2, 0.3, 0.45, 1.0);
uniform vec4 _FlatSpecularColor = vec4(0.0, 0.0, 0.0, 0.0);
uniform float _LightContribution = 1.0;
uniform float _SelfShadingSize = 0.724;
uniform sampler2D _BaseMap;
out vec4 o_Color;
void main() {
  const float tau = 6.2831853;
  float wave = 0.5 + 0.5 * sin((v_UV.x + 0.15 * sin(v_UV.y * tau)) * tau);
  float band = smoothstep(_SelfShadingSize - 0.02, _SelfShadingSize + 0.02, wave);
  vec3 c = mix(_BaseColor.rgb, _ColorDim.rgb, band) * texture(_BaseMap, v_UV).rgb * v_Color.rgb;
  c = mix(_ShadowColor.rgb, c, SunVisibility(v_ShadowPos));
  vec3 n = normalize(v_Normal);
  vec3 view = normalize(u_CameraPos - v_WorldPos);
  float glint = step(0.985, dot(reflect(-u_SunDirection, n), view)) * band;
  c += _FlatSpecularColor.rgb * glint;
  vec3 outColor = c * SunTint(_LightContribution) + c * PointLight(n, v_WorldPos);
  o_Color = vec4(ApplyFog(outColor, v_WorldPos), _BaseColor.a);
}
)";

// The body goes last because GLSL needs functions and uniforms declared before they are used. A
// body that calls SunVisibility, SunTint or PointLight, or reads "u_SunDirection", compiles only
// with lighting set to true.
std::string Fragment(const char* body, bool lighting) {
  // GLSL allows only comments and blank space before the version directive, so it has to be the
  // first piece.
  std::string s = "#version 330 core\n";
  s += kFog;
  // Shadow mode 0 means fully lit, 1 takes one sample and other values average 3 by 3 samples.
  // With 6 of 9 samples lit and strength 0.6, visibility is 1 - 0.6 / 3 = 0.8. A point light at
  // half its range fades to 0.5 squared, 0.25, on a surface facing it; one facing away still gets
  // 0.35 of that, about 0.09.
  if (lighting) s += kLighting;
  return s + body;
}

}  // namespace

// Returns a pointer to constant text, so the caller must not free it. The text has no version line
// and already declares "u_CameraPos", "u_FogColor" and "u_FogRange", so a shader that pastes it in
// must not declare them again.
const char* FogFunction() { return kFog; }

// With the default size of 0.45, the dim band ends at a lambert of 0.43 and the full colour starts
// at 0.47; at 0.45 they mix evenly, so red is 0.86. The far-side colour fades out between 0 and
// 0.04. Cast shadows fade in over that same stretch and are not looked up on faces turned away,
// which keep their own band.
ShaderSource FlatShader() {
  return {LitVertex("_BaseMap_ST"), Fragment(kFlatFragmentBody, true), kOutlineVertex,
          Fragment(kOutlineFragmentBody, false)};
}

// Differs from FlatShader only in the fragment body. A mask of 0.5 mixes both colours evenly: the
// defaults give a red of 0.89, and the mid band darkens that to 0.89 * 0.8 = 0.712. The result is
// opaque, as the body writes alpha 1.
ShaderSource FlatCapeShader() {
  return {LitVertex("_BaseMap_ST"), Fragment(kFlatCapeFragmentBody, true), kOutlineVertex,
          Fragment(kOutlineFragmentBody, false)};
}

// Keeps the common vertex stage though the body reads only the world position, which it needs for
// fog; GLSL lets a fragment stage ignore vertex outputs. Alpha follows "_BaseColor".
ShaderSource SilhouetteShader() {
  return {LitVertex("_BaseMap_ST"), Fragment(kSilhouetteFragmentBody, false), "", ""};
}

// The body has no time value, so the stripes can move only through v_UV. One stripe repeats per
// unit of v_UV.x, and at the default threshold it covers about a third of that unit. Full shadow
// replaces stripes and texture with "_ShadowColor". The glint is added after the shadow, appears
// only on stripes within about 10 degrees of the mirrored sun direction, and is black until
// "_FlatSpecularColor" is set. The view direction uses "u_CameraPos", which the fog code declares.
ShaderSource FlatWaterShader() {
  return {LitVertex("_BaseMap_ST"), Fragment(kWaterFragmentBody, true), "", ""};
}

}  // namespace eng::detail

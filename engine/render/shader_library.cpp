/*
 * Keeps shader sources in one process-wide map, filled with the built-in entries on first use.
 * Register adds or replaces an entry and raises a counter, Find returns a pointer into the map,
 * and comparing version() with a remembered value tells a renderer that something changed. The lit
 * and unlit GLSL is written out here, and LitVertex derives variants of the lit vertex stage by
 * renaming one uniform.
 */
#include "engine/render/shader_library.h"

#include <map>

#include "engine/render/detail/flat_shaders.h"
#include "engine/render/detail/ring_shader.h"

namespace eng {
namespace {

// Vertex inputs every shader may use: per vertex a_Position (0), a_Normal (1), a_Color (2),
// a_UV (3); per instance i_Model (4-7) and i_Color (8, the renderer's "_Color" with any
// per-renderer override applied).
const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec4 a_Color;
layout(location = 3) in vec2 a_UV;
layout(location = 4) in mat4 i_Model;
layout(location = 8) in vec4 i_Color;
uniform mat4 u_ViewProj;
uniform mat4 u_ShadowMatrix;
uniform float u_ShadowNormalBias;
uniform vec4 _MainTex_ST = vec4(1.0, 1.0, 0.0, 0.0);
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec4 v_Color;
out vec2 v_UV;
out vec4 v_ShadowPos;
void main() {
  vec4 world = i_Model * vec4(a_Position, 1.0);
  mat3 m = mat3(i_Model);
  // Cofactor matrix: the inverse transpose up to scale, without an inverse per vertex.
  mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  float det = dot(m[0], cross(m[1], m[2]));
  vec3 n = normalize((det < 0.0 ? -1.0 : 1.0) * (cof * a_Normal));
  v_WorldPos = world.xyz;
  v_Normal = n;
  v_Color = a_Color * i_Color;
  v_UV = a_UV * _MainTex_ST.xy + _MainTex_ST.zw;
  v_ShadowPos = u_ShadowMatrix * vec4(world.xyz + n * u_ShadowNormalBias, 1.0);
  gl_Position = u_ViewProj * world;
}
)";

// Has no #version line of its own: GLSL wants that line first, so State joins it, the fog function
// and this text in that order, and ApplyFog must be defined by the time main uses it. Points
// outside the shadow map count as lit. A strength of 0.6 leaves 0.4 of the sun in full shadow. A
// point light fades with the square of the remaining range, so at half its range it gives 0.25.
const char* kLitFragment = R"(
const int kMaxPointLights = 8;
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec4 v_Color;
in vec2 v_UV;
in vec4 v_ShadowPos;
uniform sampler2D _MainTex;
uniform vec4 _EmissionColor = vec4(0.0, 0.0, 0.0, 1.0);
uniform float _Brightness = 1.0;
uniform vec3 u_Ambient;
uniform vec3 u_SunDirection;
uniform vec3 u_SunColor;
uniform sampler2DShadow u_ShadowMap;
uniform int u_ShadowMode;
uniform float u_ShadowStrength;
uniform vec2 u_ShadowTexel;
uniform int u_PointCount;
uniform vec4 u_PointPosRange[kMaxPointLights];
uniform vec3 u_PointColor[kMaxPointLights];
out vec4 o_Color;

float SunVisibility(vec3 n) {
  if (u_ShadowMode == 0) return 1.0;
  vec3 p = v_ShadowPos.xyz / v_ShadowPos.w;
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

void main() {
  vec4 base = v_Color * texture(_MainTex, v_UV);
  vec3 n = normalize(gl_FrontFacing ? v_Normal : -v_Normal);
  float lambert = max(dot(n, u_SunDirection), 0.0);
  vec3 light = u_Ambient + u_SunColor * lambert * (lambert > 0.0 ? SunVisibility(n) : 1.0);
  for (int i = 0; i < u_PointCount; ++i) {
    vec3 d = u_PointPosRange[i].xyz - v_WorldPos;
    float dist = length(d);
    float fade = clamp(1.0 - dist / u_PointPosRange[i].w, 0.0, 1.0);
    light += u_PointColor[i] * max(dot(n, d / max(dist, 1e-4)), 0.0) * fade * fade;
  }
  o_Color = vec4(ApplyFog(base.rgb * light * _Brightness + _EmissionColor.rgb, v_WorldPos), base.a);
}
)";

// Attribute numbers match the lit stage because both read the same mesh and instance layout;
// location 1 is left out since no normal is needed.
const char* kUnlitVertex = R"(#version 330 core
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec4 a_Color;
layout(location = 3) in vec2 a_UV;
layout(location = 4) in mat4 i_Model;
layout(location = 8) in vec4 i_Color;
uniform mat4 u_ViewProj;
uniform vec4 _MainTex_ST = vec4(1.0, 1.0, 0.0, 0.0);
out vec4 v_Color;
out vec2 v_UV;
void main() {
  v_Color = a_Color * i_Color;
  v_UV = a_UV * _MainTex_ST.xy + _MainTex_ST.zw;
  gl_Position = u_ViewProj * (i_Model * vec4(a_Position, 1.0));
}
)";

// Brightness scales colour but not alpha, so brightening a transparent material does not change
// its coverage.
const char* kUnlitFragment = R"(#version 330 core
in vec4 v_Color;
in vec2 v_UV;
uniform sampler2D _MainTex;
uniform float _Brightness = 1.0;
out vec4 o_Color;
void main() {
  vec4 c = v_Color * texture(_MainTex, v_UV);
  o_Color = vec4(c.rgb * _Brightness, c.a);
}
)";

}  // namespace

// Returns a copy of the lit vertex stage that reads its tiling and offset from the uniform named
// `stUniform`. The declaration and both uses are renamed together, so the result still compiles.
std::string detail::LitVertex(const std::string& stUniform) {
  std::string s = kLitVertex;
  const std::string name = "_MainTex_ST";
  // The search resumes after the inserted text. A new name that itself contains "_MainTex_ST"
  // would otherwise be found again and the loop would not end.
  for (size_t at = s.find(name); at != std::string::npos; at = s.find(name, at + stUniform.size()))
    s.replace(at, name.size(), stUniform);
  return s;
}

namespace {

struct State {
  std::map<std::string, ShaderSource> sources{
      {"Lit", {kLitVertex, std::string("#version 330 core\n") + detail::FogFunction() + kLitFragment, "", ""}},
      {"Unlit", {kUnlitVertex, kUnlitFragment, "", ""}},
      {"Flat", detail::FlatShader()},
      {"FlatWater", detail::FlatWaterShader()},
      {"FlatCape", detail::FlatCapeShader()},
      {"Silhouette", detail::SilhouetteShader()},
      {"RangeRing", detail::RangeRingShader()}};
  unsigned version = 1;
};

// Built on the first call, so registrations made during static initialisation find a ready map.
// The object is never deleted, so pointers from Find also outlast static destruction.
State& Library() {
  static auto* s = new State();
  return *s;
}

}  // namespace

// Replacing a name assigns into the existing entry: a pointer obtained earlier from Find then
// shows the new source. The counter rises even when the text is unchanged.
void ShaderLibrary::Register(const std::string& name, ShaderSource source) {
  Library().sources[name] = std::move(source);
  ++Library().version;
}

// Map entries do not move when others are added, so the pointer survives later registrations.
// Character pointers taken from its strings may not survive a replacement.
const ShaderSource* ShaderLibrary::Find(const std::string& name) {
  auto& s = Library().sources;
  auto it = s.find(name);
  return it == s.end() ? nullptr : &it->second;
}

unsigned ShaderLibrary::version() { return Library().version; }

}  // namespace eng

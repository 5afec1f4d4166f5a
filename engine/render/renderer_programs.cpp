/*
 * Compiles shaders, caches the programs by shader name and feeds them material values. Link turns
 * source text into a GL program, BuildProgram adds the uniform locations and the list of material
 * properties, and ProgramFor looks up or builds the program for a shader. ApplyMaterial then walks
 * that property list each time a material is bound, so a property missing from it is not uploaded.
 */
#include "engine/render/detail/renderer_impl.h"

#include <variant>

#include "engine/core/log.h"
#include "engine/platform/system_allocation_scope.h"
#include "engine/render/shader_library.h"

namespace eng {

using namespace gl;

namespace {

// Returns 0 on failure with the compiler's message in log, cut to the buffer's 2048 bytes. On
// success the caller owns the shader.
GLuint Compile(GLenum kind, const std::string& src, std::string& log) {
  GLuint s = glCreateShader(kind);
  const char* text = src.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
    log = buf;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// A mat4 input takes four locations, one per column, so i_Model occupies 4 to 7.
const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 a_Position;
layout(location = 4) in mat4 i_Model;
uniform mat4 u_ViewProj;
void main() { gl_Position = u_ViewProj * (i_Model * vec4(a_Position, 1.0)); }
)";
// No colour output: depth is written by the fixed pipeline stage.
const char* kDepthFragment = R"(#version 330 core
void main() {}
)";
const char* kImmediateVertex = R"(#version 330 core
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec4 a_Color;
uniform mat4 u_ViewProj;
out vec4 v_Color;
void main() {
  v_Color = a_Color;
  gl_Position = u_ViewProj * vec4(a_Position, 1.0);
}
)";
const char* kImmediateFragment = R"(#version 330 core
in vec4 v_Color;
out vec4 o_Color;
void main() { o_Color = v_Color; }
)";

}  // namespace

namespace gl {

// Returns a program the caller must delete, or 0 with the reason in log. Each failure path deletes
// the shaders or program made so far.
GLuint Link(const std::string& vs, const std::string& fs, std::string& log) {
  SystemAllocationScope driver;  // the shader compiler keeps caches for the context's life
  GLuint v = Compile(GL_VERTEX_SHADER, vs, log);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, log);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // A shader still attached is only marked here; GL frees it together with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
    log = buf;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace gl

void Renderer::Impl::BuildBuiltInPrograms() {
  BuildProgram(depthProgram, "Depth", kDepthVertex, kDepthFragment);
  depthViewProj = glGetUniformLocation(depthProgram.id, "u_ViewProj");
  BuildProgram(immediateProgram, "Immediate", kImmediateVertex, kImmediateFragment);
  immediateViewProj = glGetUniformLocation(immediateProgram.id, "u_ViewProj");
}

// Expects a fresh Program, since properties are appended and not cleared. On success the new
// program is left current, because the sampler units below are set through it.
bool Renderer::Impl::BuildProgram(Program& p, const std::string& name, const std::string& vs,
                                  const std::string& fs) {
  std::string log;
  p.id = Link(vs, fs, log);
  if (!p.id) {
    Log::Error("Shader " + name + " does not build: " + log);
    p.ok = false;
    return false;
  }
  p.ok = true;
  auto loc = [&](const char* n) { return glGetUniformLocation(p.id, n); };
  p.viewProj = loc("u_ViewProj");
  p.shadowMatrix = loc("u_ShadowMatrix");
  p.shadowNormalBias = loc("u_ShadowNormalBias");
  p.ambient = loc("u_Ambient");
  p.sunDirection = loc("u_SunDirection");
  p.sunColor = loc("u_SunColor");
  p.shadowMap = loc("u_ShadowMap");
  p.shadowMode = loc("u_ShadowMode");
  p.shadowStrength = loc("u_ShadowStrength");
  p.shadowTexel = loc("u_ShadowTexel");
  p.pointCount = loc("u_PointCount");
  // An array's location is asked for by its first element; BindFrameUniforms uploads the whole run
  // from there.
  p.pointPosRange = loc("u_PointPosRange[0]");
  p.pointColor = loc("u_PointColor[0]");
  p.cameraPos = loc("u_CameraPos");
  p.viewDir = loc("u_ViewDir");
  p.fogColor = loc("u_FogColor");
  p.fogRange = loc("u_FogRange");
  glUseProgram(p.id);
  if (p.shadowMap >= 0) glUniform1i(p.shadowMap, kShadowUnit);
  GLint count = 0;
  glGetProgramiv(p.id, GL_ACTIVE_UNIFORMS, &count);
  int unit = 0;
  for (GLint i = 0; i < count; ++i) {
    char buf[256];
    GLsizei len = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(p.id, static_cast<GLuint>(i), sizeof buf, &len, &size, &type, buf);
    std::string uname(buf, static_cast<size_t>(len));
    // A leading underscore marks a material property: _MainTex is listed, u_FogColor is not, as
    // the renderer sets that one itself.
    if (uname.empty() || uname[0] != '_') continue;
    Program::Property prop{uname, glGetUniformLocation(p.id, buf), type, glm::vec4(0), -1};
    if (type == GL_SAMPLER_2D) {
      // Texture units are handed out from 0 in the order GL lists the samplers; those past the
      // limit get no entry.
      if (unit >= kMaxMaterialTextures) continue;
      prop.unit = unit++;
      glUniform1i(prop.location, prop.unit);
    } else if (type == GL_FLOAT || type == GL_FLOAT_VEC2 || type == GL_FLOAT_VEC3 ||
               type == GL_FLOAT_VEC4) {
      float v[4] = {0, 0, 0, 0};
      // Reads the value the shader itself gives the uniform, so "uniform float _Gloss = 0.5" falls
      // back to 0.5 when neither block nor material sets it.
      glGetUniformfv(p.id, prop.location, v);
      prop.fallback = glm::vec4(v[0], v[1], v[2], v[3]);
    } else {
      continue;
    }
    p.properties.push_back(std::move(prop));
  }
  return true;
}

// Returns a usable program, building it on first request, or null if even Lit does not build. A
// change of the library's version deletes the whole cache, so program pointers taken earlier are
// invalid from then on.
const Program* Renderer::Impl::ProgramFor(const std::string& shader) {
  if (shaderVersion != ShaderLibrary::version()) {
    for (auto& [name, p] : programs)
      if (p.id) glDeleteProgram(p.id);
    programs.clear();
    shaderVersion = ShaderLibrary::version();
  }
  auto it = programs.find(shader);
  if (it == programs.end()) {
    Program p;
    const ShaderSource* src = ShaderLibrary::Find(shader);
    if (!src)
      Log::Error("Unknown shader '" + shader + "'; drawing with Lit");
    else
      BuildProgram(p, shader, src->vertex, src->fragment);
    if (p.ok && !src->outlineVertex.empty()) {
      // The outline program gets its own cache entry, which lets the version change above delete
      // it too. The base program points at that entry, so the container must keep addresses stable
      // as it grows. If the outline fails to build, the base shader is still used without one.
      Program o;
      if (BuildProgram(o, shader + " outline", src->outlineVertex, src->outlineFragment))
        p.outline = &programs.emplace(shader + "#outline", std::move(o)).first->second;
    }
    // Failed shaders are stored as well, so the error is logged once per library version and not
    // on each draw.
    it = programs.emplace(shader, std::move(p)).first;
  }
  if (it->second.ok) return &it->second;
  // Lit is the last resort; stopping at its name keeps a broken Lit from calling itself forever.
  return shader == "Lit" ? nullptr : ProgramFor("Lit");
}

// Sets each listed property, taking the value from the block, then the material, then the shader's
// fallback. Because none is skipped, nothing from the previous material remains. The program must
// already be current.
void Renderer::Impl::ApplyMaterial(const Program& p, const Material& m,
                                   const MaterialProperties* block) {
  for (const auto& prop : p.properties) {
    const MaterialProperties::Value* v = block ? block->Find(prop.name) : nullptr;
    if (!v) v = m.properties().Find(prop.name);
    if (prop.unit >= 0) {
      const Texture* tex = nullptr;
      if (v)
        if (auto* t = std::get_if<std::shared_ptr<Texture>>(v)) tex = t->get();
      glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(prop.unit));
      glBindTexture(GL_TEXTURE_2D, TextureOf(tex));
      continue;
    }
    glm::vec4 value = prop.fallback;
    if (v) {
      if (auto* f = std::get_if<float>(v))
        value = glm::vec4(*f, 0, 0, 0);
      else if (auto* c = std::get_if<glm::vec4>(v))
        value = *c;
    }
    switch (prop.type) {
      case GL_FLOAT:
        glUniform1f(prop.location, value.x);
        break;
      case GL_FLOAT_VEC2:
        glUniform2f(prop.location, value.x, value.y);
        break;
      case GL_FLOAT_VEC3:
        glUniform3f(prop.location, value.x, value.y, value.z);
        break;
      default:
        glUniform4f(prop.location, value.x, value.y, value.z, value.w);
        break;
    }
  }
  // Other code binds textures on the assumption that unit 0 is active.
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace eng

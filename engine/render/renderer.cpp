#include "engine/render/renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/screen.h"
#include "engine/platform/system_allocation_scope.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/graphics_device.h"
#include "engine/render/image_io.h"
#include "engine/render/immediate.h"
#include "engine/render/light.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/shader_library.h"

namespace eng {

namespace {

constexpr GLuint kAttrPosition = 0, kAttrNormal = 1, kAttrColor = 2, kAttrUv = 3;
constexpr GLuint kAttrModel = 4, kAttrInstanceColor = 8;
constexpr int kShadowUnit = 7;  ///< Texture unit of the shadow map (material textures below).
constexpr int kMaxMaterialTextures = 7;
constexpr float kShadowCasterReach = 60;  ///< Units behind the view slice that still cast.

struct Vertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec4 color;
  glm::vec2 uv;
};

struct Instance {
  glm::mat4 model;
  glm::vec4 color;
};

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  struct Range {
    uint32_t first = 0, count = 0;
  };
  std::vector<Range> subMeshes;
  bool live = false;
};

struct GpuTexture {
  GLuint tex = 0;
  bool live = false;
};

struct GpuTarget {
  GLuint fbo = 0, color = 0, depth = 0;        // resolved picture (colour is a texture)
  GLuint msFbo = 0, msColor = 0, msDepth = 0;  // multisampled picture, when samples > 1
  int width = 0, height = 0, samples = 1;
  bool withDepth = true;
  bool live = false;
  bool drawn = false;
};

struct Program {
  GLuint id = 0;
  bool ok = false;
  struct Property {
    std::string name;
    GLint location;
    GLenum type;
    glm::vec4 fallback{0};
    int unit = -1;  // samplers
  };
  std::vector<Property> properties;
  GLint viewProj = -1, shadowMatrix = -1, shadowNormalBias = -1, ambient = -1, sunDirection = -1,
        sunColor = -1, shadowMap = -1, shadowMode = -1, shadowStrength = -1, shadowTexel = -1,
        pointCount = -1, pointPosRange = -1, pointColor = -1;
};

struct Plane {
  glm::vec3 n;
  float d;
};
using Frustum = std::array<Plane, 6>;

Frustum FrustumOf(const glm::mat4& m) {
  Frustum f;
  glm::vec4 row[4];
  for (int i = 0; i < 4; ++i) row[i] = glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]);
  glm::vec4 p[6] = {row[3] + row[0], row[3] - row[0], row[3] + row[1],
                    row[3] - row[1], row[3] + row[2], row[3] - row[2]};
  for (int i = 0; i < 6; ++i) {
    float len = glm::length(glm::vec3(p[i]));
    if (len < 1e-12f) len = 1;
    f[static_cast<size_t>(i)] = {glm::vec3(p[i]) / len, p[i].w / len};
  }
  return f;
}

bool Intersects(const Frustum& f, const Bounds& b) {
  for (const Plane& p : f) {
    float r = glm::dot(glm::abs(p.n), b.extents);
    if (glm::dot(p.n, b.center) + p.d + r < 0) return false;
  }
  return true;
}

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

const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 a_Position;
layout(location = 4) in mat4 i_Model;
uniform mat4 u_ViewProj;
void main() { gl_Position = u_ViewProj * (i_Model * vec4(a_Position, 1.0)); }
)";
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

uint64_t g_nextSerial = 1;
Renderer* g_current = nullptr;

}  // namespace

// ---- Impl --------------------------------------------------------------------------------------

struct Renderer::Impl {
  explicit Impl(Window& w) : window(w), serial(g_nextSerial++) {}

  Window& window;
  uint64_t serial;

  std::vector<GpuMesh> meshes;
  std::vector<GpuTexture> textures;
  std::vector<GpuTarget> targets;
  std::vector<uint32_t> freeMeshes, freeTextures, freeTargets;

  std::vector<MeshRenderer*> renderers;
  std::vector<Camera*> cameras;
  std::vector<Light*> lights;

  std::unordered_map<std::string, Program> programs;
  unsigned shaderVersion = 0;
  Program depthProgram, immediateProgram;
  GLint depthViewProj = -1, immediateViewProj = -1;

  GpuTarget screen;
  GLuint shadowFbo = 0, shadowTex = 0;
  int shadowSize = 0;
  GLuint instanceVbo = 0;
  size_t instanceCapacity = 0;
  GLuint immediateVao = 0, immediateVbo = 0;
  size_t immediateCapacity = 0;
  GLuint whiteTex = 0;
  GLint maxSamples = 1;

  // Per-frame scratch, reused so a frame allocates nothing once warm.
  struct Prepared {
    MeshRenderer* renderer;
    const Mesh* mesh;
    uint32_t meshSlot;
    glm::mat4 model;
    Bounds bounds;
    int layer;
    glm::vec4 color;  // "_Color" override of the block, alpha < 0 when none
    bool ownBlock;    // block holds more than a colour: drawn in its own batch
  };
  struct Item {
    const Prepared* p;
    const Material* material;
    const Program* program;
    uint32_t meshSlot;
    int subMesh;
    float distance;
  };
  std::vector<Prepared> prepared;
  std::vector<Item> items;
  std::vector<Instance> instances;
  std::vector<Vertex> vertexScratch;

  RenderStats stats;
  bool adopted = false;
  std::string screenshotPath;
  bool screenshotWritten = false;

  // ---- resources ----

  template <class T>
  uint32_t Allocate(std::vector<T>& table, std::vector<uint32_t>& freeList) {
    if (!freeList.empty()) {
      uint32_t s = freeList.back();
      freeList.pop_back();
      return s;
    }
    table.emplace_back();
    return static_cast<uint32_t>(table.size() - 1);
  }

  static void FreeMesh(GpuMesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
    m = GpuMesh();
  }
  static void FreeTexture(GpuTexture& t) {
    if (t.tex) glDeleteTextures(1, &t.tex);
    t = GpuTexture();
  }
  static void FreeTarget(GpuTarget& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    if (t.msFbo) glDeleteFramebuffers(1, &t.msFbo);
    if (t.msColor) glDeleteRenderbuffers(1, &t.msColor);
    if (t.msDepth) glDeleteRenderbuffers(1, &t.msDepth);
    t = GpuTarget();
  }

  void Release(detail::GpuKind kind, uint32_t slot) {
    switch (kind) {
      case detail::GpuKind::Mesh:
        if (slot < meshes.size() && meshes[slot].live) {
          FreeMesh(meshes[slot]);
          freeMeshes.push_back(slot);
        }
        break;
      case detail::GpuKind::Texture:
        if (slot < textures.size() && textures[slot].live) {
          FreeTexture(textures[slot]);
          freeTextures.push_back(slot);
        }
        break;
      case detail::GpuKind::RenderTarget:
        if (slot < targets.size() && targets[slot].live) {
          FreeTarget(targets[slot]);
          freeTargets.push_back(slot);
        }
        break;
    }
  }

  void SetupInstanceAttributes(size_t firstInstance) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const GLsizei stride = sizeof(Instance);
    const size_t base = firstInstance * sizeof(Instance);
    for (GLuint c = 0; c < 4; ++c) {
      glEnableVertexAttribArray(kAttrModel + c);
      glVertexAttribPointer(kAttrModel + c, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(base + c * sizeof(glm::vec4)));
      glVertexAttribDivisor(kAttrModel + c, 1);
    }
    glEnableVertexAttribArray(kAttrInstanceColor);
    glVertexAttribPointer(kAttrInstanceColor, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(Instance, color)));
    glVertexAttribDivisor(kAttrInstanceColor, 1);
  }

  // Uploads a mesh when new or edited; returns its slot, or UINT32_MAX when it has nothing to draw.
  uint32_t EnsureMesh(const Mesh& mesh) {
    detail::GpuLink& link = mesh.gpuLink();
    if (link.device == serial && link.uploadedVersion == mesh.version()) return link.slot;
    if (mesh.vertexCount() == 0) return UINT32_MAX;
    if (link.device != serial) {
      link.device = serial;
      link.slot = Allocate(meshes, freeMeshes);
      GpuMesh& g = meshes[link.slot];
      g.live = true;
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ibo);
    }
    GpuMesh& g = meshes[link.slot];
    const auto& v = mesh.vertices();
    const auto& n = mesh.normals();
    const auto& c = mesh.colors();
    const auto& uv = mesh.uv();
    vertexScratch.resize(v.size());
    for (size_t i = 0; i < v.size(); ++i)
      vertexScratch[i] = {v[i], i < n.size() ? n[i] : kUp, i < c.size() ? c[i] : glm::vec4(1),
                          i < uv.size() ? uv[i] : glm::vec2(0)};
    std::vector<uint32_t> indices;
    g.subMeshes.clear();
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
      const auto& tri = mesh.GetTriangles(s);
      g.subMeshes.push_back(
          {static_cast<uint32_t>(indices.size()), static_cast<uint32_t>(tri.size())});
      indices.insert(indices.end(), tri.begin(), tri.end());
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexScratch.size() * sizeof(Vertex)),
                 vertexScratch.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(kAttrPosition);
    glVertexAttribPointer(kAttrPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(kAttrNormal);
    glVertexAttribPointer(kAttrNormal, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(kAttrColor);
    glVertexAttribPointer(kAttrColor, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(kAttrUv);
    glVertexAttribPointer(kAttrUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    SetupInstanceAttributes(0);
    glBindVertexArray(0);
    link.uploadedVersion = mesh.version();
    return link.slot;
  }

  void ApplySampling(const Texture& t) {
    GLint filter = t.filter == Texture::Filter::Point ? GL_NEAREST : GL_LINEAR;
    GLint wrap = t.wrap == Texture::Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  }

  // The GL texture of an asset (uploading when needed); the white texture for none.
  GLuint TextureOf(const Texture* t) {
    if (!t) return whiteTex;
    if (t->isRenderTexture()) {
      const auto& rt = static_cast<const RenderTexture&>(*t);
      GpuTarget* g = EnsureTarget(rt);
      return g ? g->color : whiteTex;
    }
    if (t->width() == 0 || t->height() == 0) return whiteTex;
    detail::GpuLink& link = t->gpuLink();
    if (link.device != serial) {
      link.device = serial;
      link.slot = Allocate(textures, freeTextures);
      textures[link.slot].live = true;
      glGenTextures(1, &textures[link.slot].tex);
      link.uploadedVersion = 0;
    }
    GpuTexture& g = textures[link.slot];
    if (link.uploadedVersion != t->version()) {
      glBindTexture(GL_TEXTURE_2D, g.tex);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, t->pixels().data());
      link.uploadedVersion = t->version();
    }
    glBindTexture(GL_TEXTURE_2D, g.tex);
    ApplySampling(*t);
    return g.tex;
  }

  bool BuildTarget(GpuTarget& g, int w, int h, int samples, bool depth) {
    FreeTarget(g);
    g.live = true;
    g.width = w;
    g.height = h;
    g.samples = std::clamp(samples, 1, std::max(1, static_cast<int>(maxSamples)));
    g.withDepth = depth;
    glGenFramebuffers(1, &g.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    glGenTextures(1, &g.color);
    glBindTexture(GL_TEXTURE_2D, g.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.color, 0);
    if (depth) {
      glGenRenderbuffers(1, &g.depth);
      glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
    }
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok && g.samples > 1) {
      glGenFramebuffers(1, &g.msFbo);
      glBindFramebuffer(GL_FRAMEBUFFER, g.msFbo);
      glGenRenderbuffers(1, &g.msColor);
      glBindRenderbuffer(GL_RENDERBUFFER, g.msColor);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, g.samples, GL_RGBA8, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, g.msColor);
      if (depth) {
        glGenRenderbuffers(1, &g.msDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, g.msDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, g.samples, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.msDepth);
      }
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Warning("Multisampled target refused; drawing without anti-aliasing");
        glDeleteFramebuffers(1, &g.msFbo);
        glDeleteRenderbuffers(1, &g.msColor);
        if (g.msDepth) glDeleteRenderbuffers(1, &g.msDepth);
        g.msFbo = g.msColor = g.msDepth = 0;
        g.samples = 1;
      }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok)
      Log::Error("Cannot build a " + std::to_string(w) + "x" + std::to_string(h) +
                 " render target");
    return ok;
  }

  GpuTarget* EnsureTarget(const RenderTexture& rt) {
    detail::GpuLink& link = rt.targetLink();
    if (link.device != serial) {
      link.device = serial;
      link.slot = Allocate(targets, freeTargets);
      targets[link.slot].live = true;
      link.uploadedVersion = 0;
    }
    GpuTarget& g = targets[link.slot];
    if (link.uploadedVersion != rt.version()) {
      if (!BuildTarget(g, rt.width(), rt.height(), rt.antiAliasing(), rt.hasDepth()))
        return nullptr;
      link.uploadedVersion = rt.version();
    }
    glBindTexture(GL_TEXTURE_2D, g.color);
    ApplySampling(rt);
    return &g;
  }

  void Resolve(GpuTarget& g) {
    if (g.samples <= 1) return;
    SystemAllocationScope driver;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.msFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.fbo);
    glBlitFramebuffer(0, 0, g.width, g.height, 0, 0, g.width, g.height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
  }

  std::vector<uint8_t> ReadTarget(const GpuTarget& g) {
    std::vector<uint8_t> px(static_cast<size_t>(g.width) * static_cast<size_t>(g.height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    SystemAllocationScope driver;  // the driver's blitter state, made on first use
    glReadPixels(0, 0, g.width, g.height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return px;
  }

  // ---- shaders ----

  bool BuildProgram(Program& p, const std::string& name, const std::string& vs,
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
    p.pointPosRange = loc("u_PointPosRange[0]");
    p.pointColor = loc("u_PointColor[0]");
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
      if (uname.empty() || uname[0] != '_') continue;
      Program::Property prop{uname, glGetUniformLocation(p.id, buf), type, glm::vec4(0), -1};
      if (type == GL_SAMPLER_2D) {
        if (unit >= kMaxMaterialTextures) continue;
        prop.unit = unit++;
        glUniform1i(prop.location, prop.unit);
      } else if (type == GL_FLOAT || type == GL_FLOAT_VEC2 || type == GL_FLOAT_VEC3 ||
                 type == GL_FLOAT_VEC4) {
        float v[4] = {0, 0, 0, 0};
        glGetUniformfv(p.id, prop.location, v);
        prop.fallback = glm::vec4(v[0], v[1], v[2], v[3]);
      } else {
        continue;
      }
      p.properties.push_back(std::move(prop));
    }
    return true;
  }

  const Program* ProgramFor(const std::string& shader) {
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
      it = programs.emplace(shader, std::move(p)).first;
    }
    if (it->second.ok) return &it->second;
    return shader == "Lit" ? nullptr : ProgramFor("Lit");
  }

  void ApplyMaterial(const Program& p, const Material& m, const MaterialProperties* block) {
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
    glActiveTexture(GL_TEXTURE0);
  }

  // ---- frame ----

  void Init();
  void Shutdown();
  void RenderFrame();
  void PrepareRenderers();
  void RenderCamera(Camera& cam, GpuTarget& target, float scale);
  bool RenderShadowMap(Camera& cam, Light& sun, glm::mat4& shadowMatrix);
  void DrawItems(size_t begin, size_t end, const glm::mat4& viewProj, bool transparent);
  void UploadInstances();
  void DrawImmediate(const std::vector<detail::ImmediateVertex>& verts, const glm::mat4& viewProj);
  Light* PickSun() const;
  void RunTextureCommands();

  // Camera state while drawing.
  struct CameraLights {
    glm::vec3 sunDirection{0, 1, 0};
    glm::vec3 sunColor{0};
    int shadowMode = 0;
    float shadowStrength = 0;
    float shadowNormalBias = 0;
    glm::mat4 shadowMatrix{1};
    int pointCount = 0;
    glm::vec4 pointPosRange[Light::kMaxPointLights];
    glm::vec3 pointColor[Light::kMaxPointLights];
  } lightsNow;
};

// ---- device registry ---------------------------------------------------------------------------

namespace {
std::vector<Renderer::Impl*>& Devices() {
  static auto* list = new std::vector<Renderer::Impl*>();
  return *list;
}
Renderer::Impl* DeviceOf(uint64_t serial) {
  if (serial == 0) return nullptr;
  for (auto* d : Devices())
    if (d->serial == serial) return d;
  return nullptr;
}
}  // namespace

namespace detail {
void ReleaseGpu(GpuKind kind, const GpuLink& link) {
  if (Renderer::Impl* d = DeviceOf(link.device)) {
    d->window.MakeCurrent();
    d->Release(kind, link.slot);
  }
}

std::vector<uint8_t> ReadTargetPixels(const GpuLink& target, int width, int height) {
  Renderer::Impl* d = DeviceOf(target.device);
  if (!d || target.slot >= d->targets.size()) return {};
  GpuTarget& g = d->targets[target.slot];
  if (!g.live || !g.drawn || g.width != width || g.height != height) return {};
  d->window.MakeCurrent();
  return d->ReadTarget(g);
}
}  // namespace detail

// ---- Impl: set-up ------------------------------------------------------------------------------

void Renderer::Impl::Init() {
  window.MakeCurrent();
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  {
    GraphicsDeviceInfo info;
    info.vendor = window.glVendor();
    info.deviceName = window.glRenderer();
    info.version = "OpenGL " + window.glVersion();
    info.supportsShadows = true;
    const int gl = epoxy_gl_version();
    info.shaderLevel = gl >= 43 ? 50 : (gl >= 40 ? 46 : 40);
    GraphicsDeviceInfo::Set(std::move(info));
  }
  BuildProgram(depthProgram, "Depth", kDepthVertex, kDepthFragment);
  depthViewProj = glGetUniformLocation(depthProgram.id, "u_ViewProj");
  BuildProgram(immediateProgram, "Immediate", kImmediateVertex, kImmediateFragment);
  immediateViewProj = glGetUniformLocation(immediateProgram.id, "u_ViewProj");

  glGenBuffers(1, &instanceVbo);
  glGenVertexArrays(1, &immediateVao);
  glGenBuffers(1, &immediateVbo);
  glBindVertexArray(immediateVao);
  glBindBuffer(GL_ARRAY_BUFFER, immediateVbo);
  glEnableVertexAttribArray(kAttrPosition);
  glVertexAttribPointer(kAttrPosition, 3, GL_FLOAT, GL_FALSE, sizeof(detail::ImmediateVertex),
                        reinterpret_cast<const void*>(offsetof(detail::ImmediateVertex, position)));
  glEnableVertexAttribArray(kAttrColor);
  glVertexAttribPointer(kAttrColor, 4, GL_FLOAT, GL_FALSE, sizeof(detail::ImmediateVertex),
                        reinterpret_cast<const void*>(offsetof(detail::ImmediateVertex, color)));
  glBindVertexArray(0);

  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTex);
  glBindTexture(GL_TEXTURE_2D, whiteTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void Renderer::Impl::Shutdown() {
  window.MakeCurrent();
  for (auto& m : meshes) FreeMesh(m);
  for (auto& t : textures) FreeTexture(t);
  for (auto& t : targets) FreeTarget(t);
  FreeTarget(screen);
  for (auto& [name, p] : programs)
    if (p.id) glDeleteProgram(p.id);
  if (depthProgram.id) glDeleteProgram(depthProgram.id);
  if (immediateProgram.id) glDeleteProgram(immediateProgram.id);
  if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
  if (shadowTex) glDeleteTextures(1, &shadowTex);
  if (instanceVbo) glDeleteBuffers(1, &instanceVbo);
  if (immediateVbo) glDeleteBuffers(1, &immediateVbo);
  if (immediateVao) glDeleteVertexArrays(1, &immediateVao);
  if (whiteTex) glDeleteTextures(1, &whiteTex);
}

Light* Renderer::Impl::PickSun() const {
  if (Light* s = RenderSettings::sun.get())
    if (s->isActiveAndEnabled() && s->type == Light::Type::Directional) return s;
  Light* best = nullptr;
  for (Light* l : lights) {
    if (l->type != Light::Type::Directional) continue;
    if (!best || (l->shadows != Light::Shadows::None && best->shadows == Light::Shadows::None) ||
        ((l->shadows != Light::Shadows::None) == (best->shadows != Light::Shadows::None) &&
         l->intensity > best->intensity))
      best = l;
  }
  return best;
}

void Renderer::Impl::PrepareRenderers() {
  prepared.clear();
  for (MeshRenderer* r : renderers) {
    MeshFilter* f = r->filter();
    if (!f || !f->sharedMesh() || r->sharedMaterials().empty()) continue;
    const Mesh& mesh = *f->sharedMesh();
    uint32_t slot = EnsureMesh(mesh);
    if (slot == UINT32_MAX) continue;
    Prepared p;
    p.renderer = r;
    p.mesh = &mesh;
    p.meshSlot = slot;
    p.model = r->transform().localToWorldMatrix();
    p.bounds = TransformBounds(mesh.bounds(), p.model);
    p.layer = r->gameObject().layer();
    const auto& block = r->propertyBlock();
    p.color = glm::vec4(-1);
    p.ownBlock = false;
    if (!block.empty()) {
      if (const auto* v = block.Find("_Color"))
        if (auto* c = std::get_if<glm::vec4>(v)) p.color = *c;
      p.ownBlock = block.values().size() > (p.color.a >= 0 ? 1u : 0u);
    }
    prepared.push_back(p);
  }
}

void Renderer::Impl::UploadInstances() {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  size_t bytes = instances.size() * sizeof(Instance);
  if (bytes > instanceCapacity) {
    instanceCapacity = std::max(bytes, instanceCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr,
                 GL_STREAM_DRAW);
  } else {
    // Orphan the old storage so the driver need not wait for the previous pass.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr,
                 GL_STREAM_DRAW);
  }
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
}

bool Renderer::Impl::RenderShadowMap(Camera& cam, Light& sun, glm::mat4& shadowMatrix) {
  const int size = QualitySettings::shadows == QualitySettings::ShadowQuality::High
                       ? QualitySettings::kShadowMapHigh
                       : QualitySettings::kShadowMapLow;
  if (size != shadowSize) {
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowTex) glDeleteTextures(1, &shadowTex);
    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Error("Cannot build the shadow map; shadows are off");
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glDeleteFramebuffers(1, &shadowFbo);
      glDeleteTextures(1, &shadowTex);
      shadowFbo = shadowTex = 0;
      shadowSize = 0;
      QualitySettings::shadows = QualitySettings::ShadowQuality::Off;
      return false;
    }
    shadowSize = size;
  }

  // Fit a sphere around the camera's view slice up to the shadow distance: its size does not
  // change as the camera turns, so shadow edges do not swim.
  float nearD = std::max(cam.nearClipPlane, 0.01f);
  float farD = std::min(cam.farClipPlane, std::max(nearD + 0.1f, QualitySettings::shadowDistance));
  glm::vec3 corners[8];
  int k = 0;
  for (float d : {nearD, farD})
    for (float y : {0.0f, 1.0f})
      for (float x : {0.0f, 1.0f}) corners[k++] = cam.ViewportToWorldPoint({x, y, d});
  glm::vec3 centre(0);
  for (auto& c : corners) centre += c;
  centre /= 8.0f;
  float radius = 0;
  for (auto& c : corners) radius = std::max(radius, Distance(c, centre));
  radius = std::max(radius, 1.0f);

  glm::vec3 dir = Normalized(sun.direction());
  if (SqrMagnitude(dir) < 0.5f) dir = -kUp;
  glm::vec3 up = std::fabs(dir.y) > 0.99f ? kForward : kUp;
  glm::mat4 view = glm::lookAtLH(glm::vec3(0), dir, up);
  // Snap the centre to whole texels in light space.
  float texel = 2 * radius / static_cast<float>(shadowSize);
  glm::vec3 lc = glm::vec3(view * glm::vec4(centre, 1));
  lc.x = std::floor(lc.x / texel) * texel;
  lc.y = std::floor(lc.y / texel) * texel;
  glm::mat4 proj = glm::orthoLH_NO(lc.x - radius, lc.x + radius, lc.y - radius, lc.y + radius,
                                   lc.z - radius - kShadowCasterReach, lc.z + radius);
  glm::mat4 lightVP = proj * view;
  const glm::mat4 bias(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1);
  shadowMatrix = bias * lightVP;

  Frustum f = FrustumOf(lightVP);
  items.clear();
  for (const Prepared& p : prepared) {
    if (!p.renderer->castShadows) continue;
    if (!((static_cast<uint32_t>(sun.cullingMask) >> p.layer) & 1u)) continue;
    if (!Intersects(f, p.bounds)) continue;
    for (int s = 0; s < p.mesh->subMeshCount(); ++s) {
      if (static_cast<size_t>(s) >= p.renderer->sharedMaterials().size()) break;
      const Material* m = p.renderer->sharedMaterials()[static_cast<size_t>(s)].get();
      if (!m || m->renderQueue >= Material::kQueueTransparent) continue;
      items.push_back({&p, m, nullptr, p.meshSlot, s, 0});
    }
  }
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.meshSlot != b.meshSlot ? a.meshSlot < b.meshSlot : a.subMesh < b.subMesh;
  });
  instances.clear();
  for (const Item& it : items) instances.push_back({it.p->model, glm::vec4(1)});
  UploadInstances();

  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glViewport(0, 0, shadowSize, shadowSize);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Both faces cast, so open shells (planes, discs) still shadow.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  glUseProgram(depthProgram.id);
  glUniformMatrix4fv(depthViewProj, 1, GL_FALSE, glm::value_ptr(lightVP));
  size_t i = 0;
  while (i < items.size()) {
    size_t j = i + 1;
    while (j < items.size() && items[j].meshSlot == items[i].meshSlot &&
           items[j].subMesh == items[i].subMesh)
      ++j;
    GpuMesh& g = meshes[items[i].meshSlot];
    const auto& range = g.subMeshes[static_cast<size_t>(items[i].subMesh)];
    if (range.count) {
      SystemAllocationScope driver;  // shader variants compiled on first draw
      glBindVertexArray(g.vao);
      SetupInstanceAttributes(i);
      glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(range.count), GL_UNSIGNED_INT,
                              reinterpret_cast<const void*>(range.first * sizeof(uint32_t)),
                              static_cast<GLsizei>(j - i));
      ++stats.shadowBatches;
    }
    i = j;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindVertexArray(0);
  return true;
}

void Renderer::Impl::DrawItems(size_t begin, size_t end, const glm::mat4& viewProj,
                               bool transparent) {
  const Program* boundProgram = nullptr;
  const Material* boundMaterial = nullptr;
  const MaterialProperties* boundBlock = nullptr;
  size_t i = begin;
  while (i < end) {
    const Item& first = items[i];
    size_t j = i + 1;
    const bool own = first.p->ownBlock || transparent;
    if (!own)
      while (j < end && items[j].material == first.material &&
             items[j].meshSlot == first.meshSlot && items[j].subMesh == first.subMesh &&
             !items[j].p->ownBlock &&
             items[j].p->renderer->receiveShadows == first.p->renderer->receiveShadows)
        ++j;
    const Program* prog = first.program;
    if (prog != boundProgram) {
      glUseProgram(prog->id);
      if (prog->viewProj >= 0)
        glUniformMatrix4fv(prog->viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
      if (prog->ambient >= 0)
        glUniform3fv(prog->ambient, 1, glm::value_ptr(glm::vec3(RenderSettings::ambientLight)));
      if (prog->sunDirection >= 0)
        glUniform3fv(prog->sunDirection, 1, glm::value_ptr(lightsNow.sunDirection));
      if (prog->sunColor >= 0) glUniform3fv(prog->sunColor, 1, glm::value_ptr(lightsNow.sunColor));
      if (prog->shadowMatrix >= 0)
        glUniformMatrix4fv(prog->shadowMatrix, 1, GL_FALSE, glm::value_ptr(lightsNow.shadowMatrix));
      if (prog->shadowNormalBias >= 0)
        glUniform1f(prog->shadowNormalBias, lightsNow.shadowNormalBias);
      if (prog->shadowStrength >= 0) glUniform1f(prog->shadowStrength, lightsNow.shadowStrength);
      if (prog->shadowTexel >= 0 && shadowSize > 0)
        glUniform2f(prog->shadowTexel, 1.0f / static_cast<float>(shadowSize),
                    1.0f / static_cast<float>(shadowSize));
      if (prog->pointCount >= 0) glUniform1i(prog->pointCount, lightsNow.pointCount);
      if (prog->pointPosRange >= 0 && lightsNow.pointCount > 0)
        glUniform4fv(prog->pointPosRange, lightsNow.pointCount,
                     glm::value_ptr(lightsNow.pointPosRange[0]));
      if (prog->pointColor >= 0 && lightsNow.pointCount > 0)
        glUniform3fv(prog->pointColor, lightsNow.pointCount,
                     glm::value_ptr(lightsNow.pointColor[0]));
      boundProgram = prog;
      boundMaterial = nullptr;
    }
    if (prog->shadowMode >= 0)
      glUniform1i(prog->shadowMode, first.p->renderer->receiveShadows ? lightsNow.shadowMode : 0);
    const MaterialProperties* block =
        first.p->ownBlock ? &first.p->renderer->propertyBlock() : nullptr;
    if (first.material != boundMaterial || block != boundBlock) {
      ApplyMaterial(*prog, *first.material, block);
      if (first.material->doubleSided)
        glDisable(GL_CULL_FACE);
      else
        glEnable(GL_CULL_FACE);
      boundMaterial = first.material;
      boundBlock = block;
    }
    GpuMesh& g = meshes[first.meshSlot];
    const auto& range = g.subMeshes[static_cast<size_t>(first.subMesh)];
    if (range.count) {
      SystemAllocationScope driver;  // shader variants compiled on first draw
      glBindVertexArray(g.vao);
      SetupInstanceAttributes(i);
      glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(range.count), GL_UNSIGNED_INT,
                              reinterpret_cast<const void*>(range.first * sizeof(uint32_t)),
                              static_cast<GLsizei>(j - i));
      ++stats.batches;
      stats.triangles += static_cast<int>(range.count / 3 * (j - i));
    }
    i = j;
  }
  glBindVertexArray(0);
}

void Renderer::Impl::DrawImmediate(const std::vector<detail::ImmediateVertex>& verts,
                                   const glm::mat4& viewProj) {
  if (verts.empty()) return;
  glBindVertexArray(immediateVao);
  glBindBuffer(GL_ARRAY_BUFFER, immediateVbo);
  size_t bytes = verts.size() * sizeof(detail::ImmediateVertex);
  if (bytes > immediateCapacity) immediateCapacity = std::max(bytes, immediateCapacity * 2);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(immediateCapacity), nullptr,
               GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), verts.data());
  glUseProgram(immediateProgram.id);
  glUniformMatrix4fv(immediateViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  SystemAllocationScope driver;
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size()));
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

void Renderer::Impl::RenderCamera(Camera& cam, GpuTarget& target, float scale) {
  ++stats.cameras;
  glm::vec4 pr = cam.pixelRect() * scale;
  GLint vx = static_cast<GLint>(std::round(pr.x)), vy = static_cast<GLint>(std::round(pr.y));
  GLsizei vw = std::max(1, static_cast<GLsizei>(std::round(pr.z)));
  GLsizei vh = std::max(1, static_cast<GLsizei>(std::round(pr.w)));
  const glm::mat4 viewProj = cam.viewProjectionMatrix();
  const uint32_t mask = static_cast<uint32_t>(cam.cullingMask);
  const glm::vec3 camPos = cam.transform().position();

  // Lights for this view.
  lightsNow = CameraLights();
  Light* sun = PickSun();
  if (sun) {
    lightsNow.sunDirection = -Normalized(sun->direction());
    lightsNow.sunColor = glm::vec3(sun->color) * std::max(0.0f, sun->intensity);
  }
  bool shadows = sun && sun->shadows != Light::Shadows::None && cam.renderShadows &&
                 QualitySettings::shadows != QualitySettings::ShadowQuality::Off;
  if (shadows && RenderShadowMap(cam, *sun, lightsNow.shadowMatrix)) {
    bool soft = sun->shadows == Light::Shadows::Soft &&
                QualitySettings::shadows == QualitySettings::ShadowQuality::High;
    lightsNow.shadowMode = soft ? 2 : 1;
    lightsNow.shadowStrength = Clamp01(sun->shadowStrength);
    lightsNow.shadowNormalBias = std::max(0.0f, sun->shadowBias);
  }
  {
    // The nearest point lights to the camera, by distance minus reach.
    std::vector<std::pair<float, Light*>> points;
    for (Light* l : lights)
      if (l->type == Light::Type::Point && l->intensity > 0)
        points.push_back({Distance(l->transform().position(), camPos) - l->range, l});
    std::sort(points.begin(), points.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [d, l] : points) {
      if (lightsNow.pointCount >= Light::kMaxPointLights) break;
      int k = lightsNow.pointCount++;
      lightsNow.pointPosRange[k] = glm::vec4(l->transform().position(), std::max(l->range, 1e-3f));
      lightsNow.pointColor[k] = glm::vec3(l->color) * l->intensity;
    }
  }

  // Visible items, sorted into batches.
  Frustum f = FrustumOf(viewProj);
  items.clear();
  for (const Prepared& p : prepared) {
    if (!((mask >> p.layer) & 1u)) continue;
    if (!Intersects(f, p.bounds)) continue;
    ++stats.visibleRenderers;
    const auto& mats = p.renderer->sharedMaterials();
    for (int s = 0; s < p.mesh->subMeshCount() && static_cast<size_t>(s) < mats.size(); ++s) {
      const Material* m = mats[static_cast<size_t>(s)].get();
      if (!m) continue;
      const Program* prog = ProgramFor(m->shader());
      if (!prog) continue;
      items.push_back({&p, m, prog, p.meshSlot, s, Distance(p.bounds.center, camPos)});
    }
  }
  auto opaqueEnd = std::partition(items.begin(), items.end(), [](const Item& it) {
    return it.material->renderQueue < Material::kQueueTransparent;
  });
  std::sort(items.begin(), opaqueEnd, [](const Item& a, const Item& b) {
    if (a.material->renderQueue != b.material->renderQueue)
      return a.material->renderQueue < b.material->renderQueue;
    if (a.program != b.program) return a.program < b.program;
    if (a.material != b.material) return a.material < b.material;
    if (a.meshSlot != b.meshSlot) return a.meshSlot < b.meshSlot;
    if (a.subMesh != b.subMesh) return a.subMesh < b.subMesh;
    if (a.p->ownBlock != b.p->ownBlock) return b.p->ownBlock;
    return a.p->renderer->receiveShadows < b.p->renderer->receiveShadows;
  });
  std::sort(opaqueEnd, items.end(), [](const Item& a, const Item& b) {
    if (a.material->renderQueue != b.material->renderQueue)
      return a.material->renderQueue < b.material->renderQueue;
    return a.distance > b.distance;
  });
  instances.clear();
  for (const Item& it : items) {
    glm::vec4 c = it.p->color.a >= 0 ? it.p->color : it.material->GetColor("_Color");
    instances.push_back({it.p->model, c});
  }
  UploadInstances();

  // Draw.
  glBindFramebuffer(GL_FRAMEBUFFER, target.samples > 1 ? target.msFbo : target.fbo);
  target.drawn = true;
  glViewport(vx, vy, vw, vh);
  glScissor(vx, vy, vw, vh);
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  if (cam.clearFlags == Camera::ClearFlags::Color) {
    glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b,
                 cam.backgroundColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (cam.clearFlags == Camera::ClearFlags::Depth) {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glEnable(GL_CULL_FACE);
  glActiveTexture(GL_TEXTURE0 + kShadowUnit);
  glBindTexture(GL_TEXTURE_2D, lightsNow.shadowMode ? shadowTex : 0);
  glActiveTexture(GL_TEXTURE0);
  const size_t nOpaque = static_cast<size_t>(opaqueEnd - items.begin());
  DrawItems(0, nOpaque, viewProj, false);
  if (nOpaque < items.size()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawItems(nOpaque, items.size(), viewProj, true);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  // World shapes of the layers this camera sees.
  auto& imm = detail::Immediate();
  if (!imm.world.empty()) {
    std::vector<detail::ImmediateVertex> visible;
    visible.reserve(imm.world.size());
    for (size_t t = 0; t < imm.worldLayers.size(); ++t)
      if ((mask >> Clamp(imm.worldLayers[t], 0, 31)) & 1u)
        visible.insert(visible.end(), imm.world.begin() + static_cast<long>(t * 3),
                       imm.world.begin() + static_cast<long>(t * 3 + 3));
    DrawImmediate(visible, viewProj);
  }
  glDisable(GL_SCISSOR_TEST);
}

void Renderer::Impl::RunTextureCommands() {
  auto& commands = detail::Immediate().commands;
  if (commands.empty()) return;
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  std::vector<detail::ImmediateVertex> verts;
  for (auto& c : commands) {
    GpuTarget* t = EnsureTarget(*c.target);
    if (!t) continue;
    // Start from the resolved picture so earlier commands and cameras are kept.
    GLuint drawFbo = t->samples > 1 ? t->msFbo : t->fbo;
    if (t->samples > 1 && t->drawn && c.kind != detail::TextureCommand::Kind::Clear) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, t->fbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t->msFbo);
      glBlitFramebuffer(0, 0, t->width, t->height, 0, 0, t->width, t->height, GL_COLOR_BUFFER_BIT,
                        GL_NEAREST);
    }
    switch (c.kind) {
      case detail::TextureCommand::Kind::Clear:
        glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
        glDepthMask(GL_TRUE);
        glClearColor(c.color.r, c.color.g, c.color.b, c.color.a);
        glClear(GL_COLOR_BUFFER_BIT | (t->withDepth ? GL_DEPTH_BUFFER_BIT : 0));
        break;
      case detail::TextureCommand::Kind::Copy: {
        GpuTarget* s = EnsureTarget(*c.source);
        if (!s || s == t) break;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, s->fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFbo);
        SystemAllocationScope driver;
        glBlitFramebuffer(0, 0, s->width, s->height, 0, 0, t->width, t->height, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
        break;
      }
      case detail::TextureCommand::Kind::Triangles: {
        glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
        glViewport(0, 0, t->width, t->height);
        verts.clear();
        for (const glm::vec2& p : c.points) verts.push_back({glm::vec3(p, 0), c.color});
        DrawImmediate(verts, glm::orthoLH_NO(0.0f, static_cast<float>(t->width), 0.0f,
                                             static_cast<float>(t->height), -1.0f, 1.0f));
        break;
      }
    }
    t->drawn = true;
    Resolve(*t);
  }
  commands.clear();
  glEnable(GL_DEPTH_TEST);
}

void Renderer::Impl::RenderFrame() {
  window.MakeCurrent();
  stats = RenderStats();
  glm::ivec2 drawable = window.drawableSize();
  Screen::SetSize(drawable.x, drawable.y);
  const float scale = Clamp(QualitySettings::resolutionScale, 0.25f, 1.0f);
  const int sw =
      std::max(1, static_cast<int>(std::round(static_cast<float>(Screen::width()) * scale)));
  const int sh =
      std::max(1, static_cast<int>(std::round(static_cast<float>(Screen::height()) * scale)));
  int samples = QualitySettings::antiAliasing > 1
                    ? std::min(QualitySettings::antiAliasing, QualitySettings::kMaxAntiAliasing)
                    : 1;
  samples = std::min(samples, static_cast<int>(maxSamples));
  if (!screen.live || screen.width != sw || screen.height != sh || screen.samples != samples)
    BuildTarget(screen, sw, sh, samples, true);

  RunTextureCommands();
  PrepareRenderers();

  // Render-texture cameras first so screen cameras can show their pictures, then by depth.
  std::vector<Camera*> order = cameras;
  std::stable_sort(order.begin(), order.end(), [](const Camera* a, const Camera* b) {
    bool at = a->targetTexture != nullptr, bt = b->targetTexture != nullptr;
    if (at != bt) return at;
    return a->depth < b->depth;
  });
  bool screenDrawn = false;
  for (Camera* cam : order) {
    if (cam->targetTexture) {
      GpuTarget* t = EnsureTarget(*cam->targetTexture);
      if (!t) continue;
      RenderCamera(*cam, *t, 1.0f);
      Resolve(*t);
    } else {
      RenderCamera(*cam, screen, scale);
      screenDrawn = true;
    }
  }
  if (!screenDrawn) {
    // No camera on screen: show a black picture rather than last frame's leftovers.
    glBindFramebuffer(GL_FRAMEBUFFER, screen.samples > 1 ? screen.msFbo : screen.fbo);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  // Screen shapes over everything, in screen pixels.
  auto& imm = detail::Immediate();
  if (!imm.screen.empty()) {
    glBindFramebuffer(GL_FRAMEBUFFER, screen.samples > 1 ? screen.msFbo : screen.fbo);
    glViewport(0, 0, sw, sh);
    glDisable(GL_DEPTH_TEST);
    glm::mat4 ortho = glm::orthoLH_NO(0.0f, static_cast<float>(Screen::width()), 0.0f,
                                      static_cast<float>(Screen::height()), -1.0f, 1.0f);
    DrawImmediate(imm.screen, ortho);
    glEnable(GL_DEPTH_TEST);
  }
  imm.Clear();
  screen.drawn = true;
  Resolve(screen);

  if (!screenshotPath.empty()) {
    std::vector<uint8_t> px = ReadTarget(screen);
    std::string error;
    screenshotWritten = detail::WritePng(screenshotPath, screen.width, screen.height, px, error);
    if (screenshotWritten)
      Log::Info("Screenshot written to " + screenshotPath);
    else
      Log::Error("Screenshot " + screenshotPath + " failed: " + error);
    screenshotPath.clear();
  }

  // Present: the picture scaled to the window's back buffer.
  SystemAllocationScope driver;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, screen.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, screen.width, screen.height, 0, 0, drawable.x, drawable.y,
                    GL_COLOR_BUFFER_BIT, scale < 1 ? GL_LINEAR : GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// ---- Renderer ----------------------------------------------------------------------------------

Renderer::Renderer(Window& window) : impl_(std::make_unique<Impl>(window)) {
  impl_->Init();
  Devices().push_back(impl_.get());
  g_current = this;
}

Renderer::~Renderer() {
  // Components still registered (an engine torn down in an unusual order) forget us.
  for (MeshRenderer* r : impl_->renderers) r->rendererSlot = -1;
  impl_->Shutdown();
  auto& d = Devices();
  d.erase(std::remove(d.begin(), d.end(), impl_.get()), d.end());
  if (g_current == this) {
    g_current = nullptr;
    detail::Immediate().Clear();
  }
}

Renderer* Renderer::Current() { return g_current; }

void Renderer::Render() {
  g_current = this;
  if (!impl_->adopted) {
    // Components enabled before the renderer joined the engine register now.
    impl_->adopted = true;
    for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>())
      if (!r->registered_ && r->isActiveAndEnabled()) {
        r->registered_ = this;
        Add(*r);
      }
    for (Camera* c : FindObjectsOfType<Camera>())
      if (!c->registered_ && c->isActiveAndEnabled()) {
        c->registered_ = this;
        Add(*c);
      }
    for (Light* l : FindObjectsOfType<Light>())
      if (!l->registered_ && l->isActiveAndEnabled()) {
        l->registered_ = this;
        Add(*l);
      }
  }
  impl_->RenderFrame();
}

void Renderer::RequestScreenshot(std::string path) {
  impl_->screenshotPath = std::move(path);
  impl_->screenshotWritten = false;
}

bool Renderer::screenshotWritten() const { return impl_->screenshotWritten; }

std::vector<uint8_t> Renderer::ReadScreenPixels(int& width, int& height) {
  width = height = 0;
  if (!impl_->screen.live || !impl_->screen.drawn) return {};
  impl_->window.MakeCurrent();
  width = impl_->screen.width;
  height = impl_->screen.height;
  return impl_->ReadTarget(impl_->screen);
}

bool Renderer::SaveScreenshot(const std::string& path) {
  int w = 0, h = 0;
  auto px = ReadScreenPixels(w, h);
  std::string error;
  if (detail::WritePng(path, w, h, px, error)) return true;
  Log::Error("Screenshot " + path + " failed: " + error);
  return false;
}

const RenderStats& Renderer::stats() const { return impl_->stats; }
Window& Renderer::window() { return impl_->window; }

template <class T>
static void AddTo(std::vector<T*>& list, T& item) {
  if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}
template <class T>
static void RemoveFrom(std::vector<T*>& list, T& item) {
  auto it = std::find(list.begin(), list.end(), &item);
  if (it != list.end()) list.erase(it);
}

void Renderer::Add(MeshRenderer& r) {
  if (r.rendererSlot >= 0) return;
  r.rendererSlot = static_cast<int>(impl_->renderers.size());
  impl_->renderers.push_back(&r);
}

void Renderer::Remove(MeshRenderer& r) {
  auto& list = impl_->renderers;
  int slot = r.rendererSlot;
  if (slot < 0 || static_cast<size_t>(slot) >= list.size() || list[static_cast<size_t>(slot)] != &r)
    return;
  // Swap-remove keeps removal constant time with thousands of renderers.
  list[static_cast<size_t>(slot)] = list.back();
  list[static_cast<size_t>(slot)]->rendererSlot = slot;
  list.pop_back();
  r.rendererSlot = -1;
}

void Renderer::Add(Camera& c) { AddTo(impl_->cameras, c); }
void Renderer::Remove(Camera& c) { RemoveFrom(impl_->cameras, c); }
void Renderer::Add(Light& l) { AddTo(impl_->lights, l); }
void Renderer::Remove(Light& l) { RemoveFrom(impl_->lights, l); }

}  // namespace eng

#pragma once
// The renderer's state, shared by the files that make up the renderer, one concept each:
// renderer.cpp (set-up and the frame), renderer_resources.cpp (meshes, textures, the instance
// buffer), renderer_programs.cpp (shader programs and materials), renderer_shadows.cpp (the sun
// and its shadow map), renderer_batching.cpp (culling, sorting and batched draws),
// renderer_targets.cpp (render targets, texture commands, read-back), renderer_immediate.cpp
// (immediate shapes), renderer_ui.cpp (the canvases), renderer_passes.cpp (the pipeline's passes)
// and renderer_screenshots.cpp. A new pass is a file of its own beside them.
// OpenGL appears only here and in those files.
#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/bounds.h"
#include "engine/render/gpu_link.h"
#include "engine/render/immediate.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/render/detail/ui_pass.h"

namespace eng {

class Camera;
class CommandBuffer;
class MeshRenderer;
class Window;
struct RenderTargetIdentifier;

namespace gl {

inline constexpr GLuint kAttrPosition = 0, kAttrNormal = 1, kAttrColor = 2, kAttrUv = 3;
inline constexpr GLuint kAttrModel = 4, kAttrInstanceColor = 8;
inline constexpr int kShadowUnit =
    7;  ///< Texture unit of the shadow map (material textures below).
inline constexpr int kMaxMaterialTextures = 7;
inline constexpr float kShadowCasterReach = 60;  ///< Units behind the view slice that still cast.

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
        pointCount = -1, pointPosRange = -1, pointColor = -1, cameraPos = -1, viewDir = -1,
        fogColor = -1, fogRange = -1;
  /// The inverted-hull outline drawn after the opaque pass, for shaders that have one.
  const Program* outline = nullptr;
};

struct Plane {
  glm::vec3 n;
  float d;
};
using Frustum = std::array<Plane, 6>;

Frustum FrustumOf(const glm::mat4& viewProj);
bool Intersects(const Frustum& f, const Bounds& b);
/// Compiles and links a program; 0 with the driver's message in `log` on failure.
GLuint Link(const std::string& vertex, const std::string& fragment, std::string& log);

}  // namespace gl

struct Renderer::Impl {
  explicit Impl(Window& w);

  Window& window;
  uint64_t serial;

  std::vector<gl::GpuMesh> meshes;
  std::vector<gl::GpuTexture> textures;
  std::vector<gl::GpuTarget> targets;
  std::vector<uint32_t> freeMeshes, freeTextures, freeTargets;

  std::vector<MeshRenderer*> renderers;
  std::vector<Camera*> cameras;
  std::vector<Light*> lights;

  std::unordered_map<std::string, gl::Program> programs;
  unsigned shaderVersion = 0;
  gl::Program depthProgram, immediateProgram;
  GLint depthViewProj = -1, immediateViewProj = -1;

  gl::GpuTarget screen;
  GLuint shadowFbo = 0, shadowTex = 0;
  int shadowSize = 0;
  GLuint instanceVbo = 0;
  size_t instanceCapacity = 0;
  GLuint immediateVao = 0, immediateVbo = 0;
  size_t immediateCapacity = 0;
  std::vector<detail::ImmediateVertex> textureVerts;  ///< Reused by the texture commands.
  GLuint whiteTex = 0;
  GLint maxSamples = 1;

  // Per-frame scratch, reused so a frame allocates nothing once warm.
  struct Prepared {
    MeshRenderer* renderer;  // none for a mesh of Graphics::DrawMesh
    const std::vector<std::shared_ptr<Material>>* materials;
    const MaterialProperties* block;  // the renderer's own block, when ownBlock
    bool receiveShadows;
    bool castShadows;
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
    const gl::Program* program;
    uint32_t meshSlot;
    int subMesh;
    float distance;
  };
  std::vector<Prepared> prepared;
  std::vector<Item> items;
  std::vector<gl::Instance> instances;
  std::vector<gl::Vertex> vertexScratch;

  detail::UiPass uiPass;  // the canvases (renderer_ui.cpp)

  RenderStats stats;
  bool adopted = false;
  std::string screenshotPath;
  bool screenshotWritten = false;

  // ---- set-up and the frame (renderer.cpp) ----

  void Init();
  void Shutdown();
  void RenderFrame();

  // ---- resources (renderer_resources.cpp) ----

  /// The live renderers, for assets that find their GPU copies by the renderer's serial.
  static std::vector<Impl*>& Devices();
  static Impl* DeviceOf(uint64_t serial);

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
  static void FreeMesh(gl::GpuMesh& m);
  static void FreeTexture(gl::GpuTexture& t);
  void Release(detail::GpuKind kind, uint32_t slot);
  void SetupInstanceAttributes(size_t firstInstance);
  /// Uploads a mesh when new or edited; returns its slot, or UINT32_MAX when it has nothing to
  /// draw.
  uint32_t EnsureMesh(const Mesh& mesh);
  void ApplySampling(const Texture& t);
  /// The GL texture of an asset (uploading when needed); the white texture for none.
  GLuint TextureOf(const Texture* t);
  void UploadInstances();

  // ---- render targets and read-back (renderer_targets.cpp) ----

  static void FreeTarget(gl::GpuTarget& t);
  bool BuildTarget(gl::GpuTarget& g, int w, int h, int samples, bool depth);
  gl::GpuTarget* EnsureTarget(const RenderTexture& rt);
  void Resolve(gl::GpuTarget& g);
  std::vector<uint8_t> ReadTarget(const gl::GpuTarget& g);
  void RunTextureCommands();

  // ---- programs and materials (renderer_programs.cpp) ----

  void BuildBuiltInPrograms();
  bool BuildProgram(gl::Program& p, const std::string& name, const std::string& vs,
                    const std::string& fs);
  const gl::Program* ProgramFor(const std::string& shader);
  void ApplyMaterial(const gl::Program& p, const Material& m, const MaterialProperties* block);

  // ---- the sun and its shadow map (renderer_shadows.cpp) ----

  Light* PickSun() const;
  bool RenderShadowMap(Camera& cam, Light& sun, glm::mat4& shadowMatrix);

  // ---- culling, sorting and batched draws (renderer_batching.cpp) ----

  void PrepareRenderers();
  void RenderCamera(Camera& cam, gl::GpuTarget& target, float scale);
  void DrawItems(size_t begin, size_t end, const glm::mat4& viewProj, bool transparent);
  /// The camera's frame inputs (u_ViewProj, sun, shadows, point lights, fog) for a program.
  void BindFrameUniforms(const gl::Program& p, const glm::mat4& viewProj);
  /// The outline hulls of the opaque items whose shader has one (renderer_outlines.cpp).
  void DrawOutlines(size_t begin, size_t end, const glm::mat4& viewProj);

  // ---- the pipeline's passes of a camera (renderer_passes.cpp) ----

  std::unordered_map<std::string, gl::GpuTarget> temporaryTargets;  // by name
  GLuint blitVao = 0, blitVbo = 0;
  /// The active pipeline's passes before post-processing, on the camera's target.
  void RunCameraPasses(Camera& cam, gl::GpuTarget& target);
  void ExecutePassCommands(const CommandBuffer& buffer, gl::GpuTarget& camera);
  /// The camera's target or a temporary target by name; null (logged) for an unknown name.
  gl::GpuTarget* PassTarget(const RenderTargetIdentifier& id, gl::GpuTarget& camera);
  /// Draws `sourceTex` (as "_MainTex") over the whole draw target through the material.
  void BlitThrough(const Material& material, GLuint sourceTex, GLuint drawFbo, int width,
                   int height);
  void FreePassTargets();

  // ---- immediate shapes (renderer_immediate.cpp) ----

  void DrawImmediate(const std::vector<detail::ImmediateVertex>& verts, const glm::mat4& viewProj);
  /// Draws the frame's screen shapes over the picture and clears the frame's immediate shapes.
  void DrawScreenShapes(int width, int height);

  // ---- particles (renderer_particles.cpp) ----

  struct ParticleVertex {
    glm::vec3 position;
    glm::vec4 color;
    glm::vec2 uv;
  };
  gl::Program particleProgram;
  GLint particleViewProj = -1;
  GLuint particleVao = 0, particleVbo = 0;
  size_t particleCapacity = 0;
  std::vector<ParticleVertex> particleVerts;  ///< Scratch, reused every frame.
  void InitParticles();
  void ShutdownParticles();
  /// The frame's particle batches on the layers the camera sees, as quads facing it.
  void DrawParticles(Camera& cam, const glm::mat4& viewProj, uint32_t mask);

  // ---- screenshots (renderer_screenshots.cpp) ----

  /// Writes the screen picture to the requested screenshot path, if one is pending.
  void WritePendingScreenshot();

  // Camera state while drawing.
  struct CameraLights {
    glm::vec3 sunDirection{0, 1, 0};
    glm::vec3 sunColor{0};
    glm::vec3 ambient{0};
    glm::vec3 cameraPos{0};
    glm::vec4 viewDir{0, 0, 1, 0};  ///< xyz the view axis; w 1 when orthographic.
    glm::vec4 fogColor{0};
    glm::vec3 fogRange{0, 1, 0};  ///< start, end, on (1) or off (0).
    int shadowMode = 0;
    float shadowStrength = 0;
    float shadowNormalBias = 0;
    glm::mat4 shadowMatrix{1};
    int pointCount = 0;
    glm::vec4 pointPosRange[Light::kMaxPointLights];
    glm::vec3 pointColor[Light::kMaxPointLights];
  } lightsNow;
};

}  // namespace eng

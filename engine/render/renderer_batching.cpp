/*
 * Draws the scene's renderers and the queued immediate meshes for one camera at a time, using
 * instanced batches. PrepareRenderers has to run first: it fills prepared, which RenderCamera
 * culls into items, sorts, and mirrors as one instance per item, after which DrawItems merges
 * neighbouring items into single draws. Items point into prepared and are matched to instances by
 * index, so these lists must stay unchanged from the sort to the camera's last draw. lightsNow is
 * rebuilt for each camera and carries its light, shadow and fog values to BindFrameUniforms.
 */
#include "engine/render/detail/renderer_impl.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/platform/system_allocation_scope.h"
#include "engine/render/camera.h"
#include "engine/render/immediate.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/render_settings.h"

namespace eng {

using namespace gl;

namespace gl {

// Builds the six clip planes by adding each of the matrix's first three rows to, or subtracting it
// from, the fourth, which is the test -w <= x, y, z <= w written as planes. Normals point inwards.
// With an identity matrix the first plane is (1, 0, 0) with d = 1, so x = -1 lies exactly on it.
Frustum FrustumOf(const glm::mat4& m) {
  Frustum f;
  glm::vec4 row[4];
  // glm stores columns, so row i is gathered from element i of the four columns.
  for (int i = 0; i < 4; ++i) row[i] = glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]);
  glm::vec4 p[6] = {row[3] + row[0], row[3] - row[0], row[3] + row[1],
                    row[3] - row[1], row[3] + row[2], row[3] - row[2]};
  for (int i = 0; i < 6; ++i) {
    float len = glm::length(glm::vec3(p[i]));
    // A degenerate matrix can give a plane with no normal; a length of 1 avoids dividing by zero.
    if (len < 1e-12f) len = 1;
    f[static_cast<size_t>(i)] = {glm::vec3(p[i]) / len, p[i].w / len};
  }
  return f;
}

// Rejects a box only when it lies wholly behind one plane, so a box near a frustum corner can pass
// without being visible. That costs a draw but drops nothing that should show.
bool Intersects(const Frustum& f, const Bounds& b) {
  for (const Plane& p : f) {
    // The box's reach along the plane normal. For n = (1, 0, 0) and d = 1, a box centred at x = -2
    // with extent 0.5 gives -2 + 1 + 0.5 = -0.5 and is rejected; with extent 1 it gives 0 and is
    // kept.
    float r = glm::dot(glm::abs(p.n), b.extents);
    if (glm::dot(p.n, b.center) + p.d + r < 0) return false;
  }
  return true;
}

}  // namespace gl

// Gathers what does not depend on the camera, so the mesh lookup, matrix and world bounds are
// worked out once and shared by the cameras that follow. The entries hold plain pointers to
// materials, property blocks and meshes, including those inside the immediate buffer, so that
// buffer must not be cleared until the last camera is drawn.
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
    p.materials = &r->sharedMaterials();
    p.block = &r->propertyBlock();
    p.receiveShadows = r->receiveShadows;
    p.castShadows = r->castShadows;
    p.mesh = &mesh;
    p.meshSlot = slot;
    p.model = r->transform().localToWorldMatrix();
    p.bounds = TransformBounds(mesh.bounds(), p.model);
    p.layer = r->gameObject().layer();
    const auto& block = r->propertyBlock();
    // A negative alpha means "no colour override"; RenderCamera then takes the material's _Color
    // for the instance.
    p.color = glm::vec4(-1);
    p.ownBlock = false;
    if (!block.empty()) {
      if (const auto* v = block.Find("_Color"))
        if (auto* c = std::get_if<glm::vec4>(v)) p.color = *c;
      // A lone _Color travels in the instance data and does not stop batching. A block with only
      // _Color gives 1 > 1, false; _Color plus another value gives 2 > 1, true; one other value
      // alone gives 1 > 0, true, and the item is drawn by itself.
      p.ownBlock = block.values().size() > (p.color.a >= 0 ? 1u : 0u);
    }
    prepared.push_back(p);
  }
  const detail::ImmediateBuffer& im = detail::Immediate();
  for (size_t i = 0; i < im.meshCount; ++i) {
    const detail::MeshCommand& c = im.meshes[i];
    uint32_t slot = EnsureMesh(*c.mesh);
    if (slot == UINT32_MAX) continue;
    Prepared p;
    p.renderer = nullptr;
    p.materials = &c.materials;
    // Immediate meshes have no property block; this null is not read because ownBlock is false for
    // them.
    p.block = nullptr;
    p.receiveShadows = true;
    p.castShadows = false;
    p.mesh = c.mesh.get();
    p.meshSlot = slot;
    p.model = c.matrix;
    p.bounds = TransformBounds(c.mesh->bounds(), p.model);
    p.layer = c.layer;
    p.color = glm::vec4(-1);
    p.ownBlock = false;
    prepared.push_back(p);
  }
}

// Draws items[begin, end) in their given order, one instanced call per run of compatible
// neighbours. Only adjacent items merge, so the batch count depends on the sort done in
// RenderCamera. The bound pointers skip state that is already set.
void Renderer::Impl::DrawItems(size_t begin, size_t end, const glm::mat4& viewProj,
                               bool transparent) {
  const Program* boundProgram = nullptr;
  const Material* boundMaterial = nullptr;
  const MaterialProperties* boundBlock = nullptr;
  size_t i = begin;
  while (i < end) {
    const Item& first = items[i];
    size_t j = i + 1;
    // Transparent items go out one by one, and so do items with a block of their own, whose values
    // are uniforms and cannot differ within one instanced call.
    const bool own = first.p->ownBlock || transparent;
    if (!own)
      while (j < end && items[j].material == first.material &&
             items[j].meshSlot == first.meshSlot && items[j].subMesh == first.subMesh &&
             !items[j].p->ownBlock &&
             items[j].p->receiveShadows == first.p->receiveShadows)
        ++j;
    const Program* prog = first.program;
    if (prog != boundProgram) {
      BindFrameUniforms(*prog, viewProj);
      boundProgram = prog;
      // Uniform values belong to a program, so a new program needs the material applied again even
      // if the material is the same.
      boundMaterial = nullptr;
    }
    // Set for each batch because receiving shadows belongs to the renderer: two batches can share
    // a material and still differ here.
    if (prog->shadowMode >= 0)
      glUniform1i(prog->shadowMode, first.p->receiveShadows ? lightsNow.shadowMode : 0);
    const MaterialProperties* block =
        first.p->ownBlock ? first.p->block : nullptr;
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
      // instances runs parallel to items, so the batch's instance data starts at its first item's
      // index.
      SetupInstanceAttributes(i);
      glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(range.count), GL_UNSIGNED_INT,
                              reinterpret_cast<const void*>(range.first * sizeof(uint32_t)),
                              static_cast<GLsizei>(j - i));
      ++stats.batches;
      // Three indices make a triangle: a range of 36 indices drawn for 5 instances adds 12 * 5 =
      // 60.
      stats.triangles += static_cast<int>(range.count / 3 * (j - i));
    }
    i = j;
  }
  glBindVertexArray(0);
}

// Makes the program current and uploads the camera's values from lightsNow. A location of -1 means
// the linked program has no such active uniform, and that upload is skipped. DrawItems,
// DrawOutlines and BlitThrough rely on the program staying current for the ApplyMaterial call that
// follows.
void Renderer::Impl::BindFrameUniforms(const Program& p, const glm::mat4& viewProj) {
  const Program* prog = &p;
  glUseProgram(prog->id);
  if (prog->viewProj >= 0) glUniformMatrix4fv(prog->viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  if (prog->ambient >= 0) glUniform3fv(prog->ambient, 1, glm::value_ptr(lightsNow.ambient));
  if (prog->sunDirection >= 0)
    glUniform3fv(prog->sunDirection, 1, glm::value_ptr(lightsNow.sunDirection));
  if (prog->sunColor >= 0) glUniform3fv(prog->sunColor, 1, glm::value_ptr(lightsNow.sunColor));
  if (prog->shadowMatrix >= 0)
    glUniformMatrix4fv(prog->shadowMatrix, 1, GL_FALSE, glm::value_ptr(lightsNow.shadowMatrix));
  if (prog->shadowNormalBias >= 0) glUniform1f(prog->shadowNormalBias, lightsNow.shadowNormalBias);
  if (prog->shadowStrength >= 0) glUniform1f(prog->shadowStrength, lightsNow.shadowStrength);
  // The size check also keeps the division from running on zero; a 2048 map gives steps of 1/2048.
  if (prog->shadowTexel >= 0 && shadowSize > 0)
    glUniform2f(prog->shadowTexel, 1.0f / static_cast<float>(shadowSize),
                1.0f / static_cast<float>(shadowSize));
  if (prog->pointCount >= 0) glUniform1i(prog->pointCount, lightsNow.pointCount);
  if (prog->pointPosRange >= 0 && lightsNow.pointCount > 0)
    glUniform4fv(prog->pointPosRange, lightsNow.pointCount,
                 glm::value_ptr(lightsNow.pointPosRange[0]));
  if (prog->pointColor >= 0 && lightsNow.pointCount > 0)
    glUniform3fv(prog->pointColor, lightsNow.pointCount, glm::value_ptr(lightsNow.pointColor[0]));
  if (prog->cameraPos >= 0) glUniform3fv(prog->cameraPos, 1, glm::value_ptr(lightsNow.cameraPos));
  if (prog->viewDir >= 0) glUniform4fv(prog->viewDir, 1, glm::value_ptr(lightsNow.viewDir));
  if (prog->fogColor >= 0) glUniform4fv(prog->fogColor, 1, glm::value_ptr(lightsNow.fogColor));
  if (prog->fogRange >= 0) glUniform3fv(prog->fogRange, 1, glm::value_ptr(lightsNow.fogRange));
}

// Renders one camera into target, with scale applied to its pixel rectangle. The order matters:
// lights and shadow map first, then culling, sorting and the instance upload, then opaque items,
// outlines, transparent items, world shapes, particles and UI, so that blended layers land on
// finished opaque colour and depth.
void Renderer::Impl::RenderCamera(Camera& cam, GpuTarget& target, float scale) {
  ++stats.cameras;
  glm::vec4 pr = cam.pixelRect() * scale;
  GLint vx = static_cast<GLint>(std::round(pr.x)), vy = static_cast<GLint>(std::round(pr.y));
  // Rounding can bring a tiny view down to 0, so each side is held to at least one pixel.
  GLsizei vw = std::max(1, static_cast<GLsizei>(std::round(pr.z)));
  GLsizei vh = std::max(1, static_cast<GLsizei>(std::round(pr.w)));
  const glm::mat4 viewProj = cam.viewProjectionMatrix();
  const uint32_t mask = static_cast<uint32_t>(cam.cullingMask);
  const glm::vec3 camPos = cam.transform().position();

  // Lights for this view.
  lightsNow = CameraLights();
  Light* sun = PickSun();
  if (sun) {
    // Negated, so the vector points from the scene towards the sun.
    lightsNow.sunDirection = -Normalized(sun->direction());
    lightsNow.sunColor = glm::vec3(sun->color) * std::max(0.0f, sun->intensity);
  }
  // The sun tints the ambient light and the fog when asked (a night sun darkens everything).
  const glm::vec3 tint = RenderSettings::ambientTintedBySun ? lightsNow.sunColor : glm::vec3(1);
  lightsNow.ambient = glm::vec3(RenderSettings::ambientLight) * tint;
  lightsNow.cameraPos = camPos;
  lightsNow.viewDir = glm::vec4(cam.transform().forward(), cam.orthographic ? 1.0f : 0.0f);
  if (RenderSettings::fog) {
    lightsNow.fogColor = glm::vec4(glm::vec3(RenderSettings::fogColor) * tint, 1);
    const float start = RenderSettings::fogStartDistance;
    // The end is kept at least 0.001 beyond the start: a start of 50 with an end of 10 becomes 50
    // to 50.001.
    lightsNow.fogRange = glm::vec3(start, std::max(RenderSettings::fogEndDistance, start + 1e-3f), 1);
  }
  bool shadows = sun && sun->shadows != Light::Shadows::None && cam.renderShadows &&
                 QualitySettings::shadows != QualitySettings::ShadowQuality::Off &&
                 GraphicsSettings::PipelineAllowsShadows();
  // RenderShadowMap fills the matrix and reports whether there is a map to use; if not, the shadow
  // fields keep their reset values.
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
    // The layer number selects one bit of the culling mask: layer 3 is seen when bit 3 is set.
    if (!((mask >> p.layer) & 1u)) continue;
    if (!Intersects(f, p.bounds)) continue;
    ++stats.visibleRenderers;
    const auto& mats = *p.materials;
    // Submesh s uses material s, so submeshes beyond the material list are not drawn.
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
  // The render queue decides first; the remaining keys only bring equal state together. Pointer
  // order has no meaning beyond grouping. These keys cover what DrawItems compares when it merges,
  // with items that have their own block placed last in each group so they do not split a run.
  std::sort(items.begin(), opaqueEnd, [](const Item& a, const Item& b) {
    if (a.material->renderQueue != b.material->renderQueue)
      return a.material->renderQueue < b.material->renderQueue;
    if (a.program != b.program) return a.program < b.program;
    if (a.material != b.material) return a.material < b.material;
    if (a.meshSlot != b.meshSlot) return a.meshSlot < b.meshSlot;
    if (a.subMesh != b.subMesh) return a.subMesh < b.subMesh;
    if (a.p->ownBlock != b.p->ownBlock) return b.p->ownBlock;
    return a.p->receiveShadows < b.p->receiveShadows;
  });
  // Within a queue the farthest item is drawn first, since blending needs what lies behind to be
  // there already.
  std::sort(opaqueEnd, items.end(), [](const Item& a, const Item& b) {
    if (a.material->renderQueue != b.material->renderQueue)
      return a.material->renderQueue < b.material->renderQueue;
    return a.distance > b.distance;
  });
  // Filled only after both sorts, because instance i must describe items[i].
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
  // glClear ignores the viewport but obeys the scissor, so this confines the clear to the camera's
  // rectangle.
  glScissor(vx, vy, vw, vh);
  glEnable(GL_SCISSOR_TEST);
  // A depth clear is subject to the depth mask, so writes must be on before glClear.
  glDepthMask(GL_TRUE);
  if (cam.clearFlags == Camera::ClearFlags::Color) {
    const glm::vec4 clear = RenderSettings::fog ? lightsNow.fogColor : cam.backgroundColor;
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    SystemAllocationScope driver;  // a clear of part of the target is drawn by the driver
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (cam.clearFlags == Camera::ClearFlags::Depth) {
    SystemAllocationScope driver;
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
  DrawOutlines(0, nOpaque, viewProj);
  if (nOpaque < items.size()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent items are still tested against opaque depth but do not write it, so they cannot
    // hide one another.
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
  DrawParticles(cam, viewProj, mask);
  uiPass.DrawForCamera(cam, viewProj, [this](const Texture* t) { return TextureOf(t); });
  // Turned off again so that later full-target drawing is not cut to this camera's rectangle.
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace eng

/*
 * Chooses the directional light that casts shadows and renders scene depth from its side into a
 * depth texture. RenderShadowMap fits an orthographic box around the camera's view, collects the
 * prepared objects that fall inside it, and draws them in instanced runs. It hands back the matrix
 * that takes world positions to shadow map coordinates. The items and instances lists are scratch
 * storage, overwritten on each run.
 */
#include "engine/render/detail/renderer_impl.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"
#include "engine/platform/system_allocation_scope.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"

namespace eng {

using namespace gl;

// The sun from the settings wins if it is active and directional. Otherwise a light with shadows
// beats one without, whatever the brightness, and intensity decides between equals: intensity 1
// with shadows beats intensity 5 without. The result is null when there is no directional light.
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

bool Renderer::Impl::RenderShadowMap(Camera& cam, Light& sun, glm::mat4& shadowMatrix) {
  const int size = QualitySettings::EffectiveShadowMapSize();
  // The texture and framebuffer are kept between calls and rebuilt only when the requested size
  // changes.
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
    // With comparison on, sampling returns the result of a depth test rather than a depth, and
    // linear filtering can blend neighbouring results.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    // There is no colour attachment, so colour drawing and reading are switched off for this
    // framebuffer.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Error("Cannot build the shadow map; shadows are off");
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glDeleteFramebuffers(1, &shadowFbo);
      glDeleteTextures(1, &shadowTex);
      shadowFbo = shadowTex = 0;
      // Size 0 makes a later call build the map again if shadows are turned back on.
      shadowSize = 0;
      QualitySettings::shadows = QualitySettings::ShadowQuality::Off;
      return false;
    }
    shadowSize = size;
  }

  // Fit a sphere around the camera's view slice up to the shadow distance: its size does not
  // change as the camera turns, so shadow edges do not swim.
  float nearD = std::max(cam.nearClipPlane, 0.01f);
  // The far distance stays at least 0.1 beyond the near one as far as the shadow distance goes;
  // the camera's far plane still caps it.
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
  // Within about 8 degrees of vertical, kUp is nearly parallel to the light and lookAt could not
  // form a stable basis.
  glm::vec3 up = std::fabs(dir.y) > 0.99f ? kForward : kUp;
  glm::mat4 view = glm::lookAtLH(glm::vec3(0), dir, up);
  // Snap the centre to whole texels in light space.
  float texel = 2 * radius / static_cast<float>(shadowSize);
  // Moving in whole texels keeps shadow edges from shimmering as the camera moves. With radius 32
  // and a 1024 map a texel is 0.0625, so x = 10.1 snaps to 10.0625.
  glm::vec3 lc = glm::vec3(view * glm::vec4(centre, 1));
  lc.x = std::floor(lc.x / texel) * texel;
  lc.y = std::floor(lc.y / texel) * texel;
  // Depth grows along the light, so the near side is pulled back by kShadowCasterReach to include
  // casters between the light and the sphere.
  glm::mat4 proj = glm::orthoLH_NO(lc.x - radius, lc.x + radius, lc.y - radius, lc.y + radius,
                                   lc.z - radius - kShadowCasterReach, lc.z + radius);
  glm::mat4 lightVP = proj * view;
  // Maps clip coordinates from -1..1 to the 0..1 of texture lookups: -1 becomes 0 and 1 becomes 1.
  const glm::mat4 bias(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1);
  shadowMatrix = bias * lightVP;

  Frustum f = FrustumOf(lightVP);
  items.clear();
  for (const Prepared& p : prepared) {
    if (!p.castShadows) continue;
    if (!((static_cast<uint32_t>(sun.cullingMask) >> p.layer) & 1u)) continue;
    if (!Intersects(f, p.bounds)) continue;
    for (int s = 0; s < p.mesh->subMeshCount(); ++s) {
      // Submeshes beyond the material list cast nothing, nor do those with a null or transparent
      // material.
      if (static_cast<size_t>(s) >= p.materials->size()) break;
      const Material* m = (*p.materials)[static_cast<size_t>(s)].get();
      if (!m || m->renderQueue >= Material::kQueueTransparent) continue;
      items.push_back({&p, m, nullptr, p.meshSlot, s, 0});
    }
  }
  // Puts equal mesh and submesh pairs side by side for instancing. Material is ignored, since the
  // depth program is the same for them.
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.meshSlot != b.meshSlot ? a.meshSlot < b.meshSlot : a.subMesh < b.subMesh;
  });
  instances.clear();
  // Instances follow the sorted items, so an item's index is also its instance index; the draw
  // loop depends on this.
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
  // Each pass draws one run of equal pairs: if items 0 to 2 match, j stops at 3 and three
  // instances are drawn starting at 0.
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

}  // namespace eng

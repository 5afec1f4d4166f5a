#include "engine/render/procedural_mesh.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/triangle_mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/render_settings.h"

namespace eng {

void IslandMesh::Rebuild() {
  MeshFilter* f = GetComponent<MeshFilter>();
  if (!f) f = gameObject().AddComponent<MeshFilter>();
  f->SetSharedMesh(MeshBuilder::Island(settings));
  if (MeshCollider* ground = GetComponent<MeshCollider>()) {
    auto triangles = std::make_shared<TriangleMesh>();
    MeshBuilder::IslandGround(settings, shoreWallHeight, triangles->positions, triangles->indices);
    ground->sharedMesh = std::move(triangles);
  }
}

namespace {
const RenderEnvironment* applied = nullptr;
}  // namespace

void RenderEnvironment::OnEnable() {
  applied = this;
  RenderSettings::ambientLight = ambientLight;
  RenderSettings::ambientTintedBySun = ambientTintedBySun;
  RenderSettings::fog = fog;
  RenderSettings::fogColor = fogColor;
  RenderSettings::fogStartDistance = fogStartDistance;
  RenderSettings::fogEndDistance = fogEndDistance;
}

void RenderEnvironment::OnDisable() {
  if (applied != this) return;
  applied = nullptr;
  RenderSettings::fog = false;
  RenderSettings::ambientTintedBySun = false;
}

}  // namespace eng

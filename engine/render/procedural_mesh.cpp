#include "engine/render/procedural_mesh.h"

#include "engine/core/game_object.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/render_settings.h"

namespace eng {

void IslandMesh::Rebuild() {
  MeshFilter* f = GetComponent<MeshFilter>();
  if (!f) f = gameObject().AddComponent<MeshFilter>();
  f->SetSharedMesh(MeshBuilder::Island(settings));
}

void RenderEnvironment::OnEnable() { RenderSettings::ambientLight = ambientLight; }

}  // namespace eng

#pragma once
// Settings for baking a level's ground and air navigation meshes while the level is authored;
// it does nothing at run time.
#include <glm/glm.hpp>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace vostamar {

class NavmeshBakeHelper : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> invisibleWalls;  ///< Walls baked in but not drawn (none).
  bool _turnOffMeshRendsOnBake = true;       ///< Hide mesh renderers while baking (true).
  eng::Ref<eng::GameObject> flyerSurface;    ///< Surface of the air mesh (none).
  glm::vec3 center{0};                       ///< Centre of the baked volume, units.
  glm::vec3 size{0};                         ///< Size of the baked volume, units.
  glm::vec3 rotation{0};                     ///< Rotation of the baked volume, Euler degrees.
  int minRegionSize = 5000;                  ///< Smallest ground region kept, cells (5000).
  int minRegionSizeAir = 3000;               ///< Smallest air region kept, cells (3000).

  static void Describe(eng::Fields<NavmeshBakeHelper>& f) {
    f.Field("invisibleWalls", &NavmeshBakeHelper::invisibleWalls);
    f.Field("_turnOffMeshRendsOnBake", &NavmeshBakeHelper::_turnOffMeshRendsOnBake);
    f.Field("flyerSurface", &NavmeshBakeHelper::flyerSurface);
    f.Field("center", &NavmeshBakeHelper::center);
    f.Field("size", &NavmeshBakeHelper::size);
    f.Field("rotation", &NavmeshBakeHelper::rotation);
    f.Field("minRegionSize", &NavmeshBakeHelper::minRegionSize);
    f.Field("minRegionSizeAir", &NavmeshBakeHelper::minRegionSizeAir);
  }
  const char* typeName() const override { return "NavmeshBakeHelper"; }
};

}  // namespace vostamar

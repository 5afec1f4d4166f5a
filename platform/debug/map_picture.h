#pragma once
// The developer's top-down picture of a level: every screen camera and canvas of the loaded
// scenes is switched off and one orthographic camera looks straight down on the level's ground
// (north at the top), framed with a margin of sea, without fog. `vostamar --map-picture FILE`
// takes it; scripts/render-map-icons takes one of each map for the menus.
#include <string>

#include "engine/core/bounds.h"
#include "engine/core/math.h"

namespace vostamar {

class MapPicture {
 public:
  /// Where the camera stands and half the height it shows.
  struct View {
    glm::vec3 position{0};
    float orthographicSize = 1;
  };
  /// The shown square is this much larger than the ground, so the coast has sea round it.
  static constexpr float kMargin = 1.08f;
  /// The camera stands this high above the top of the ground, units.
  static constexpr float kHeight = 120;

  /// The view of ground within `ground` on a picture `aspect` wide per unit of height: centred
  /// over it, all of it inside with the margin.
  static View ViewOf(const eng::Bounds& ground, float aspect);
  /// The bounds of the active mesh renderers on the Ground layer of the loaded scenes; false
  /// when there are none.
  static bool GroundBounds(eng::Bounds& out);
  /// Switches the screen cameras, the canvases and the fog off and adds the looking-down
  /// camera. False (with the reason) when the level has no ground to frame.
  static bool Setup(std::string& why);
};

}  // namespace vostamar

#pragma once
// Fades the lines that mark the edge of the playable area in while the hero is near the border
// boxes and out again when the hero leaves. A change of mind during a fade is carried out when
// that fade ends, never by interrupting it. Distances are measured once per `tickTime`.
#include <vector>

#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"

namespace eng {
class BoxCollider;
class LineShape;
class Transform;
}  // namespace eng

namespace vostamar {

class LevelBorder : public eng::Behaviour {
 public:
  float fadeInDistance = 0;                  ///< The lines show within this distance (authored).
  eng::Ref<eng::BoxCollider> boxCol;         ///< The border box in single mode.
  /// The border line in single mode; the visible colour in both modes.
  eng::Ref<eng::LineShape> line;
  std::vector<eng::Ref<eng::BoxCollider>> boxColArray;  ///< The border boxes in array mode.
  std::vector<eng::Ref<eng::LineShape>> lineArray;      ///< The border lines in array mode.
  float tickTime = 0.5f;    ///< Seconds of scaled time between distance checks (0.5).
  float fadeTime = 0.75f;   ///< Seconds of one fade; 0 or less sets the colour at once (0.75).
  float timer = 0;          ///< Time since the last check.
  bool fadedIn = false;     ///< The state the lines are heading for.
  eng::Ref<eng::Transform> target;  ///< The hero; sought again at each check while there is none.
  eng::Color defaultColor = eng::Color::White();  ///< The visible colour, read at start.
  eng::Color fadeOutColor{1, 1, 1, 0};            ///< `defaultColor` with alpha 0.
  bool arrayMode = false;  ///< Uses the two arrays instead of `boxCol` and `line`.
  eng::CoroutineHandle currentFade;  ///< The running fade, if any.

  bool notInArrayMode() const { return !arrayMode; }

  void Start() override;
  void Update() override;
  /// The distance check: starts a fade when the hero crossed `fadeInDistance`.
  void Check();
  /// The hero's distance to the nearest border box; infinite with no box.
  float DistanceToBorder(const glm::vec3& point) const;
  /// Every border line takes `color`.
  void SetLinesColor(const eng::Color& color);

  static void Describe(eng::Fields<LevelBorder>& f);
  const char* typeName() const override { return "LevelBorder"; }

 private:
  eng::Coroutine FadeIn();
  eng::Coroutine FadeOut();
  eng::Coroutine Fade(bool in);
  void FindTarget();
};

}  // namespace vostamar

#pragma once
// A line graph of a level's day-by-day score or net worth: the last run against the best run,
// drawn from the level's record into a surface rectangle. A screen that shows it calls
// Generate with the finished level's scene name while the record still holds the last run (the
// end of the match folds it into the best values and resets it).
//
// Each point after the first gets one segment marker, placed midway between it and the previous
// point, stretched to their distance and turned along the line; a list of one value gets a
// single marker at its point. Two scale labels mark the bottom ("0") and the top value.
// Generate removes what it drew before, so a screen used match after match shows one graph.
#include <string>
#include <vector>

#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class RectTransform;
}  // namespace eng

namespace vostamar {

class GraphDrawer : public eng::Behaviour {
 public:
  enum class Type { Networth = 0, Score = 1 };

  Type type = Type::Score;
  std::vector<int> current;  ///< One value per day of the last run.
  std::vector<int> oldBest;  ///< One value per day of the best run.
  eng::Color colorCurrent = eng::Color::White();
  eng::Color colorOldBest = eng::Color(0.6f, 0.6f, 0.6f, 1);
  eng::Template markerTemplate;      ///< A point or segment: a RectTransform with a graphic.
  eng::Template scaleLabelTemplate;  ///< A RectTransform with a text.
  eng::Ref<eng::RectTransform> graphSurface;  ///< Points are placed about its centre.

  // Computed by Generate.
  int xMaxScale = 0;
  int yMaxScale = 1;
  float width = 0, height = 0, wspacing = 0;

  /// Reads the level's record and draws its two lists, replacing the earlier graph.
  void Generate(const std::string& comingFromScene);
  /// Draws one list in one colour over the current scales.
  void PlotList(const std::vector<int>& list, const eng::Color& colour);
  /// Removes the markers and labels this graph made.
  void Clear();

  /// The top label: the value below 1000, else thousands with one truncated decimal ("12.3K").
  static std::string ScaleLabel(int value);

  void OnDestroy() override { Clear(); }
  static void Describe(eng::Fields<GraphDrawer>& f);
  const char* typeName() const override { return "GraphDrawer"; }

 private:
  eng::GameObject* Spawn(const eng::Template& tmpl);
  void AddLabel(const std::string& text, float x, float y);

  std::vector<eng::Ref<eng::GameObject>> drawn_;
};

}  // namespace vostamar

// The level graph: its top label, where its markers stand, how they stretch and turn along the
// line, and that drawing again (the next match on the same persistent screen) replaces the
// earlier graph instead of adding to it.
#include "menus/end_of_match/graph_drawer.h"

#include <cmath>

#include "core/game_start.h"
#include "core/levels/level_data.h"
#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "tests/menus/menus_fixture.h"

namespace vostamar {
namespace {

TEST(GraphDrawer, TopLabelReadsThousandsWithOneTruncatedDecimal) {
  struct Case {
    int value;
    const char* label;
  };
  for (Case c : {Case{1, "1"}, Case{999, "999"}, Case{1000, "1.0K"}, Case{1099, "1.0K"},
                 Case{1100, "1.1K"}, Case{12345, "12.3K"}, Case{999999, "999.9K"},
                 Case{2000000, "2000.0K"}}) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(GraphDrawer::ScaleLabel(c.value), c.label);
  }
}

/// Signed difference of two angles in degrees, in (-180, 180].
float AngleBetween(float a, float b) {
  float d = std::fmod(a - b, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

class GraphTest : public testing_menus::MenuTest {
 public:
  void SetUp() override {
    MenuTest::SetUp();
    eng::Content& content = eng::Content::Install(harness.engine(), VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content.types());
    harness.engine().scenes().SetSource(&scenes);
    auto* go = eng::CreateGameObject("Graph", &canvas->transform());
    surface = go->AddComponent<eng::RectTransform>();
    surface->SetSizeDelta({200, 100});  // points span x -100..100, y -50..50 about the centre
    graph = go->AddComponent<GraphDrawer>();
    graph->graphSurface = surface;
    graph->markerTemplate = content.LoadTemplate("templates/ui/graph/marker.json");
    graph->scaleLabelTemplate = content.LoadTemplate("templates/ui/graph/scale_label.json");
    graph->colorCurrent = eng::Color(1, 0, 0, 1);
    graph->colorOldBest = eng::Color(0, 0, 1, 1);
    record = levels->GetLevelDataForScene("Test");
  }

  std::vector<eng::RectTransform*> Markers() const {
    std::vector<eng::RectTransform*> out;
    for (eng::Transform* child : surface->transform().children())
      if (child->gameObject().GetComponent<eng::Image>())
        out.push_back(child->gameObject().GetComponent<eng::RectTransform>());
    return out;
  }
  std::vector<eng::Text*> Labels() const {
    std::vector<eng::Text*> out;
    for (eng::Transform* child : surface->transform().children())
      if (auto* t = child->gameObject().GetComponent<eng::Text>()) out.push_back(t);
    return out;
  }
  static glm::vec2 At(const eng::RectTransform* rt) { return rt->anchoredPosition(); }
  static eng::Color ColourOf(const eng::RectTransform* rt) {
    return rt->gameObject().GetComponent<eng::Image>()->color;
  }

  eng::RectTransform* surface = nullptr;
  GraphDrawer* graph = nullptr;
  std::shared_ptr<LevelData> record;
};

TEST_F(GraphTest, OneDayDrawsOneMarkerAtItsPointAndTheTwoScaleLabels) {
  record->dayToDayScore = {50};
  graph->Generate("Test");
  EXPECT_EQ(graph->xMaxScale, 1);
  EXPECT_EQ(graph->wspacing, 0);
  const auto markers = Markers();
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_NEAR(At(markers[0]).x, -100, 1e-3f);
  EXPECT_NEAR(At(markers[0]).y, 50, 1e-3f);  // the largest value stands at the top
  EXPECT_NEAR(markers[0]->transform().localScale().x, 1, 1e-5f);
  EXPECT_EQ(ColourOf(markers[0]), graph->colorCurrent);
  const auto labels = Labels();
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0]->text, "0");
  EXPECT_EQ(At(labels[0]->GetComponent<eng::RectTransform>()), glm::vec2(-100, -50));
  EXPECT_EQ(labels[1]->text, "50");
  EXPECT_EQ(At(labels[1]->GetComponent<eng::RectTransform>()), glm::vec2(-100, 50));
}

TEST_F(GraphTest, FiveDaysDrawFourSegmentsMidwayStretchedAndTurnedAlongTheLine) {
  record->dayToDayScore = {0, 10, 20, 20, 40};  // points (-100,-50) (-50,-25) (0,0) (50,0) (100,50)
  record->dayToDayScoreBest = {0, 30};          // the best run, shorter: drawn first, its colour
  graph->Generate("Test");
  EXPECT_EQ(graph->xMaxScale, 5);
  EXPECT_EQ(graph->yMaxScale, 40);
  EXPECT_FLOAT_EQ(graph->wspacing, 50);
  const auto markers = Markers();
  ASSERT_EQ(markers.size(), 5u);
  EXPECT_EQ(ColourOf(markers[0]), graph->colorOldBest);
  struct Segment {
    glm::vec2 mid;
    float length, angle;  // angle of the vector back to the previous point
  };
  const Segment expected[] = {{{-75, -37.5f}, std::hypot(50.0f, 25.0f), -153.435f},
                              {{-25, -12.5f}, std::hypot(50.0f, 25.0f), -153.435f},
                              {{25, 0}, 50, 180},
                              {{75, 25}, std::hypot(50.0f, 50.0f), -135}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const eng::RectTransform* m = markers[i + 1];
    EXPECT_EQ(ColourOf(m), graph->colorCurrent);
    EXPECT_NEAR(At(m).x, expected[i].mid.x, 1e-3f);
    EXPECT_NEAR(At(m).y, expected[i].mid.y, 1e-3f);
    const glm::vec3 scale = m->transform().localScale();
    EXPECT_NEAR(scale.x * m->sizeDelta().x, expected[i].length, 1e-3f);
    EXPECT_FLOAT_EQ(scale.y, 1);  // only the length stretches
    EXPECT_NEAR(AngleBetween(m->transform().localEulerAngles().z, expected[i].angle), 0, 0.01f);
  }
}

TEST_F(GraphTest, NetWorthGraphReadsTheNetWorthLists) {
  graph->type = GraphDrawer::Type::Networth;
  record->dayToDayScore = {0, 99999};
  record->dayToDayNetworth = {10, 20, 1500};
  record->dayToDayNetworthBest = {5};
  graph->Generate("Test");
  EXPECT_EQ(graph->current, (std::vector<int>{10, 20, 1500}));
  EXPECT_EQ(graph->oldBest, (std::vector<int>{5}));
  EXPECT_EQ(Labels().at(1)->text, "1.5K");
  EXPECT_EQ(Markers().size(), 3u);  // the best's single point and two segments
}

TEST_F(GraphTest, GeneratingAgainReplacesTheEarlierGraph) {
  record->dayToDayScore = {0, 10, 20, 30, 40};
  graph->Generate("Test");
  graph->Generate("Test");
  EXPECT_EQ(Markers().size(), 4u);
  EXPECT_EQ(Labels().size(), 2u);
  // The next match on the same screen: only its own, shorter line.
  record->dayToDayScore = {0, 5};
  graph->Generate("Test");
  harness.Step();
  EXPECT_EQ(Markers().size(), 1u);
  ASSERT_EQ(Labels().size(), 2u);
  EXPECT_EQ(Labels()[1]->text, "5");
  // A level without a record leaves an empty graph and says so.
  eng::ScopedLogCapture log;
  graph->Generate("_UI");
  EXPECT_TRUE(Markers().empty());
  EXPECT_TRUE(Labels().empty());
  EXPECT_TRUE(log.Contains("no record of level '_UI'", eng::LogLevel::Warning));
}

TEST_F(GraphTest, AnEmptyRunDrawsOnlyTheScale) {
  graph->Generate("Test");
  EXPECT_TRUE(Markers().empty());
  ASSERT_EQ(Labels().size(), 2u);
  EXPECT_EQ(Labels()[1]->text, "1");  // the top is at least 1
}

}  // namespace
}  // namespace vostamar

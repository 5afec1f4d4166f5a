/*
 * Turns the two per-day lists of a level's record into markers and labels under the surface
 * rectangle. Generate clears the old graph, copies the lists, works out one set of scales from
 * both of them, then adds the labels and plots each list. PlotList only reads those shared scales,
 * so they must be set before it runs. Objects are made through Spawn, which remembers them in
 * drawn_ so that Clear can take them away again.
 */
#include "menus/end_of_match/graph_drawer.h"

#include <algorithm>
#include <cmath>

#include "core/levels/level_data.h"
#include "core/levels/level_progress_manager.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace vostamar {

void GraphDrawer::Describe(eng::Fields<GraphDrawer>& f) {
  f.Field("type", &GraphDrawer::type);
  f.Field("current", &GraphDrawer::current);
  f.Field("oldBest", &GraphDrawer::oldBest);
  f.Field("colorCurrent", &GraphDrawer::colorCurrent);
  f.Field("colorOldBest", &GraphDrawer::colorOldBest);
  f.Field("markerTemplate", &GraphDrawer::markerTemplate);
  f.Field("scaleLabelTemplate", &GraphDrawer::scaleLabelTemplate);
  f.Field("graphSurface", &GraphDrawer::graphSurface);
  f.Method("Generate", &GraphDrawer::Generate);
}

// Integer division truncates rather than rounds: 1999 gives 1 thousand and 19 - 10 = 9, so "1.9K",
// while 1000 gives "1.0K".
std::string GraphDrawer::ScaleLabel(int value) {
  if (value < 1000) return std::to_string(value);
  const int thousands = value / 1000;
  return std::to_string(thousands) + "." + std::to_string(value / 100 - 10 * thousands) + "K";
}

void GraphDrawer::Clear() {
  // Goes from newest to oldest and skips references whose object is already gone. Each object is
  // switched off and detached before Destroy, so it has left the surface by the time a new graph
  // is built.
  for (auto it = drawn_.rbegin(); it != drawn_.rend(); ++it) {
    eng::GameObject* go = it->get();
    if (!go) continue;
    go->SetActive(false);
    go->transform().SetParent(nullptr);
    eng::Destroy(go);
  }
  drawn_.clear();
}

void GraphDrawer::Generate(const std::string& comingFromScene) {
  // Runs before the record is looked up, so a level without a record shows an empty graph and not
  // the previous one.
  Clear();
  LevelProgressManager* levels = LevelProgressManager::instance();
  std::shared_ptr<LevelData> record = levels ? levels->GetLevelDataForScene(comingFromScene) : nullptr;
  if (!record) {
    eng::Log::Warning("Graph: no record of level '" + comingFromScene + "'; nothing drawn.", this);
    current.clear();
    oldBest.clear();
    return;
  }
  if (type == Type::Score) {
    current = record->dayToDayScore;
    oldBest = record->dayToDayScoreBest;
  } else {
    current = record->dayToDayNetworth;
    oldBest = record->dayToDayNetworthBest;
  }
  // The longer list sets the day axis for both. With runs of 5 and 3 days on a width of 400 the
  // spacing is 100, and the shorter line ends halfway across.
  xMaxScale = static_cast<int>(std::max(current.size(), oldBest.size()));
  const eng::RectTransform* surface = graphSurface.get();
  width = surface ? surface->width() : 0;
  height = surface ? surface->height() : 0;
  // One day has no gap to measure, and dividing by xMaxScale - 1 would divide by zero; its point
  // then sits on the left edge.
  wspacing = xMaxScale < 2 ? 0 : width / static_cast<float>(xMaxScale - 1);
  // Starting at 1 keeps PlotList's division valid when the lists are empty or hold nothing above
  // zero.
  yMaxScale = 1;
  for (const std::vector<int>* list : {&current, &oldBest})
    for (int v : *list) yMaxScale = std::max(yMaxScale, v);

  AddLabel("0", -width / 2, -height / 2);
  AddLabel(ScaleLabel(yMaxScale), -width / 2, height / 2);
  PlotList(oldBest, colorOldBest);
  PlotList(current, colorCurrent);
}

void GraphDrawer::PlotList(const std::vector<int>& list, const eng::Color& colour) {
  if (list.empty()) return;
  // Maps a day and its value to a position about the surface's centre. With width 400, height 200,
  // spacing 100 and top value 50, day index 2 with value 25 lands at (0, 0).
  auto point = [&](size_t i) {
    return glm::vec2(wspacing * static_cast<float>(i) - width / 2,
                     height * static_cast<float>(list[i]) / static_cast<float>(yMaxScale) -
                         height / 2);
  };
  auto mark = [&](const glm::vec2& at) -> eng::RectTransform* {
    eng::GameObject* go = Spawn(markerTemplate);
    if (!go) return nullptr;
    if (auto* graphic = go->GetComponentInChildren<eng::Graphic>(true)) graphic->SetColor(colour);
    auto* rt = go->GetComponent<eng::RectTransform>();
    if (rt) rt->SetAnchoredPosition(at);
    return rt;
  };
  if (list.size() == 1) {
    mark(point(0));
    return;
  }
  for (size_t i = 1; i < list.size(); ++i) {
    const glm::vec2 here = point(i), previous = point(i - 1);
    eng::RectTransform* rt = mark((here + previous) * 0.5f);
    // Without a surface, a template or a RectTransform on the marker, the later segments would
    // fail the same way, so plotting stops.
    if (!rt) return;
    const glm::vec2 back = previous - here;
    const float own = rt->sizeDelta().x;
    glm::vec3 scale = rt->transform().localScale();
    // A marker 10 wide over a distance of 50 gets an x scale of 5; one without width keeps its own
    // scale.
    if (own > 0) scale.x = glm::length(back) / own;
    rt->transform().SetLocalScale(scale);
    // The angle points back to the previous day: a step from (0, 0) to (100, 100) gives -135
    // degrees, which lies on the same line as 45.
    const float degrees = glm::degrees(std::atan2(back.y, back.x));
    rt->transform().SetLocalEulerAngles({0, 0, degrees});
  }
}

eng::GameObject* GraphDrawer::Spawn(const eng::Template& tmpl) {
  eng::RectTransform* surface = graphSurface.get();
  if (!surface || !tmpl) return nullptr;
  eng::GameObject* go = eng::Instantiate(tmpl, &surface->transform());
  if (go) drawn_.emplace_back(go);
  return go;
}

void GraphDrawer::AddLabel(const std::string& text, float x, float y) {
  eng::GameObject* go = Spawn(scaleLabelTemplate);
  if (!go) return;
  if (auto* label = go->GetComponentInChildren<eng::Text>(true)) label->SetText(text);
  if (auto* rt = go->GetComponent<eng::RectTransform>()) rt->SetAnchoredPosition({x, y});
}

}  // namespace vostamar

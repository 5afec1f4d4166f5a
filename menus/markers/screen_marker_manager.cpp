/*
 * Lays out the markers once a frame, after the canvas size has been read into clampX and clampY.
 * PlaceMarker projects each registered marker and collects the visible ones in
 * screenMarkersToShow, MergeGroups joins those that overlap and spreads them out, and TurnIcons
 * rotates icons last, because grouping still moves the widgets. Positions are in canvas units with
 * the origin at the screen centre. The shown list and the groups hold raw pointers that are
 * rebuilt on each pass through the layout.
 */
#include "menus/markers/screen_marker_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "menus/markers/screen_marker.h"
#include "menus/markers/screen_marker_canvas_helper.h"
#include "menus/markers/sort_no_gc.h"

namespace vostamar {

eng::Ref<ScreenMarkerManager> ScreenMarkerManager::instance;

namespace {
/// `v` held in [lo, hi]; the middle of the two when the range is empty (wider than the screen).
float ClampInto(float v, float lo, float hi) {
  // A row 1200 wide on a canvas with clampX 500 gives lo 100 and hi -100, so it is centred at 0
  // and sticks out equally on both sides.
  if (lo > hi) return (lo + hi) * 0.5f;
  return std::min(std::max(v, lo), hi);
}
}  // namespace

void ScreenMarkerManager::Describe(eng::Fields<ScreenMarkerManager>& f) {
  f.Field("markerMode", &ScreenMarkerManager::markerMode);
}

void ScreenMarkerManager::Start() { cam = eng::Camera::main(); }

eng::Camera* ScreenMarkerManager::Camera() {
  // Each level brings its own camera: when the one taken is gone, take the main camera again.
  if (!cam) cam = eng::Camera::main();
  return cam.get();
}

void ScreenMarkerManager::RegisterScreenMarker(ScreenMarker* marker) {
  if (!marker) return;
  // A second entry for the same marker would put it in the shown list twice and make it overlap
  // itself.
  for (const auto& m : screenMarkersActive)
    if (m.get() == marker) return;
  screenMarkersActive.emplace_back(marker);
}

void ScreenMarkerManager::UnregisterScreenMarker(ScreenMarker* marker) {
  std::erase_if(screenMarkersActive,
                [marker](const eng::Ref<ScreenMarker>& m) { return !m || m.get() == marker; });
}

float ScreenMarkerManager::FIXED_CANVAS_HEIGHT() const {
  const ScreenMarkerCanvasHelper* h = ScreenMarkerCanvasHelper::instance.get();
  return h ? h->Height() : 0;
}

float ScreenMarkerManager::FIXED_CANVAS_WIDTH() const {
  const ScreenMarkerCanvasHelper* h = ScreenMarkerCanvasHelper::instance.get();
  return h ? h->Width() : 0;
}

bool ScreenMarkerManager::UpdateCanvasMetrics() {
  const float height = FIXED_CANVAS_HEIGHT();
  const float width = FIXED_CANVAS_WIDTH();
  // Written as negated comparisons so that NaN is refused too; on failure the previous metrics
  // stay as they were.
  if (!(height > 0) || !(width > 0)) return false;
  ratio = width / height;
  clampY = height / 2;
  // Equals half the width: a 1920 by 1080 canvas gives clampY 540 and clampX 960.
  clampX = height / 2 * ratio;
  return true;
}

void ScreenMarkerManager::LateUpdate() { ProcessFrame(); }

void ScreenMarkerManager::ProcessFrame() {
  if (frame++ == 0) return;
  // Cleared before the metrics check, so a frame without a usable canvas ends with an empty list
  // instead of last frame's pointers.
  screenMarkersToShow.clear();
  if (!UpdateCanvasMetrics()) return;
  for (size_t i = screenMarkersActive.size(); i-- > 0;) PlaceMarker(screenMarkersActive[i].get());
  MergeGroups();
  TurnIcons();
}

void ScreenMarkerManager::PlaceMarker(ScreenMarker* marker) {
  if (!marker) return;
  eng::Camera* camera = Camera();
  const float height = FIXED_CANVAS_HEIGHT();
  if (camera && height > 0) {
    const glm::vec3 s = camera->WorldToScreenPoint(marker->transform().position());
    const float pw = static_cast<float>(camera->pixelWidth());
    const float ph = static_cast<float>(camera->pixelHeight());
    // Screen pixels per canvas unit, taken from the height and used for both axes. With 2560 by
    // 1440 pixels and a canvas height of 1080 it is 1.333, so s.x = 1920 becomes (1920 - 1280) /
    // 1.333 = 480. Without a camera the marker keeps its previous point.
    const float scale = ph / height;
    if (scale > 0) marker->unclampedScreenPos = {(s.x - pw / 2) / scale, (s.y - ph / 2) / scale};
  }
  const glm::vec2 u = marker->unclampedScreenPos;
  // Half the margin comes off each edge: with clampY 540 and a margin of 64, a point counts as on
  // screen up to 508 units above or below the centre.
  marker->onScreen = !(std::abs(u.y) > clampY - marker->checkOnScreenRect.y / 2 ||
                       std::abs(u.x) > clampX - marker->checkOnScreenRect.x / 2);
  if (!marker->Initialised() || (marker->onScreen && !marker->showWhenOnScreen) ||
      (!marker->onScreen && !marker->showWhenOffScreen)) {
    marker->Show(false);
    return;
  }
  screenMarkersToShow.push_back(marker);
  marker->Show(true);
  const eng::Rect r = marker->Rect();
  const float w = r.width, h = r.height;
  glm::vec2 p = u;
  // For a point at (1200, 300), half extents 960 and 540 and a 64 by 64 widget, clamping each axis
  // gives (928, 300), while Direction scales both by 928 / 1200 and gives (928, 232).
  if (markerMode == MarkerMode::ClampedPos) {
    p.x = ClampInto(u.x, w / 2 - clampX, clampX - w / 2);
    p.y = ClampInto(u.y, h / 2 - clampY, clampY - h / 2);
  } else {
    // An axis the point does not leave sets no limit.
    constexpr float kNone = std::numeric_limits<float>::infinity();
    const float fx = u.x != 0 ? (clampX - w / 2) / std::abs(u.x) : kNone;
    const float fy = u.y != 0 ? (clampY - h / 2) / std::abs(u.y) : kNone;
    // The 1 in the minimum leaves points that already fit where they are; without it they would be
    // pushed out to the edge.
    p = u * std::min({fx, fy, 1.0f});
  }
  marker->SetPosition(p);
  marker->clampedScreenPos = p;
}

bool ScreenMarkerManager::CheckOverlap(const ScreenMarker& a, const ScreenMarker& b) {
  const eng::Rect ra = a.Rect(), rb = b.Rect();
  if (ra.x != rb.x || ra.y != rb.y || ra.width != rb.width || ra.height != rb.height)
    return false;
  const glm::vec2 d = a.unclampedScreenPos - b.unclampedScreenPos;
  // One shared point counts as an overlap even after the layout has moved the two widgets apart.
  if (glm::dot(d, d) < kSamePointSqr) return true;
  const glm::vec2 pa = a.Position(), pb = b.Position();
  // The limits are inclusive, so two 64-wide widgets exactly 64 apart, as neighbours in a finished
  // row are, still touch.
  return std::abs(pa.x - pb.x) <= std::abs(ra.width + rb.width) / 2 &&
         std::abs(pa.y - pb.y) <= std::abs(ra.height + rb.height) / 2;
}

void ScreenMarkerManager::MergeGroups() {
  const size_t n = screenMarkersToShow.size();
  // Emptying the inner lists instead of the outer one keeps their storage for reuse.
  for (auto& g : screenMarkerGroups) g.clear();
  screenMarkerInGroup.clear();
  if (screenMarkerGroups.size() < n) screenMarkerGroups.resize(n);
  for (size_t i = 0; i < n; ++i) {
    screenMarkerGroups[i].push_back(screenMarkersToShow[i]);
    screenMarkerInGroup.push_back(static_cast<int>(i));
  }
  // Spreading a group can push its widgets onto others, so the overlaps are tested again until a
  // pass joins nothing or the cap is reached.
  for (int pass = 0; pass < kMaxMergePasses; ++pass) {
    bool merged = false;
    for (size_t i = 0; i < n; ++i)
      for (size_t j = i + 1; j < n; ++j) {
        // Read afresh for each pair, since an earlier merge in this pass may have changed a
        // marker's group.
        const int gi = screenMarkerInGroup[i], gj = screenMarkerInGroup[j];
        if (gi == gj) continue;
        if (!CheckOverlap(*screenMarkersToShow[i], *screenMarkersToShow[j])) continue;
        auto& into = screenMarkerGroups[static_cast<size_t>(gi)];
        auto& from = screenMarkerGroups[static_cast<size_t>(gj)];
        for (ScreenMarker* m : from) {
          into.push_back(m);
          // Members are found by their place in the shown list.
          for (size_t k = 0; k < n; ++k)
            if (screenMarkersToShow[k] == m) screenMarkerInGroup[k] = gi;
        }
        from.clear();
        merged = true;
      }
    if (!merged) break;
    for (auto& g : screenMarkerGroups) FormatGroup(g);
  }
}

void ScreenMarkerManager::FormatGroup(std::vector<ScreenMarker*>& group) {
  if (group.empty()) return;
  float sumW = 0, sumH = 0;
  glm::vec2 centre{0};
  for (const ScreenMarker* m : group) {
    const eng::Rect r = m->Rect();
    sumW += r.width;
    sumH += r.height;
    // Averages the placed positions, not the current ones, so repeated passes start from the same
    // centre and the group doesn't drift.
    centre += m->clampedScreenPos;
  }
  centre /= static_cast<float>(group.size());
  const eng::Rect first = group.front()->Rect();
  // Distance from the row's centre to the centre of its first widget: three widgets of 64 give
  // -(192 - 64) / 2 = -64, hence offsets -64, 0 and 64.
  const float offX = -(sumW - first.width) / 2;
  const float offY = -(sumH - first.height) / 2;
  const float nearX = clampX != 0 ? std::abs(centre.x / clampX) : 0;
  const float nearY = clampY != 0 ? std::abs(centre.y / clampY) : 0;
  // Compares closeness to the edges as fractions of the half extents: a centre at (300, 500) on
  // 960 by 540 gives 0.31 against 0.93, so a row. A tie makes a column.
  if (nearX < nearY) {
    SortNoGC::SortByX(group);
    const float x0 = ClampInto(centre.x, sumW / 2 - clampX, clampX - sumW / 2);
    // Multiplying one width by k is enough because CheckOverlap joins only markers with equal
    // rectangles.
    for (size_t k = 0; k < group.size(); ++k)
      group[k]->SetPosition(
          {x0 + offX + group[k]->Rect().width * static_cast<float>(k), centre.y});
  } else {
    SortNoGC::SortByY(group);
    const float y0 = ClampInto(centre.y, sumH / 2 - clampY, clampY - sumH / 2);
    for (size_t k = 0; k < group.size(); ++k)
      group[k]->SetPosition(
          {centre.x, y0 - (offY + group[k]->Rect().height * static_cast<float>(k))});
  }
}

void ScreenMarkerManager::TurnIcons() {
  for (ScreenMarker* m : screenMarkersToShow) {
    if (!m->rotateTowardsTargetWhenOffscreen) continue;
    if (m->onScreen) {
      m->SetImageRotation(0);
      continue;
    }
    const glm::vec2 to = m->unclampedScreenPos - m->Position();
    // Signed angle from straight down, counter-clockwise positive.
    const float angle = std::atan2(to.y, to.x) - std::atan2(-1.0f, 0.0f);
    float degrees = glm::degrees(angle);
    // The difference runs from -90 to 270 degrees and is folded to stay within half a turn: a
    // target straight to the left gives 180 + 90 = 270, which becomes -90.
    if (degrees > 180) degrees -= 360;
    if (degrees <= -180) degrees += 360;
    m->SetImageRotation(degrees);
  }
}

}  // namespace vostamar

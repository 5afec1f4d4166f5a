#pragma once
// Places every screen marker each frame: projects its world point into canvas units around the
// screen centre, keeps it there while on screen, pulls it to the edge when off screen, merges
// markers of like widgets that would overlap into groups (at most 30 passes a frame) and lays
// each group out as a row near the top or bottom edge or as a column near the sides. Everything
// per frame reuses its lists: a frame allocates nothing.
#include <vector>

#include <glm/glm.hpp>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class Camera;
}

namespace vostamar {

class ScreenMarker;

class ScreenMarkerManager : public eng::Behaviour {
 public:
  /// How an off-screen marker is pulled in.
  enum class MarkerMode {
    Direction = 0,  ///< Along the line from the screen centre to its point.
    ClampedPos = 1  ///< Each axis clamped on its own.
  };
  /// Most merge passes in one frame.
  static constexpr int kMaxMergePasses = 30;
  /// Squared canvas distance below which two points are one.
  static constexpr float kSamePointSqr = 1e-10f;

  static eng::Ref<ScreenMarkerManager> instance;

  std::vector<eng::Ref<ScreenMarker>> screenMarkersActive;  ///< Every registered marker.
  std::vector<ScreenMarker*> screenMarkersToShow;  ///< The markers shown this frame.
  /// Group index of each shown marker, by its place in screenMarkersToShow.
  std::vector<int> screenMarkerInGroup;
  /// The groups; emptied and reused, never removed.
  std::vector<std::vector<ScreenMarker*>> screenMarkerGroups;
  eng::Ref<eng::Camera> cam;  ///< The main camera; found again when it is gone.
  float ratio = 1;   ///< Canvas width / height.
  float clampY = 0;  ///< Half the canvas height.
  float clampX = 0;  ///< Half the canvas width.
  int frame = 0;     ///< Frames seen.
  MarkerMode markerMode = MarkerMode::Direction;

  void RegisterScreenMarker(ScreenMarker* marker);
  void UnregisterScreenMarker(ScreenMarker* marker);
  /// The marker canvas's size in canvas units; 0 without a canvas helper.
  float FIXED_CANVAS_HEIGHT() const;
  float FIXED_CANVAS_WIDTH() const;

  /// One frame's placement, merging and icon turning (the first frame only counts).
  void ProcessFrame();
  /// Projects, tests and places one marker (canvas metrics must be current).
  void PlaceMarker(ScreenMarker* marker);
  /// Whether two markers would overlap: like widget rectangles only, at one point, or touching.
  static bool CheckOverlap(const ScreenMarker& a, const ScreenMarker& b);
  /// Lays a group out as a row or a column around its mean position, inside the screen.
  void FormatGroup(std::vector<ScreenMarker*>& group);
  /// The camera in use: `cam`, or the main camera again once it is gone.
  eng::Camera* Camera();

  static void Describe(eng::Fields<ScreenMarkerManager>& f);
  const char* typeName() const override { return "ScreenMarkerManager"; }
  void Awake() override { instance = this; }
  void Start() override;
  void LateUpdate() override;

 private:
  bool UpdateCanvasMetrics();
  void MergeGroups();
  void TurnIcons();
};

}  // namespace vostamar

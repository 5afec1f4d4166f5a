#pragma once
// Canvases: the roots of UI trees. A root canvas sizes its rectangle to the screen (overlay), to
// a camera's viewport (screen space with a camera), or keeps its authored rectangle (world space:
// health bars and markers, drawn in the 3D pass facing the camera). Canvas space is the root
// rectangle's local space scaled by the scale factor, so on a screen canvas one canvas unit is
// `scaleFactor` pixels and world positions are screen pixels (y up).
//
// Each frame, before drawing, Canvas::ForceUpdateCanvases rebuilds the queued layouts, refreshes
// every rectangle and rebuilds each canvas's draw list (graphics in hierarchy order, clipped by
// masks). A nested canvas draws inside its parent unless it overrides the sorting.
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/rect_transform.h"

namespace eng {

class Camera;
class CanvasGroup;
class Graphic;
class LayoutGroup;
class RectMask;

class Canvas : public Behaviour {
 public:
  enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  /// Screen space with a camera: the camera it draws over (none: the main camera). World space:
  /// the camera for pointer events (none: the main camera).
  Ref<Camera> worldCamera;
  /// A nested canvas with this set draws on its own, in `sortingOrder`, not inside its parent.
  bool overrideSorting = false;
  int sortingOrder = 0;  ///< Higher draws later (on top) and is hit first (0).
  /// World space: the canvas turns to face the main camera before each draw (true).
  bool faceCamera = true;
  float referencePixelsPerUnit = 100;  ///< Sprite pixels per canvas unit at scale 1 (100).

  /// Pixels per canvas unit on a screen canvas (set by a CanvasScaler).
  float scaleFactor() const;
  void SetScaleFactor(float factor);

  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  /// The canvas whose draw list holds this one's graphics (itself when root or overriding).
  Canvas* drawingCanvas() const;
  /// Sort order as drawn: own order when root or overriding, else the drawing canvas's.
  int renderOrder() const;
  /// Position among the drawing canvases at the last update (later draws on top).
  int drawOrder() const { return drawOrder_; }
  /// Camera for screen-to-canvas conversions: null for overlays.
  Camera* eventCamera() const;
  /// The event camera of the nearest enabled canvas at or above a UI component (null: an
  /// overlay, or no canvas), for turning screen points into its rectangle's space.
  static Camera* EventCameraOf(const Component& c);
  RectTransform* rectTransform() const;

  /// The triangles to draw, after the last update.
  const UiDrawList& drawList() const { return drawList_; }
  /// The graphics of the draw list in drawing order (for the raycaster), after the last update;
  /// a graphic destroyed since (a menu tile rebuilt) is left out.
  std::vector<Graphic*> drawnGraphics() const;

  /// Rebuilds queued layouts, refreshes rectangles and rebuilds every draw list. Run once a
  /// frame before drawing; call it to read up-to-date rectangles at once.
  static void ForceUpdateCanvases();
  /// The drawing-time update: ForceUpdateCanvases once a frame of the current engine.
  static void UpdateCanvasesOnce();
  /// Enabled canvases, in the order they were enabled.
  static const std::vector<Canvas*>& activeCanvases();
  /// Root and overriding canvases sorted by render order (stable), the order they draw.
  static std::vector<Canvas*> SortedDrawingCanvases();

  static void Describe(Fields<Canvas>& f);
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  const char* typeName() const override { return "Canvas"; }

  // Set by the canvas update (for the renderer and raycaster).
  struct Clip {
    bool on = false;
    Rect rect;  ///< Canvas space.
  };
  /// Internal: the UI components of the active objects below the canvas, in hierarchy order, found again
  /// only when objects, their components or their activity change.
  struct Node {
    GameObject* go;
    RectTransform* rect;
    Graphic* graphic;
    CanvasGroup* group;
    RectMask* mask;
    Canvas* canvas;
    LayoutGroup* layout;
    uint32_t end;  // index after this node's subtree
  };
  /// The mask clip that applies to a drawn graphic (canvas space), from the last update.
  Clip ClipOf(const Graphic& g) const;
  /// False when a canvas group above a drawn graphic lets raycasts through (last update).
  bool BlocksRaycastsOf(const Graphic& g) const;

 private:
  friend class CanvasUpdater;
  void FitRootRect();
  void Rebuild();
  void EnsureNodes();
  void RefreshRects();

  std::vector<Node> nodes_;
  uint64_t nodesSignature_ = 0;

  float scaleFactor_ = 1;
  int drawOrder_ = 0;
  UiDrawList drawList_;
  std::vector<Graphic*> drawn_;
  /// The same graphics as handles: one destroyed after the last update reads as none, so it is
  /// never touched when the next update resets the depths.
  std::vector<Ref<Graphic>> drawnRefs_;
  std::vector<Clip> drawnClip_;
  std::vector<uint8_t> drawnBlocks_;
};

/// Sets its canvas's scale factor: a constant pixel size (scaleFactor pixels per unit), or a scale
/// that fits a reference resolution into the screen.
class CanvasScaler : public Behaviour {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;  ///< Constant pixel size: pixels per canvas unit (1).
  glm::vec2 referenceResolution{800, 600};  ///< Scale with screen size (800 x 600).
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0;  ///< 0 matches the width, 1 the height, between blends (0).

  void SetScaleFactor(float f);
  /// The factor this scaler gives for a screen (or camera viewport) size in pixels.
  float ComputeScaleFactor(const glm::vec2& screenSize) const;
  /// Applies the factor to the canvas of its object now.
  void Handle();

  static void Describe(Fields<CanvasScaler>& f);
  void OnEnable() override;
  const char* typeName() const override { return "CanvasScaler"; }
};

/// Fades and blocks a subtree: alpha multiplies into every graphic below; a group that is not
/// interactable, or does not block raycasts, passes that on down to the next group that ignores
/// its parents.
class CanvasGroup : public Behaviour {
 public:
  float alpha = 1;                ///< 0..1 (1).
  bool interactable = true;       ///< Widgets below accept input (true).
  bool blocksRaycasts = true;     ///< Graphics below can be hit (true).
  bool ignoreParentGroups = false;  ///< Groups above do not apply below this one (false).

  void SetAlpha(float a) { alpha = a; }

  /// Product of the enabled groups' alpha from `go` up (stopping after an ignoring group).
  static float EffectiveAlpha(const GameObject& go);
  static bool IsInteractable(const GameObject& go);
  static bool BlocksRaycasts(const GameObject& go);

  static void Describe(Fields<CanvasGroup>& f);
  const char* typeName() const override { return "CanvasGroup"; }
};

/// Clips every graphic below its object to its rectangle (and to the masks above it). The mask's
/// own graphics are not clipped by it.
class RectMask : public Behaviour {
 public:
  /// Extra inset on each side (left, bottom, right, top) in canvas units (0).
  glm::vec4 padding{0};

  RectTransform* rectTransform() const;
  static void Describe(Fields<RectMask>& f);
  const char* typeName() const override { return "RectMask"; }
};

/// Runs the canvas update once a frame, at drawing time, after everything else of the frame
/// (tweens included) moved the UI; the renderer does it itself when it draws first. Headless runs
/// need it for layouts. Added by the game's start and the app; tests call ForceUpdateCanvases.
class CanvasUpdater : public EngineModule {
 public:
  void Render() override { Canvas::UpdateCanvasesOnce(); }
};

}  // namespace eng

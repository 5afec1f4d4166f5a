#pragma once
// Pointer and navigation events for UI objects.
//
// The event system reads a UiInputSource each frame, raycasts the canvases under the pointer
// (GraphicRaycaster, front to back) and sends events to the handler interfaces of the objects hit,
// bubbling up to the nearest object that handles each kind: enter and exit, down, up and click,
// potential drag, begin drag, drag, end drag and drop, scroll; and, to the selected object,
// move, submit and cancel; select and deselect when the selection changes.
#include <memory>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace eng {

class Camera;
class Canvas;
class EventSystem;
class Graphic;
class GraphicRaycaster;

/// What the event system reads each frame. Screen pixels, y up; buttons 0 left, 1 right,
/// 2 middle. Tests drive it directly; the game reads its input layer (PlayerInputSource).
class UiInputSource {
 public:
  virtual ~UiInputSource() = default;
  /// False when there is no pointer (a pad only): no pointer events are sent.
  virtual bool pointerPresent() const { return true; }
  virtual glm::vec2 pointerPosition() const = 0;
  virtual bool pointerButtonDown(int button) const = 0;  ///< Pressed this frame.
  virtual bool pointerButtonUp(int button) const = 0;    ///< Released this frame.
  virtual bool pointerButtonHeld(int button) const = 0;
  /// Wheel movement this frame in notches; y > 0 is away from the user (scroll up).
  virtual glm::vec2 scrollDelta() const = 0;
  /// Navigation this frame, each axis -1..1 (y > 0 is up).
  virtual glm::vec2 navigationMove() const { return {0, 0}; }
  virtual bool submitPressed() const { return false; }
  virtual bool cancelPressed() const { return false; }
};

/// A graphic under a screen point.
struct RaycastResult {
  GameObject* gameObject = nullptr;
  Graphic* graphic = nullptr;
  const GraphicRaycaster* module = nullptr;
  int stage = 0;         ///< 2 overlay, 1 over a camera, 0 world: higher is in front.
  float cameraDepth = 0;  ///< Depth of the camera it was drawn by (stages 0 and 1).
  int sortingOrder = 0;  ///< Render order of its canvas.
  int drawOrder = 0;     ///< Position of its canvas among all drawn canvases.
  int depth = 0;         ///< Drawing order inside its canvas.
  float distance = 0;    ///< From the camera (world canvases).
  glm::vec2 screenPosition{0};
  glm::vec3 worldPosition{0};
  bool isValid() const { return gameObject != nullptr; }
  /// True when a is in front of b.
  static bool FrontToBack(const RaycastResult& a, const RaycastResult& b);
};

struct BaseEventData {
  explicit BaseEventData(EventSystem* system = nullptr) : eventSystem(system) {}
  virtual ~BaseEventData() = default;
  EventSystem* eventSystem;
  bool used = false;
  void Use() { used = true; }
};

enum class MoveDirection { Left, Up, Right, Down, None };

struct AxisEventData : BaseEventData {
  using BaseEventData::BaseEventData;
  glm::vec2 moveVector{0};
  MoveDirection moveDir = MoveDirection::None;
};

struct PointerEventData : BaseEventData {
  using BaseEventData::BaseEventData;
  int button = 0;
  glm::vec2 position{0};
  glm::vec2 delta{0};
  glm::vec2 pressPosition{0};
  glm::vec2 scrollDelta{0};
  Ref<GameObject> pointerEnter;     ///< Object under the pointer that got the enter event.
  Ref<GameObject> pointerPress;     ///< Object that took the down event (or would take a click).
  Ref<GameObject> rawPointerPress;  ///< Object hit at the press, handler or not.
  Ref<GameObject> pointerDrag;      ///< Object that takes the drag events.
  Ref<GameObject> lastPress;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  std::vector<Ref<GameObject>> hovered;  ///< Objects that got enter and not yet exit.
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  int clickCount = 0;
  float clickTime = 0;
  bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

// Handler interfaces: a component implements the ones it wants.
class IEventSystemHandler {
 public:
  virtual ~IEventSystemHandler() = default;
};
#define ENG_UI_HANDLER(Name, Method, Data)              \
  class Name : public virtual IEventSystemHandler {     \
   public:                                              \
    virtual void Method(Data& eventData) = 0;           \
  };
ENG_UI_HANDLER(IPointerEnterHandler, OnPointerEnter, PointerEventData)
ENG_UI_HANDLER(IPointerExitHandler, OnPointerExit, PointerEventData)
ENG_UI_HANDLER(IPointerDownHandler, OnPointerDown, PointerEventData)
ENG_UI_HANDLER(IPointerUpHandler, OnPointerUp, PointerEventData)
ENG_UI_HANDLER(IPointerClickHandler, OnPointerClick, PointerEventData)
ENG_UI_HANDLER(IInitializePotentialDragHandler, OnInitializePotentialDrag, PointerEventData)
ENG_UI_HANDLER(IBeginDragHandler, OnBeginDrag, PointerEventData)
ENG_UI_HANDLER(IDragHandler, OnDrag, PointerEventData)
ENG_UI_HANDLER(IEndDragHandler, OnEndDrag, PointerEventData)
ENG_UI_HANDLER(IDropHandler, OnDrop, PointerEventData)
ENG_UI_HANDLER(IScrollHandler, OnScroll, PointerEventData)
ENG_UI_HANDLER(ISelectHandler, OnSelect, BaseEventData)
ENG_UI_HANDLER(IDeselectHandler, OnDeselect, BaseEventData)
ENG_UI_HANDLER(IMoveHandler, OnMove, AxisEventData)
ENG_UI_HANDLER(ISubmitHandler, OnSubmit, BaseEventData)
ENG_UI_HANDLER(ICancelHandler, OnCancel, BaseEventData)
#undef ENG_UI_HANDLER

/// Sending one event to one object or up its hierarchy.
struct ExecuteEvents {
  /// Calls `method` on every enabled H of `target`; true when there was one.
  template <class H, class D>
  static bool Execute(GameObject* target, D& data, void (H::*method)(D&)) {
    if (!target || !target->alive()) return false;
    bool any = false;
    for (H* h : Handlers<H>(*target)) {
      (h->*method)(data);
      any = true;
    }
    return any;
  }
  /// The nearest object from `start` up that has an enabled H; null when none.
  template <class H>
  static GameObject* GetEventHandler(GameObject* start) {
    for (GameObject* g = start; g; g = g->parentObject())
      if (!Handlers<H>(*g).empty()) return g;
    return nullptr;
  }
  /// Executes on the nearest handler up from `start`; returns it (null when none).
  template <class H, class D>
  static GameObject* ExecuteHierarchy(GameObject* start, D& data, void (H::*method)(D&)) {
    GameObject* g = GetEventHandler<H>(start);
    if (g) Execute<H>(g, data, method);
    return g;
  }
  template <class H>
  static std::vector<H*> Handlers(const GameObject& go) {
    std::vector<H*> out;
    if (!go.activeInHierarchy()) return out;
    for (Component* c : go.components()) {
      auto* h = dynamic_cast<H*>(c);
      if (!h) continue;
      if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->isActiveAndEnabled()) continue;
      out.push_back(h);
    }
    return out;
  }
};

/// Finds the raycast-target graphics of its canvas (and the canvases nested in it) under a screen
/// point: inside the rectangle and the shape, not masked off, not under a canvas group that lets
/// raycasts through, facing the viewer.
class GraphicRaycaster : public Behaviour {
 public:
  bool ignoreReversedGraphics = true;  ///< Skips graphics turned away from the viewer (true).

  Canvas* canvas() const;
  /// Appends the hits, front to back.
  void Raycast(const glm::vec2& screen, std::vector<RaycastResult>& out) const;
  /// Enabled raycasters, in the order they were enabled.
  static const std::vector<GraphicRaycaster*>& all();

  static void Describe(Fields<GraphicRaycaster>& f);
  void OnEnable() override;
  void OnDisable() override;
  const char* typeName() const override { return "GraphicRaycaster"; }
};

class EventSystem : public Behaviour {
 public:
  Ref<GameObject> firstSelectedGameObject;  ///< Selected when the system starts.
  bool sendNavigationEvents = true;
  int pixelDragThreshold = 10;     ///< Pixels the pointer moves before a drag begins (10).
  float repeatDelay = 0.5f;        ///< Seconds before a held move repeats (0.5).
  float inputActionsPerSecond = 10;  ///< Repeats of a held move per second (10).

  /// The enabled event system (the last one enabled).
  static EventSystem* current();
  /// The input read by every event system without its own: the game's input layer
  /// (PlayerInputSource) unless another was set; null sets that back.
  static void SetDefaultInputSource(std::shared_ptr<UiInputSource> source);
  static UiInputSource* defaultInputSource();
  /// This system's input (not owned; null for the default).
  void SetInputSource(UiInputSource* source) { source_ = source; }

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  void SetSelectedGameObject(GameObject* go);
  /// True when the pointer is over a UI graphic (as of the last processing).
  bool IsPointerOverGameObject() const { return pointer_.pointerEnter.get() != nullptr; }
  /// Every raycaster's hits at a screen point, front to back.
  void RaycastAll(const glm::vec2& screen, std::vector<RaycastResult>& out) const;
  const PointerEventData& pointer() const { return pointer_; }

  /// One frame of input: pointer, scroll, then navigation. Update calls it.
  void Process();

  static void Describe(Fields<EventSystem>& f);
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override { Process(); }
  const char* typeName() const override { return "EventSystem"; }

 private:
  void HandlePointerExitAndEnter(GameObject* newEnter);
  void ProcessPress(const UiInputSource& in, GameObject* over);
  void ProcessDrag();
  void ProcessNavigation(const UiInputSource& in);

  UiInputSource* source_ = nullptr;
  Ref<GameObject> selected_;
  PointerEventData pointer_{this};
  bool hadPointer_ = false;
  int consecutiveMoves_ = 0;
  float nextMoveTime_ = 0;
  glm::vec2 lastMove_{0};
  std::vector<RaycastResult> hits_;
};

}  // namespace eng

/*
 * Turns pointer and navigation input into events on UI objects. Each raycaster tests a screen
 * point against the draw lists of its canvas tree, and the event system merges those hits and
 * takes the front one as the object under the pointer. Process then updates hover, presses, drags,
 * scrolling and navigation in that order, so each step sees the state left by the one before. The
 * pointer steps share one pointer record, which keeps the pressed and dragged objects between
 * calls. Enabled raycasters and event systems register in function-local lists, and the event
 * system enabled last is the current one.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <cmath>

#include "engine/content/fields.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/player_input_source.h"

namespace eng {

// Sorts the hit nearest the viewer first. Stage decides before anything else: 2 is an overlay, 1 a
// canvas drawn over a camera, 0 world space, so an overlay hit with order 0 beats a world hit with
// order 10. Camera depth is skipped for overlays, and distance counts in world space alone. The
// last two keys follow drawing order, where later means on top.
bool RaycastResult::FrontToBack(const RaycastResult& a, const RaycastResult& b) {
  if (a.stage != b.stage) return a.stage > b.stage;
  if (a.stage != 2 && a.cameraDepth != b.cameraDepth) return a.cameraDepth > b.cameraDepth;
  if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
  if (a.stage == 0 && a.distance != b.distance) return a.distance < b.distance;
  if (a.drawOrder != b.drawOrder) return a.drawOrder > b.drawOrder;
  return a.depth > b.depth;
}

// ---- GraphicRaycaster --------------------------------------------------------------------------

namespace {
// A function-local static is built on first use, so registering does not depend on the
// initialisation order of globals in other files.
std::vector<GraphicRaycaster*>& Raycasters() {
  static std::vector<GraphicRaycaster*> list;
  return list;
}
std::vector<EventSystem*>& Systems() {
  static std::vector<EventSystem*> list;
  return list;
}
std::shared_ptr<UiInputSource>& DefaultSource() {
  static std::shared_ptr<UiInputSource> s;
  return s;
}
}  // namespace

void GraphicRaycaster::Describe(Fields<GraphicRaycaster>& f) {
  f.Field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics);
}

// The check keeps a raycaster from being listed twice, which would report its hits twice.
void GraphicRaycaster::OnEnable() {
  auto& r = Raycasters();
  if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void GraphicRaycaster::OnDisable() {
  auto& r = Raycasters();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

const std::vector<GraphicRaycaster*>& GraphicRaycaster::all() { return Raycasters(); }

// Walks up from this object to the nearest active and enabled canvas. A disabled canvas is passed
// over and the search goes on above it.
Canvas* GraphicRaycaster::canvas() const {
  for (Transform* t = &transform(); t; t = t->parent())
    for (Canvas* c : t->gameObject().GetComponents<Canvas>())
      if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

// Appends this raycaster's hits to `out`, front first, and leaves entries already there in place.
void GraphicRaycaster::Raycast(const glm::vec2& screen, std::vector<RaycastResult>& out) const {
  Canvas* own = canvas();
  if (!own) return;
  Canvas* root = own->rootCanvas();
  Camera* cam = own->eventCamera();
  // Stage 2 also stays in force for a camera canvas when no camera can be found.
  int stage = 2;
  float cameraDepth = 0;
  if (root->renderMode == Canvas::RenderMode::WorldSpace) {
    // A world space canvas cannot be hit without a camera to cast the screen point from.
    if (!cam) return;
    stage = 0;
    cameraDepth = cam->depth;
  } else if (root->renderMode == Canvas::RenderMode::ScreenSpaceCamera) {
    Camera* c = root->worldCamera.get();
    if (!c || !c->isActiveAndEnabled()) c = Camera::main();
    if (c) {
      stage = 1;
      cameraDepth = c->depth;
      glm::vec4 px = c->pixelRect();
      // x and y are the viewport's corner, z and w its size, edges included: (100, 0, 400, 300)
      // accepts x from 100 to 500.
      if (screen.x < px.x || screen.y < px.y || screen.x > px.x + px.z || screen.y > px.y + px.w)
        return;
    }
  }
  // The drawing canvases of this tree: its own and the nested ones that sort on their own.
  std::vector<Canvas*> drawing;
  for (Canvas* c : Canvas::activeCanvases()) {
    // A nested canvas that draws inside another has its graphics in that canvas's list, so it
    // needs no pass of its own.
    if (!c->isActiveAndEnabled() || c->drawingCanvas() != c) continue;
    if (c == own->drawingCanvas() || c->transform().IsChildOf(own->transform()))
      drawing.push_back(c);
  }
  // Marks where this call's hits begin, so the sort at the end leaves earlier ones alone.
  const size_t first = out.size();
  for (Canvas* dc : drawing) {
    // Mask clips are stored in canvas space while hits are found in world space; this matrix
    // brings a hit over for the comparison.
    glm::mat4 worldToCanvas = glm::inverse(dc->transform().localToWorldMatrix());
    const auto& graphics = dc->drawnGraphics();
    for (Graphic* g : graphics) {
      // The draw list dates from the last canvas update, so a graphic may have been switched off
      // since.
      if (!g || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
      if (!dc->BlocksRaycastsOf(*g)) continue;
      RectTransform* rt = g->rectTransform();
      if (!rt) continue;
      glm::vec2 local;
      if (!rt->ScreenPointToLocalPoint(screen, cam, local)) continue;
      if (!rt->rect().Contains(local)) continue;
      Canvas::Clip clip = dc->ClipOf(*g);
      glm::vec3 world = glm::vec3(g->transform().localToWorldMatrix() * glm::vec4(local, 0, 1));
      if (clip.on) {
        glm::vec2 p = glm::vec2(worldToCanvas * glm::vec4(world, 1));
        if (!clip.rect.Contains(p)) continue;
      }
      // Drops graphics seen from behind or exactly edge-on. An overlay is viewed along +z, so a
      // graphic turned 180 degrees about y has normal (0, 0, -1), a dot product of -1, and is
      // skipped.
      if (ignoreReversedGraphics) {
        glm::vec3 normal = g->transform().rotation() * glm::vec3(0, 0, 1);
        glm::vec3 view = cam ? cam->transform().forward() : glm::vec3(0, 0, 1);
        if (glm::dot(normal, view) <= 0) continue;
      }
      // The graphic has the last word on the point, given in its own local space.
      if (!g->IsRaycastLocationValid(local)) continue;
      RaycastResult r;
      r.gameObject = &g->gameObject();
      r.graphic = g;
      r.module = this;
      r.stage = stage;
      r.cameraDepth = cameraDepth;
      r.sortingOrder = dc->renderOrder();
      r.drawOrder = dc->drawOrder();
      r.depth = g->depth();
      // Depth along the camera's forward axis, not straight-line distance: from a camera at the
      // origin looking along +z, the point (3, 0, 4) gives 4, not 5.
      r.distance = cam ? glm::dot(world - cam->transform().position(), cam->transform().forward())
                       : 0.0f;
      r.screenPosition = screen;
      r.worldPosition = world;
      // A negative depth means the point lies behind the camera.
      if (cam && r.distance < 0) continue;
      out.push_back(r);
    }
  }
  std::stable_sort(out.begin() + static_cast<long>(first), out.end(), RaycastResult::FrontToBack);
}

// ---- EventSystem -------------------------------------------------------------------------------

void EventSystem::Describe(Fields<EventSystem>& f) {
  f.Field("firstSelectedGameObject", &EventSystem::firstSelectedGameObject);
  f.Field("sendNavigationEvents", &EventSystem::sendNavigationEvents);
  f.Field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
  f.Field("repeatDelay", &EventSystem::repeatDelay);
  f.Field("inputActionsPerSecond", &EventSystem::inputActionsPerSecond);
}

// When the current system is disabled, the one enabled before it takes over again. Null when none
// is enabled.
EventSystem* EventSystem::current() {
  auto& s = Systems();
  return s.empty() ? nullptr : s.back();
}

void EventSystem::SetDefaultInputSource(std::shared_ptr<UiInputSource> source) {
  DefaultSource() = std::move(source);
}
// Falls back to a shared player source when none was set, so the result is never null. The caller
// does not own it.
UiInputSource* EventSystem::defaultInputSource() {
  static PlayerInputSource player;
  UiInputSource* set = DefaultSource().get();
  return set ? set : &player;
}

void EventSystem::OnEnable() {
  auto& s = Systems();
  // Removing before appending moves a system already listed to the end, which makes it current.
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  s.push_back(this);
}

void EventSystem::OnDisable() {
  auto& s = Systems();
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  // Hovered objects get their exit now, as they would otherwise stay hovered while this system is
  // off.
  HandlePointerExitAndEnter(nullptr);
}

void EventSystem::Start() {
  // A selection made before Start is kept.
  if (!selected_ && firstSelectedGameObject) SetSelectedGameObject(firstSelectedGameObject.get());
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
  if (selected_.get() == go) return;
  BaseEventData data(this);
  GameObject* old = selected_.get();
  // Stored before the handlers run, so a handler that reads the selection sees the new one, and
  // selecting the same object again from a handler returns at once.
  selected_ = go;
  if (old) ExecuteEvents::Execute<IDeselectHandler>(old, data, &IDeselectHandler::OnDeselect);
  if (go) ExecuteEvents::Execute<ISelectHandler>(go, data, &ISelectHandler::OnSelect);
}

void EventSystem::RaycastAll(const glm::vec2& screen, std::vector<RaycastResult>& out) const {
  out.clear();
  // Loops over a copy, so the iteration stays valid if the list changes during a raycast.
  std::vector<GraphicRaycaster*> casters = GraphicRaycaster::all();
  for (GraphicRaycaster* r : casters)
    if (r->isActiveAndEnabled()) r->Raycast(screen, out);
  // Each raycaster sorted its own hits; this merges them across canvases. Ties keep the order in
  // which the raycasters were enabled.
  std::stable_sort(out.begin(), out.end(), RaycastResult::FrontToBack);
}

namespace {
// The nearest object that is `a` or above it and also `b` or above it.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
  // An object counts as its own ancestor, so if `a` is a parent of `b` the result is `a`. Null
  // when either is null or they share no ancestor.
  for (GameObject* x = a; x; x = x->parentObject())
    for (GameObject* y = b; y; y = y->parentObject())
      if (x == y) return x;
  return nullptr;
}
}  // namespace

// Moves the hover to `newEnter`, or clears it on null. Exits run from the inside out and enters
// from the outside in, while shared ancestors get neither: going from one button to its sibling in
// a panel sends one exit and one enter, and nothing to the panel.
void EventSystem::HandlePointerExitAndEnter(GameObject* newEnter) {
  PointerEventData& d = pointer_;
  GameObject* old = d.pointerEnter.get();
  if (!newEnter || !old) {
    // Exits for every object still hovered.
    std::vector<Ref<GameObject>> hovered = d.hovered;
    // Works on a copy because handlers may change the hover list; the handles read as null for
    // objects destroyed meanwhile. The list is filled outermost first, so reverse order exits the
    // innermost first.
    for (auto it = hovered.rbegin(); it != hovered.rend(); ++it)
      if (GameObject* g = it->get())
        ExecuteEvents::Execute<IPointerExitHandler>(g, d, &IPointerExitHandler::OnPointerExit);
    d.hovered.clear();
    d.pointerEnter.reset();
    if (!newEnter) return;
  }
  if (old == newEnter && old) return;
  GameObject* common = CommonRoot(d.pointerEnter.get(), newEnter);
  if (GameObject* prev = d.pointerEnter.get()) {
    for (GameObject* g = prev; g && g != common; g = g->parentObject()) {
      ExecuteEvents::Execute<IPointerExitHandler>(g, d, &IPointerExitHandler::OnPointerExit);
      d.hovered.erase(std::remove_if(d.hovered.begin(), d.hovered.end(),
                                     [&](const Ref<GameObject>& r) { return r.get() == g; }),
                      d.hovered.end());
    }
  }
  d.pointerEnter = newEnter;
  // Enters from the outermost new object in.
  std::vector<GameObject*> chain;
  // With no previous object `common` is null, and the chain runs up to the top of the tree.
  for (GameObject* g = newEnter; g && g != common; g = g->parentObject()) chain.push_back(g);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    ExecuteEvents::Execute<IPointerEnterHandler>(*it, d, &IPointerEnterHandler::OnPointerEnter);
    d.hovered.push_back(*it);
  }
}

// Handles down before up, so a press and release reported in the same call still make a click.
// `over` is the object under the pointer, null over empty space.
void EventSystem::ProcessPress(const UiInputSource& in, GameObject* over) {
  PointerEventData& d = pointer_;
  // Unscaled time keeps the double-click window the same when the game is slowed or paused.
  const float now = Time::unscaledTime();
  for (int button = 0; button < 3; ++button) {
    const bool down = in.pointerButtonDown(button);
    const bool up = in.pointerButtonUp(button);
    // Drags and clicks follow the left button; the others get down, up and click only.
    if (button != 0) {
      if (!down && !up) continue;
      // A copy, so these buttons leave the left button's press and drag state untouched.
      PointerEventData other = d;
      other.button = button;
      if (down)
        ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(over, other,
                                                             &IPointerDownHandler::OnPointerDown);
      if (up) {
        ExecuteEvents::ExecuteHierarchy<IPointerUpHandler>(over, other,
                                                           &IPointerUpHandler::OnPointerUp);
        ExecuteEvents::ExecuteHierarchy<IPointerClickHandler>(
            over, other, &IPointerClickHandler::OnPointerClick);
      }
      continue;
    }
    d.button = 0;
    if (down) {
      d.eligibleForClick = true;
      d.delta = {0, 0};
      d.dragging = false;
      d.useDragThreshold = true;
      d.pressPosition = d.position;
      d.pointerPressRaycast = d.pointerCurrentRaycast;
      // A press elsewhere than on the selection's handler drops the selection.
      GameObject* selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(over);
      // Over empty space the handler is null, so pressing there also clears the selection.
      if (selectHandler != selected_.get()) SetSelectedGameObject(nullptr);
      GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
          over, d, &IPointerDownHandler::OnPointerDown);
      // An object that handles clicks but not presses is still recorded as pressed; the release
      // needs that to send the click.
      if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
      // Counts quick presses on one object, each timed from the press before: presses at 1.0, 1.2
      // and 1.4 s count 1, 2, 3, and another at 1.8 s starts again at 1.
      if (pressed && pressed == d.lastPress.get() && now - d.clickTime < 0.3f)
        ++d.clickCount;
      else
        d.clickCount = 1;
      d.clickTime = now;
      d.lastPress = pressed;
      d.pointerPress = pressed;
      d.rawPointerPress = over;
      // Chosen at the press, so the drag stays with this object wherever the pointer goes.
      d.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
      if (GameObject* drag = d.pointerDrag.get())
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, d, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
    }
    if (up) {
      // The up goes to the object that was pressed, even if the pointer has since left it.
      if (GameObject* p = d.pointerPress.get())
        ExecuteEvents::Execute<IPointerUpHandler>(p, d, &IPointerUpHandler::OnPointerUp);
      GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
      GameObject* pressed = d.pointerPress.get();
      // A click needs the release to resolve to the same object as the press. Otherwise a running
      // drag is offered as a drop to whatever lies under the pointer.
      if (pressed && pressed == clickHandler && d.eligibleForClick)
        ExecuteEvents::Execute<IPointerClickHandler>(pressed, d,
                                                     &IPointerClickHandler::OnPointerClick);
      else if (d.pointerDrag && d.dragging)
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(over, d, &IDropHandler::OnDrop);
      d.eligibleForClick = false;
      d.pointerPress.reset();
      d.rawPointerPress.reset();
      // The drag ends after the drop, and `dragging` and `pointerDrag` are cleared last, so both
      // handlers can still read them.
      if (GameObject* drag = d.pointerDrag.get(); drag && d.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(drag, d, &IEndDragHandler::OnEndDrag);
      d.dragging = false;
      d.pointerDrag.reset();
    }
  }
}

// Begins or continues the drag prepared by ProcessPress; does nothing without a drag target or
// pointer movement.
void EventSystem::ProcessDrag() {
  PointerEventData& d = pointer_;
  GameObject* drag = d.pointerDrag.get();
  if (!drag || !d.IsPointerMoving()) return;
  if (!d.dragging) {
    glm::vec2 moved = d.position - d.pressPosition;
    float threshold = static_cast<float>(pixelDragThreshold);
    // Compares squared lengths to avoid a square root. With a threshold of 10, a move of (6, 8)
    // gives 100 >= 100 and begins the drag.
    if (!d.useDragThreshold || glm::dot(moved, moved) >= threshold * threshold) {
      ExecuteEvents::Execute<IBeginDragHandler>(drag, d, &IBeginDragHandler::OnBeginDrag);
      d.dragging = true;
    }
  }
  if (!d.dragging) return;
  // Once a drag runs, a different pressed object gets its up early and loses the click, so
  // dragging a list by a button inside it does not click the button.
  if (GameObject* p = d.pointerPress.get(); p && p != drag) {
    ExecuteEvents::Execute<IPointerUpHandler>(p, d, &IPointerUpHandler::OnPointerUp);
    d.eligibleForClick = false;
    d.pointerPress.reset();
    d.rawPointerPress.reset();
  }
  ExecuteEvents::Execute<IDragHandler>(drag, d, &IDragHandler::OnDrag);
}

void EventSystem::ProcessNavigation(const UiInputSource& in) {
  GameObject* sel = selected_.get();
  if (!sendNavigationEvents) return;
  BaseEventData data(this);
  if (sel && in.submitPressed())
    ExecuteEvents::Execute<ISubmitHandler>(sel, data, &ISubmitHandler::OnSubmit);
  // Read again because the submit handler may have changed the selection.
  if ((sel = selected_.get()) && in.cancelPressed())
    ExecuteEvents::Execute<ICancelHandler>(sel, data, &ICancelHandler::OnCancel);
  glm::vec2 move = in.navigationMove();
  const float kDeadZone = 0.6f;
  MoveDirection dir = MoveDirection::None;
  // The larger axis wins and a tie goes to horizontal: (0.7, 0.7) moves right, while (0.5, 0.3)
  // stays inside the dead zone and moves nowhere.
  if (std::abs(move.x) >= std::abs(move.y)) {
    if (move.x > kDeadZone) dir = MoveDirection::Right;
    if (move.x < -kDeadZone) dir = MoveDirection::Left;
  } else {
    if (move.y > kDeadZone) dir = MoveDirection::Up;
    if (move.y < -kDeadZone) dir = MoveDirection::Down;
  }
  if (dir == MoveDirection::None) {
    // Returning to the centre resets the repeat, so the next push acts at once.
    consecutiveMoves_ = 0;
    lastMove_ = {0, 0};
    return;
  }
  const float now = Time::unscaledTime();
  // True when the two moves are less than 90 degrees apart. After a reset the last move is zero,
  // so this is false.
  bool sameDirection = glm::dot(move, lastMove_) > 0;
  if (consecutiveMoves_ > 0 && sameDirection && now < nextMoveTime_) return;
  if (!sameDirection) consecutiveMoves_ = 0;
  float rate = inputActionsPerSecond > 0 ? 1.0f / inputActionsPerSecond : 0.1f;
  // The first repeat waits for the delay and later ones follow the rate: with a delay of 0.5 s and
  // 10 actions per second, a held direction moves at 0, 0.5, 0.6 and 0.7 s. A rate of zero or less
  // falls back to 0.1 s.
  nextMoveTime_ = now + (consecutiveMoves_ == 0 ? repeatDelay : rate);
  ++consecutiveMoves_;
  lastMove_ = move;
  // The timing has already advanced, so an object selected while the direction is held waits for
  // the next repeat.
  if (!(sel = selected_.get())) return;
  AxisEventData axis(this);
  axis.moveVector = move;
  axis.moveDir = dir;
  ExecuteEvents::Execute<IMoveHandler>(sel, axis, &IMoveHandler::OnMove);
}

void EventSystem::Process() {
  UiInputSource* in = source_ ? source_ : defaultInputSource();
  if (!in) return;
  PointerEventData& d = pointer_;
  if (in->pointerPresent()) {
    glm::vec2 pos = in->pointerPosition();
    // The first position after the pointer appears gives no movement, rather than a jump from a
    // stale position.
    d.delta = hadPointer_ ? pos - d.position : glm::vec2(0);
    d.position = pos;
    hadPointer_ = true;
    RaycastAll(pos, hits_);
    d.pointerCurrentRaycast = hits_.empty() ? RaycastResult() : hits_.front();
    GameObject* over = d.pointerCurrentRaycast.gameObject;
    // Hover moves before the press is handled, so an object gets its enter before its down.
    HandlePointerExitAndEnter(over);
    ProcessPress(*in, over);
    ProcessDrag();
    glm::vec2 wheel = in->scrollDelta();
    if (wheel.x != 0 || wheel.y != 0) {
      d.scrollDelta = wheel;
      ExecuteEvents::ExecuteHierarchy<IScrollHandler>(over, d, &IScrollHandler::OnScroll);
      // Reset after sending, so later events do not carry an old scroll amount.
      d.scrollDelta = {0, 0};
    }
  } else if (hadPointer_) {
    // Clearing the flag makes the exits go out once, when the pointer disappears.
    hadPointer_ = false;
    HandlePointerExitAndEnter(nullptr);
  }
  // Runs with or without a pointer, and after the press, so it acts on the selection the press
  // left.
  ProcessNavigation(*in);
}

}  // namespace eng

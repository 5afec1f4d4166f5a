// The graphic raycaster and the event system, driven by a scripted input source.
#include "engine/ui/event_system.h"

#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "ui_fixture.h"

namespace {

using testing_ui::UiTest;

// Feeds a scripted pointer and pad into the event system and checks which objects are hit and
// which events they get. A test sets the fields of the fake input, a harness step lets the system
// read them, and a Recorder on each object of interest appends what arrives to one log shared by
// the fixture. Comparing the whole log makes order matter and lets no extra event pass. Frame
// clears the button edges, wheel, submit and cancel after its step, but position, held and move
// stay until a test changes them.
struct FakeInput : eng::UiInputSource {
  glm::vec2 pos{0};
  bool present = true, held = false, down = false, up = false;
  glm::vec2 wheel{0}, move{0};
  bool submit = false, cancel = false;
  bool pointerPresent() const override { return present; }
  glm::vec2 pointerPosition() const override { return pos; }
  bool pointerButtonDown(int b) const override { return b == 0 && down; }
  bool pointerButtonUp(int b) const override { return b == 0 && up; }
  bool pointerButtonHeld(int b) const override { return b == 0 && held; }
  glm::vec2 scrollDelta() const override { return wheel; }
  glm::vec2 navigationMove() const override { return move; }
  bool submitPressed() const override { return submit; }
  bool cancelPressed() const override { return cancel; }
};

// Writes every event it gets into a shared log as "<object>:<event>".
class Recorder : public eng::Behaviour,
                 public eng::IPointerEnterHandler,
                 public eng::IPointerExitHandler,
                 public eng::IPointerDownHandler,
                 public eng::IPointerUpHandler,
                 public eng::IPointerClickHandler,
                 public eng::IBeginDragHandler,
                 public eng::IDragHandler,
                 public eng::IEndDragHandler,
                 public eng::ISelectHandler,
                 public eng::IDeselectHandler,
                 public eng::IMoveHandler,
                 public eng::ISubmitHandler {
 public:
  std::vector<std::string>* log = nullptr;
  // With no log attached events are dropped, which is how TearDown silences the recorders.
  void Note(const char* what) {
    if (log) log->push_back(gameObject().name() + ":" + what);
  }
  void OnPointerEnter(eng::PointerEventData&) override { Note("enter"); }
  void OnPointerExit(eng::PointerEventData&) override { Note("exit"); }
  void OnPointerDown(eng::PointerEventData&) override { Note("down"); }
  void OnPointerUp(eng::PointerEventData&) override { Note("up"); }
  // Click and double-click arrive through this same call and differ only in the count.
  void OnPointerClick(eng::PointerEventData& e) override {
    Note(e.clickCount > 1 ? "double-click" : "click");
  }
  void OnBeginDrag(eng::PointerEventData&) override { Note("begin-drag"); }
  void OnDrag(eng::PointerEventData&) override { Note("drag"); }
  void OnEndDrag(eng::PointerEventData&) override { Note("end-drag"); }
  void OnSelect(eng::BaseEventData&) override { Note("select"); }
  void OnDeselect(eng::BaseEventData&) override { Note("deselect"); }
  void OnMove(eng::AxisEventData& e) override {
    Note(e.moveDir == eng::MoveDirection::Down ? "move-down" : "move");
  }
  void OnSubmit(eng::BaseEventData&) override { Note("submit"); }
};

class EventTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    auto* go = eng::CreateGameObject("EventSystem");
    system = go->AddComponent<eng::EventSystem>();
    // The system gets the address of the fixture's member, so a test steers it just by writing to
    // the fields of input.
    system->SetInputSource(&input);
    canvas = MakeCanvas();
  }
  // The log belongs to this class and the harness to a base, so the log is destroyed first. A
  // recorder still pointing to it would then write into a dead vector.
  void TearDown() override {
    // The log goes before the engine, whose shutdown still sends exits.
    for (Recorder* r : eng::FindObjectsOfType<Recorder>(true)) r->log = nullptr;
    UiTest::TearDown();
  }
  Recorder* Record(eng::Component& c) {
    auto* r = c.gameObject().AddComponent<Recorder>();
    r->log = &log;
    return r;
  }
  // Returns the names in the order of the raycast, front to back. The canvases are updated first,
  // so objects just made or changed are already in place.
  std::vector<std::string> Hits(glm::vec2 screen) {
    eng::Canvas::ForceUpdateCanvases();
    std::vector<eng::RaycastResult> hits;
    system->RaycastAll(screen, hits);
    std::vector<std::string> names;
    for (auto& h : hits) names.push_back(h.gameObject->name());
    return names;
  }
  // Plays one frame of input. The update before the step gives new graphics their layout by the
  // time the pointer is tested against them, and the resets after it make a button edge last
  // exactly one frame.
  void Frame() {
    eng::Canvas::ForceUpdateCanvases();
    harness.Step();
    input.down = input.up = false;
    input.wheel = {0, 0};
    input.submit = input.cancel = false;
  }
  // The move to the point and the button edge fall in the same frame. The button then stays held
  // over any later frames until Release.
  void Press(glm::vec2 at) {
    input.pos = at;
    input.down = input.held = true;
    Frame();
  }
  void Release(glm::vec2 at) {
    input.pos = at;
    input.held = false;
    input.up = true;
    Frame();
  }

  FakeInput input;
  eng::EventSystem* system = nullptr;
  eng::Canvas* canvas = nullptr;
  std::vector<std::string> log;
};

using Names = std::vector<std::string>;

TEST_F(EventTest, RaycastFindsOverlappingGraphicsFrontToBack) {
  auto* back = Graphic(*canvas, "Back", {0, 0}, {200, 200});
  Graphic(*back, "Child", {0, 0}, {50, 50});
  Graphic(*canvas, "Front", {40, 0}, {100, 100});
  auto* ghost = Graphic(*canvas, "Ghost", {0, 0}, {300, 300});
  ghost->raycastTarget = false;
  // The screen's centre is the canvas origin, so (640, 360) is (0, 0) in canvas units. A child
  // lies in front of its parent, and the later sibling in front of both.
  EXPECT_EQ(Hits({640, 360}), (Names{"Front", "Child", "Back"}));
  // At -80 the pointer is left of Front, which starts at -10, and of Child, which starts at -25.
  EXPECT_EQ(Hits({640 - 80, 360}), (Names{"Back"}));
  EXPECT_EQ(Hits({640 + 130, 360}), (Names{}));  // only the ghost is there
}

TEST_F(EventTest, RaycastHonoursMasksGroupsAndSortOrders) {
  auto* viewport = Graphic(*canvas, "Viewport", {0, 0}, {100, 100});
  viewport->gameObject().AddComponent<eng::RectMask>();
  Graphic(*viewport, "Row", {0, -80}, {100, 100});  // half of it below the viewport
  // The row spans -130 to -30 and the viewport -50 to 50, so -40 lies in both, while -100 is in
  // the row alone.
  EXPECT_EQ(Hits({640, 360 - 40}), (Names{"Row", "Viewport"}));
  EXPECT_EQ(Hits({640, 360 - 100}), (Names{}));  // the row is there but masked off

  auto* panel = Graphic(*canvas, "Panel", {300, 0}, {100, 100});
  auto* group = panel->gameObject().AddComponent<eng::CanvasGroup>();
  // The group sits on the panel, yet it takes the button inside out of the raycast as well.
  group->blocksRaycasts = false;
  Graphic(*panel, "Button", {0, 0}, {20, 20});
  EXPECT_EQ(Hits({940, 360}), (Names{}));
  group->blocksRaycasts = true;
  EXPECT_EQ(Hits({940, 360}), (Names{"Button", "Panel"}));

  // A canvas of higher sort order is in front, whatever the order of creation.
  auto* top = MakeCanvas("Top", 3);
  Graphic(*top, "Popup", {0, 0}, {500, 500});
  canvas->sortingOrder = 5;
  // The fixture's canvas, now at 5, beats Top at 3, so the popup comes last; at 0 it falls behind
  // again.
  EXPECT_EQ(Hits({640, 360 - 40}), (Names{"Row", "Viewport", "Popup"}));
  canvas->sortingOrder = 0;
  EXPECT_EQ(Hits({640, 360 - 40}), (Names{"Popup", "Row", "Viewport"}));
}

TEST_F(EventTest, PressAndReleaseOnTheSameObjectClicks) {
  auto* a = Graphic(*canvas, "A", {0, 0}, {100, 100});
  auto* b = Graphic(*canvas, "B", {200, 0}, {100, 100});
  Record(*a);
  Record(*b);
  input.pos = {640, 360};
  Frame();
  EXPECT_EQ(log, (Names{"A:enter"}));
  log.clear();
  Press({640, 360});
  // The 5 px between press and release stay under the drag threshold, so this is still a click and
  // no drag.
  Release({645, 360});
  EXPECT_EQ(log, (Names{"A:down", "A:up", "A:click"}));
  // A second click soon after counts as a double click.
  log.clear();
  Press({640, 360});
  Release({640, 360});
  EXPECT_EQ(log.back(), "A:double-click");
  // Released over another object: up on the pressed one, no click.
  log.clear();
  Press({640, 360});
  // The pointer travels 200 px, but in the very frame of the release, and no drag begins. Exit and
  // enter for the move come before the up.
  Release({840, 360});
  EXPECT_EQ(log, (Names{"A:down", "A:exit", "B:enter", "A:up"}));
  EXPECT_TRUE(system->IsPointerOverGameObject());
}

TEST_F(EventTest, EnterAndExitBubbleOnlyToTheChangedPartOfTheHierarchy) {
  auto* parent = Graphic(*canvas, "Parent", {0, 0}, {300, 100});
  auto* left = Graphic(*parent, "Left", {-100, 0}, {50, 50});
  Record(*parent);
  Record(*left);
  input.pos = {640 - 100, 360};
  Frame();
  // Entering a nested object reports the outer one first.
  EXPECT_EQ(log, (Names{"Parent:enter", "Left:enter"}));
  log.clear();
  // At 50 the pointer has left the left child, which ends at -75, but not the parent, which
  // reaches 150. The parent therefore gets neither an exit nor a second enter.
  input.pos = {640 + 50, 360};  // still on the parent
  Frame();
  EXPECT_EQ(log, (Names{"Left:exit"}));
  log.clear();
  input.pos = {10, 10};
  Frame();
  EXPECT_EQ(log, (Names{"Parent:exit"}));
}

TEST_F(EventTest, DragStartsPastTheThresholdAndEndsOnRelease) {
  auto* knob = Graphic(*canvas, "Knob", {0, 0}, {100, 100});
  Record(*knob);
  Press({640, 360});
  input.pos = {645, 360};  // under the 10 px threshold
  Frame();
  EXPECT_EQ(log, (Names{"Knob:enter", "Knob:down"}));
  log.clear();
  // Now 20 px from the press, so the drag begins, and the first drag event follows in the same
  // frame.
  input.pos = {660, 360};
  Frame();
  EXPECT_EQ(log, (Names{"Knob:begin-drag", "Knob:drag"}));
  log.clear();
  Release({900, 360});  // off the knob: no click
  // The up comes before the end of the drag, and no click follows.
  EXPECT_EQ(log, (Names{"Knob:exit", "Knob:up", "Knob:end-drag"}));
}

TEST_F(EventTest, SelectionGetsNavigationWithRepeatAndSubmit) {
  auto* item = Graphic(*canvas, "Item", {0, 0}, {100, 100});
  auto* other = Graphic(*canvas, "Other", {300, 0}, {100, 100});
  Record(*item);
  Record(*other);
  input.present = false;  // a pad only
  system->SetSelectedGameObject(&item->gameObject());
  // Selection events are sent during the call, as no frame has run yet, and the old object is
  // deselected before the new one is selected.
  system->SetSelectedGameObject(&other->gameObject());
  EXPECT_EQ(log, (Names{"Item:select", "Item:deselect", "Other:select"}));
  log.clear();
  input.move = {0, -1};
  Frame();  // moves at once
  for (int i = 0; i < 20; ++i) Frame();  // 1/3 s held: under the 0.5 s repeat delay
  EXPECT_EQ(log, (Names{"Other:move-down"}));
  for (int i = 0; i < 20; ++i) Frame();  // past the delay, then every 0.1 s
  // The direction has now been held for about 0.67 s: one move at once and repeats near 0.5 and
  // 0.6 s make three. The range leaves room for how the delay is counted.
  EXPECT_GE(log.size(), 3u);
  EXPECT_LE(log.size(), 5u);
  log.clear();
  // Frame doesn't reset the direction, so it is cleared here to keep a repeated move out of the
  // log beside the submit.
  input.move = {0, 0};
  input.submit = true;
  Frame();
  EXPECT_EQ(log, (Names{"Other:submit"}));
}

}  // namespace

namespace {

TEST_F(EventTest, WorldCanvasesAreHitThroughTheirCamera) {
  auto* camGo = eng::CreateGameObject("Camera");
  camGo->transform().SetPosition({0, 0, -10});
  auto* cam = camGo->AddComponent<eng::Camera>();
  auto* go = eng::CreateGameObject("Marker");
  auto* world = go->AddComponent<eng::Canvas>();
  world->renderMode = eng::Canvas::RenderMode::WorldSpace;
  world->worldCamera = cam;
  world->rectTransform()->SetSizeDelta({2, 2});
  go->AddComponent<eng::GraphicRaycaster>();
  go->AddComponent<eng::Image>();
  Graphic(*canvas, "Overlay", {0, 0}, {10, 10});
  // The overlay is in front of the world; beside it only the marker is hit.
  EXPECT_EQ(Hits({640, 360}), (Names{"Overlay", "Marker"}));
  std::vector<eng::RaycastResult> hits;
  // The overlay reaches only 5 px from the centre, so 10 px to the side the ray passes it and
  // meets the marker alone.
  system->RaycastAll({650, 360}, hits);
  ASSERT_EQ(hits.size(), 1u);
  // The camera stands at z = -10 and the marker at the origin, hence 10 units.
  EXPECT_NEAR(hits[0].distance, 10, 1e-3);
  EXPECT_TRUE(Hits({640, 360 + 200}).empty());  // above the marker
}

}  // namespace

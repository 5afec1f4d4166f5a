/*
 * Builds a small UI world for frame tests: an engine harness, scripted input and a canvas that can
 * be raycast, to which tests add frames and probe widgets. A test queues pointer or key input,
 * calls Step to lay out the canvases and run frames, then reads the probes' counters or the shared
 * log. That log keeps calls from different widgets in one sequence, so their order can be checked
 * as well. Input priority, cursor, screen and time scale live outside the fixture and are reset
 * around each test.
 */
#pragma once
// A 1280 x 720 overlay canvas with the game's input table (driven by the scripted device), and
// recording widgets to put in frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/cursor.h"
#include "engine/platform/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "ui/input/input_style_switcher.h"
#include "ui/ui_frame.h"
#include "ui/ui_frame_manager.h"
#include "ui/vostamar_ui_element.h"

namespace testing_frames {

using vostamar::NavigationDirection;
using vostamar::SelectionState;

/// Writes every call into its log as "<name>:<call>".
class Probe : public vostamar::VostamarUIElement {
 public:
  // Not owned, and may be null: Note then writes nothing, while the counters below still count.
  std::vector<std::string>* log = nullptr;
  bool isDragable = false, isHoldable = false;
  int applies = 0, holds = 0, drags = 0;
  void Note(const std::string& what) {
    if (log) log->push_back(gameObject().name() + ":" + what);
  }
  // The answers come from plain fields, so a test can make a widget draggable or holdable at any
  // moment without another subclass.
  bool dragable() const override { return isDragable; }
  bool holdable() const override { return isHoldable; }
  void OnApply() override { ++applies; Note("apply"); }
  void OnClear() override { Note("clear"); }
  void OnSelect() override { Note("select"); }
  void OnFocus() override { Note("focus"); }
  void OnFocusAndSelect() override { Note("focus+select"); }
  // The state passed in is not recorded; the log tells that a hard set happened, not which state
  // it was.
  void OnHardStateSet(SelectionState) override { Note("hard"); }
  void OnDrag(glm::vec2) override { ++drags; Note("drag"); }
  void OnDragEnd() override { Note("drag-end"); }
  void OnDragStart() override { Note("drag-start"); }
  void OnHold() override { ++holds; Note("hold"); }
};

class FrameTest : public ::testing::Test {
 public:
  void SetUp() override {
    eng::Screen::Reset();
    eng::Cursor::SetVisible(true);
    // A static setting that outlives a test, so it is put back here in case an earlier test
    // switched it.
    vostamar::InputStyleSwitcher::inputPriority =
        vostamar::InputStyleSwitcher::InputPriority::PrioritizeKeyboardAndMouse;
    harness.scene();
    input = &eng::InputSystem::Install(harness.engine(), VOSTAMAR_SOURCE_DIR "/content/input");
    auto* go = eng::CreateGameObject("Canvas");
    canvas = go->AddComponent<eng::Canvas>();
    go->AddComponent<eng::GraphicRaycaster>();
  }
  void TearDown() override {
    // The log is declared after the harness and so is destroyed before it. Probes can still
    // receive calls while the engine shuts down, and without this they would write into a dead
    // vector.
    for (Probe* p : eng::FindObjectsOfType<Probe>(true)) p->log = nullptr;
    eng::Screen::Reset();
    eng::Cursor::SetVisible(true);
    eng::Time::SetTimeScale(1);
  }

  eng::ScriptedInput& scripted() { return input->scripted(); }

  /// A frame filling the canvas (or below `parent`), inactive until a manager or test opens it.
  vostamar::UIFrame* Frame(const std::string& name, eng::Transform* parent = nullptr) {
    auto* go = eng::CreateGameObject(name, parent ? parent : &canvas->transform());
    auto* rt = go->AddComponent<eng::RectTransform>();
    // Anchors at the parent's opposite corners with a zero size delta make the frame exactly as
    // large as its parent.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    return go->AddComponent<vostamar::UIFrame>();
  }
  /// A 100 x 60 widget with a raycast image, centred at `pos` (pixels from the screen's centre).
  Probe* Widget(eng::Component& parent, const std::string& name, glm::vec2 pos = {0, 0}) {
    auto* go = eng::CreateGameObject(name, &parent.transform());
    auto* rt = go->AddComponent<eng::RectTransform>();
    // With both anchors on the parent's centre, the size delta is the widget's full size and the
    // position is an offset from that centre.
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetSizeDelta({100, 60});
    rt->SetAnchoredPosition(pos);
    go->AddComponent<eng::Image>();
    Probe* p = go->AddComponent<Probe>();
    p->log = &log;
    return p;
  }
  /// The screen point of a widget's centre.
  static glm::vec2 At(glm::vec2 pos) { return glm::vec2(640, 360) + pos; }

  void Point(glm::vec2 screen) { scripted().MovePointer(screen); }
  void Press() { scripted().PressMouseButton(0); }
  void Release() { scripted().ReleaseMouseButton(0); }
  void Step(int frames = 1) {
    // Widgets added or moved since the last step get their rectangles first, so the pointer is
    // tested against the current layout.
    eng::Canvas::ForceUpdateCanvases();
    harness.Step(frames);
  }

  eng::EngineHarness harness;
  eng::InputSystem* input = nullptr;
  eng::Canvas* canvas = nullptr;
  std::vector<std::string> log;
};

}  // namespace testing_frames

// The settings-like test screen ("UiControlsTest") as authored: sliders, a checkbox, option
// selectors and a long scrolled list, driven by keys, pad, pointer and wheel.
#include <gtest/gtest.h>

#include "core/game_start.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "engine/input/input_types.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/cursor.h"
#include "engine/platform/screen.h"
#include "engine/services/scoped_save_folder.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "ui/checkbox.h"
#include "ui/enum_selector.h"
#include "ui/input/input_style_switcher.h"
#include "ui/scroll_area.h"
#include "ui/ui_frame.h"
#include "ui/ui_frame_manager.h"
#include "ui/voui_slider.h"

namespace vostamar {
namespace {

// Screen points of the authored layout at 1280 x 720 (canvas scale 1).
constexpr float kTrackLeft = 295, kTrackWidth = 220, kMusicRowY = 550;
const glm::vec2 kCheckboxRow{350, 390};
const glm::vec2 kList{930, 380};

// Runs the authored scene itself rather than hand-built widgets, so its expected values, positions
// and navigation counts come from the scene's content. A change to that scene's layout or defaults
// can fail these tests without any code having changed.
class SettingsTestScreen : public ::testing::Test {
 protected:
  // The type registration has to come before the scene load, which builds its objects from the
  // registered types. A failed ASSERT here makes gtest skip the test body, so the tests use the
  // widget pointers without checking them; TearDown still runs.
  void SetUp() override {
    eng::Screen::Reset();
    eng::Cursor::SetVisible(true);
    content_ = &eng::Content::Install(h_.engine(), VOSTAMAR_SOURCE_DIR "/content");
    input_ = &eng::InputSystem::Install(h_.engine(), VOSTAMAR_SOURCE_DIR "/content/input");
    RegisterAllGameTypes(content_->types());
    h_.engine().AddModule(std::make_unique<eng::CanvasUpdater>());
    ASSERT_NE(h_.engine().scenes().LoadScene("UiControlsTest"), nullptr);
    ASSERT_EQ(content_->TakeErrorCount(), 0);
    // Parks the pointer in a corner, away from the slider, checkbox and list points, so the first
    // frames do not run with it resting on one of them.
    s().MovePointer({5, 5});
    Step(2);
    frame_ = UIFrameManager::instance ? UIFrameManager::instance->ActiveFrame() : nullptr;
    ASSERT_NE(frame_, nullptr);
    // Each of these loops keeps the last match, so the pointers are definite as long as the scene
    // holds one slider, one checkbox and one scroll area.
    for (VOUISlider* sl : eng::FindObjectsOfType<VOUISlider>(true)) music_ = sl;
    for (Checkbox* c : eng::FindObjectsOfType<Checkbox>(true)) box_ = c;
    // The two selectors are told apart by behaviour, not by name: the one that waits for
    // confirmation becomes window_, the one that applies at once becomes quality_.
    for (EnumSelector* e : eng::FindObjectsOfType<EnumSelector>(true))
      (e->delayedApply ? window_ : quality_) = e;
    for (ScrollArea* a : eng::FindObjectsOfType<ScrollArea>(true)) list_ = a;
    ASSERT_TRUE(music_ && box_ && quality_ && window_ && list_);
  }
  void TearDown() override {
    h_.engine().scenes().DestroyEverything();
    eng::Screen::Reset();
  }
  eng::ScriptedInput& s() { return input_->scripted(); }
  void Step(int frames = 1) { h_.Step(frames); }
  /// One press of a menu action.
  void Tap(const char* action) {
    // The action is held for one frame and released for another, so two taps in a row arrive as
    // two separate presses instead of one long hold.
    s().HoldAction(action);
    Step();
    s().ReleaseAction(action);
    Step();
  }
  // Moving, pressing and releasing each get their own frame, so the pointer already rests on the
  // target when the button goes down.
  void Click(glm::vec2 at) {
    s().MovePointer(at);
    Step();
    s().PressMouseButton(0);
    Step();
    s().ReleaseMouseButton(0);
    Step();
  }
  std::string Shown(EnumSelector* e) { return e->display ? e->display->text : ""; }

  // Declared before the harness and therefore destroyed after it: the scoped save folder is still
  // in place while the engine shuts down.
  eng::ScopedSaveFolder save_;
  eng::EngineHarness h_;
  eng::Content* content_ = nullptr;
  eng::InputSystem* input_ = nullptr;
  UIFrame* frame_ = nullptr;
  VOUISlider* music_ = nullptr;
  Checkbox* box_ = nullptr;
  EnumSelector *quality_ = nullptr, *window_ = nullptr;
  ScrollArea* list_ = nullptr;
};

TEST_F(SettingsTestScreen, OpensWithTheFirstSliderSelectedAndEveryValueShown) {
  EXPECT_EQ(frame_->CurrentSelection(), music_->target.get());
  EXPECT_TRUE(music_->knob->activeSelf()) << "the selection shows at once";
  EXPECT_EQ(music_->display->text, "0.7");
  EXPECT_EQ(Shown(quality_), "Medium");
  EXPECT_EQ(Shown(window_), "1280 x 720");
  EXPECT_TRUE(box_->checkObj->activeSelf());
}

TEST_F(SettingsTestScreen, KeysAndPadStepValuesAndConfirmTheDelayedOption) {
  Tap("Menu Right");
  EXPECT_FLOAT_EQ(music_->value, 0.8f);
  // Three presses carry the selection from the slider to the quality selector; adding or removing
  // a row between them changes this count.
  Tap("Menu Down");
  Tap("Menu Down");
  Tap("Menu Down");
  EXPECT_EQ(frame_->CurrentSelection(), quality_->target.get());
  Tap("Menu Right");
  EXPECT_EQ(Shown(quality_), "High");
  EXPECT_TRUE(quality_->buttons->activeSelf()) << "the arrows show on the selected selector";

  // The pad: its d-pad moves down and its stick steps the waiting option.
  const int pad = s().ConnectPad();
  s().PressPadButton(pad, eng::pad_element::kDPadDown);
  Step();
  s().ReleasePadButton(pad, eng::pad_element::kDPadDown);
  Step();
  EXPECT_EQ(frame_->CurrentSelection(), window_->target.get());
  // The stick is pushed for one frame and then centred, which moves the option by a single step,
  // from 1280 x 720 to 1600 x 900.
  s().SetPadAxis(pad, eng::pad_element::kLeftStickX, 1);
  Step();
  s().SetPadAxis(pad, eng::pad_element::kLeftStickX, 0);
  Step();
  // A delayed selector shows the new choice at once, with a marker appended, while bufferIndex
  // stays at 0. Pressing the pad's bottom button moves bufferIndex to 1, and the marker and the
  // apply button disappear.
  EXPECT_EQ(Shown(window_), std::string("1600 x 900") + EnumSelector::kUnpropagatedMarker);
  EXPECT_TRUE(window_->applyButton->activeSelf());
  EXPECT_EQ(window_->bufferIndex, 0);
  s().PressPadButton(pad, eng::pad_element::kActionBottom);
  Step();
  s().ReleasePadButton(pad, eng::pad_element::kActionBottom);
  Step();
  EXPECT_EQ(window_->bufferIndex, 1);
  EXPECT_EQ(Shown(window_), "1600 x 900");
  EXPECT_FALSE(window_->applyButton->activeSelf());
}

TEST_F(SettingsTestScreen, ThePointerDragsASliderAndTogglesTheCheckbox) {
  // 0.31 of the 220-wide track is 68.2, so the pointer lands at x = 363.2. The raw value of 0.31
  // snaps to the slider's 0.1 steps and gives 0.3.
  s().MovePointer({kTrackLeft + 0.31f * kTrackWidth, kMusicRowY});
  Step();
  s().PressMouseButton(0);
  Step();
  EXPECT_FLOAT_EQ(music_->value, 0.3f);
  // x = 295 + 220 + 100 = 615 lies 100 past the right end of the track. The button is still down,
  // so the drag goes on outside the track and the value is held at 1.
  s().MovePointer({kTrackLeft + kTrackWidth + 100, kMusicRowY});
  Step();
  s().ReleaseMouseButton(0);
  Step();
  EXPECT_FLOAT_EQ(music_->value, 1);
  EXPECT_EQ(music_->display->text, "1.0");

  // The box starts checked, so a single click has to leave it off.
  Click(kCheckboxRow);
  EXPECT_FALSE(box_->state);
  EXPECT_FALSE(box_->checkObj->activeSelf());
}

TEST_F(SettingsTestScreen, TheListScrollsByWheelAndFollowsTheSelection) {
  eng::RectTransform* content = list_->content.get();
  // Remembered before any scrolling, because the content's y grows as the list moves down and the
  // later check is relative to this start.
  const float top = content->anchoredPosition().y;
  EXPECT_TRUE(list_->scrollBarBackground->gameObject().activeSelf());
  s().MovePointer(kList);
  s().Scroll(-1);
  Step();
  // The wheel sets a target between 0 (top) and 1 (bottom) within one frame; the content itself
  // moves towards it over the following frames, hence the 120 steps before its position is
  // checked.
  const float oneNotch = list_->desiredScrollValue;
  EXPECT_GT(oneNotch, 0);
  EXPECT_LT(oneNotch, 0.5f) << "a notch is a step, not the whole list";
  Step(120);
  EXPECT_GT(content->anchoredPosition().y, top + 60);

  Click(kList);  // selects the entry under the pointer, which carries its place in the list
  Tap("Menu Up");
  // Enough presses to reach the last entry from near the clicked one; the same number of Ups later
  // brings the target back to 0.
  for (int i = 0; i < 17; ++i) Tap("Menu Down");
  EXPECT_FLOAT_EQ(list_->desiredScrollValue, 1) << "the last entry aims at the bottom";
  // scrollValue approaches its target gradually, so it gets 180 frames and a tolerance, whereas
  // desiredScrollValue can be compared right after the key presses.
  Step(180);
  EXPECT_NEAR(list_->scrollValue, 1, 0.01f);
  for (int i = 0; i < 17; ++i) Tap("Menu Up");
  EXPECT_FLOAT_EQ(list_->desiredScrollValue, 0);
}

}  // namespace
}  // namespace vostamar

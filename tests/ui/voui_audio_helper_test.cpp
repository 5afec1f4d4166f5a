// A widget's menu sounds: select only when the selection is gained, apply every time. Without a
// sound manager each sound is reported by the manager's own call ("No Audio Manager").
#include "ui/voui_audio_helper.h"

#include "engine/core/log.h"
#include "ui_frame_fixture.h"

namespace {

using testing_frames::FrameTest;
using testing_frames::Probe;
using vostamar::SelectionState;

int Sounds(const eng::ScopedLogCapture& log) {
  int n = 0;
  for (const auto& e : log.entries) n += e.message == "No Audio Manager";
  return n;
}

TEST_F(FrameTest, AudioHelperPlaysSelectOnGainAndApplyEachTime) {
  auto* go = eng::CreateGameObject("Button", &canvas->transform());
  go->AddComponent<eng::RectTransform>();
  auto* widget = go->AddComponent<Probe>();
  auto* helper = go->AddComponent<vostamar::VOUIAudioHelper>();
  harness.Step();
  ASSERT_EQ(helper->voui, widget);
  eng::ScopedLogCapture log;
  widget->Focus();
  EXPECT_EQ(Sounds(log), 0);  // pointing at it is no selection
  widget->FocusAndSelect();
  EXPECT_EQ(Sounds(log), 1);
  widget->Select();  // the pointer leaves; still selected: nothing
  EXPECT_EQ(Sounds(log), 1);
  widget->Clear();
  EXPECT_EQ(Sounds(log), 1);
  widget->Apply();
  widget->Apply();
  EXPECT_EQ(Sounds(log), 3);
}

TEST_F(FrameTest, AudioHelperColdSelectPlaysAtStartOnlyWhenAsked) {
  for (bool cold : {false, true}) {
    auto* go = eng::CreateGameObject("Button", &canvas->transform());
    go->AddComponent<eng::RectTransform>();
    auto* widget = go->AddComponent<Probe>();
    widget->Select();
    auto* helper = go->AddComponent<vostamar::VOUIAudioHelper>();
    helper->playOnColdSelect = cold;
    eng::ScopedLogCapture log;
    harness.Step();
    EXPECT_EQ(Sounds(log), cold ? 1 : 0) << cold;
  }
}

}  // namespace

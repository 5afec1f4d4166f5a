// The Call Night button over scripted timelines: filling, draining, the states that block it,
// the call itself with the backdrop fading after it, and the re-arm at sunrise.
#include "menus/hud/night_call.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/day_night_cycle.h"
#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "tests/economy/interaction_test_world.h"

namespace vostamar {
namespace {

using testing::InteractionWorld;

/// The interaction world with a castle, a day/night cycle and the button's parts.
struct NightCallWorld {
  InteractionWorld w;
  DayNightCycle* cycle = nullptr;
  NightCall* button = nullptr;
  eng::Image* fill = nullptr;
  eng::Image* backdrop = nullptr;
  eng::Text* cue = nullptr;
  eng::Text* time = nullptr;
  // Counts the time changes that arrive at Night, so a night started twice would show as 2.
  int nights = 0;
  // The listener captures this, so the world must stay where it was built and not be copied or
  // moved.
  eng::Connection timeChange;

  NightCallWorld() {
    eng::Scene& s = w.harness.scene();
    {
      eng::ActivationBatch batch(w.harness.engine());
      s.CreateGameObject("Castle")->AddComponent<TaggedObject>()->tags = {
          TagManager::ETag::CastleCenter};
      cycle = s.CreateGameObject("Cycle")->AddComponent<DayNightCycle>();
      eng::GameObject* root = s.CreateGameObject("Call Night");
      button = root->AddComponent<NightCall>();
      fill = s.CreateGameObject("Fill", &root->transform())->AddComponent<eng::Image>();
      backdrop = s.CreateGameObject("Backdrop", &root->transform())->AddComponent<eng::Image>();
      // An alpha of 0.9 differs from both the 0 and the 1 that the tests expect, so either value
      // must have been written by the button. The red of 0.1 is compared again after the fade.
      backdrop->color = {0.1f, 0.2f, 0.3f, 0.9f};
      cue = s.CreateGameObject("Cue", &root->transform())->AddComponent<eng::Text>();
      // The time text is a child of the cue, so hiding the cue takes the countdown with it.
      time = s.CreateGameObject("Time", &cue->transform())->AddComponent<eng::Text>();
      button->targetGraphic = fill;
      button->background = backdrop;
      button->nightCallCueText = cue;
      button->nightCallTimeText = time;
      button->textCueScaleCurve = eng::AnimationCurve::Linear(0, 0.5f, 1, 1);
    }
    timeChange = cycle->OnTimeChange.Connect([this] {
      if (cycle->currentTimestate == DayNightCycle::Timestate::Night) ++nights;
    });
    w.harness.Step();
  }
  /// Frames of 1/60 s with "Call Night" held or released.
  void Hold(int frames, bool held = true) {
    // One call runs one frame per count: 30 frames are half a second, and 61 are just over the
    // second that a full hold takes.
    for (int i = 0; i < frames; ++i) w.Frame("Call Night", held);
  }
};

TEST(NightCall, HoldingForTheCallTimeStartsTheNightOnce) {
  NightCallWorld n;
  n.Hold(30);
  // 30/60 s of a one-second hold is 0.5; the tolerance of 0.02 allows for one frame more or less,
  // since 1/60 is about 0.017.
  EXPECT_NEAR(n.button->currentFill, 0.5f, 0.02f);
  EXPECT_TRUE(n.cue->gameObject().activeSelf());
  EXPECT_EQ(n.time->text, "0.5s");
  EXPECT_FLOAT_EQ(n.fill->fillAmount, n.button->currentFill);
  EXPECT_EQ(n.nights, 0);
  // This makes 61 frames in all, one more than a second, so rounding in the summed frame times
  // cannot leave the ring just short of full.
  n.Hold(31);
  EXPECT_EQ(n.nights, 1);
  EXPECT_FALSE(n.button->active);
  EXPECT_FLOAT_EQ(n.fill->fillAmount, 1);
  n.Hold(60);
  EXPECT_EQ(n.nights, 1) << "an inactive button calls nothing";
  EXPECT_FLOAT_EQ(n.fill->fillAmount, 1) << "the ring stays full through the night";
  EXPECT_FALSE(n.cue->gameObject().activeSelf()) << "no countdown cue at 0.0s through the night";
}

TEST(NightCall, ReleasingAtHalfDrainsInAQuarterSecond) {
  NightCallWorld n;
  n.Hold(30);
  ASSERT_NEAR(n.button->currentFill, 0.5f, 0.02f);
  // Draining half a ring in 0.25 s means 2 a second, or 1/30 a frame. After 13 frames about 0.07
  // is left; the 3 that follow would pass below zero, so the exact 0 also shows that the fill is
  // clamped.
  n.Hold(13, false);
  EXPECT_GT(n.button->currentFill, 0);
  n.Hold(3, false);
  EXPECT_EQ(n.button->currentFill, 0);
  EXPECT_FALSE(n.cue->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(n.backdrop->color.a, 0);
  EXPECT_EQ(n.nights, 0);
}

TEST(NightCall, BlockedStatesFillNothingAndDrainWhatWasFilled) {
  struct Case {
    const char* what;
    std::function<void(NightCallWorld&)> block;
  };
  const Case cases[] = {
      {"an interactor in focus",
       [](NightCallWorld& n) {
         // The frame after the site is made lets the hero take it into focus before the hold
         // begins.
         n.w.Interactor("Site", {1, 0, 0});
         n.w.Frame();
       }},
      {"a frozen hero", [](NightCallWorld& n) { n.w.match->SetPlayerFreezeState(true); }},
      {"an automated day",
       [](NightCallWorld& n) {
         n.cycle->automatedDaytime = true;
         // With 100 left the day does not end by itself during the 60 held frames, which would
         // count as a night.
         n.cycle->remainingAutoDayTime = 100;
       }},
      {"no hero", [](NightCallWorld& n) { eng::Destroy(&n.w.hero->gameObject()); }},
  };
  // Each case gets a new world, so neither a blocked state nor a leftover fill reaches the next
  // one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::ScopedLogCapture quiet;
    NightCallWorld n;
    // 12 frames fill about 0.2, and the single released frame drains only a little of it.
    // Something is therefore left to drain when the button is pressed anew, while 60 unblocked
    // frames would nearly fill the ring.
    n.Hold(12);
    ASSERT_GT(n.button->currentFill, 0.1f);
    n.Hold(1, false);
    c.block(n);
    n.Hold(60);  // held again while blocked: what was filled drains
    EXPECT_EQ(n.button->currentFill, 0);
    EXPECT_EQ(n.nights, 0);
  }
}

TEST(NightCall, AHeroThatComesLaterIsFound) {
  NightCallWorld n;
  // Both the button's reference and the hero are removed, so the button has to search for the new
  // one.
  n.button->player = nullptr;
  eng::Destroy(&n.w.hero->gameObject());
  n.Hold(2);
  EXPECT_FALSE(n.button->MayCallNight());
  {
    eng::ActivationBatch batch(n.w.harness.engine());
    eng::GameObject* h = n.w.harness.scene().CreateGameObject("Late Hero");
    h->AddComponent<TaggedObject>()->tags = {TagManager::ETag::PlayerOwned,
                                             TagManager::ETag::Player};
    h->AddComponent<PlayerInteraction>();
  }
  // Filling takes about 60 of these 61 frames, so the late hero must be found almost at once.
  n.Hold(61);
  EXPECT_EQ(n.nights, 1);
}

TEST(NightCall, TheBackdropFadesAfterTheCallAndSunriseReArms) {
  NightCallWorld n;
  n.Hold(61);
  ASSERT_EQ(n.nights, 1);
  EXPECT_FLOAT_EQ(n.backdrop->color.a, 1);
  // The opaque time of 0.3 s is 18 frames and the end at 0.5 s is 30, so samples at 17 and 31
  // frames sit just outside the fade on either side.
  n.Hold(17);  // 0.28 s after the call
  EXPECT_FLOAT_EQ(n.backdrop->color.a, 1) << "opaque for 0.3 s";
  n.Hold(14);  // 0.52 s
  EXPECT_FLOAT_EQ(n.backdrop->color.a, 0) << "clear by 0.5 s";
  EXPECT_FLOAT_EQ(n.backdrop->color.r, 0.1f) << "the authored colour stays";
  // Called by hand while the cycle stays at Night, so re-arming depends on the handler alone.
  n.button->OnDawn_AfterSunrise();
  EXPECT_TRUE(n.button->active);
  EXPECT_EQ(n.button->currentFill, 0);
  EXPECT_FLOAT_EQ(n.fill->fillAmount, 0);
  EXPECT_FALSE(n.cue->gameObject().activeSelf());
  n.Hold(61);
  EXPECT_EQ(n.nights, 1) << "still night: the cycle ignores a second call";
  EXPECT_FALSE(n.button->active) << "but the button filled again";
}

}  // namespace
}  // namespace vostamar

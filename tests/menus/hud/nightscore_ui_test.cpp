// The night score pop-up over its timeline: the texts, the rows growing from nothing, the
// count-up on scaled time, a restart by a second score, the last wave's silence, a hide caught
// half way and the listeners that end with the component.
#include "menus/hud/nightscore_ui.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/score_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "ui/balancing/text_translator.h"
#include "ui/ui_frame_manager.h"
#include "waves/enemy_spawner.h"

namespace vostamar {
namespace {

// Runs the night score pop-up through its numbered steps on a hand-built panel and reads the
// texts, heights and scales it writes. ScoreWorld wires a NightscoreUI to its panel and rows,
// Score raises the manager's total and fires the event that starts the show, and StepUntilStep
// advances frames to a chosen step. Step 0 is the closed state, step 1 the start, and step 10 the
// count-up. The total in the ScoreManager is shared state: the pop-up reads it when the event
// arrives, so it must already hold the new night.
struct ScoreWorld {
  eng::EngineHarness h;
  ScoreManager* scores = nullptr;
  NightscoreUI* ui = nullptr;
  eng::GameObject* panel = nullptr;
  eng::RectTransform* body = nullptr;
  eng::Text* base = nullptr;
  eng::Text* time = nullptr;
  eng::Text* percent = nullptr;
  eng::Text* protection = nullptr;
  eng::Text* total = nullptr;

  ScoreWorld() {
    eng::Scene& s = h.scene();
    // The batch lasts to the end of the constructor, so the references and curves below are all
    // set before it closes.
    eng::ActivationBatch batch(h.engine());
    scores = s.CreateGameObject("Scores")->AddComponent<ScoreManager>();
    eng::GameObject* hud = s.CreateGameObject("Night Score");
    ui = hud->AddComponent<NightscoreUI>();
    panel = s.CreateGameObject("Panel", &hud->transform());
    panel->AddComponent<eng::RectTransform>();
    panel->SetActive(false);
    body = s.CreateGameObject("Content", &panel->transform())->AddComponent<eng::RectTransform>();
    // The height of 140 is none of the heights the tests expect (0, 55 and 115), so a match has to
    // come from the pop-up itself.
    body->SetSizeDelta({300, 140});
    auto text = [&](const char* name) {
      return s.CreateGameObject(name, &body->transform())->AddComponent<eng::Text>();
    };
    base = text("Base");
    time = text("Time");
    percent = text("Percent");
    protection = text("Protection");
    total = text("Total");
    auto row = [&](const char* name) {
      return s.CreateGameObject(name, &body->transform())->AddComponent<eng::RectTransform>();
    };
    ui->nightScorePanel = panel;
    ui->content = body;
    ui->baseScore = base;
    ui->timeBonus = time;
    ui->protectionPercentage = percent;
    ui->protectionScore = protection;
    ui->overallScore = total;
    ui->backgroundImage = panel->AddComponent<eng::Image>();
    ui->nightSurviveText = row("Survive Label");
    ui->nightSurviveNumber = row("Survive Number");
    ui->protectionText = row("Protection Label");
    ui->protectionNumber = row("Protection Number");
    ui->timeText = row("Time Label");
    ui->timeNumber = row("Time Number");
    ui->overallScoreBG = row("Total Badge");
    ui->overallScoreNumber = row("Total Number");
    // Straight curves keep the expected numbers simple: half the time gives half the value. The
    // bump curve stays at 1 and so leaves scales as they are.
    ui->popCurve = eng::AnimationCurve::Linear(0, 0, 1, 1);
    ui->expandCurve = eng::AnimationCurve::Linear(0, 0, 1, 1);
    ui->bumpCurve = eng::AnimationCurve::Linear(0, 1, 1, 1);
    ui->simpleQuad = eng::AnimationCurve::Linear(0, 0, 1, 1);
  }
  /// The score manager adds the night first, then announces it.
  void Score(int b, int t, float p, int s) {
    // The fraction p is only shown, not added. With 1000 before, a night of 100, 150 and 153 makes
    // the total 1403 when the event fires, and the count must begin at 1403 - 403 = 1000.
    scores->currentScore += b + t + s;
    scores->OnNightScoreAdd.Invoke(b, t, p, s);
  }
  void StepUntilStep(int step, float limit = 20) {
    // Gives up without failing once the limit in seconds is reached, so a caller has to check the
    // step or a result that depends on it.
    for (float t = 0; t < limit && ui->step() != step; t += h.delta) h.Step();
  }
};

TEST(NightscoreUI, ShowsTheNightsPartsAndCountsTheTotalUpOverOneAndAHalfSeconds) {
  eng::ScopedLogCapture quiet;  // untranslated terms
  ScoreWorld w;
  w.h.Step();
  w.scores->currentScore = 1000;
  w.Score(100, 150, 0.875f, 153);
  EXPECT_TRUE(w.panel->activeSelf());
  EXPECT_EQ(w.base->text, "+100");
  EXPECT_EQ(w.time->text, "+150");
  EXPECT_EQ(w.protection->text, "+153");
  // 87.5 goes to its even neighbour.
  EXPECT_EQ(w.percent->text, TextTranslator::Translate("Menu/Realm") + " 88% " +
                                 TextTranslator::Translate("Menu/Protected"));
  EXPECT_EQ(w.total->text, "1000");
  EXPECT_FLOAT_EQ(w.body->height(), 0) << "the rows grow from nothing";
  EXPECT_EQ(w.ui->nightSurviveText->transform().localScale(), glm::vec3(0));

  w.StepUntilStep(10);
  ASSERT_EQ(w.ui->step(), 10);
  // The base row brings 55 and the two later rows 30 each, which makes 115.
  EXPECT_FLOAT_EQ(w.body->height(), 55 + 30 + 30);
  EXPECT_EQ(w.ui->timeNumber->transform().localScale(), glm::vec3(1));
  EXPECT_NEAR(std::stoi(w.total->text), 1000, 5) << "the count has just begun";
  w.h.StepSeconds(0.75f);
  // After 0.75 of the 1.5 s, half of 403 has been added: 201 in whole numbers, so about 1201.
  EXPECT_NEAR(std::stoi(w.total->text), 1000 + 403 / 2, 8) << "half way up";
  // Counts the frames left in step 10, which should make up the other 0.75 s. The bound of 600
  // ends the loop if the step never changes.
  int frames = 0;
  while (w.ui->step() == 10 && frames < 600) {
    w.h.Step();
    ++frames;
  }
  EXPECT_NEAR(frames * w.h.delta, 0.75f, 0.05f);
  EXPECT_EQ(w.total->text, "1403");
  EXPECT_EQ(w.ui->runningTotal(), 1403);
  w.StepUntilStep(0);
  EXPECT_FALSE(w.panel->activeSelf()) << "closed after its wait";
  EXPECT_FLOAT_EQ(w.body->height(), 0);
}

TEST(NightscoreUI, TheCountStandsStillWhileTimeIsFrozenAndFinishesAfterwards) {
  eng::ScopedLogCapture quiet;
  ScoreWorld w;
  w.h.Step();
  w.Score(100, 150, 0.875f, 153);
  w.StepUntilStep(10);
  w.h.StepSeconds(0.5f);
  const std::string counted = w.total->text;
  eng::Time::SetTimeScale(0);
  // Three seconds is twice the whole count, so a count on unscaled time would have finished here.
  w.h.StepSeconds(3);
  EXPECT_EQ(w.total->text, counted);
  EXPECT_EQ(w.ui->step(), 10);
  // The time scale is global, so this both lets the count go on and leaves normal time for later
  // tests. Of the 1.5 s one second remains, and 1.1 s covers it.
  eng::Time::SetTimeScale(1);
  w.h.StepSeconds(1.1f);
  EXPECT_EQ(w.total->text, "403");
}

TEST(NightscoreUI, ASecondScoreRestartsTheShowAndTheLastWaveShowsNothing) {
  eng::ScopedLogCapture quiet;
  ScoreWorld w;
  auto* spawner = w.h.scene().CreateGameObject("Spawner")->AddComponent<EnemySpawner>();
  spawner->waves.resize(3);
  w.h.Step();
  w.Score(100, 0, 1, 200);
  // Step 8 comes before the count-up, so the first night's 300 has not been counted on screen when
  // the second score arrives. The new show must take its start from the manager: 550 - 250 = 300.
  w.StepUntilStep(8);
  w.Score(100, 50, 0.5f, 100);
  EXPECT_EQ(w.ui->step(), 1);
  EXPECT_EQ(w.time->text, "+50");
  EXPECT_EQ(w.total->text, "300") << "the first night is already counted in";
  EXPECT_FLOAT_EQ(w.body->height(), 0);
  w.StepUntilStep(0);
  EXPECT_EQ(w.total->text, "550");

  // With three waves the last index is 2. The panel is already closed from the show before, so it
  // must simply stay closed.
  spawner->wavenumber = 2;  // the last night
  w.Score(100, 50, 1, 200);
  EXPECT_EQ(w.ui->step(), 0);
  EXPECT_FALSE(w.panel->activeSelf());
}

TEST(NightscoreUI, HidingHalfGrownNeverShrinksBelowNothing) {
  eng::ScopedLogCapture quiet;
  ScoreWorld w;
  w.h.Step();
  w.Score(100, 50, 1, 200);
  w.StepUntilStep(5);  // only the base row has grown
  ASSERT_FLOAT_EQ(w.body->height(), 55);
  // Only 55 of the full 115 has grown. Taking off the full height from here would end at -60,
  // which is why the shrink has to stop at nothing.
  w.ui->HideNightScore();
  // The lowest height is kept over all frames, since a dip below 0 that is corrected at the end
  // would not show in the final value.
  float lowest = w.body->height();
  for (int i = 0; i < 200 && w.ui->step() != 0; ++i) {
    w.h.Step();
    lowest = std::min(lowest, w.body->height());
  }
  EXPECT_EQ(w.ui->step(), 0);
  EXPECT_GE(lowest, 0);
  EXPECT_FLOAT_EQ(w.body->height(), 0);
  EXPECT_FALSE(w.panel->activeSelf());
  EXPECT_TRUE(w.ui->backgroundImage->enabled());
}

TEST(NightscoreUI, ListenersFollowTheCurrentManagersAndEndWithTheComponent) {
  eng::ScopedLogCapture quiet;
  ScoreWorld w;
  auto* frames = w.h.scene().CreateGameObject("Frames")->AddComponent<UIFrameManager>();
  w.h.Step();
  EXPECT_EQ(frames->onFrameOpen.listenerCount(), 1);
  EXPECT_EQ(w.scores->OnNightScoreAdd.listenerCount(), 1);
  // A new level's score manager replaces the old one.
  eng::Destroy(&w.scores->gameObject());
  // The new manager is made before the next step, and that one step must be enough for the pop-up
  // to join it.
  auto* next = w.h.scene().CreateGameObject("Next Scores")->AddComponent<ScoreManager>();
  w.h.Step();
  EXPECT_EQ(next->OnNightScoreAdd.listenerCount(), 1);
  // Fired directly, without raising currentScore, because only the start of the show matters here.
  next->OnNightScoreAdd.Invoke(100, 0, 1, 0);
  EXPECT_EQ(w.ui->step(), 1);
  eng::Destroy(&w.ui->gameObject());
  // Checked with no step after the destruction, so the listeners must be gone as soon as Destroy
  // returns.
  EXPECT_EQ(frames->onFrameOpen.listenerCount(), 0);
  EXPECT_EQ(next->OnNightScoreAdd.listenerCount(), 0);
  frames->onFrameOpen.Invoke();  // nothing left to call
  next->OnNightScoreAdd.Invoke(100, 0, 1, 0);
}

}  // namespace
}  // namespace vostamar

// The cost display from the content template: rows and the amount label, the paying pace, the
// refusal once per payment, refunds of full slots (as flying coins, on a reset, and straight
// into the purse when the display goes away) and the pool that only clears when unused.
#include "economy/cost_display.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/game_start.h"
#include "economy/coin.h"
#include "economy/coinslot.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/log.h"
#include "engine/services/feedback/feedback_player.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "tests/economy/interaction_test_world.h"

namespace vostamar {
namespace {

struct DisplayWorld : testing::InteractionWorld {
  eng::Content* content = nullptr;
  CostDisplay* display = nullptr;
  explicit DisplayWorld(float delta = 1.0f / 60.0f) : InteractionWorld(delta) {
    content = &eng::Content::Install(harness.engine(), VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content->types());
    eng::GameObject* go =
        eng::Instantiate(content->LoadTemplate("templates/ui/cost_display.json"), glm::vec3(20, 4, 0),
                         glm::quat(1, 0, 0, 0));
    display = go->GetComponentInChildren<CostDisplay>(true);
  }
  glm::vec2 SlotAt(size_t i) const {
    return display->currentlyActiveCoinslots[i]->GetComponent<eng::RectTransform>()->anchoredPosition();
  }
  /// Frames of filling until every slot is full (or `limit` frames).
  int FillAll(int limit = 400) {
    int frames = 0;
    while (!display->CompletelyFilled() && frames < limit) {
      if (display->FillUp()) hero->SpendCoins(1);
      harness.Step();
      ++frames;
    }
    return frames;
  }
};

TEST(CostDisplayLayout, RowsOfFiveCentredOnOneProfileAndTheLabelAboveFive) {
  DisplayWorld w;
  w.display->UpdateDisplay(7, false);
  ASSERT_EQ(w.display->currentlyActiveCoinslots.size(), 7u);
  const float step = w.display->elementWidth + w.display->horizontalSpacing;
  ASSERT_GT(w.display->elementWidth, 0) << "measured from the template";
  // The full row: five slots centred on 0, the ends on the profile's ends and the middle on top.
  EXPECT_NEAR(w.SlotAt(0).x, -2 * step, 1e-3);
  EXPECT_NEAR(w.SlotAt(4).x, 2 * step, 1e-3);
  EXPECT_NEAR(w.SlotAt(0).y, 0, 1e-3);
  EXPECT_NEAR(w.SlotAt(2).y, w.display->peakYOffset, 1e-3);
  // The short row above is centred and sits on the same profile, one row higher.
  EXPECT_NEAR(w.SlotAt(5).x, -step / 2, 1e-3);
  EXPECT_NEAR(w.SlotAt(6).x, step / 2, 1e-3);
  const float t = (w.SlotAt(5).x - w.display->yCurveLeftAnchor) /
                  (w.display->yCurveRightAnchor - w.display->yCurveLeftAnchor);
  EXPECT_NEAR(w.SlotAt(5).y,
              w.display->peakYOffset * w.display->yDistribution.Evaluate(t) + w.display->rowYSpacing,
              1e-3);
  w.harness.Step(40);
  EXPECT_TRUE(w.display->amountDisplayParent->gameObject().activeSelf());
  EXPECT_EQ(w.display->amountDisplay->text, "x7");
  for (const auto& s : w.display->currentlyActiveCoinslots)
    EXPECT_NEAR(s->transform().localScale().x, 1, 1e-3) << "every slot has appeared";

  // A price of 5 has no label; the pool keeps its seven slots, two of them off.
  w.display->UpdateDisplay(5, false);
  EXPECT_FALSE(w.display->amountDisplayParent->gameObject().activeSelf());
  EXPECT_EQ(w.display->coinslotPool.size(), 7u);
  EXPECT_FALSE(w.display->coinslotPool[6]->gameObject().activeSelf());

  // Nothing to pay: no slot, and the price counts as paid at once.
  w.display->UpdateDisplay(0, false);
  EXPECT_TRUE(w.display->CompletelyFilled());
  for (const auto& s : w.display->coinslotPool) EXPECT_FALSE(s->gameObject().activeSelf());
}

TEST(CostDisplayFill, APriceTakesItsTotalTimeOneSlotAtATime) {
  struct Case {
    int price;
    float seconds;
  };
  for (const Case c : {Case{3, 0.8f}, Case{10, 1.35f}, Case{13, 1.75f}, Case{20, 1.75f}}) {
    SCOPED_TRACE(c.price);
    const float dt = 0.005f;
    DisplayWorld w(dt);
    w.hero->balance = 100;
    w.display->UpdateDisplay(c.price, false);
    EXPECT_NEAR(w.display->TotalFillTime(), c.seconds, 1e-5);
    w.harness.Step(60);  // every slot has appeared
    const int frames = w.FillAll();
    // A slot's overflow is not carried on, so each slot may take up to one frame more.
    EXPECT_GE(frames * dt, c.seconds - 1e-4);
    EXPECT_LE(frames * dt, c.seconds + c.price * dt + 1e-4) << frames;
    EXPECT_EQ(w.hero->balance, 100 - c.price) << "one coin per full slot";
    w.display->OnCompletion();
  }
}

TEST(CostDisplayFill, ABrokenOffPaymentSendsFullSlotsBackAndThePartOneCostsNothing) {
  DisplayWorld w;
  w.hero->balance = 10;
  w.display->UpdateDisplay(4, false);
  while (w.display->currentlyFilledCoins < 2)
    if (w.display->FillUp()) w.hero->SpendCoins(1);
  w.display->FillUp();  // part of the third
  ASSERT_GT(w.display->currentlyActiveCoinslots[2]->fill01, 0);
  EXPECT_EQ(w.hero->balance, 8);
  w.display->CancelFill(w.hero);
  EXPECT_EQ(w.display->currentlyFilledCoins, 0);
  for (const auto& s : w.display->currentlyActiveCoinslots) EXPECT_EQ(s->fill01, 0);
  EXPECT_EQ(w.hero->TrueBalance(), 10) << "two coins in flight";
  int flying = 0;
  for (Coin* c : eng::FindObjectsOfType<Coin>()) flying += c->target.get() == w.hero ? 1 : 0;
  EXPECT_EQ(flying, 2);
}

TEST(CostDisplayFill, TheRefusalPlaysOncePerPayment) {
  DisplayWorld w;
  w.display->UpdateDisplay(3, false);
  w.harness.Step(20);
  int denials = 0;
  auto* denied = w.display->currentlyActiveCoinslots[0]->deniedFeedback.get();
  ASSERT_NE(denied, nullptr);
  auto c = denied->OnPlay.Connect([&] { ++denials; });
  for (int i = 0; i < 30; ++i) w.display->Deny();
  EXPECT_EQ(denials, 1);
  w.display->CancelFill(w.hero);
  w.display->Deny();
  EXPECT_EQ(denials, 2) << "a new payment may refuse again";
}

TEST(CostDisplayFill, AResetOrALostDisplayKeepsThePaidCoins) {
  // A new layout in the middle of a payment refunds the full slots before it empties them.
  DisplayWorld w;
  w.hero->balance = 5;
  w.display->UpdateDisplay(3, false);
  while (w.display->currentlyFilledCoins < 2)
    if (w.display->FillUp()) w.hero->SpendCoins(1);
  w.display->UpdateDisplay(3, false);
  EXPECT_EQ(w.display->currentlyFilledCoins, 0);
  EXPECT_EQ(w.hero->TrueBalance(), 5);

  // A display destroyed mid-payment pays its full slots straight back.
  while (w.display->currentlyFilledCoins < 1)
    if (w.display->FillUp()) w.hero->SpendCoins(1);
  const int before = w.hero->balance;
  w.display->payer = w.hero;
  eng::Destroy(&w.display->gameObject());
  EXPECT_EQ(w.hero->balance, before + 1);
}

TEST(CostDisplayPool, ClearingRefusesWhileSlotsAreInUse) {
  DisplayWorld w;
  w.display->UpdateDisplay(3, false);
  {
    eng::ScopedLogCapture log;
    EXPECT_FALSE(w.display->ClearCoinPool());
    EXPECT_TRUE(log.Contains("Cannot clear coin slot pool, because instances are in use",
                             eng::LogLevel::Error));
  }
  EXPECT_EQ(w.display->coinslotPool.size(), 3u);
  w.display->SetClearCoinPoolFlag();
  w.display->UpdateDisplay(2, false);  // cleared before the new layout
  w.harness.Step();
  EXPECT_EQ(w.display->coinslotPool.size(), 2u);
  EXPECT_FALSE(w.display->clearCoinPoolFlag);
}

TEST(CostDisplayHide, SlotsLeaveAndTheDisplaySwitchesOffASecondLater) {
  DisplayWorld w;
  w.display->UpdateDisplay(2, false);
  w.harness.Step(20);
  w.display->Hide();
  EXPECT_TRUE(w.display->inDisappearAnimation);
  w.harness.Step(30);  // 0.5 s
  EXPECT_TRUE(w.display->gameObject().activeSelf());
  w.harness.Step(60);
  EXPECT_FALSE(w.display->gameObject().activeSelf());
  EXPECT_FALSE(w.display->inDisappearAnimation);
  // Showing again during the hide animation interrupts it.
  w.display->UpdateDisplay(2, false);
  w.display->Hide();
  w.display->UpdateDisplay(2, false);
  w.harness.Step(120);
  EXPECT_TRUE(w.display->gameObject().activeSelf());
}

}  // namespace
}  // namespace vostamar

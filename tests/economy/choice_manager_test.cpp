// Upgrade choices: answered at once for one branch or none; with several, the frame opens, the
// hero is frozen, and the slot hears the pick one frame later with the hero unfrozen.
#include "economy/choice_manager.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/local_gamestate.h"
#include "economy/build_slot.h"
#include "economy/choice.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "ui/ui_frame_manager.h"

namespace vostamar {
namespace {

// Drives the choice manager through PresentChoices, Pick and CancelChoice and watches the hero's
// freeze, the choice frame and the callback. The world supplies the match state, a frame manager
// with a choice frame, a slot as origin and three choices. Record gives a callback that counts
// answers and keeps the last one. With several choices the answer needs two frames after the pick
// or cancel: the first closes the frame and unfreezes the hero, the second calls back.
struct ChoiceWorld {
  eng::EngineHarness h;
  LocalGamestate* match = nullptr;
  ChoiceManager* manager = nullptr;
  UIFrameManager* frames = nullptr;
  BuildSlot* slot = nullptr;
  eng::GameObject* frame = nullptr;
  // The manager identifies choices by address. The list below points at these members, so a copied
  // world would still offer the choices of the first.
  Choice a, b, c;
  std::vector<Choice*> three{&a, &b, &c};
  int answers = 0;
  // An empty optional means no answer yet, while one holding null means answered with none.
  // Comparing it with nullptr therefore passes only after the callback has run.
  std::optional<Choice*> answer;

  ChoiceWorld() {
    eng::GameObject* managers = h.scene().CreateGameObject("Managers");
    match = managers->AddComponent<LocalGamestate>();
    manager = managers->AddComponent<ChoiceManager>();
    eng::GameObject* ui = h.scene().CreateGameObject("UI");
    frame = eng::CreateGameObject("Choice Frame", &ui->transform());
    frames = ui->AddComponent<UIFrameManager>();
    frames->choiceFrame = frame->AddComponent<UIFrame>();
    slot = h.scene().CreateGameObject("Slot")->AddComponent<BuildSlot>();
    h.Step();
  }
  // The callback keeps a pointer to this world, which must outlive any open choice.
  ChoiceManager::OnComplete Record() {
    return [this](Choice* picked) {
      ++answers;
      answer = picked;
    };
  }
};

TEST(ChoiceManagerPresent, NoneOrOneChoiceIsAnsweredAtOnceWithoutAFreeze) {
  ChoiceWorld w;
  Choice* one[] = {&w.a};
  EXPECT_TRUE(w.manager->PresentChoices(one, w.slot, w.Record()));
  EXPECT_EQ(w.answers, 1);
  EXPECT_EQ(w.answer, &w.a);
  // An empty list still calls back, so a caller waiting for the answer is not left hanging.
  EXPECT_TRUE(w.manager->PresentChoices({}, w.slot, w.Record()));
  EXPECT_EQ(w.answers, 2);
  EXPECT_EQ(w.answer, nullptr) << "no branch answers none, like a cancel";
  EXPECT_FALSE(w.match->PlayerFrozen());
  EXPECT_FALSE(w.manager->ChoiceRunning());
  EXPECT_FALSE(w.frame->activeSelf());
}

TEST(ChoiceManagerPresent, SeveralChoicesFreezeAndAnswerOneFrameAfterThePick) {
  ChoiceWorld w;
  // ChoiceWaiting is already true with nothing open, so it can't tell whether a choice is running;
  // ChoiceRunning does that.
  EXPECT_TRUE(w.manager->ChoiceWaiting()) << "waiting before the level's first choice";
  ASSERT_TRUE(w.manager->PresentChoices(w.three, w.slot, w.Record()));
  EXPECT_TRUE(w.manager->ChoiceRunning());
  EXPECT_TRUE(w.match->PlayerFrozen());
  EXPECT_TRUE(w.frame->activeSelf());
  EXPECT_EQ(w.frames->ActiveFrame(), w.frames->choiceFrame.get());
  EXPECT_EQ(w.manager->currentOriginBuildSlot.get(), w.slot);
  ASSERT_EQ(w.manager->availableChoices.size(), 3u);
  EXPECT_EQ(w.manager->availableChoices[1], &w.b) << "the branch's own record, not a copy";
  // Without a pick the choice stays open however many frames pass.
  w.h.Step(3);
  EXPECT_EQ(w.answers, 0);

  EXPECT_TRUE(w.manager->Pick(&w.b));
  // The pick ends the waiting at once, but the choice counts as running until the callback has
  // been made.
  EXPECT_FALSE(w.manager->ChoiceWaiting());
  w.h.Step();
  EXPECT_FALSE(w.match->PlayerFrozen());
  EXPECT_FALSE(w.frame->activeSelf());
  EXPECT_EQ(w.answers, 0) << "the callback comes one frame later";
  w.h.Step();
  EXPECT_EQ(w.answers, 1);
  EXPECT_EQ(w.answer, &w.b);
  EXPECT_FALSE(w.manager->ChoiceRunning());
}

TEST(ChoiceManagerPresent, CancelAnswersNone) {
  ChoiceWorld w;
  ASSERT_TRUE(w.manager->PresentChoices(w.three, w.slot, w.Record()));
  w.manager->CancelChoice();
  w.h.Step(2);
  EXPECT_EQ(w.answers, 1);
  EXPECT_EQ(w.answer, nullptr);
  EXPECT_FALSE(w.match->PlayerFrozen());
}

TEST(ChoiceManagerPresent, ASecondRequestAndAForeignPickAreRefused) {
  ChoiceWorld w;
  eng::ScopedLogCapture log;
  ASSERT_TRUE(w.manager->PresentChoices(w.three, w.slot, w.Record()));
  // The second request gets a counter of its own, which shows that its callback is dropped and not
  // queued behind the first.
  int other = 0;
  Choice* one[] = {&w.a};
  EXPECT_FALSE(w.manager->PresentChoices(one, w.slot, [&](Choice*) { ++other; }));
  EXPECT_EQ(other, 0);
  // Equal content is not enough, since the copy has another address than the offered record.
  Choice copy = w.a;
  EXPECT_FALSE(w.manager->Pick(&copy)) << "a copy is none of the offered records";
  // The lock is set after the choices were presented, so Pick has to read it at the moment of
  // picking.
  w.c.disabledInThisMode = true;
  EXPECT_FALSE(w.manager->Pick(&w.c)) << "a locked branch cannot be applied";
  EXPECT_TRUE(w.manager->ChoiceWaiting());
  // Neither refused pick has closed the choice, so a valid one still goes through.
  EXPECT_TRUE(w.manager->Pick(&w.a));
  w.h.Step(2);
  EXPECT_EQ(w.answer, &w.a);
}

TEST(ChoiceManagerPresent, TheSlotGoingAwayCancelsTheOpenChoice) {
  ChoiceWorld w;
  eng::ScopedLogCapture log;
  ASSERT_TRUE(w.manager->PresentChoices(w.three, w.slot, w.Record()));
  // Nobody picks or cancels here. The loss of the origin slot alone must end the choice within the
  // usual two frames, or the hero would stay frozen.
  eng::Destroy(&w.slot->gameObject());
  w.h.Step(2);
  EXPECT_EQ(w.answers, 1);
  EXPECT_EQ(w.answer, nullptr);
  EXPECT_FALSE(w.match->PlayerFrozen());
}

}  // namespace
}  // namespace vostamar

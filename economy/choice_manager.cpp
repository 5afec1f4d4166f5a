/*
 * Runs one choice at a time, from request to callback. PresentChoices stores the options, freezes
 * the player and starts ChoiceSequence, which waits frame by frame until Pick records a choice or
 * the request is cancelled. The sequence then undoes the freeze, closes the frame and reports the
 * result, with null meaning cancelled.
 */
#include "economy/choice_manager.h"

#include <algorithm>

#include "core/local_gamestate.h"
#include "economy/build_slot.h"
#include "economy/choice.h"
#include "engine/content/fields.h"
#include "engine/core/log.h"
#include "ui/ui_frame_manager.h"

namespace vostamar {

eng::Ref<ChoiceManager> ChoiceManager::instance;

namespace {
void SetFrozen(bool frozen) {
  if (LocalGamestate* state = LocalGamestate::instance.get()) state->SetPlayerFreezeState(frozen);
}
}  // namespace

void ChoiceManager::Describe(eng::Fields<ChoiceManager>& f) {
  f.Method("CancelChoice", &ChoiceManager::CancelChoice);
}

void ChoiceManager::Awake() { instance = this; }

void ChoiceManager::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
  // The coroutine would normally lift the freeze, so a manager destroyed during a choice must do
  // it here.
  if (choiceRunning) SetFrozen(false);
}

bool ChoiceManager::PresentChoices(std::span<Choice* const> choices, BuildSlot* originBuildSlot,
                                   OnComplete onComplete, eng::Object* owner) {
  if (choiceRunning) {
    eng::Log::Warning("ChoiceManager: a choice is already open; the request is refused.", this);
    return false;
  }
  currentOriginBuildSlot = originBuildSlot;
  // With one option or none there is nothing to choose: the callback runs inside this call, with
  // null for an empty list, and no frame opens.
  if (choices.size() <= 1) {
    if (onComplete) onComplete(choices.empty() ? nullptr : choices.front());
    return true;
  }
  availableChoices.assign(choices.begin(), choices.end());
  onComplete_ = std::move(onComplete);
  eng::Object* holder = owner ? owner : static_cast<eng::Object*>(originBuildSlot);
  owner_ = holder;
  // Tells a request that never had an owner from one whose owner has died, since `owner_` is null
  // in both cases.
  hasOwner_ = holder != nullptr;
  choiceToReturn = nullptr;
  choiceRunning = true;
  choiceCanceled = false;
  SetFrozen(true);
  if (UIFrameManager* frames = UIFrameManager::instance.get())
    frames->PresentChoiceFrame();
  else
    eng::Log::Warning("ChoiceManager: no frame manager to show the choice.", this);
  StartCoroutine(ChoiceSequence());
  return true;
}

bool ChoiceManager::Pick(Choice* choice) {
  // The first valid pick stands; later ones are refused until the sequence ends.
  if (!choiceRunning || !choice || choiceToReturn || choiceCanceled || !ChoicesAlive())
    return false;
  if (std::find(availableChoices.begin(), availableChoices.end(), choice) ==
      availableChoices.end())
    return false;
  if (choice->Locked()) return false;
  choiceToReturn = choice;
  return true;
}

eng::Coroutine ChoiceManager::ChoiceSequence() {
  while (!choiceToReturn && !choiceCanceled) {
    if (hasOwner_ && !owner_) {
      // The records went with their owner: nothing left to pick.
      eng::Log::Warning("ChoiceManager: the choices' owner is gone; the choice is cancelled.",
                        this);
      choiceCanceled = true;
      break;
    }
    co_await eng::NextFrame();
  }
  SetFrozen(false);
  if (UIFrameManager* frames = UIFrameManager::instance.get()) frames->CloseChoiceFrame();
  co_await eng::NextFrame();
  // The owner is tested again because it may have died during the frame just waited.
  Choice* picked = choiceCanceled || (hasOwner_ && !owner_) ? nullptr : choiceToReturn;
  availableChoices.clear();
  // The callback is moved out and choiceRunning cleared before the call, so the callback can
  // itself present a new choice.
  OnComplete done = std::move(onComplete_);
  onComplete_ = nullptr;
  choiceRunning = false;
  if (done) done(picked);
}

}  // namespace vostamar

#pragma once
// The level's presenter of upgrade choices. A request with one branch (or none) is answered at
// once; with several, the choice frame opens, the hero is frozen, and the slot hears the pick
// (or none after a cancel) one frame after it was made, with the hero already unfrozen.
//
// The list refers to the branches' own Choice records (the slot matches the pick by identity);
// when the object that owns them goes away while the frame is open, the choice is cancelled.
#include <functional>
#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"

namespace eng {
template <class T>
class Fields;
}  // namespace eng

namespace vostamar {

struct Choice;
class BuildSlot;

class ChoiceManager : public eng::Behaviour {
 public:
  using OnComplete = std::function<void(Choice*)>;

  /// Set when the component wakes; none outside a level.
  static eng::Ref<ChoiceManager> instance;

  bool choiceRunning = false;   ///< A choice is open.
  bool choiceCanceled = false;  ///< The open choice was cancelled.
  std::vector<Choice*> availableChoices;  ///< What the frame shows, in branch order.
  Choice* choiceToReturn = nullptr;       ///< The pick; set through Pick.
  eng::Ref<BuildSlot> currentOriginBuildSlot;  ///< The slot that asked; the texts' keys.

  static void Describe(eng::Fields<ChoiceManager>& f);

  /// Presents `choices` for `originBuildSlot` (which may be none; `owner`, default the slot,
  /// is the object holding the records). Answers false, and calls nothing, while a choice is
  /// open. One choice or none: `onComplete` at once (none means cancelled). Several: the frame
  /// opens and the sequence runs.
  bool PresentChoices(std::span<Choice* const> choices, BuildSlot* originBuildSlot,
                      OnComplete onComplete, eng::Object* owner = nullptr);
  /// The frame's apply: takes `choice` when it is one of the open list and not locked.
  bool Pick(Choice* choice);
  void CancelChoice() { choiceCanceled = true; }
  bool ChoiceRunning() const { return choiceRunning; }
  /// The offered records still exist (their owner was not destroyed); the frame reads them only
  /// then.
  bool ChoicesAlive() const { return !hasOwner_ || static_cast<bool>(owner_); }
  /// Neither cancelled nor answered (also true before the level's first choice).
  bool ChoiceWaiting() const { return !choiceCanceled && choiceToReturn == nullptr; }

  void Awake() override;
  void OnDestroy() override;
  const char* typeName() const override { return "ChoiceManager"; }

 private:
  eng::Coroutine ChoiceSequence();
  OnComplete onComplete_;
  eng::Ref<eng::Object> owner_;
  bool hasOwner_ = false;
};

}  // namespace vostamar

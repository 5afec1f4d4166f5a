#pragma once
// The base of everything the hero uses by walking up to it and pressing "Interact": building
// sites, the night horn, launchable defences and the level-select interactors. The hero's
// PlayerInteraction picks one as its focus and routes the button to it.
#include <string>

#include "engine/core/component.h"

namespace vostamar {

class PlayerInteraction;

class InteractorBase : public eng::Behaviour {
 public:
  /// The text shown while in focus; empty by default.
  virtual std::string ReturnTooltip() { return {}; }
  /// Whether the hero may focus it now; true by default.
  virtual bool CanBeInteractedWith() const { return true; }
  virtual void InteractionBegin(PlayerInteraction* player) { (void)player; }
  virtual void InteractionHold(PlayerInteraction* player) { (void)player; }
  virtual void InteractionEnd(PlayerInteraction* player) { (void)player; }
  virtual void Focus(PlayerInteraction* player) = 0;
  virtual void Unfocus(PlayerInteraction* player) = 0;
};

}  // namespace vostamar

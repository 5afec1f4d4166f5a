#pragma once
// The gold counter of the match: a label showing the hero's balance, updated by the purse's
// gain and spend events (it binds to whichever hero is the current one).
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace eng {
template <class T>
class Fields;
class Text;
class GameObject;
}  // namespace eng

namespace vostamar {

class PlayerInteraction;

class GoldCounterLabel : public eng::Behaviour {
 public:
  eng::Ref<eng::Text> label;          ///< The label written; this object's label when none.
  eng::Ref<eng::GameObject> plate;    ///< Shown only while there is a hero; none.

  static void Describe(eng::Fields<GoldCounterLabel>& f);
  void Update() override;
  void OnDisable() override;
  const char* typeName() const override { return "GoldCounterLabel"; }

 private:
  void Show(int balance);
  eng::Ref<PlayerInteraction> bound_;
  eng::Connection gain_, spend_;
  int shown_ = -1;
};

}  // namespace vostamar

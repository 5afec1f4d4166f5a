#pragma once
// Tells the castle's price-cut upgrade about each step of a wall or tower slot: while that
// upgrade exists, the next step of a slot that has just reached level 1 or 2 becomes cheaper.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace eng {
template <class T>
class Fields;
}  // namespace eng

namespace vostamar {

class BuildSlot;

class CaslteUpReciever : public eng::Behaviour {
 public:
  eng::Ref<BuildSlot> buildSlot;  ///< The wall or tower slot listened to.

  static void Describe(eng::Fields<CaslteUpReciever>& f);
  void Start() override;
  void OnDestroy() override;
  const char* typeName() const override { return "CaslteUpReciever"; }

 private:
  eng::Connection upgraded_;
};

}  // namespace vostamar

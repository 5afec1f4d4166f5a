#pragma once
// A model's animator: the named parameters that game code sets and that the model's animation
// reads. This first version stores bool parameters; clips and blending join it with the model
// animation of the presentation subsystem.
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"

namespace eng {

class Animator : public Behaviour {
 public:
  struct BoolParameter {
    std::string name;    ///< Parameter name, as the model's animation reads it.
    bool value = false;  ///< Current value (false).
    static void Describe(Fields<BoolParameter>& f);
  };

  std::vector<BoolParameter> bools;  ///< Bool parameters; one is added on its first set (empty).

  /// Sets (adding when new) the named bool.
  void SetBool(std::string_view name, bool value);
  /// The named bool; false when it was never set.
  bool GetBool(std::string_view name) const;

  static void Describe(Fields<Animator>& f);
  const char* typeName() const override { return "Animator"; }
};

}  // namespace eng

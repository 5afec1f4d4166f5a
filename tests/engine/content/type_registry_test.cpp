// A type is registered once: a second name or a second entry for one C++ type stops the start.
#include "engine/content/type_registry.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Lamp and Torch are separate C++ types, so a case can clash on the name alone or on the type
// alone.
class Lamp : public eng::Behaviour {
 public:
  const char* typeName() const override { return "Lamp"; }
};
class Torch : public eng::Behaviour {
 public:
  const char* typeName() const override { return "Torch"; }
};

TEST(TypeRegistry, ATypeRegisteredTwiceIsAnError) {
  struct Case {
    std::string what;
    // The registration tried after Lamp is already in; it is the one that must throw.
    std::function<void(eng::TypeRegistry&)> second;
  };
  const std::vector<Case> cases = {
      {"the same name again", [](eng::TypeRegistry& r) { r.Component<Torch>("Lamp"); }},
      {"the same type under a new name", [](eng::TypeRegistry& r) { r.Component<Lamp>("Light"); }},
      {"an engine type's name", [](eng::TypeRegistry& r) { r.Component<Torch>("Transform"); }},
  };
  for (const Case& c : cases) {
    // A fresh registry per case keeps one clash from causing the next. It knows "Transform" from
    // the start, which the third case relies on.
    eng::TypeRegistry r;
    r.Component<Lamp>("Lamp");
    EXPECT_THROW(c.second(r), std::logic_error) << c.what;
    // Comparing the C++ type shows that the rejected call did not replace the entry, as Torch
    // under the name "Lamp" would have done.
    EXPECT_EQ(r.Find("Lamp")->type, typeid(Lamp)) << c.what << ": the first entry stays";
  }
}

}  // namespace

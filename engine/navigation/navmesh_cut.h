#pragma once
// Cuts a hole into the graphs while enabled (a standing building, for example). Enabling,
// disabling or moving it rebuilds the touched tiles within a frame or two; it re-paths nothing.
#include <string>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

class NavigationWorld;

class NavmeshCut : public Behaviour {
 public:
  enum class Shape { Box, Cylinder };
  Shape shape = Shape::Box;  ///< Box or upright cylinder. Default Box.
  glm::vec3 center{0};       ///< Centre in the object's local space, units. Default origin.
  glm::vec3 size{1, 2, 1};   ///< Box size (x, y, z), scaled by the object, units. Default 1, 2, 1.
  float radius = 0.5f;       ///< Cylinder radius, scaled by the object, units. Default 0.5.
  float height = 2.0f;       ///< Cylinder height, units. Default 2.
  /// Names of the graphs cut, read when the cut is applied; empty: every graph. Default empty.
  std::vector<std::string> graphs;

  /// True when this cut applies to the graph of that name.
  bool Cuts(const std::string& graphName) const;

  static void Describe(Fields<NavmeshCut>& f);

  void OnEnable() override;
  void OnDisable() override;
  const char* typeName() const override { return "NavmeshCut"; }

 private:
  friend class NavigationWorld;
  int cutId_ = -1;
  NavigationWorld* world_ = nullptr;
};

}  // namespace eng

#pragma once
// A build slot with its upgrade tree. This version holds the level (steps taken) that the castle
// centre reads and the text keys the choice frame shows; the upgrade tree grows it.
#include <string>

#include "engine/core/component.h"

namespace eng {
template <class T>
class Fields;
}  // namespace eng

namespace vostamar {

struct Choice;

class BuildSlot : public eng::Behaviour {
 public:
  int level = 0;             ///< Steps taken; 0 is the blueprint. Default 0.
  std::string buildingName;  ///< Key part of the slot's texts.

  static void Describe(eng::Fields<BuildSlot>& f);
  int Level() const { return level; }
  /// "Building/" + `buildingName`.
  std::string LOCIDENTIFIER_NAME() const { return "Building/" + buildingName; }
  /// The name key + " Upgrade " + n.
  std::string GET_LOCIDENTIFIER_UPGRADE(int n) const;
  /// The name key + " Choice " + the choice's name.
  std::string GET_LOCIDENTIFIER_CHOICENAME(const Choice& choice) const;
  /// The choice key + " Description".
  std::string GET_LOCIDENTIFIER_CHOICEDESCRIPTION(const Choice& choice) const;
  const char* typeName() const override { return "BuildSlot"; }
};

}  // namespace vostamar

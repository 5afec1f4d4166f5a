#pragma once
// The small helpers of commanding units: the selection ring of a unit building, the gathering
// radius around the hero, the melee/ranged icon over each unit and its control-group icon.
#include <memory>
#include <vector>

#include "core/tag_manager.h"
#include "engine/content/animation_curve.h"
#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class Collider;
class GameObject;
class Image;
class Sprite;
}  // namespace eng

namespace vostamar {

class CommandUnits;
class Hp;
class SelectUnitUI;
class TaggedObject;

/// A unit building's selection: standing next to it and holding the command input fills a ring;
/// a full ring adds all of the building's units to the command.
class UnitProductionSelector : public eng::Behaviour {
 public:
  std::shared_ptr<eng::Sprite> unitSprite;  ///< Icon of the building's unit type. Default none.
  eng::Template selectUnitUI;  ///< The selection ring, created under the selector. Default none.
  eng::Ref<eng::Collider> measureDistanceCollider;  ///< The building's collider. Default none.
  float selectSpeed = 1;      ///< Ring fill per second while selecting. Default 1.
  float deselectSpeed = 1.5f;  ///< Ring drain per second otherwise. Default 1.5.
  /// The selectors that are enabled, in the order they were enabled.
  static std::vector<eng::Ref<UnitProductionSelector>> allUnitProductionSelectors;
  eng::Ref<SelectUnitUI> mySelectUnitUI;  ///< The created ring.
  float currentSelectProgress = 0;        ///< 0 to 1.

  static void Describe(eng::Fields<UnitProductionSelector>& f);

  static void Clear() { allUnitProductionSelectors.clear(); }
  /// The selector whose active collider is closest to `point` (a later one wins a tie), and
  /// that distance; none (and the largest float) when there is none.
  static UnitProductionSelector* FindClosestToPoint(const glm::vec3& point,
                                                    float& distanceFromCollider);
  /// Advances every ring for this frame: the given selector fills while `selectButtonPressed`
  /// (commanding all its units the frame it fills) and drains otherwise; all others empty.
  static void CustomUpdate(UnitProductionSelector* standingInSelectRangeOf,
                           bool selectButtonPressed, bool smartCommand, float dt);
  /// Adds every active child's units to the command.
  void CommandAllMyUnits(bool smartCommand);

  void OnEnable() override;
  void OnDisable() override;
  const char* typeName() const override { return "UnitProductionSelector"; }

 private:
  void ShowRing(bool visible);
};

/// The gathering radius around the hero: grows in when shown, shrinks out when hidden.
class UnitCommandRadiusAnimation : public eng::Behaviour {
 public:
  eng::AnimationCurve animationCurve;  ///< Scale over normalised time while growing.
  eng::AnimationCurve hideCurve;       ///< Scale over normalised time while shrinking.
  float animationTime = 0.25f;         ///< Seconds of growing. Default 0.25.
  float hideTime = 0.25f;              ///< Seconds of shrinking. Default 0.25.
  bool active = false;                 ///< Shown (or growing).

  static void Describe(eng::Fields<UnitCommandRadiusAnimation>& f);
  bool Active() const { return active; }
  void Activate();
  void Deactivate();

  void Start() override;
  void Update() override;
  const char* typeName() const override { return "UnitCommandRadiusAnimation"; }

 private:
  enum class Phase { None, Growing, Shrinking };
  void SetScale(float s);
  Phase phase_ = Phase::None;
  float elapsed_ = 0;
};

/// The icon over a unit that tells melee from ranged while the hero commands.
class UnitTypeDisplay : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> displayParent;  ///< Holds the icon.
  bool ranged = false;                      ///< The unit fights at range. Default false.
  eng::Ref<eng::Image> icon;                ///< The icon.
  eng::Ref<Hp> hp;                          ///< The unit's hit points.
  eng::Ref<CommandUnits> commandingUnits;   ///< The hero's command (the instance when none).
  eng::Color originalColor = eng::Color::White();  ///< The colour scheme's ally colour.

  static void Describe(eng::Fields<UnitTypeDisplay>& f);
  /// White while commanded, the ally colour otherwise.
  void SetSelected(bool selected);

  void Start() override;
  void Update() override;
  const char* typeName() const override { return "UnitTypeDisplay"; }
};

/// The icon over a unit that shows its control group.
class UnitGroupIndicator : public eng::Behaviour {
 public:
  struct GroupIcon {
    ETag groupTag = ETag::Group1;
    std::shared_ptr<eng::Sprite> sprite;
    eng::Color mat = eng::Color::White();  ///< The group's tint of the icon. Default white.
    static void Describe(eng::Fields<GroupIcon>& f);
  };
  eng::Ref<TaggedObject> taggedObject;   ///< The unit (found above the icon).
  eng::Ref<eng::Image> groupIndicator;   ///< The icon (on the same object).
  std::vector<GroupIcon> groups;         ///< The icon of each group, first match wins.
  float removeTime = 0.5f;               ///< Seconds the icon stays after the last group went.

  static void Describe(eng::Fields<UnitGroupIndicator>& f);
  void Refresh();
  void SetUnitGroupIndicatorVisible(bool visible);
  void OnUnitGroupChanged();
  /// Seconds until a pending hide, or a negative value when none is pending.
  float pendingHide() const { return hideIn_; }

  void Start() override;
  void Update() override;
  const char* typeName() const override { return "UnitGroupIndicator"; }

 private:
  void Show(bool shown);
  float hideIn_ = -1;
  eng::Connection groupChanged_;
  eng::Connection settingChanged_;
};

}  // namespace vostamar

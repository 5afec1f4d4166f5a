#pragma once
// The control-group flags of the HUD: one flag per group (units tagged Group1, Group2, Group3).
// A flag drops in while its group is being set, fills while the set button is held and pulses
// when the group is set; all flags drain while the groups are being cleared and pulse red when
// they are; a flag hides when its group has no units left. The unit commanding drives the flags
// through ControlGroupUIHelper; the helper shows its container only in a running level with
// control groups enabled in the options.
#include <string>
#include <vector>

#include "core/tag_manager.h"
#include "engine/content/animation_curve.h"
#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace eng {
class Animator;
class AudioSource;
class GameObject;
class Image;
class RectTransform;
class Text;
class Player;
}  // namespace eng

namespace vostamar {

class DayNightCycle;
class LocalGamestate;
class SettingsManager;
class SceneTransitionManager;
class TaggedObject;

/// One flag of a control group.
class ControlGroupController : public eng::Behaviour {
 public:
  using ETag = TagManager::ETag;
  static constexpr float kHeightWithGlyphs = 96;
  static constexpr float kHeightWithoutGlyphs = 60;

  eng::Ref<eng::Image> _icon;           ///< The flag; its fill shows the set or clear progress.
  eng::Ref<eng::Animator> _animator;    ///< Plays "Drop" and "Hide".
  eng::Ref<eng::AudioSource> _sfx_create;  ///< A group was set.
  eng::Ref<eng::AudioSource> _sfx_clear;   ///< The flag hides.
  eng::Color _pulseColor{1, 1, 1, 1};     ///< Target colour of the set pulse (white).
  eng::Color _removingColor{1, 0, 0, 1};  ///< Target colour of the clearing pulse (red).
  eng::Color _initialColor{1, 1, 1, 1};   ///< The group's colour, from the colour scheme.
  float _pulseTime = 0.5f;                ///< Seconds of either pulse (0.5).
  eng::AnimationCurve _pulseCurve = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
  eng::AnimationCurve _removeFlash = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
  ETag GroupTag = ETag::Group1;             ///< The group this flag shows.
  eng::Ref<eng::GameObject> Bindings;       ///< The key glyphs under the flag.
  eng::Ref<eng::RectTransform> _rectTransform;  ///< The flag's rectangle.
  bool hidden = true;                       ///< The flag is hidden (true).

  static void Describe(eng::Fields<ControlGroupController>& f);

  /// Icon fill 0, trigger "Drop", shown.
  void FlagDrop();
  /// Trigger "Hide", the clear sound, hidden.
  void FlagHide();
  /// The set pulse: towards the pulse colour, with no final write.
  void Pulse();
  /// The clearing pulse: towards red and back to the group colour.
  void RemovingPulse();
  void SetFillAmount(float fill);
  bool Hidden() const { return hidden; }
  /// Takes the group's colour from the current colour scheme (unchanged without one).
  void TakeGroupColor();
  /// The icon's own "_Color" (white when never written).
  eng::Color IconColor() const;
  /// Shows the glyphs unless the input style is touch, and sizes the flag to match.
  void RefreshInputStyle();

  void Start() override;
  void OnDestroy() override;
  const char* typeName() const override { return "ControlGroupController"; }

 private:
  eng::Coroutine DoPulse();
  eng::Coroutine DoRemovingPulse();
  void WriteIconColor(const eng::Color& c);
  eng::CoroutineHandle pulse_;
  eng::Connection inputStyle_;
};

/// The glyph of one group key under a flag, following the last active controller.
class ControlGroupBinding : public eng::Behaviour {
 public:
  eng::Ref<eng::Text> displayGlyph;  ///< Shows the glyph.
  std::string actionName;            ///< The action whose binding it shows.
  int lastControllerType = -1;       ///< Keyboard 0, Mouse 1, Joystick 2, Custom 20; -1 none yet.

  static void Describe(eng::Fields<ControlGroupBinding>& f);
  void Refresh(int controllerType);
  void Start() override;
  void Update() override;
  const char* typeName() const override { return "ControlGroupBinding"; }
};

/// The pop-up that explains the group keys: an example picture of the active device and the
/// glyphs of "Select Group 1/2/3".
class ControlGroupPopUp : public eng::Behaviour {
 public:
  eng::Ref<eng::Image> KeyboardExampleImg, ControllerExampleImg, CustomExampleImg;
  eng::Ref<eng::Text> instructionsText;
  std::string instructionsKey;  ///< Term of the instructions.
  eng::Ref<eng::Text> controlGroupOne, controlGroupTwo, controlGroupThree;
  int lastControllerType = -1;  ///< Keyboard 0, Mouse 1, Joystick 2, Custom 20; -1 none yet.

  static void Describe(eng::Fields<ControlGroupPopUp>& f);
  /// The last active controller's type, else the one the input style stands for.
  static int ActiveControllerType();
  void Refresh(int controllerType);
  void Start() override;
  void OnEnable() override;
  void Update() override;
  const char* typeName() const override { return "ControlGroupPopUp"; }
};

class ControlGroupUIHelper : public eng::Behaviour {
 public:
  using ETag = TagManager::ETag;

  static eng::Ref<ControlGroupUIHelper> instance;

  eng::Ref<eng::GameObject> container;  ///< Parent of the flags; shown only in a running level.
  eng::Ref<ControlGroupController> groupFlag1, groupFlag2, groupFlag3;
  eng::Ref<eng::AudioSource> _sfx_group_build;  ///< The hold sound.
  float _pitchMultiplier = 1;                   ///< Pitch scale of the hold sound (1).
  eng::Event<> onGroupActiveChange;             ///< A flag dropped in or hid.

  static void Describe(eng::Fields<ControlGroupUIHelper>& f);

  /// At least one object is tagged both PlayerUnit and `tag`; false without a tag registry.
  bool GroupHasUnits(ETag tag);
  void ShowFlag(ETag tag);
  void HideFlag(ETag tag);
  void SetFillAmount(ETag tag, float fill);
  void SetFillAmountForAllGroups(float fill);
  void OnGroupSet(ETag tag);
  void RemovingPulseAllGroups();
  void PlayHoldingSFX(float fill);
  /// In a running level with control groups on: shows (fill 1) the flags of groups with units
  /// and hides the others.
  void RefreshGroupFlags();
  ControlGroupController* GetControlGroupControllerFromTag(ETag tag) const;
  bool AnyGroupActive() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  const char* typeName() const override { return "ControlGroupUIHelper"; }

 private:
  bool ContainerShouldShow() const;
  void Subscribe();
  eng::Ref<DayNightCycle> dnc_;
  eng::Ref<LocalGamestate> lgs_;
  std::vector<ETag> mustHaveTags_, mayNotHaveTags_;
  std::vector<TaggedObject*> results_;
  eng::Connection connected_, disconnected_, settingsChange_, sceneChange_;
  eng::Ref<SettingsManager> subscribedSettings_;
  eng::Ref<SceneTransitionManager> subscribedTransitions_;
};

}  // namespace vostamar

#pragma once
// The Eternal Trials choice frame between stages: three offers (a map, its new perks and a
// weapon) stacked from top to bottom, the run's perks with a switch to turn each off, and a
// preview of the selected offer's nights. Pointing at or moving into an offer selects it; its
// confirm button takes the offer and loads its map, once per opening of the frame, and only
// when the map can be loaded.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/animation_curve.h"
#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"
#include "waves/eternal_trials/map_choice.h"

namespace eng {
class GameObject;
class Image;
class RectTransform;
class RoundedImage;
class Sprite;
class Text;
class Transform;
}  // namespace eng

namespace vostamar {

class EternalTrialsMapPreview;
class ETChoicePickScreen;
class UIFrame;
class VOUIEquippable;
class VostamarUIElement;

/// One offer's widgets for the button navigation: weapon tile, perk tiles, confirm button.
struct ChoiceNavigationOffer {
  VostamarUIElement* weapon = nullptr;
  std::vector<VostamarUIElement*> perks;
  VostamarUIElement* confirm = nullptr;
};

/// Links the offers' widgets (top to bottom) among themselves and to the last tile of the run's
/// perk row; without run perks the columns wrap from the last offer to the first.
void LinkChoiceNavigation(const std::vector<ChoiceNavigationOffer>& offers,
                          const std::vector<VostamarUIElement*>& runPerks);
/// Links the run's perk row: left to the following tile and right to the preceding one (both
/// wrapping), up to the last offer's confirm button and down to the first offer's.
void LinkRunPerkNavigation(const std::vector<ChoiceNavigationOffer>& offers,
                           const std::vector<VostamarUIElement*>& runPerks);

class ETMapChoiceDisplay : public eng::Behaviour {
 public:
  struct MapIcon {
    std::string mapName;
    std::shared_ptr<eng::Sprite> icon;
    static void Describe(eng::Fields<MapIcon>& f);
  };

  eng::Ref<VostamarUIElement> confirmButton;
  eng::Ref<VOUIEquippable> weapon;
  eng::Template perkTemplate;  ///< A VOUIEquippable tile.
  eng::Ref<eng::RectTransform> perkGroup;
  eng::Ref<eng::Image> mapPreviewImage;
  std::vector<MapIcon> mapIcons;
  eng::Color imageUnselectedCol{0.6f, 0.6f, 0.6f, 1};
  eng::Color outlineSelectedCol = eng::Color::White();
  eng::Color outlineUnselectedCol{0.4f, 0.4f, 0.4f, 1};
  eng::AnimationCurve scaleAnimationCurve = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
  float animationTime = 0.3f;
  float targetScale = 1.15f;
  MapChoice data;
  eng::Ref<ETChoicePickScreen> target;
  std::vector<eng::Ref<VOUIEquippable>> currentPerkVOUIs;
  /// The card's outline and the map's name (shown while the map has no picture); may be none.
  eng::Ref<eng::RoundedImage> mapOutline;
  eng::Ref<eng::Text> mapNameText;

  const MapChoice& Data() const { return data; }
  void SetData(const MapChoice& choice, ETChoicePickScreen* screen);
  void Select();
  void Unselect();
  /// The confirm button's apply: the screen takes this offer.
  void Confirm();
  /// Its navigation widgets.
  ChoiceNavigationOffer NavigationWidgets() const;
  bool selected() const { return selected_; }

  static void Describe(eng::Fields<ETMapChoiceDisplay>& f);
  const char* typeName() const override { return "ETMapChoiceDisplay"; }

 private:
  void ScaleTo(float scale);
  eng::Coroutine ScaleAnimation(float from, float to);
  void MarkTiles(bool picked);
  eng::CoroutineHandle scaling_;
  bool selected_ = false;
};

class ETChoicePickScreen : public eng::Behaviour {
 public:
  eng::Ref<UIFrame> targetFrame;
  eng::Template choiceUIDisplayTemplate;  ///< An ETMapChoiceDisplay.
  eng::Ref<EternalTrialsMapPreview> mapPreviewTT;
  eng::Ref<eng::GameObject> tooltipObject;
  eng::Ref<eng::RectTransform> choicesParent;
  eng::Ref<eng::RectTransform> currentLoadoutParent;
  eng::Ref<eng::GameObject> noLoadoutYet;
  eng::Ref<eng::Text> currentLevelDisplay;
  eng::Template currentLoadoutVOUITemplate;  ///< A VOUIEquippable tile.
  eng::Ref<ETMapChoiceDisplay> selectedChoice;
  std::vector<eng::Ref<ETMapChoiceDisplay>> choicesUIDisplays;
  std::vector<eng::Ref<VOUIEquippable>> currentLoadoutVOUIs;

  /// When the frame opens: builds the offers (the middle one selected), the stage line and the
  /// run's perk row, and the navigation.
  void Activate();
  /// The apply of a run perk tile: switches that perk off, or on again.
  void CheckForPerkDisable();
  /// Takes the offer and loads its map. Refused (logged, the run unchanged) when the map cannot
  /// be loaded or an offer was already taken since the frame opened.
  bool ConfirmChoice(const MapChoice& choice);
  void SelectNewChoice(ETMapChoiceDisplay* display, bool autoSelectPlayButton,
                       bool makePlayButtonUIFrameDefaultSelection);
  void InitializeChoiceSelection();
  void RecomputeAllNavigation();
  void RecomputeCurrentLoadoutVOUINavigation();
  void OnTargetFrameFocusChange();
  void OnTargetFrameSelectionChange();

  /// An offer was taken since the frame last opened.
  bool confirmed() const { return confirmed_; }

  void Start() override;
  static void Describe(eng::Fields<ETChoicePickScreen>& f);
  const char* typeName() const override { return "ETChoicePickScreen"; }

 private:
  void OnWidgetChanged(VostamarUIElement* widget);
  std::vector<ChoiceNavigationOffer> OfferWidgets() const;
  std::vector<VostamarUIElement*> RunPerkWidgets() const;
  bool confirmed_ = false;
  bool listening_ = false;
};

}  // namespace vostamar

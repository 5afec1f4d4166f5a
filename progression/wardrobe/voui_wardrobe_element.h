#pragma once
// The wardrobe screen's tiles: a swatch of a material (or of a cape's colour pair) or the icon of
// an item, with a lock, a "new" pip and animated looks per selection state.
#include <memory>
#include <optional>
#include <string>

#include "engine/content/animation_curve.h"
#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "ui/vostamar_ui_element.h"

namespace eng {
class GameObject;
class Sprite;
}  // namespace eng

namespace vostamar {

class VOUIAudioHelper;
class WardrobeHandler;
class WardrobeItem;
class WardrobeMaterial;
class WardrobeScriptableObject;

class VOUIWardrobeElement : public VostamarUIElement {
 public:
  struct Style {
    float scale = 1;
    eng::Color outlineColor = eng::Color::White();
    eng::AnimationCurve animationCurve = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
    float animationDuration = 0.5f;
    static void Describe(eng::Fields<Style>& f);
  };
  struct Animation {
    VOUIWardrobeElement* target = nullptr;
    Style startStyle;
    Style endStyle;
    float clock = 0;
  };

  eng::Color defaultBGColor = eng::Color::White(), highlightBGColor = eng::Color::White();
  eng::Color defaultIconColor = eng::Color::White(), highlightIconColor = eng::Color::White();
  eng::Ref<eng::RoundedImage> backgroundImg;
  eng::Ref<eng::Image> iconImg;
  std::shared_ptr<eng::Sprite> lockIcon;
  eng::Ref<eng::GameObject> lockBG;  ///< May be none.
  eng::Ref<eng::GameObject> PipNew;  ///< May be none; shown as authored until hidden.
  /// Shows the crowns a locked tile needs (may be none).
  eng::Ref<eng::Text> crownRequirmentText;
  eng::AnimationCurve defaultAnimationCurve = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
  float defaultAnimationTime = 0.3f;
  Style focussedStyle, selectedStyle, focussedAndSelectedStyle;
  Style defaultStyle;  ///< Built at first need.
  bool defaultStyleInitialized = false;
  std::optional<Animation> currentAnimation;
  bool hasBeenSelected = false;
  bool locked = false;
  eng::Ref<WardrobeHandler> handler;

  bool Locked() const { return locked; }
  eng::Image* IconImg() const { return iconImg.get(); }
  /// The tile's entry (none before set-up).
  virtual const WardrobeScriptableObject* Entry() const = 0;

  void OnApply() override {}
  void OnClear() override;
  void OnSelect() override;
  void OnFocus() override;
  void OnFocusAndSelect() override;
  void OnHardStateSet(SelectionState state) override;
  virtual void SetLocked();
  virtual void Pick();
  virtual void UnPick();

  /// Reads (and creates) the entry's seen flag: a missing flag is written as 0; a flag of 1 on a
  /// locked entry becomes 0 again (its pip shows once it unlocks); otherwise 1 hides the pip.
  /// An unknown crown count changes no flag.
  void InitialiseFromPlayerPrefs();
  std::string GetSelectedKey() const;
  void SetUpAudio();
  void HidePipNew();
  const Style& GetStyle(SelectionState state);
  void ApplyStyle(const Style& style);
  void InitializeDefaultStyle();
  /// The background's authored outline colour; white without a background.
  eng::Color GetDefaultOutlineColor() const;
  /// One step of the look animation (unscaled time).
  void TickAnimation(float realDelta);

  void Update() override;
  static void Describe(eng::Fields<VOUIWardrobeElement>& f);
  const char* typeName() const override { return "VOUIWardrobeElement"; }

 protected:
  /// Locked unless the crowns reach the requirement or the wardrobe is unlocked for everything.
  void ResolveLock();
  /// Writes the seen flag 1 and hides the pip on the first pick of an unlocked tile.
  void MarkSeen();
  eng::Ref<VOUIAudioHelper> audioHelper;

 private:
  void StartAnimation(SelectionState entered);
};

class VOUIWardrobeItemElement : public VOUIWardrobeElement {
 public:
  std::shared_ptr<vostamar::WardrobeItem> wardrobeItem;
  const std::shared_ptr<vostamar::WardrobeItem>& GetWardrobeItem() const { return wardrobeItem; }
  const WardrobeScriptableObject* Entry() const override;

  void SetupButton(std::shared_ptr<vostamar::WardrobeItem> entry, WardrobeHandler* handler);
  void Pick() override;
  void UnPick() override;
  void Start() override { SetUpAudio(); }
  static void Describe(eng::Fields<VOUIWardrobeItemElement>& f);
  const char* typeName() const override { return "VOUIWardrobeItemElement"; }
};

class VOUIWardrobeMaterialElement : public VOUIWardrobeElement {
 public:
  std::shared_ptr<vostamar::WardrobeMaterial> wardrobeMaterial;
  eng::Ref<eng::GameObject> twoColorParent;
  eng::Ref<eng::Image> matColor, firstColor, secondColor;
  const std::shared_ptr<vostamar::WardrobeMaterial>& GetWardrobeMaterial() const { return wardrobeMaterial; }
  const WardrobeScriptableObject* Entry() const override;

  /// Without a handler the tile only shows the swatch (the panels' display tiles).
  void SetupButton(std::shared_ptr<vostamar::WardrobeMaterial> entry, WardrobeHandler* handler);
  void SetBackground();
  void SetLocked() override;
  void Pick() override;
  void UnPick() override;
  void Start() override { SetUpAudio(); }
  static void Describe(eng::Fields<VOUIWardrobeMaterialElement>& f);
  const char* typeName() const override { return "VOUIWardrobeMaterialElement"; }
};

}  // namespace vostamar

#pragma once
// The wardrobe screen: four tabs (crown, armour, mount, cape) of material and item tiles built
// from the hero's catalogue, a description panel, a next-unlock panel and the buttons that turn
// the hero. Applying a tile dresses the hero at once. Its operations are bound to the frame's
// events in the frame's content.
#include <utility>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "progression/wardrobe/wardrobe_scriptable_object.h"

namespace eng {
class GameObject;
class Player;
}  // namespace eng

namespace vostamar {

class UIFrame;
class VOUIHoldableButton;
class VOUITextButton;
class VOUIWardrobeElement;
class VOUIWardrobeItemElement;
class VOUIWardrobeMaterialElement;
class VostamarUIElement;
class WardrobeInfo;
class WardrobeItem;
class WardrobeMaterial;
class WardrobeNextUnlockUI;
class WardrobeOptionsHelper;

class WardrobeHandler : public eng::Behaviour {
 public:
  struct WardrobeTab {
    eng::Ref<VOUITextButton> parentElement;     ///< The tab's button.
    eng::Ref<eng::GameObject> contentParent;    ///< Holds the tab's tiles.
    eng::Ref<WardrobeOptionsHelper> Options;
    eng::Ref<VostamarUIElement> rightMostElement;  ///< Right of the last tile; may be none.
    eng::Ref<VostamarUIElement> botMostElement;    ///< Below the material row; may be none.
    bool disableNavigationProcessing = false;

    void ComputeNavigationForSettingsTab();
    VOUIWardrobeItemElement* GetItemElementFromTab(const WardrobeItem* item) const;
    VOUIWardrobeMaterialElement* GetMaterialElementFromTab(const WardrobeMaterial* wardrobeMat) const;
    static void Describe(eng::Fields<WardrobeTab>& f);
  };

  eng::Ref<UIFrame> targetFrame;
  eng::Ref<WardrobeOptionsHelper> crownOptions, bodyArmourOption, horseArmourOptions, capeOptions;
  WardrobeTab crownTab, armourTab, mountTab, capeTab;
  eng::Ref<WardrobeInfo> wardrobeInfo;
  eng::Ref<VOUIHoldableButton> leftRotButton, RightRotButton;
  eng::Ref<WardrobeNextUnlockUI> nextUnlock;
  eng::Ref<VOUIWardrobeElement> nextUnlockButton;
  eng::Ref<VOUITextButton> cancelButton;
  /// Tab button to tab (crown, armour, mount, cape); filled on wake.
  std::vector<std::pair<eng::Ref<VOUITextButton>, WardrobeTab*>> allTabs;
  std::vector<WardrobeTab*> tabs;  ///< The cycling order crown, armour, cape, mount; on wake.
  WardrobeTab* currentSelectedTab = nullptr;
  std::vector<eng::Ref<VOUIWardrobeElement>> LockedWardrobeElements;  ///< Of the last refresh.
  eng::Ref<VOUIWardrobeElement> nextUnlockElement;
  eng::Player* input = nullptr;
  bool hasHovered = false;

  // Bound to the frame's events.
  void Refresh();
  void OnSelect();
  void OnHover();
  void TrySelectVOUIElement();
  void GotToNextUnlock();
  void RotatePlayer(int direction);
  /// Leaves the tent. Also when the component is disabled after an opening.
  void OnClose();

  void GoToNextTab();
  void GoToPrevTab();
  void SelectTab(WardrobeTab* selection);
  void ForceTabChange(WardrobeTab* tab, VOUIWardrobeElement* newUnlock);
  void SetupWardrobeInfo(bool isMatElement);
  void ApplyMesh();
  void ApplyMat();
  void RecomputeAllNavigation();
  void RefreshNextUnlockPanel();
  void SetCrownMesh(const std::shared_ptr<WardrobeItem>& item);
  void SetArmourMesh(const std::shared_ptr<WardrobeItem>& item);
  void SetCapeTexture(const std::shared_ptr<WardrobeItem>& item);
  void SetMountMesh(const std::shared_ptr<WardrobeItem>& item);
  void SetCrownMat(const std::shared_ptr<WardrobeMaterial>& mat);
  void SetArmourMat(const std::shared_ptr<WardrobeMaterial>& mat);
  void SetCapeColors(const std::shared_ptr<WardrobeMaterial>& mat);
  void SetMountMat(const std::shared_ptr<WardrobeMaterial>& mat);

  /// The tab whose button this is (none).
  WardrobeTab* TabOf(const VostamarUIElement* button) const;

  static void Describe(eng::Fields<WardrobeHandler>& f);
  const char* typeName() const override { return "WardrobeHandler"; }
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  bool opened_ = false;  ///< Refreshed since the last close.
};

}  // namespace vostamar

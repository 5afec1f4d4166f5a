#pragma once
// The hero's interaction focus and purse. Each frame it pulls nearby free coins towards the
// hero, focuses the nearest usable interactor within reach, and routes "Interact" to it (with
// nothing in focus, a press fires the weapon ability). The purse is the gold carried, the gold
// earned in the match, and the one match-save value "balance".
#include <array>

#include "core/save_load/i_save_load.h"
#include "engine/content/layer_mask.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace eng {
template <class T>
class Fields;
class Collider;
class Transform;
}  // namespace eng

namespace vostamar {

class BuildingRangeIndicator;
class InteractorBase;
class ManualAttack;
class TagManager;

class PlayerInteraction : public eng::Behaviour, public ISaveLoad {
 public:
  static constexpr int kBufferSize = 32;

  /// Set when the component is created (no duplicate check); none without a hero.
  static eng::Ref<PlayerInteraction> instance;

  int balance = 0;                ///< Gold coins carried. Default 0.
  float coinMagnetRadius = 10;    ///< Radius of the coin pull. Default 10.
  eng::LayerMask coinLayer;       ///< Layers searched for coins. Default none.
  float interactionRadius = 3;    ///< Radius of the interactor search. Default 3.
  eng::LayerMask interactorLayer;  ///< Layers searched for interactors. Default none.
  eng::Ref<ManualAttack> manualAttack;  ///< The weapon ability "Interact" fires without focus.
  eng::Ref<ManualAttack> autoAttack;    ///< The basic attack that fires by itself.
  int networth = 0;               ///< Gold gained during the match; spending does not lower it.
  eng::Template coinSpendFX;      ///< Created for every coin spent; none.
  eng::Ref<eng::Transform> coinSpendFXOrigin;  ///< Where that effect appears (else the hero).
  std::array<eng::Collider*, kBufferSize> overlappingCoins{};        ///< Coin search buffer.
  std::array<eng::Collider*, kBufferSize> overlappingInteractors{};  ///< Interactor buffer.
  eng::Ref<BuildingRangeIndicator> buildingRangeIndicatorThisFrame;  ///< Found this frame.
  eng::Ref<TagManager> tagManager;                                   ///< Cached at start.
  eng::Ref<BuildingRangeIndicator> lastBuildingRangeIndicator;       ///< Found last frame.
  eng::Event<int> onBalanceGain;            ///< Raised with the amount after every gain.
  eng::Event<int> onBalanceSpend;           ///< Raised with the amount after every spend.
  eng::Event<> onFocusPaymentInteraction;   ///< A building interactor came into focus.
  eng::Event<> onUnfocusPaymentInteraction;  ///< A building interactor left the focus.
  eng::Event<> onFocusInteraction;          ///< A range display of an attacking building in reach.
  eng::Event<> onUnfocusInteraction;        ///< The range display in reach went away.
  eng::Ref<InteractorBase> focussedInteractor;  ///< The focus, or none.

  static void Describe(eng::Fields<PlayerInteraction>& f);

  int Balance() const { return balance; }
  int Networth() const { return networth; }
  ManualAttack* GetManualAttack() const;
  ManualAttack* GetAutoAttack() const;
  InteractorBase* FocussedInteractor() const;
  /// The balance plus every coin in the world (free or flying) plus the coins spawners still
  /// have to release: the gold owned once everything has landed.
  int TrueBalance() const;
  /// Not frozen, nothing in focus, a castle stands, the tutorial allows it, the match is on and
  /// not over.
  bool IsFreeToCallNight() const;

  void AddCoin(int amount);
  /// Takes `amount` from the balance (callers check it first) and shows one spend effect.
  void SpendCoins(int amount);
  void EquipWeapon(ManualAttack* manual, ManualAttack* automatic);

  void OnLoad(const std::string& guid) override;
  void OnSave(const std::string& guid) override;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  const char* typeName() const override { return "PlayerInteraction"; }

 private:
  void PullCoins();
  void ChooseFocus();
  void RouteInput();
};

}  // namespace vostamar

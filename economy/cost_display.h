#pragma once
// The price of a build or upgrade as coin slots over the building, on a world-space canvas.
// While the hero holds "Interact" the slots fill one after another at the paying pace (each
// full slot is one coin taken from the hero by the building's interactor); with an empty purse
// the refusal plays once; a payment broken off sends the coins of full slots back as flying
// coins. Slots are pooled and laid out in centred rows on a height profile; the display
// animates in slot by slot and out again.
//
// A reset (a new price, a re-layout) while slots are full refunds them first, and a display
// destroyed mid-payment pays its full slots straight back into the payer's purse, so a payment
// never loses coins.
#include <string>
#include <vector>

#include "engine/content/animation_curve.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"

namespace eng {
template <class T>
class Fields;
class FeedbackPlayer;
class RectTransform;
class Text;
class Transform;
}  // namespace eng

namespace vostamar {

class Coinslot;
class PlayerInteraction;

class CostDisplay : public eng::Behaviour {
 public:
  static constexpr float kShowTime = 0.2f;    ///< Seconds to show (or hide) a whole price.
  static constexpr float kHideLinger = 1.0f;  ///< Seconds before a hidden display switches off.

  eng::Template coinslotTemplate;          ///< One slot (a Coinslot on a rect transform).
  eng::Template coinTemplate;              ///< The coin sent back on a refund.
  eng::Ref<eng::RectTransform> gridParent;  ///< Parent of the created slots.
  float horizontalSpacing = 0;             ///< Gap between the slots of a row.
  int maxElementsPerRow = 5;               ///< Slots per row. Default 5.
  eng::AnimationCurve yDistribution;       ///< Height profile across a row; flat 0 by default.
  float peakYOffset = 50;                  ///< Height scale of the profile. Default 50.
  float rowYSpacing = 100;                 ///< Height step from one row to the next. Default 100.
  eng::Ref<eng::Transform> amountDisplayParent;  ///< Holder of the "x" + amount label.
  eng::Ref<eng::Text> amountDisplay;             ///< The label.
  eng::Ref<eng::FeedbackPlayer> displayCostAmountShow;  ///< Animates the label in.
  eng::Ref<eng::FeedbackPlayer> displayCostAmountHide;  ///< Animates the label out.
  std::vector<eng::Ref<Coinslot>> coinslotPool;              ///< Every slot made so far.
  std::vector<eng::Ref<Coinslot>> currentlyActiveCoinslots;  ///< The slots of the price shown.
  float elementWidth = 0;        ///< Width of one slot, from the template.
  float yCurveLeftAnchor = 0;    ///< Centre of the first slot of a full row.
  float yCurveRightAnchor = 0;   ///< Centre of the last slot of a full row.
  bool relayoutPending = false;  ///< Lay out once more on the next frame.
  int currentAmount = 0;         ///< The price shown.
  int currentlyFilledCoins = 0;  ///< Slots filled in the current payment.
  float completeFillDuration = 1;      ///< Not used.
  float minFillDurationPerCoin = 0.15f;  ///< Pace factor of the fill. Default 0.15.
  bool denied = false;                 ///< The refusal has played in this payment.
  bool inDisappearAnimation = false;   ///< The hide animation runs.
  float defaultScale = 1;              ///< Not used.
  float largeUIScale = 1;              ///< Not used.
  bool clearCoinPoolFlag = false;      ///< Destroy the pooled slots before the next layout.
  /// The hero whose coins the slots hold (set by the interactor when a press begins); a refund
  /// without one goes to the scene's hero.
  eng::Ref<PlayerInteraction> payer;
  /// Slots filled in the latest payment of any display.
  static int currentlyFilledCoinsFromLastActiveDisplay;

  static void Describe(eng::Fields<CostDisplay>& f);

  bool CompletelyFilled() const { return currentlyFilledCoins >= currentAmount; }
  bool CompletelyEmpty() const { return currentlyFilledCoins <= 0; }
  /// Seconds a whole price takes: clamp(0.9 × factor × slots, 0.8, 1.75).
  float TotalFillTime() const;

  /// Shows `amount` from scratch (full slots of a payment in progress are refunded first).
  void UpdateDisplay(int amount, bool dirty);
  /// One frame of filling the current slot; true in the frame a slot became full.
  bool FillUp();
  /// Plays the refusal on the slot that cannot start, once per payment.
  void Deny();
  /// The payment succeeded: the slots' coins are spent.
  void OnCompletion();
  /// Sends every full slot back to `player` as a flying coin and empties the slots.
  void CancelFill(PlayerInteraction* player);
  /// Pays every full slot straight into `player`'s purse and empties the slots (no coins fly).
  void RefundToPurse(PlayerInteraction* player);
  void Hide();
  void SetClearCoinPoolFlag() { clearCoinPoolFlag = true; }
  bool ClearCoinPool();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  const char* typeName() const override { return "CostDisplay"; }

 private:
  eng::Coroutine ShowAnimation();
  eng::Coroutine HideAnimation();
  void StopAnimations();
  PlayerInteraction* Refundee(PlayerInteraction* player) const;
  float StepTime() const;
  eng::CoroutineHandle animation_;
};

}  // namespace vostamar

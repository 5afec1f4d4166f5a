/*
 * Lays out a price as rows of coin slots, animates them in and out, and fills them one after
 * another. UpdateDisplay sets the amount, takes slots from a pool and starts the show animation;
 * FillUp then advances the slot at index `currentlyFilledCoins` by one frame's share. A payment
 * ends in OnCompletion, which forgets the filled slots as spent, or in CancelFill or
 * RefundToPurse, which give the full ones back. Showing and hiding share one animation handle, so
 * starting either stops the other.
 */
#include "economy/cost_display.h"

#include <algorithm>

#include "economy/coin.h"
#include "economy/coinslot.h"
#include "economy/player_interaction.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/services/feedback/feedback_player.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "presentation/audio/vostamar_audio_manager.h"

namespace vostamar {

// Shared by all displays: it follows the filled count of the one that was filled last and returns
// to 0 when a payment completes or is given back.
int CostDisplay::currentlyFilledCoinsFromLastActiveDisplay = 0;

namespace {
constexpr float kDisplayScale = 0.01f;  // canvas units to world units

void OneShot(VostamarAudioManager::AudioOneShot s) {
  if (VostamarAudioManager::instance.get()) VostamarAudioManager::Oneshot(s);
}
void StopFillSound() {
  if (VostamarAudioManager* a = VostamarAudioManager::instance.get())
    a->MakeSureCoinFillSoundIsNotPlayingAnymore();
}
}  // namespace

void CostDisplay::Describe(eng::Fields<CostDisplay>& f) {
  f.Field("coinslotTemplate", &CostDisplay::coinslotTemplate);
  f.Field("coinTemplate", &CostDisplay::coinTemplate);
  f.Field("gridParent", &CostDisplay::gridParent);
  f.Field("horizontalSpacing", &CostDisplay::horizontalSpacing);
  f.Field("maxElementsPerRow", &CostDisplay::maxElementsPerRow);
  f.Field("yDistribution", &CostDisplay::yDistribution);
  f.Field("peakYOffset", &CostDisplay::peakYOffset);
  f.Field("rowYSpacing", &CostDisplay::rowYSpacing);
  f.Field("amountDisplayParent", &CostDisplay::amountDisplayParent);
  f.Field("amountDisplay", &CostDisplay::amountDisplay);
  f.Field("displayCostAmountShow", &CostDisplay::displayCostAmountShow);
  f.Field("displayCostAmountHide", &CostDisplay::displayCostAmountHide);
  f.Field("elementWidth", &CostDisplay::elementWidth);
  f.Field("completeFillDuration", &CostDisplay::completeFillDuration);
  f.Field("minFillDurationPerCoin", &CostDisplay::minFillDurationPerCoin);
  f.Field("defaultScale", &CostDisplay::defaultScale);
  f.Field("largeUIScale", &CostDisplay::largeUIScale);
}

float CostDisplay::TotalFillTime() const {
  const float n = static_cast<float>(currentlyActiveCoinslots.size());
  // With 0.1 s per coin, 10 slots take 0.1 * 10 * 0.9 = 0.9 s. Three slots would take 0.27 s and
  // are raised to 0.8, while 30 would take 2.7 s and are cut to 1.75.
  return std::clamp(minFillDurationPerCoin * n * 0.9f, 0.8f, 1.75f);
}

void CostDisplay::Awake() {
  if (maxElementsPerRow < 1) {
    eng::Log::Error("CostDisplay '" + gameObject().name() + "': maxElementsPerRow " +
                        std::to_string(maxElementsPerRow) + " is below 1; 1 is used.",
                    this);
    // The layout ends a row when the column, already counted up, equals this value; 0 would not
    // match and the row would run on without end.
    maxElementsPerRow = 1;
  }
  if (elementWidth <= 0 && coinslotTemplate) {
    // Measure the template on the pool's first slot.
    eng::Transform* parent = gridParent ? &gridParent->transform() : &transform();
    // The measured slot is kept, switched off, as the pool's first entry, so the instance is not
    // wasted.
    if (eng::GameObject* go = eng::Instantiate(coinslotTemplate, parent)) {
      go->SetActive(false);
      if (auto* rect = go->GetComponent<eng::RectTransform>()) elementWidth = rect->width();
      if (Coinslot* slot = go->GetComponent<Coinslot>()) coinslotPool.emplace_back(slot);
    }
  }
  const float per = static_cast<float>(maxElementsPerRow);
  const float w = elementWidth * per + horizontalSpacing * (per - 1);
  // The anchors are the centres of the first and last slot of a full row around 0. Five slots 100
  // wide with a spacing of 10 span 540, which puts the anchors at -220 and 220.
  yCurveLeftAnchor = elementWidth / 2 - w / 2;
  yCurveRightAnchor = w / 2 - elementWidth / 2;
}

void CostDisplay::Update() {
  // Passing false clears the flag, so a dirty layout is redone once and not on every frame.
  if (relayoutPending) UpdateDisplay(currentAmount, false);
}

void CostDisplay::OnDestroy() {
  // The purse is paid directly because CancelFill would create new coin objects while this one is
  // being torn down.
  if (currentlyFilledCoins > 0) RefundToPurse(payer.get());
}

// The given hero comes first, then the remembered payer, then the global instance. The answer can
// still be null, so callers must check it.
PlayerInteraction* CostDisplay::Refundee(PlayerInteraction* player) const {
  if (player) return player;
  if (PlayerInteraction* p = payer.get()) return p;
  return PlayerInteraction::instance.get();
}

void CostDisplay::StopAnimations() {
  if (animation_) StopCoroutine(animation_);
  animation_ = {};
}

float CostDisplay::StepTime() const {
  // The show time is split evenly, so a large price appears in about the same time as a small one.
  // An amount of 0 gives no delay instead of a division by zero.
  return currentAmount > 0 ? kShowTime / static_cast<float>(currentAmount) : 0.0f;
}

void CostDisplay::UpdateDisplay(int amount, bool dirty) {
  // A payment in progress keeps its coins: full slots go back before the slots are reset.
  if (currentlyFilledCoins > 0) CancelFill(payer.get());
  transform().SetLocalScale(glm::vec3(kDisplayScale));
  inDisappearAnimation = false;
  // HideAnimation leaves the object inactive, so it has to be switched on again here.
  gameObject().SetActive(true);
  StopAnimations();

  currentAmount = amount;
  relayoutPending = dirty;
  // Must be emptied before the pool is cleared below, since ClearCoinPool refuses while slots are
  // listed as active.
  currentlyActiveCoinslots.clear();
  currentlyFilledCoins = 0;
  denied = false;
  if (eng::Transform* holder = amountDisplayParent.get()) holder->gameObject().SetActive(false);
  if (clearCoinPoolFlag) {
    ClearCoinPool();
    clearCoinPoolFlag = false;
  }
  // The loops below use the pool's slots without a null check, so destroyed ones have to go first.
  std::erase_if(coinslotPool, [](const eng::Ref<Coinslot>& s) { return !s; });
  if (amount <= 0) {
    for (const eng::Ref<Coinslot>& s : coinslotPool) s->gameObject().SetActive(false);
    return;
  }
  eng::Transform* parent = gridParent ? &gridParent->transform() : &transform();
  // The pool only grows here; slots beyond the amount are switched off further down and kept for a
  // later, higher price.
  while (static_cast<int>(coinslotPool.size()) < amount && coinslotTemplate) {
    eng::GameObject* go = eng::Instantiate(coinslotTemplate, parent);
    Coinslot* slot = go ? go->GetComponent<Coinslot>() : nullptr;
    if (!slot) {
      eng::Log::Error("CostDisplay '" + gameObject().name() + "': the slot template '" +
                          coinslotTemplate.path() + "' has no Coinslot.",
                      this);
      if (go) eng::Destroy(go);
      break;
    }
    coinslotPool.emplace_back(slot);
  }

  // Centred rows on the height profile of a full row.
  const int perRow = maxElementsPerRow;
  // Gives the centre of the first slot in a row of `per`. With width 100 and spacing 10, three
  // slots span 320 and start at 50 - 160 = -110, so they sit at -110, 0 and 110.
  auto rowStart = [&](int per) {
    const float p = static_cast<float>(per);
    return elementWidth / 2 - (elementWidth * p + horizontalSpacing * (p - 1)) / 2;
  };
  int per = std::min(perRow, amount);
  float start = rowStart(per);
  int row = 0, column = 0, left = amount;
  for (size_t i = 0; i < coinslotPool.size(); ++i) {
    Coinslot* slot = coinslotPool[i].get();
    if (static_cast<int>(i) >= amount) {
      slot->gameObject().SetActive(false);
      continue;
    }
    slot->gameObject().SetActive(true);
    currentlyActiveCoinslots.emplace_back(slot);
    slot->transform().SetLocalScale(glm::vec3(0));
    const float x = start + (elementWidth + horizontalSpacing) * static_cast<float>(column);
    const float span = yCurveRightAnchor - yCurveLeftAnchor;
    // The position is measured against a full row, so a short row takes the middle of the height
    // curve. With anchors at -220 and 220, x = -110 gives 110 / 440 = 0.25. One slot per row makes
    // the span 0, and 0 is used.
    const float t = span != 0 ? std::clamp((x - yCurveLeftAnchor) / span, 0.0f, 1.0f) : 0.0f;
    const glm::vec2 at(x, peakYOffset * yDistribution.Evaluate(t) + rowYSpacing * static_cast<float>(row));
    if (auto* rect = slot->GetComponent<eng::RectTransform>())
      rect->SetAnchoredPosition(at);
    else
      slot->transform().SetLocalPosition(glm::vec3(at, 0));
    ++column;
    --left;
    // The next row is centred on what remains: 7 slots at 5 per row make a row of five and a row
    // of two.
    if (column == perRow) {
      ++row;
      column = 0;
      per = std::min(perRow, left);
      start = rowStart(per);
    }
  }
  for (const eng::Ref<Coinslot>& s : currentlyActiveCoinslots) s->SetEmpty();
  // Sent only now because the fill time depends on the number of active slots.
  if (VostamarAudioManager::instance.get()) VostamarAudioManager::SetCoinDisplayFillTime(TotalFillTime());
  animation_ = StartCoroutine(ShowAnimation());
}

eng::Coroutine CostDisplay::ShowAnimation() {
  const float step = StepTime();
  // The number is shown only when the price needs more than one row, and it takes one extra step
  // before the slots appear.
  if (currentAmount > maxElementsPerRow) {
    if (eng::Transform* holder = amountDisplayParent.get()) holder->gameObject().SetActive(true);
    if (eng::Text* label = amountDisplay.get()) label->text = std::string(1, 'x').append(std::to_string(currentAmount));
    if (eng::FeedbackPlayer* f = displayCostAmountShow.get()) f->Play();
    co_await eng::WaitForSeconds(step);
  }
  // The loop goes by index and checks each reference, since a slot may be destroyed while the
  // coroutine waits.
  for (size_t i = 0; i < currentlyActiveCoinslots.size(); ++i) {
    if (Coinslot* s = currentlyActiveCoinslots[i].get()) s->Appear();
    co_await eng::WaitForSeconds(step);
  }
}

void CostDisplay::Hide() {
  // A second call during the hide animation is ignored; otherwise it would start over from the
  // first slot.
  if (!gameObject().activeInHierarchy() || inDisappearAnimation) return;
  inDisappearAnimation = true;
  StopAnimations();
  animation_ = StartCoroutine(HideAnimation());
}

eng::Coroutine CostDisplay::HideAnimation() {
  const float step = StepTime();
  eng::Transform* holder = amountDisplayParent.get();
  if (holder && holder->gameObject().activeSelf()) {
    if (eng::FeedbackPlayer* f = displayCostAmountHide.get()) f->Play();
    co_await eng::WaitForSeconds(step);
  }
  for (size_t i = 0; i < currentlyActiveCoinslots.size(); ++i) {
    if (Coinslot* s = currentlyActiveCoinslots[i].get()) s->Disappear();
    co_await eng::WaitForSeconds(step);
  }
  // Gives the last slot's feedback time to play before the object is switched off.
  co_await eng::WaitForSeconds(kHideLinger);
  inDisappearAnimation = false;
  gameObject().SetActive(false);
}

bool CostDisplay::FillUp() {
  currentlyFilledCoinsFromLastActiveDisplay = currentlyFilledCoins;
  const int n = static_cast<int>(currentlyActiveCoinslots.size());
  if (currentlyFilledCoins >= n) return false;
  Coinslot* slot = currentlyActiveCoinslots[static_cast<size_t>(currentlyFilledCoins)].get();
  if (!slot) return false;
  // Each slot gets an equal part of the total: 10 slots in 0.9 s take 0.09 s each, so a frame of
  // 0.03 s adds a third. Overshoot is not carried into the next slot.
  const float perSlot = TotalFillTime() / static_cast<float>(n);
  if (slot->AddFill(eng::Time::deltaTime() / perSlot, currentlyFilledCoins + 1 == n)) {
    ++currentlyFilledCoins;
    currentlyFilledCoinsFromLastActiveDisplay = currentlyFilledCoins;
    return true;
  }
  return false;
}

void CostDisplay::Deny() {
  // The refusal plays once, however often this is called, until a completion, a refund or a new
  // layout clears the flag.
  if (denied) return;
  if (currentlyFilledCoins < static_cast<int>(currentlyActiveCoinslots.size()))
    if (Coinslot* s = currentlyActiveCoinslots[static_cast<size_t>(currentlyFilledCoins)].get())
      s->PlayDeny();
  StopFillSound();
  denied = true;
}

void CostDisplay::OnCompletion() {
  currentlyFilledCoins = 0;
  currentlyFilledCoinsFromLastActiveDisplay = 0;
  denied = false;
}

void CostDisplay::CancelFill(PlayerInteraction* player) {
  PlayerInteraction* to = Refundee(player);
  int unpaid = 0;
  for (const eng::Ref<Coinslot>& ref : currentlyActiveCoinslots) {
    Coinslot* s = ref.get();
    if (!s) continue;
    // Only full slots are given back; a partly filled one is just emptied.
    if (s->isFull()) {
      eng::GameObject* go =
          coinTemplate ? eng::Instantiate(coinTemplate, s->transform().position(), s->transform().rotation())
                       : nullptr;
      Coin* coin = go ? go->GetComponent<Coin>() : nullptr;
      if (coin && to)
        coin->SetTarget(to);
      else
        ++unpaid;  // no coin to fly: straight into the purse
      // An instance without a Coin component could not fly or be collected, so it is removed and
      // its gold counted as unpaid.
      if (go && !coin) eng::Destroy(go);
    }
    s->SetEmpty();
  }
  if (unpaid > 0 && to) to->AddCoin(unpaid);
  OneShot(VostamarAudioManager::AudioOneShot::CoinFillCancel);
  currentlyFilledCoins = 0;
  currentlyFilledCoinsFromLastActiveDisplay = 0;
  denied = false;
}

void CostDisplay::RefundToPurse(PlayerInteraction* player) {
  // Read before the reset below. The count is used instead of the slots, because some of them may
  // already be destroyed.
  const int paid = currentlyFilledCoins;
  for (const eng::Ref<Coinslot>& s : currentlyActiveCoinslots)
    if (s) s->SetEmpty();
  currentlyFilledCoins = 0;
  currentlyFilledCoinsFromLastActiveDisplay = 0;
  denied = false;
  if (paid <= 0) return;
  if (PlayerInteraction* to = Refundee(player))
    to->AddCoin(paid);
  else
    eng::Log::Warning("CostDisplay '" + gameObject().name() + "': " + std::to_string(paid) +
                          " paid coins have no hero to go back to.",
                      this);
}

bool CostDisplay::ClearCoinPool() {
  // Destroying slots that are on display would leave the layout and its animation with empty
  // references, so the pool stays as it is and the answer is false.
  if (!currentlyActiveCoinslots.empty()) {
    eng::Log::Error("Cannot clear coin slot pool, because instances are in use", this);
    return false;
  }
  for (const eng::Ref<Coinslot>& s : coinslotPool)
    if (s) eng::Destroy(&s->gameObject());
  coinslotPool.clear();
  currentlyActiveCoinslots.clear();
  return true;
}

}  // namespace vostamar

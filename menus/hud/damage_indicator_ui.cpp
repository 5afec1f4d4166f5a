/*
 * Turns hits on an Hp into short-lived text objects that are reused from a pool. The handler
 * connects to the target's events in Start; a hit reaches DamageTaken, which wakes an inactive
 * number or instantiates one and passes it to SetStat. From there the number runs itself in
 * Update, and on expiry looks itself up in the handler's pool to decide between deactivating and
 * destroying itself. The pool is therefore shared state: a number's active flag marks it as busy,
 * and its membership decides how it ends.
 */
#include "menus/hud/damage_indicator_ui.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "combat/hp.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "ui/settings/settings_manager.h"

namespace vostamar {

// ---- DamageIndicatorUIHandler ----------------------------------------------------------------

void DamageIndicatorUIHandler::Describe(eng::Fields<DamageIndicatorUIHandler>& f) {
  // The pool and the death flag are not listed because Start sets both at run time.
  f.Field("target", &DamageIndicatorUIHandler::target);
  f.Field("numberTemplate", &DamageIndicatorUIHandler::numberTemplate);
  f.Field("canvas", &DamageIndicatorUIHandler::canvas);
  f.Field("isPlayerUnit", &DamageIndicatorUIHandler::isPlayerUnit);
  f.Field("isBuilding", &DamageIndicatorUIHandler::isBuilding);
  f.Method("DamageTaken", &DamageIndicatorUIHandler::DamageTaken);
}

void DamageIndicatorUIHandler::Start() {
  damageIndicatorPool.clear();
  Hp* hp = target.get();
  if (!hp) return;
  hit_ = hp->OnHPValueChanged.Connect(this, [this](float value) { DamageTaken(value); });
  // A target that gets knocked out keeps its handler attached, so the kill event is connected only
  // when the target really dies.
  shouldUnparentAndDestroyOnDeath = !hp->getsKnockedOutInsteadOfDying;
  if (shouldUnparentAndDestroyOnDeath)
    killed_ = hp->OnKillOrKnockout.Connect(this, [this] { DetachAndWait(); });
}

void DamageIndicatorUIHandler::DetachAndWait() {
  // Leaving the hierarchy first keeps the handler from being destroyed along with its parent while
  // numbers still float.
  transform().SetParent(nullptr, true);
  StartCoroutine(WaitForDamageUItoFinish());
}

// An empty pool counts as done, so a handler with no numbers is destroyed without waiting a frame.
bool DamageIndicatorUIHandler::NumbersDone() const {
  return std::all_of(damageIndicatorPool.begin(), damageIndicatorPool.end(),
                     [](const eng::Ref<eng::GameObject>& n) { return !n || !n->activeSelf(); });
}

eng::Coroutine DamageIndicatorUIHandler::WaitForDamageUItoFinish() {
  while (!NumbersDone()) co_await eng::NextFrame();
  eng::Destroy(&gameObject());
}

void DamageIndicatorUIHandler::DamageTaken(float value) {
  const SettingsManager* settings = SettingsManager::instance.get();
  if (!settings) return;
  if (isPlayerUnit ? !settings->EnableUnitDamageStats() : !settings->EnableEnemyUnitDamageStats()) return;
  // Dropping dead references first lets the loop below dereference each entry without a null
  // check.
  std::erase_if(damageIndicatorPool, [](const eng::Ref<eng::GameObject>& n) { return !n; });
  eng::GameObject* number = nullptr;
  for (const eng::Ref<eng::GameObject>& n : damageIndicatorPool)
    if (!n->activeSelf()) {
      number = n.get();
      number->SetActive(true);
      break;
    }
  if (!number) {
    if (!numberTemplate) return;
    eng::GameObject* parent = canvas.get();
    // Without a canvas the numbers become children of the handler itself.
    number = eng::Instantiate(numberTemplate, parent ? &parent->transform() : &transform());
    if (!number) return;
    damageIndicatorPool.emplace_back(number);
  }
  // A template without the number component is made but never configured.
  if (auto* ui = number->GetComponent<DamageIndicatorUI>()) ui->SetStat(value, isPlayerUnit, isBuilding, this);
}

void DamageIndicatorUIHandler::RemoveDamageIndicatorFromPool(eng::GameObject* number) {
  // Dead references are swept out in the same pass.
  std::erase_if(damageIndicatorPool,
                [number](const eng::Ref<eng::GameObject>& n) { return !n || n.get() == number; });
}

// ---- DamageIndicatorUI -----------------------------------------------------------------------

void DamageIndicatorUI::Describe(eng::Fields<DamageIndicatorUI>& f) {
  f.Field("life", &DamageIndicatorUI::life);
  f.Field("speed", &DamageIndicatorUI::speed);
  f.Field("offset", &DamageIndicatorUI::offset);
  f.Field("buildingFontSize", &DamageIndicatorUI::buildingFontSize);
  f.Field("UIText", &DamageIndicatorUI::UIText);
  f.Field("unitDamageRecievedColor", &DamageIndicatorUI::unitDamageRecievedColor);
  f.Field("enemyDamageRecievedColor", &DamageIndicatorUI::enemyDamageRecievedColor);
}

std::string DamageIndicatorUI::FormatValue(float value) {
  // Rounded on the decimal the player reads: 2.25 is 2.3, and 0.05 (a hair above in binary) 0.1.
  const double tenths = std::round(static_cast<double>(value) * 10);
  char buffer[64];
  // Negative zero compares equal to 0, so -0.04 (rounded to -0 tenths) prints "0.0" and not
  // "-0.0". The largest float needs about 40 characters, which fits the buffer.
  std::snprintf(buffer, sizeof buffer, "%.1f", (tenths == 0 ? 0.0 : tenths) / 10);
  return buffer;
}

// A number under a canvas is placed by its rectangle, which drives its local x and y.
glm::vec3 DamageIndicatorUI::LocalPosition() const {
  glm::vec3 p = transform().localPosition();
  if (const auto* rect = gameObject().GetComponent<eng::RectTransform>()) {
    p.x = rect->anchoredPosition().x;
    p.y = rect->anchoredPosition().y;
  }
  return p;
}

void DamageIndicatorUI::SetLocalPosition(const glm::vec3& p) {
  if (auto* rect = gameObject().GetComponent<eng::RectTransform>()) {
    rect->SetAnchoredPosition({p.x, p.y});
    // Read again after the rectangle has moved, so that writing z keeps the x and y it has just
    // produced.
    const glm::vec3 now = transform().localPosition();
    if (now.z != p.z) transform().SetLocalPosition({now.x, now.y, p.z});
  } else {
    transform().SetLocalPosition(p);
  }
}

// Kept as the fixed base for each reuse. With an offset of 50, a speed of 60 and a life of 0.8, a
// number climbs from 50 to about 98 above it, and the next use starts at 50 again.
void DamageIndicatorUI::Awake() { originalPos = LocalPosition(); }

void DamageIndicatorUI::SetStat(float damageValue, bool isPlayerUnit, bool isBuilding,
                                DamageIndicatorUIHandler* handler) {
  eng::Text* text = UIText.get();
  // For other targets the text keeps the font size it already has.
  if (text && isBuilding) text->SetFontSize(buildingFontSize);
  // One connection per number: a reuse replaces the last one instead of adding another.
  optionOff_.Disconnect();
  if (SettingsManager* settings = SettingsManager::instance.get()) {
    eng::Event<>& off = isPlayerUnit ? settings->onEnableUnitDamageStatsChange
                                     : settings->onEnableEnemyDamageUnitStatsChange;
    optionOff_ = off.Connect(this, [this] { UnitStatsDisabled(); });
  }
  damageIndicatorHandler = handler;
  SetLocalPosition(originalPos + glm::vec3(0, offset, 0));
  if (text) {
    text->color = isPlayerUnit ? unitDamageRecievedColor : enemyDamageRecievedColor;
    text->SetText(FormatValue(damageValue));
    // Undoes the fade left by the previous use.
    text->SetAlpha(1);
  }
  timer = 0;
}

void DamageIndicatorUI::UnitStatsDisabled() {
  // The number is not hidden here: it keeps rising, and Update destroys it on expiry because the
  // pool no longer holds it.
  optionOff_.Disconnect();
  if (DamageIndicatorUIHandler* handler = damageIndicatorHandler.get())
    handler->RemoveDamageIndicatorFromPool(&gameObject());
}

void DamageIndicatorUI::Update() {
  const float dt = eng::Time::deltaTime();
  timer += dt;
  if (timer > life) {
    // Back to the pool; a number that left it (option off) is not needed again.
    DamageIndicatorUIHandler* handler = damageIndicatorHandler.get();
    // A handler that is already gone also counts as not pooled, so the number destroys itself.
    const bool pooled =
        handler && std::any_of(handler->damageIndicatorPool.begin(), handler->damageIndicatorPool.end(),
                               [this](const eng::Ref<eng::GameObject>& n) { return n.get() == &gameObject(); });
    if (pooled)
      gameObject().SetActive(false);
    else
      eng::Destroy(&gameObject());
    return;
  }
  // Halfway through, at 0.4 of 0.8 seconds, alpha is 0.5. The expiry check above has already
  // returned once timer passes life, so alpha does not drop below 0.
  if (eng::Text* text = UIText.get()) text->SetAlpha(1 - timer / life);
  SetLocalPosition(LocalPosition() + glm::vec3(0, speed * dt, 0));
}

void DamageIndicatorUI::OnDestroy() {
  // Disconnecting and leaving the pool keeps both the settings event and the handler from reaching
  // a destroyed number.
  optionOff_.Disconnect();
  if (DamageIndicatorUIHandler* handler = damageIndicatorHandler.get())
    handler->RemoveDamageIndicatorFromPool(&gameObject());
}

}  // namespace vostamar

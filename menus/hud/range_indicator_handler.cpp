/*
 * Keeps a list of range rings for each indicator kind and fades them towards a target strength.
 * ShowIndicator and HideIndicator set the target, and Update does the fading, the destroying and
 * the forgetting of entries. A ring's life therefore ends in Update, except when OnDisable
 * destroys it at once. Pointers into the lists, such as those from Find, hold only until a list
 * grows or loses an entry.
 */
#include "menus/hud/range_indicator_handler.h"

#include <algorithm>
#include <cmath>

#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"

namespace vostamar {

eng::Ref<RangeIndicatorHandler> RangeIndicatorHandler::instance;

void RangeIndicatorHandler::Describe(eng::Fields<RangeIndicatorHandler>& f) {
  f.Field("builtIndicatorTemplate", &RangeIndicatorHandler::builtIndicatorTemplate);
  f.Field("previewIndicatorTemplate", &RangeIndicatorHandler::previewIndicatorTemplate);
  f.Field("specialIndicatorTemplate", &RangeIndicatorHandler::specialIndicatorTemplate);
  f.Field("builtAllIndicatorTemplate", &RangeIndicatorHandler::builtAllIndicatorTemplate);
  f.Field("previewAllIndicatorTemplate", &RangeIndicatorHandler::previewAllIndicatorTemplate);
}

void RangeIndicatorHandler::Awake() {
  // A second handler removes itself and returns before touching instance, so the first one stays
  // in use.
  if (instance && instance.get() != this) {
    eng::Destroy(this);
    return;
  }
  instance = this;
}

const eng::Template& RangeIndicatorHandler::TemplateOf(IndicatorType type) const {
  switch (type) {
    case IndicatorType::Built: return builtIndicatorTemplate;
    case IndicatorType::Preview: return previewIndicatorTemplate;
    case IndicatorType::Special: return specialIndicatorTemplate;
    case IndicatorType::BuiltAll: return builtAllIndicatorTemplate;
    // Leaves the switch for the return below it, which gives the function a result on every path.
    case IndicatorType::PreviewAll: break;
  }
  return previewAllIndicatorTemplate;
}

// Guards against integers cast to the enum. Without it an unknown value would land in the built
// list through the default cases of Indicators and Removals.
static bool ValidType(RangeIndicatorHandler::IndicatorType type) {
  const int t = static_cast<int>(type);
  return t >= 0 && t < RangeIndicatorHandler::kTypeCount;
}

std::vector<RangeIndicatorHandler::Entry>& RangeIndicatorHandler::Indicators(IndicatorType type) {
  switch (type) {
    case IndicatorType::Preview: return previewIndicators;
    case IndicatorType::Special: return specialIndicators;
    case IndicatorType::BuiltAll: return builtAllIndicators;
    case IndicatorType::PreviewAll: return previewAllIndicators;
    default: return builtIndicators;
  }
}

std::vector<size_t>& RangeIndicatorHandler::Removals(IndicatorType type) {
  switch (type) {
    case IndicatorType::Preview: return removeFromPreview;
    case IndicatorType::Special: return removeFromSpecial;
    case IndicatorType::BuiltAll: return removeFromBuiltAll;
    case IndicatorType::PreviewAll: return removeFromPreviewAll;
    default: return removeFromBuilt;
  }
}

// Matches the sender's address and also requires the sender to be alive. A new object may get the
// address of a destroyed one; it must not take over the old ring, which is fading out.
RangeIndicatorHandler::Entry* RangeIndicatorHandler::FindEntry(const eng::Object* sender, IndicatorType type) {
  if (!ValidType(type) || !sender) return nullptr;
  for (Entry& e : Indicators(type))
    if (e.senderKey == sender && e.sender) return &e;
  return nullptr;
}

const RangeIndicatorHandler::IndicatorHandle* RangeIndicatorHandler::Find(const eng::Object* sender,
                                                                          IndicatorType type) const {
  Entry* e = const_cast<RangeIndicatorHandler*>(this)->FindEntry(sender, type);
  return e ? &e->handle : nullptr;
}

// Counts entries, so rings that are fading out are included until Update forgets them.
int RangeIndicatorHandler::RingCount() const {
  return static_cast<int>(builtIndicators.size() + previewIndicators.size() + specialIndicators.size() +
                          builtAllIndicators.size() + previewAllIndicators.size());
}

// A ring without a renderer is skipped here, but its strength still moves, so it is destroyed on
// time all the same.
void RangeIndicatorHandler::WriteStrength(IndicatorHandle& h) {
  if (eng::MeshRenderer* r = h.targetMaterial.get()) r->SetPropertyFloat(kStrengthProperty, h.strength);
}

void RangeIndicatorHandler::ShowIndicator(const glm::vec3& position, float range, const eng::Object* sender,
                                          IndicatorType type) {
  if (!ValidType(type) || !sender) return;
  // The range is a radius and the scale a diameter: a range of 4 gives a scale of 8 on all axes.
  const glm::vec3 scale(2 * range);
  Entry* e = FindEntry(sender, type);
  if (e && e->handle.targetObject) {
    IndicatorHandle& h = e->handle;
    h.targetObject->SetActive(true);
    h.targetTransform->SetLocalScale(scale);
    h.targetTransform->SetPosition(position);
    // The strength is left as it is, so a ring caught at 0.3 while fading out brightens again from
    // 0.3 without a jump.
    h.targetFade = TARGET_DEPTH;
    return;
  }
  const eng::Template& original = TemplateOf(type);
  if (!original) return;
  eng::GameObject* ring = eng::Instantiate(original, position, glm::quat(1, 0, 0, 0));
  if (!ring) return;
  IndicatorHandle h;
  h.targetObject = ring;
  h.targetTransform = &ring->transform();
  h.targetMaterial = ring->GetComponentInChildren<eng::MeshRenderer>(true);
  ring->transform().SetLocalScale(scale);
  // Written before the ring's first fade step, so it starts invisible whatever strength its
  // template carries.
  h.strength = 0;
  h.targetFade = TARGET_DEPTH;
  WriteStrength(h);
  if (e) {
    e->handle = h;  // its ring was destroyed from outside: a fresh one in its place
    return;
  }
  Indicators(type).push_back({eng::Ref<eng::Object>(const_cast<eng::Object*>(sender)), sender, h});
}

void RangeIndicatorHandler::HideIndicator(const eng::Object* sender, IndicatorType type) {
  // Sets the target and leaves the rest to Update; from full strength the fade takes 0.75 / 1.75,
  // about 0.43 seconds.
  if (Entry* e = FindEntry(sender, type)) e->handle.targetFade = 0;
}

void RangeIndicatorHandler::Update() {
  const float step = FADE_SPEED * eng::Time::deltaTime();
  for (int t = 0; t < kTypeCount; ++t) {
    const auto type = static_cast<IndicatorType>(t);
    std::vector<Entry>& list = Indicators(type);
    if (list.empty()) continue;
    std::vector<size_t>& removals = Removals(type);
    // Clearing keeps the capacity, so the list is reused from frame to frame.
    removals.clear();
    for (size_t i = 0; i < list.size(); ++i) {
      Entry& e = list[i];
      IndicatorHandle& h = e.handle;
      if (!h.targetObject) {
        removals.push_back(i);
        continue;
      }
      if (!e.sender) h.targetFade = 0;  // its sender is gone: fade out
      // A new ring has strength 0 but a target above 0, so it is kept. A ring that has faded to 0
      // is destroyed in the update after the one that wrote the 0.
      if (h.strength != 0 || h.targetFade != 0) {
        const float d = h.targetFade - h.strength;
        // Snaps to the target once it is within one step: with a step of 0.1, 0.7 goes to 0.75,
        // not 0.8. Otherwise the strength would swing around the target and might never equal 0
        // exactly, which the test above relies on.
        h.strength = std::abs(d) <= step ? h.targetFade : h.strength + (d > 0 ? step : -step);
        WriteStrength(h);
      } else {
        eng::Destroy(h.targetObject.get());
        removals.push_back(i);
      }
    }
    // The indices were collected in rising order, so erasing from the back keeps the remaining
    // ones valid: for 1 and 3, entry 3 goes first and entry 1 has not moved.
    for (auto it = removals.rbegin(); it != removals.rend(); ++it)
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(*it));
  }
}

// Destroys the rings without a fade and drops their entries. Special rings are passed over and
// keep both ring and entry.
void RangeIndicatorHandler::OnDisable() {
  for (int t = 0; t < kTypeCount; ++t) {
    if (t == static_cast<int>(IndicatorType::Special)) continue;
    std::vector<Entry>& list = Indicators(static_cast<IndicatorType>(t));
    for (Entry& e : list)
      if (e.handle.targetObject) eng::Destroy(e.handle.targetObject.get());
    list.clear();
  }
}

}  // namespace vostamar

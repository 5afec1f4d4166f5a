/*
 * Picks a house and asks its BuildSlot to take a step without payment, once through a delayed
 * coroutine after purchase and again at each early dusk while enabled. Both paths go through
 * UpgradeAHouse, which relies on NextHouse for the choice. The income preview uses NextHouse too,
 * so it looks at the house that would be chosen at that moment. The saved flag covers the purchase
 * step alone and does not hold back the dusk steps.
 */
#include "economy/upgrade_builders_guild.h"

#include <algorithm>

#include "core/save_load/match_save_load_handler.h"
#include "core/save_load/save_load_entity.h"
#include "core/tagged_object.h"
#include "economy/build_slot.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace vostamar {

eng::Ref<UpgradeBuildersGuild> UpgradeBuildersGuild::instance;

namespace {
constexpr int kFramesAfterPurchase = 2;
}  // namespace

void UpgradeBuildersGuild::Describe(eng::Fields<UpgradeBuildersGuild>& f) {
  f.Field("mustHaveTags", &UpgradeBuildersGuild::mustHaveTags);
  f.Field("mayNotHaveTags", &UpgradeBuildersGuild::mayNotHaveTags);
}

std::string UpgradeBuildersGuild::SaveIdentifier() const {
  const eng::Transform* parent = transform().parent();
  return (parent ? parent->gameObject().name() : std::string()) + "_" + gameObject().name() +
         "_build_used";
}

void UpgradeBuildersGuild::OnEnable() {
  if (std::find(mustHaveTags.begin(), mustHaveTags.end(), TagManager::ETag::House) ==
      mustHaveTags.end())
    mustHaveTags.push_back(TagManager::ETag::House);
  if (DayNightCycle* cycle = DayNightCycle::instance.get(); cycle && !registered_) {
    cycle->RegisterDaytimeSensitiveObject(this);
    registered_ = true;
  }
  instance = this;
  // The saved flag has to be read before the test below, or a reload would grant the purchase step
  // again.
  if (MatchSaveLoadHandler::IsLoadingPermitted())
    if (const SaveLoadEntity* entity = GetComponentInParent<SaveLoadEntity>(true)) {
      bool used = false;
      if (MatchSaveLoadHandler::TryLoadValue(entity->GUID(), SaveIdentifier(), used) && used)
        hasBeenUsedAlready = true;
    }
  if (!hasBeenUsedAlready) {
    StartCoroutine(UpgradeAfterPurchase());
    // Set when the coroutine starts, not when the step is taken, so enabling again during the
    // two-frame wait starts no second one.
    hasBeenUsedAlready = true;
  }
}

eng::Coroutine UpgradeBuildersGuild::UpgradeAfterPurchase() {
  for (int i = 0; i < kFramesAfterPurchase; ++i) co_await eng::NextFrame();
  UpgradeAHouse();
}

void UpgradeBuildersGuild::OnDisable() {
  // The check keeps a newer instance in place if another guild has registered itself meanwhile.
  if (instance.get() == this) instance = nullptr;
}

void UpgradeBuildersGuild::OnDestroy() {
  if (registered_)
    if (DayNightCycle* cycle = DayNightCycle::instance.get())
      cycle->UnregisterDaytimeSensitiveObject(this);
}

void UpgradeBuildersGuild::OnDuskEarly() {
  // Disabling does not end the cycle registration, so this call can still arrive and must be
  // filtered here.
  if (isActiveAndEnabled()) UpgradeAHouse();
}

void UpgradeBuildersGuild::OnSave(const std::string& guid) {
  MatchSaveLoadHandler::SaveValue(guid, SaveIdentifier(), hasBeenUsedAlready);
}

BuildSlot* UpgradeBuildersGuild::NextHouse() {
  allHousesTaggedObjs.clear();
  allHousesTaggedObjsSorted.clear();
  const TagManager* tags = TagManager::instance.get();
  if (!tags) return nullptr;
  std::vector<TaggedObject*> found;
  tags->FindAllTaggedObjectsWithTags(found, mustHaveTags, mayNotHaveTags);
  for (TaggedObject* t : found) allHousesTaggedObjs.emplace_back(t);
  const glm::vec3 here = transform().position();
  // Squared distances give the same order as real ones (3 and 4 compare as 9 and 16), and the
  // stable sort keeps the search order between equally distant houses.
  std::stable_sort(found.begin(), found.end(), [&here](TaggedObject* a, TaggedObject* b) {
    return eng::SqrMagnitude(a->transform().position() - here) <
           eng::SqrMagnitude(b->transform().position() - here);
  });
  for (TaggedObject* t : found) allHousesTaggedObjsSorted.emplace_back(t);
  // A nearer house without a slot, or at another level, is passed over, so the result may not be
  // the closest house.
  for (TaggedObject* t : found)
    if (BuildSlot* slot = t->GetComponentInParent<BuildSlot>(true); slot && slot->Level() == 1)
      return slot;
  return nullptr;
}

void UpgradeBuildersGuild::UpgradeAHouse() {
  if (BuildSlot* slot = NextHouse()) slot->TryToBuildOrUpgradeAndPay(nullptr, false);
}

int UpgradeBuildersGuild::GetIncomeChangeIfNextUpgradeIsPossible() {
  const BuildSlot* slot = NextHouse();
  if (!slot) return 0;
  const auto& steps = slot->Upgrades();
  const int level = slot->Level();
  // The current level is the index of the next step: with two steps, levels 0 and 1 are valid and
  // level 2 has nothing left to add.
  if (level < 0 || level >= static_cast<int>(steps.size())) return 0;
  const auto& branches = steps[static_cast<size_t>(level)].upgradeBranches;
  return branches.empty() ? 0 : branches.front().goldIncomeChange;
}

}  // namespace vostamar

/*
 * Lets shrines gather experience from units dying nearby and wakes them when they have enough.
 * DeathOfUnitAt feeds MakeProgressAndUpdateBar, which moves the bar or calls ActivateShrine; that
 * swaps objects, adds income and strengthens the active shrines. A loaded active shrine takes the
 * same path two frames later. The tag query and both result lists are static, shared by all
 * shrines.
 */
#include "economy/shrine.h"

#include "combat/auto_attack.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/tagged_object.h"
#include "economy/build_slot.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/particle_system.h"
#include "menus/hud/production_bar.h"

namespace vostamar {

eng::Ref<TagManager> Shrine::tagManager;
// Two lists, because a shrine can activate while DeathOfUnitAt is still walking the first; the
// search inside ActivateShrine fills the second.
std::vector<eng::Ref<TaggedObject>> Shrine::shrinesFound;
std::vector<eng::Ref<TaggedObject>> Shrine::shrinesFoundB;
std::vector<ETag> Shrine::mustHaveTags;
std::vector<ETag> Shrine::mayNotHaveTags;

void Shrine::Describe(eng::Fields<Shrine>& f) {
  f.Field("productionBar", &Shrine::productionBar);
  f.Field("currentXp", &Shrine::currentXp);
  f.Field("maxXp", &Shrine::maxXp);
  f.Field("collectionRange", &Shrine::collectionRange);
  f.Field("incomeOnceUnlocked", &Shrine::incomeOnceUnlocked);
  f.Field("strengthBonusOnAdditionalShrine", &Shrine::strengthBonusOnAdditionalShrine);
  f.Field("disableOnComplete", &Shrine::disableOnComplete);
  f.Field("enableOnComplete", &Shrine::enableOnComplete);
  f.Field("parentBuildSlot", &Shrine::parentBuildSlot);
  f.Field("replacementMesh", &Shrine::replacementMesh);
  f.Field("upgradeParticles", &Shrine::upgradeParticles);
  f.Field("levelParticle", &Shrine::levelParticle);
  f.Field("shrineHasBeenActivated", &Shrine::shrineHasBeenActivated);
  f.Method("DebugActivate", &Shrine::DebugActivate);
  f.Method("AdjustRequiredXp", &Shrine::AdjustRequiredXp);
}

BuildSlot* Shrine::ParentBuildSlot() const { return parentBuildSlot.get(); }

bool Shrine::EnsureQuery() {
  // The tag lists are shared, so they are set again whenever they differ from the one shrine tag,
  // or when the manager is gone.
  const bool queryIsShrines = mustHaveTags.size() == 1 && mustHaveTags[0] == ETag::PlayerShrine &&
                              mayNotHaveTags.empty();
  if (!tagManager || !queryIsShrines) {
    tagManager = TagManager::instance;
    mustHaveTags = {ETag::PlayerShrine};
    mayNotHaveTags.clear();
  }
  return static_cast<bool>(tagManager);
}

void Shrine::FindShrines(std::vector<eng::Ref<TaggedObject>>& out) {
  out.clear();
  if (!EnsureQuery()) return;
  const auto& registered =
      tagManager->FindAllTaggedObjectsWithTagDirect_UseWithCare(ETag::PlayerShrine);
  out.reserve(registered.size());
  // Stored as references, so callers can tell when a shrine has been destroyed since the search.
  for (TaggedObject* t : registered)
    if (t->Match(mustHaveTags, mayNotHaveTags)) out.emplace_back(t);
}

void Shrine::Burst(eng::ParticleSystem* particles) {
  if (particles) particles->Emit(kParticleBurst);
}

void Shrine::DeathOfUnitAt(const glm::vec3& position, float unitsOriginalHealth) {
  FindShrines(shrinesFound);
  const float gain = unitsOriginalHealth;
  for (size_t i = 0; i < shrinesFound.size(); ++i) {
    TaggedObject* t = shrinesFound[i].get();
    if (!t) continue;  // gone while an earlier shrine activated
    Shrine* shrine = t->Shrine();
    if (!shrine) continue;
    const float reach = shrine->collectionRange;
    // Squared lengths avoid a root: a range of 10 reaches a squared distance of 100, edge
    // included. Each shrine in range gets the full gain; it is not divided.
    if (eng::SqrMagnitude(shrine->transform().position() - position) <= reach * reach)
      shrine->MakeProgressAndUpdateBar(gain);
  }
}

void Shrine::MakeProgressAndUpdateBar(float xpGain) {
  if (shrineHasBeenActivated) return;
  currentXp += xpGain;
  Burst(levelParticle.get());
  // If activation is refused for want of a slot, the experience stays and the next gain tries
  // again.
  if (currentXp >= maxXp) {
    ActivateShrine(false);
    return;
  }
  if (ProductionBar* bar = productionBar.get())
    bar->UpdateVisual(maxXp > 0 ? currentXp / maxXp + kBarOffset : kBarOffset);
}

void Shrine::AdjustRequiredXp(float multi) {
  maxXp *= multi;
  // A gain of 0 checks the new goal at once: with 60 gathered, cutting 100 to 50 activates the
  // shrine.
  MakeProgressAndUpdateBar(0);
}

void Shrine::ActivateShrine(bool calledFromSaveLoad) {
  // A loaded shrine already carries the flag but has not had its effects yet, so the load call
  // passes this guard.
  if (shrineHasBeenActivated && !calledFromSaveLoad) return;
  // Without a slot above it a shrine has nowhere to pay its income: it stays asleep.
  BuildSlot* slotAbove = GetComponentInParent<BuildSlot>(true);
  if (!slotAbove) return;
  EnsureQuery();
  Burst(upgradeParticles.get());
  for (const eng::Ref<eng::GameObject>& o : disableOnComplete)
    if (o) o->SetActive(false);
  for (const eng::Ref<eng::GameObject>& o : enableOnComplete)
    if (o) o->SetActive(true);
  // Income goes to the slot found above the shrine, the new mesh to the authored parentBuildSlot.
  slotAbove->goldIncome += incomeOnceUnlocked;
  if (BuildSlot* slot = parentBuildSlot.get(); slot && !replacementMesh.empty())
    slot->ReplaceMeshExternal(eng::MeshFilter::Builtin(replacementMesh));
  shrineHasBeenActivated = true;

  FindShrines(shrinesFoundB);
  // Copied: an upgrade may reach code that queries the shrines again.
  const std::vector<eng::Ref<TaggedObject>> others = shrinesFoundB;
  for (const eng::Ref<TaggedObject>& ref : others) {
    TaggedObject* t = ref.get();
    if (!t) continue;
    Shrine* other = t->Shrine();
    if (!other || other == this || !other->shrineHasBeenActivated) continue;
    UpgradeMyPower();
    // Each pair of active shrines strengthens both sides once. With three shrines and a bonus of
    // 1.5, each ends at 1.5 * 1.5 = 2.25. After a load every shrine makes its own call and counts
    // the others itself, so raising them here as well would count each pair twice.
    if (!calledFromSaveLoad) other->UpgradeMyPower();
  }
}

void Shrine::UpgradeMyPower() {
  // Attacks on inactive objects are passed over, so ActivateShrine switches its objects on before
  // it comes here.
  for (AutoAttack* attack : GetComponentsInChildren<AutoAttack>(false))
    attack->damageMultiplyer *= strengthBonusOnAdditionalShrine;
}

// Brings the bar to the current experience, and activates a shrine that already has enough.
void Shrine::Start() { MakeProgressAndUpdateBar(0); }

void Shrine::OnLoad(const std::string& guid) {
  float xp = currentXp;
  // A value missing from the save leaves the authored one in place.
  if (MatchSaveLoadHandler::TryLoadValue(guid, "currentXp", xp)) currentXp = xp;
  bool active = shrineHasBeenActivated;
  if (MatchSaveLoadHandler::TryLoadValue(guid, "shrineHasBeenActivated", active))
    shrineHasBeenActivated = active;
  if (!shrineHasBeenActivated) return;
  if (isActiveAndEnabled())
    StartCoroutine(ActivateAfterLoad());
  else
    activatePending_ = true;
}

void Shrine::OnEnable() {
  if (!activatePending_) return;
  activatePending_ = false;
  StartCoroutine(ActivateAfterLoad());
}

eng::Coroutine Shrine::ActivateAfterLoad() {
  // The slot re-applies its own branches a frame after the load; the shrine's look, objects,
  // income and attack factor go on top of them.
  co_await eng::NextFrame();
  co_await eng::NextFrame();
  ActivateShrine(true);
}

void Shrine::OnSave(const std::string& guid) {
  // The two keys must stay the same as those read in OnLoad.
  MatchSaveLoadHandler::SaveValue(guid, "currentXp", currentXp);
  MatchSaveLoadHandler::SaveValue(guid, "shrineHasBeenActivated", shrineHasBeenActivated);
}

}  // namespace vostamar

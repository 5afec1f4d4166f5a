/*
 * Keeps an object's hit points and switches the object between standing and down. Start fills the
 * caches and sets the first state, either from a loaded value or through Revive. TakeDamage lowers
 * the points and hands over to GoDown, which does the spawning and then knocks out or destroys;
 * Revive is the way back. Tags, visuals and components must agree with hp, so the paths that cross
 * 0 change them together. The static functions at the end apply these steps to groups picked by
 * tag, including the revival at dawn.
 */
#include "combat/hp.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "combat/auto_attack.h"
#include "combat/command_indicators.h"
#include "combat/pathfind_movement.h"
#include "combat/weapon.h"
#include "core/perk_system/perk_manager.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/save_load/save_load_entity.h"
#include "core/tagged_object.h"
#include "economy/build_slot.h"
#include "economy/building_interactor.h"
#include "economy/player_interaction.h"
#include "economy/player_movement.h"
#include "economy/shrine.h"
#include "engine/content/content.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/navigation/nav_agent.h"
#include "engine/navigation/navmesh_cut.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"

namespace vostamar {

eng::Ref<eng::Camera> Hp::cameraMain;
std::function<void(eng::GameObject*, bool)> Hp::adjustEnemyParametersAfterSpawn;

void Hp::Describe(eng::Fields<Hp>& f) {
  f.Field("maxHp", &Hp::maxHp);
  f.Field("getsKnockedOutInsteadOfDying", &Hp::getsKnockedOutInsteadOfDying);
  f.Field("elite", &Hp::elite);
  f.Field("hitFeedbackHeight", &Hp::hitFeedbackHeight);
  f.Field("aliveVisuals", &Hp::aliveVisuals);
  f.Field("knockedOutVisuals", &Hp::knockedOutVisuals);
  f.Field("fxToSpawnOnDeath", &Hp::fxToSpawnOnDeath);
  f.Field("fxToSpawnOnRevive", &Hp::fxToSpawnOnRevive);
  f.Field("enemyToSpawnOnDeath", &Hp::enemyToSpawnOnDeath);
  f.Field("deathFxSpawnOffset", &Hp::deathFxSpawnOffset);
  f.Field("deathFxSpawnWithPosAndRotOf", &Hp::deathFxSpawnWithPosAndRotOf);
  f.Field("OnHpChange", &Hp::OnHpChange);
  f.Field("OnRevive", &Hp::OnRevive);
  f.Field("OnHeal", &Hp::OnHeal);
  f.Field("OnReceiveDamage", &Hp::OnReceiveDamage);
  f.Field("OnKillOrKnockout", &Hp::OnKillOrKnockout);
  f.Field("OnHPValueChanged", &Hp::OnHPValueChanged);
  f.Field("coin", &Hp::coin);
  f.Field("coinSpawnOffset", &Hp::coinSpawnOffset);
  f.Field("coinCount", &Hp::coinCount);
  f.Field("spwanAttackOnDeath", &Hp::spwanAttackOnDeath);
  f.Field("damageMultiplyer", &Hp::damageMultiplyer);
  f.Field("healingMultiplyer", &Hp::healingMultiplyer);
  f.Field("invulnerable", &Hp::invulnerable);
  f.Field("hpOritinal", &Hp::hpOritinal);
  f.Method("MakeInvulerable", &Hp::MakeInvulerable);
  f.Method("TakeDamageSelfDrained", &Hp::TakeDamageSelfDrained);
  f.Method("SetHpTo", &Hp::SetHpTo);
  f.Method("SetHpToMaxHp", &Hp::SetHpToMaxHp);
}

TaggedObject* Hp::TaggedObj() {
  if (!taggedObject) taggedObject = GetComponent<TaggedObject>();
  return taggedObject.get();
}

PathfindMovement* Hp::PathfindMovementOf() const { return pathfindMovement.get(); }

std::string Hp::SaveIdentifier() const { return SaveLoadEntity::SaveNameOf(gameObject()) + "_hp"; }

// Halves go to the even neighbour: 2.5 is stored as 2 and 3.5 as 4. NaN is stored as 0, which
// loads as knocked out.
int Hp::HpToSaveValue(float value) {
  if (std::isnan(value)) return 0;
  // Clamped before rounding: a kill leaves hp near minus the largest float, which no int holds.
  const double clamped =
      std::fmin(std::fmax(static_cast<double>(value), static_cast<double>(INT_MIN)),
                static_cast<double>(INT_MAX));
  return static_cast<int>(std::nearbyint(clamped));  // the default mode rounds half to even
}

// Has to run before Start, which reads gotLoadedHpValue to decide whether to fill the object up.
// Only numbers are set here; Start switches the visuals and components afterwards from the sign of
// hp.
void Hp::OnLoad(const std::string& guid) {
  int value = 0;
  gotLoadedHpValue = SaveLoadEntity::TryLoadObjectValue(guid, gameObject(), "_hp", value);
  hp = gotLoadedHpValue ? static_cast<float>(value) : 0;
  if (hp > maxHp) {
    // Run-time raises of the maximum are not saved, so a stored value may exceed it.
    eng::Log::Warning("Hp: loaded hit points of '" + gameObject().name() + "' (" +
                      std::to_string(value) + ") exceed the maximum; clamped.");
    hp = maxHp;
  }
}

void Hp::OnSave(const std::string& guid) {
  MatchSaveLoadHandler::SaveValue(guid, SaveIdentifier(), HpToSaveValue(hp));
}

// Called from both Start and Revive, so a revival that comes before Start still finds the caches
// filled. The flag makes the later call do nothing.
void Hp::Initialize() {
  if (initilaized) return;
  initilaized = true;
  TaggedObject* own = TaggedObj();
  autoAttacks.clear();
  for (AutoAttack* a : GetComponents<AutoAttack>()) autoAttacks.emplace_back(a);
  pathfindMovement = GetComponent<PathfindMovement>();
  rvoController = GetComponent<eng::NavAgent>();
  playerMovement = GetComponent<PlayerMovement>();
  navmeshCut.clear();
  for (eng::NavmeshCut* c : GetComponentsInChildren<eng::NavmeshCut>(true))
    navmeshCut.emplace_back(c);
  playerInteraction = GetComponent<PlayerInteraction>();
  boxCollider = GetComponent<eng::BoxCollider>();
  if (!gotLoadedHpValue && own) own->AddTag(ETag::AUTO_Alive);
}

namespace {
/// The templates of a death-spawn chain in order, up to the first one met twice (included at
/// the end) or its last.
std::vector<eng::Template> DeathSpawnChain(const eng::Template& first) {
  eng::Content* content = eng::Content::Current();
  std::vector<eng::Template> chain;
  for (eng::Template t = first; t && content;
       t = content->TemplateFieldOf(t, "Hp", "enemyToSpawnOnDeath")) {
    // Tested before the push, since afterwards the template would find itself. A chain A, B, A is
    // returned with the second A included, which is how callers recognise a loop.
    const bool again = std::find(chain.begin(), chain.end(), t) != chain.end();
    chain.push_back(t);
    if (again) break;
  }
  return chain;
}
}  // namespace

eng::Template Hp::RepeatInDeathSpawnChain(const eng::Template& first) {
  const std::vector<eng::Template> chain = DeathSpawnChain(first);
  // A loop shows as a last entry that also occurs earlier: A, B, A yields A, while A, B yields an
  // invalid template. The size test comes first because an empty chain has no last entry to look
  // at.
  if (chain.size() < 2 || std::find(chain.begin(), chain.end() - 1, chain.back()) == chain.end() - 1)
    return {};
  return chain.back();
}

bool Hp::DeathSpawnChainEnds(const eng::Template& first, const eng::Object* context) {
  const eng::Template repeated = RepeatInDeathSpawnChain(first);
  if (!repeated) return true;
  // One error per loop: the loop's members met from another start are not named again.
  static std::vector<std::string> reported;
  // Once the loop A, B, A has been reported, a start at B repeats B, which is already recorded, so
  // no second error appears. The result is still false and the spawn is still refused.
  if (std::find(reported.begin(), reported.end(), repeated.path()) == reported.end()) {
    for (const eng::Template& t : DeathSpawnChain(first)) reported.push_back(t.path());
    eng::Log::Error("The death spawns starting at '" + first.path() + "' come back to '" +
                        repeated.path() +
                        "': each death would spawn again and the night never end; the "
                        "death spawn is refused.",
                    context);
  }
  return false;
}

void Hp::Start() {
  // A chain that loops is cut where it starts.
  if (enemyToSpawnOnDeath && !DeathSpawnChainEnds(enemyToSpawnOnDeath, this))
    enemyToSpawnOnDeath = {};
  Initialize();
  // A fresh object has hp 0, so this takes the knocked-out path of Revive and ends at maxHp, with
  // neither the revive event nor its effect.
  if (!gotLoadedHpValue) Revive(false, 1);
  // A loaded object skipped Revive, so its parts are switched here; one loaded at 0 starts out in
  // its knocked-out look.
  ActivateAndDeactivateChildrenAndCompements(hp > 0);
  PerkManager* perks = PerkManager::instance();
  TaggedObject* own = TaggedObj();
  if (perks && perks->HealingSpiritsActive() && own && own->Contains(ETag::PlayerOwned))
    healingMultiplyer *= perks->healingSpirits_healMulti;
  if (!cameraMain) cameraMain = eng::Camera::main();
}

// An object that is down or invulnerable ignores the call entirely, so a negative amount does not
// heal it through here either. The result is for counting kills: heals, ignored hits and survived
// hits all return false.
bool Hp::TakeDamage(float amount, TaggedObject* damageComingFrom, bool causedByPlayer,
                    bool invokeFeedbackEvents) {
  if (hp <= 0 || invulnerable) return false;
  // NaN or infinity would stay in hp through all later arithmetic. The largest float, used by
  // KillAllUnitsWithTag, is finite and passes.
  if (!std::isfinite(amount)) {
    eng::Log::Error("Hp: a hit of " + std::to_string(amount) + " on '" + gameObject().name() +
                    "' is not a finite number; ignored.");
    return false;
  }
  if (amount <= 0) {
    Heal(-amount);
    return false;
  }
  if (damageComingFrom && !damageComingFrom->alive()) damageComingFrom = nullptr;
  if (PathfindMovement* mover = pathfindMovement.get()) mover->GetAgroFromObject(damageComingFrom);
  // Lowered before the events, so listeners read the new value, which may already be below 0.
  hp -= amount;
  // Taken before the events because a listener's nested hit can raise the count, say from 0 to 1.
  // Then only the nested call returns true and GoDown runs once.
  const int downsBefore = downCount_;
  if (invokeFeedbackEvents) {
    OnReceiveDamage.Invoke(causedByPlayer);
    OnReceiveDamageDetailed.Invoke(damageComingFrom);
  }
  OnHpChange.Invoke();
  // Reports the full hit, not the points lost: 30 damage on 10 hp sends 30.
  OnHPValueChanged.Invoke(amount);
  // A listener may have healed it (a shield) or brought it down itself with a nested hit.
  if (hp > 0 || downCount_ != downsBefore) return false;
  GoDown(damageComingFrom);
  return true;
}

// Runs with hp already at 0 or below, so a further hit from a listener is ignored unless something
// raised hp again. The death effect, the spawned enemy, the coins and the last attack happen for a
// knock-out as well as for a death.
void Hp::GoDown(TaggedObject* damageComingFrom) {
  ++downCount_;
  TaggedObject* own = TaggedObj();
  OnKillOrKnockout.Invoke();
  OnKillOrKnockoutDetailed.Invoke(own, damageComingFrom);

  const glm::vec3 position = transform().position();
  const glm::quat rotation = transform().rotation();
  // Only this effect depends on the screen test; the enemy, coins and attack below appear off
  // screen too.
  if (fxToSpawnOnDeath.valid() && OnScreen()) {
    eng::Transform* anchor = deathFxSpawnWithPosAndRotOf.get();
    if (eng::GameObject* fx = eng::Instantiate(fxToSpawnOnDeath)) {
      fx->transform().SetPosition((anchor ? anchor->position() : position) + deathFxSpawnOffset);
      if (anchor) fx->transform().SetRotation(anchor->rotation());
    }
  }
  if (enemyToSpawnOnDeath.valid()) {
    eng::GameObject* spawned = eng::Instantiate(enemyToSpawnOnDeath, position, rotation);
    if (spawned) {
      // Combined with "or", so a child authored as elite stays elite even when its parent was not.
      if (Hp* child = spawned->GetComponent<Hp>()) child->elite = child->elite || elite;
      if (adjustEnemyParametersAfterSpawn) adjustEnemyParametersAfterSpawn(spawned, elite);
    }
  }
  if (getsKnockedOutInsteadOfDying) {
    if (own) {
      own->RemoveTag(ETag::AUTO_Alive);
      own->AddTag(ETag::AUTO_KnockedOutAndHealOnDawn);
    }
    ActivateAndDeactivateChildrenAndCompements(false);
  } else {
    // Dying for good feeds the shrines in reach with the unscaled maximum.
    Shrine::DeathOfUnitAt(position, hpOritinal);
    // The memory stays until the frame ends, so the steps below may still read this object.
    eng::Destroy(&gameObject());
  }
  if (coin.valid()) {
    const glm::vec3 centre = position + eng::kUp * coinSpawnOffset;
    // Coin 0 drops in the centre and coins 1 to 8 lie 2 units around it in 45 degree steps. Coin 9
    // is turned by 405 degrees and shares the spot of coin 1. A count of 0 or below drops nothing.
    for (int i = 0; i < coinCount; ++i) {
      glm::vec3 at = centre;
      if (i > 0)
        at += eng::AngleAxis(static_cast<float>(i) * kCoinRingStepDegrees, eng::kUp) *
              eng::kForward * kCoinRingRadius;
      eng::Instantiate(coin, at, glm::quat(1, 0, 0, 0));
    }
  }
  if (spwanAttackOnDeath)
    spwanAttackOnDeath->Attack(position, nullptr, glm::vec3(0), own, damageMultiplyer, 1);
}

void Hp::Heal(float amount) {
  // The negated test also turns away NaN. An object that is down cannot be healed back up; only
  // Revive restores its tags and components. With a multiplier of 1.5, healing 10 at 95 of 100
  // adds 15 and is cut to 100.
  if (!(amount > 0) || hp <= 0) return;
  hp += amount * healingMultiplyer;
  if (hp > maxHp) hp = maxHp;
  OnHpChange.Invoke();
}

// The share is added to what a standing object has: 40 of 100 with share 0.5 becomes 90. A downed
// one at -500 counts from 0 and becomes 50. healingMultiplyer plays no part here.
void Hp::Revive(bool callReviveEvent, float healthPercentage) {
  Initialize();
  float base = hp;
  if (hp <= 0) {
    // Listeners run while hp is still at 0 or below and the knock-out tag is still on.
    if (callReviveEvent) OnRevive.Invoke();
    if (TaggedObject* own = TaggedObj()) {
      own->RemoveTag(ETag::AUTO_KnockedOutAndHealOnDawn);
      own->AddTag(ETag::AUTO_Alive);
    }
    if (callReviveEvent && fxToSpawnOnRevive.valid()) {
      if (eng::GameObject* fx = eng::Instantiate(fxToSpawnOnRevive))
        fx->transform().SetPosition(transform().position() + deathFxSpawnOffset);
    }
    ActivateAndDeactivateChildrenAndCompements(true);
    base = 0;  // overkill below 0 is forgotten
  } else if (hp < maxHp) {
    OnHeal.Invoke();
  }
  hp = std::fmin(maxHp, base + maxHp * healthPercentage);
  OnHpChange.Invoke();
}

// Writes the value as given, without a cap at maxHp and without the tag and component changes of
// GoDown or Revive.
void Hp::SetHpTo(float value) {
  hp = value;
  OnHpChange.Invoke();
}

// Draining 50 from 30 hp becomes a hit of 29 and leaves 1. Invulnerability is lifted for this one
// hit and then restored. The feedback events stay silent, but OnHpChange and OnHPValueChanged
// still fire when points are lost.
void Hp::TakeDamageSelfDrained(float amount) {
  const bool wasInvulnerable = invulnerable;
  invulnerable = false;
  // At 0 < hp < 1 the amount hp − 1 is negative, so the drain heals: kept as designed.
  TakeDamage(amount >= hp ? hp - 1 : amount, nullptr, false, false);
  invulnerable = wasInvulnerable;
}

// Touches neither hp nor tags; the callers keep those in step. Parts the object lacks are skipped,
// so the same switch serves units, buildings and the hero.
void Hp::ActivateAndDeactivateChildrenAndCompements(bool alive) {
  if (eng::GameObject* v = aliveVisuals.get()) v->SetActive(alive);
  if (eng::GameObject* v = knockedOutVisuals.get()) v->SetActive(!alive);
  for (auto& a : autoAttacks)
    if (AutoAttack* attack = a.get()) attack->SetEnabled(alive);
  if (PathfindMovement* mover = pathfindMovement.get()) {
    mover->SetEnabled(alive);
    // Dropped so that the old route is not still there when the mover is enabled again.
    if (!alive) mover->ClearCurrentPath();
  }
  if (eng::NavAgent* agent = rvoController.get()) agent->SetEnabled(alive);
  // The hero's mover is told that it is dead instead of being disabled like the other parts.
  if (PlayerMovement* mover = playerMovement.get()) mover->SetDead(!alive);
  for (auto& c : navmeshCut)
    if (eng::NavmeshCut* cut = c.get()) cut->SetEnabled(alive);
  if (PlayerInteraction* p = playerInteraction.get()) p->SetEnabled(alive);
  if (eng::BoxCollider* box = boxCollider.get()) box->SetEnabled(alive);
  // A knocked-out unit shows no control group; standing again, its group shows as the setting says.
  if (UnitGroupIndicator* group = GetComponentInChildren<UnitGroupIndicator>(true)) {
    if (alive)
      group->Refresh();
    else
      group->SetUnitGroupIndicatorVisible(false);
  }
}

bool Hp::OnScreen() {
  if (!cameraMain) cameraMain = eng::Camera::main();
  eng::Camera* cam = cameraMain.get();
  // With no camera nothing counts as on screen, so GoDown leaves out the death effect.
  if (!cam) return false;
  const glm::vec3 p = cam->WorldToScreenPoint(transform().position());
  return p.x > 0 && p.y > 0 && p.x < static_cast<float>(cam->pixelWidth()) &&
         p.y < static_cast<float>(cam->pixelHeight());
}

// The list is complete before a caller acts on it, so tags added or removed in the caller's loop
// do not disturb the search. Matches without an Hp are left out, and without a tag manager the
// list is empty.
std::vector<eng::Ref<Hp>> Hp::Matching(std::span<const ETag> mustHaveTags,
                                       std::span<const ETag> mayNotHaveTags) {
  std::vector<eng::Ref<Hp>> out;
  TagManager* tags = TagManager::instance.get();
  if (!tags) return out;
  std::vector<TaggedObject*> found;
  tags->FindAllTaggedObjectsWithTags(found, mustHaveTags, mayNotHaveTags);
  for (TaggedObject* t : found)
    if (Hp* h = t ? t->GetComponent<Hp>() : nullptr) out.emplace_back(h);
  return out;
}

// Standing matches are topped up by the same share, but the revive event fires only for those that
// were down.
void Hp::ReviveAllUnitsWithTag(std::span<const ETag> mustHaveTags,
                               std::span<const ETag> mayNotHaveTags, float healthPercentage) {
  for (auto& ref : Matching(mustHaveTags, mayNotHaveTags))
    if (Hp* h = ref.get()) h->Revive(true, healthPercentage);
}

void Hp::SetAllUnitsWithTagInvulnerable(std::span<const ETag> mustHaveTags,
                                        std::span<const ETag> mayNotHaveTags, bool value) {
  for (auto& ref : Matching(mustHaveTags, mayNotHaveTags))
    if (Hp* h = ref.get()) h->invulnerable = value;
}

// Goes through TakeDamage, so deaths bring their usual events, spawns and coins, while
// invulnerable objects survive.
void Hp::KillAllUnitsWithTag(std::span<const ETag> mustHaveTags,
                             std::span<const ETag> mayNotHaveTags) {
  for (auto& ref : Matching(mustHaveTags, mayNotHaveTags))
    if (Hp* h = ref.get()) h->TakeDamage(std::numeric_limits<float>::max(), nullptr, false, true);
}

void Hp::KillAllEnemyUnits() {
  const ETag must[] = {ETag::EnemyOwned};
  KillAllUnitsWithTag(must, {});
}

void Hp::KillAllPlayerUnits() {
  const ETag must[] = {ETag::PlayerUnit};
  KillAllUnitsWithTag(must, {});
}

// Flips a mark on knocked-out matches so that they sit out one dawn. Standing ones are passed
// over.
void Hp::MarkDestroyedBuildingsAsDontRevive(std::span<const ETag> mustHaveTags,
                                            std::span<const ETag> mayNotHaveTags, float) {
  for (auto& ref : Matching(mustHaveTags, mayNotHaveTags)) {
    Hp* h = ref.get();
    TaggedObject* t = h ? h->TaggedObj() : nullptr;
    if (!t || !t->Contains(ETag::AUTO_KnockedOutAndHealOnDawn)) continue;
    if (auto* interactor = h->GetComponentInParent<BuildingInteractor>(true))
      interactor->OnKnockOut();
    // First dawn down: the mark is added and the building is skipped. Next dawn, still down: the
    // mark is removed and it can be revived.
    if (t->Contains(ETag::AUTO_NoReviveNextMorning))
      t->RemoveTag(ETag::AUTO_NoReviveNextMorning);
    else
      t->AddTag(ETag::AUTO_NoReviveNextMorning);
  }
}

void Hp::ReviveAllKnockedOutPlayerUnitsAndBuildings() {
  const ETag owned[] = {ETag::PlayerOwned};
  const ETag noRevive[] = {ETag::AUTO_NoReviveNextMorning};
  // Standing matches are included, so they are filled up as well. Each one is left invulnerable,
  // and nothing in this function ends that.
  auto reviveAll = [](std::span<const ETag> must, std::span<const ETag> mayNot, float share) {
    for (auto& ref : Matching(must, mayNot))
      if (Hp* h = ref.get()) {
        h->Revive(true, share);
        h->invulnerable = true;
      }
  };
  PerkManager* perks = PerkManager::instance();
  if (!perks || !perks->DestructionGodActive()) {
    reviveAll(owned, noRevive, 1);
    return;
  }
  const ETag buildings[] = {ETag::PlayerOwned, ETag::Building};
  // Must come before the building revival below, which filters by the mark set here. Units return
  // with full health in either case; with this perk, buildings get only the share
  // destructionGodHealthRegen.
  MarkDestroyedBuildingsAsDontRevive(buildings, {}, 0);
  const ETag noReviveOrBuilding[] = {ETag::Building, ETag::AUTO_NoReviveNextMorning};
  reviveAll(owned, noReviveOrBuilding, 1);
  reviveAll(buildings, noRevive, perks->destructionGodHealthRegen);
}

}  // namespace vostamar

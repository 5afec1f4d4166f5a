/*
 * Collects cursed targets and later strikes them all at once. AddCursedHp fills three lists (hit
 * points, tagged objects, markers), Attack damages each target through the weapon, and ClearCurses
 * then empties the lists together. Because damage can lead back into AddCursedHp, walking_ marks a
 * running pass and both passes walk a copy.
 */
#include "combat/curse_blast_ma.h"

#include <algorithm>

#include "combat/hp.h"
#include "combat/weapon.h"
#include "core/tagged_object.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"

namespace vostamar {

eng::Ref<CurseBlastMA> CurseBlastMA::instance;

void CurseBlastMA::Describe(eng::Fields<CurseBlastMA>& f) {
  f.template Base<ManualAttack>();
  f.Field("cursedMarkerTemplate", &CurseBlastMA::cursedMarkerTemplate);
  f.Field("curseBlastFX", &CurseBlastMA::curseBlastFX);
  f.Field("activatePlayerFX", &CurseBlastMA::activatePlayerFX);
  f.Field("playerFXOrigin", &CurseBlastMA::playerFXOrigin);
  f.Field("blastAudio", &CurseBlastMA::blastAudio);
}

void CurseBlastMA::Awake() { instance = this; }

// Compares identity. A destroyed entry yields null and would match a null argument, so AddCursedHp
// tests hp first.
bool CurseBlastMA::IsCursed(const Hp* hp) const {
  return std::any_of(cursedHps.begin(), cursedHps.end(),
                     [hp](const eng::Ref<Hp>& r) { return r.get() == hp; });
}

// Those already cursed are damaged before hp joins the list, so the new target is not hit by its
// own call. During a running pass the damage is skipped and the target is only added.
void CurseBlastMA::AddCursedHp(Hp* hp, Weapon* immediatelyDamageEverybodyWith,
                               TaggedObject* attacked, float damageMultiplyer) {
  if (immediatelyDamageEverybodyWith && !walking_) {
    // A snapshot, walked once: the damage may curse again (a curse effect on that weapon), which
    // must add to the list rather than walk it a second time.
    walking_ = true;
    const std::vector<eng::Ref<Hp>> snapshot = cursedHps;
    for (const auto& ref : snapshot)
      if (Hp* cursed = ref.get())
        immediatelyDamageEverybodyWith->DealDamage(cursed, damageMultiplyer, nullptr, false);
    walking_ = false;
  }
  // Stops a dead or already cursed target from getting a second entry and marker.
  if (!hp || !hp->alive() || IsCursed(hp)) return;
  cursedHps.emplace_back(hp);
  if (attacked && attacked->alive()) {
    attacked->AddTag(ETag::VodooCursed);
    cursedTags.emplace_back(attacked);
  }
  if (cursedMarkerTemplate.valid()) {
    eng::GameObject* marker = eng::Instantiate(cursedMarkerTemplate, &hp->transform());
    if (marker) {
      marker->transform().SetLocalPosition(glm::vec3(0));
      // The identity rotation, since glm::quat takes w first.
      marker->transform().SetRotation(glm::quat(1, 0, 0, 0));
      cursedMarkers.emplace_back(marker);
    }
  }
}

void CurseBlastMA::Attack() {
  eng::Transform* origin = playerFXOrigin ? playerFXOrigin.get() : &transform();
  if (activatePlayerFX.valid()) {
    if (eng::GameObject* fx = eng::Instantiate(activatePlayerFX, origin))
      fx->transform().SetLocalPosition(glm::vec3(0));
  }
  if (eng::AudioSource* audio = blastAudio.get()) {
    audio->pitch = RandomPitch(0.9f, 1.1f);
    audio->Play();
  }
  // The damage may curse again or destroy targets: a snapshot is walked, each entry checked.
  walking_ = true;
  const std::vector<eng::Ref<Hp>> snapshot = cursedHps;
  // Computed once, so every target of a blast takes the same factor.
  const float multiplyer = AttackDamageMultiplyer();
  for (const eng::Ref<Hp>& ref : snapshot) {
    Hp* cursed = ref.get();
    if (!cursed) continue;
    if (Weapon* w = weapon.get()) w->DealDamage(cursed, multiplyer, nullptr, false);
    // The reference is read again because the damage may have destroyed the target, and the effect
    // needs its transform as parent.
    if (Hp* standing = ref.get(); standing && curseBlastFX.valid())
      if (eng::GameObject* fx = eng::Instantiate(curseBlastFX, &standing->transform()))
        fx->transform().SetLocalPosition(glm::vec3(0));
  }
  walking_ = false;
  // Also drops curses added during the blast, so none carries over to the next attack.
  ClearCurses();
}

// Targets and markers may be gone already, for example a marker destroyed with its parent, so each
// reference is checked before use.
void CurseBlastMA::ClearCurses() {
  cursedHps.clear();
  for (auto& t : cursedTags)
    if (TaggedObject* tagged = t.get()) tagged->RemoveTag(ETag::VodooCursed);
  cursedTags.clear();
  for (auto& m : cursedMarkers)
    if (eng::GameObject* marker = m.get()) eng::Destroy(marker);
  cursedMarkers.clear();
}

}  // namespace vostamar

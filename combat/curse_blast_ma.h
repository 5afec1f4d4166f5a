#pragma once
// The curse ability. Its weapon's hits curse their victims (a curse effect adds them here, and
// each new curse first hurts every target already cursed); the ability itself detonates all
// curses: every cursed target takes the weapon's damage and the curses end. It works without a
// target.
#include <memory>
#include <vector>

#include "combat/manual_attack.h"
#include "engine/content/template.h"

namespace eng {
class AudioSource;
}  // namespace eng

namespace vostamar {

class CurseBlastMA : public ManualAttack {
 public:
  /// The level's curse ability, set when it wakes; none without one.
  static eng::Ref<CurseBlastMA> instance;

  std::vector<eng::Ref<Hp>> cursedHps;                   ///< Cursed hit points (internal).
  std::vector<eng::Ref<TaggedObject>> cursedTags;        ///< Their tag carriers (internal).
  std::vector<eng::Ref<eng::GameObject>> cursedMarkers;  ///< Markers on them (internal).
  eng::Template cursedMarkerTemplate;  ///< Marker created on a cursed target (none).
  eng::Template curseBlastFX;          ///< Effect on each target the blast leaves standing (none).
  eng::Template activatePlayerFX;      ///< Effect at the hero when the blast goes off (none).
  eng::Ref<eng::Transform> playerFXOrigin;  ///< Where that effect sits and follows (the hero).
  eng::Ref<eng::AudioSource> blastAudio;    ///< Played at each blast (none).

  static void Describe(eng::Fields<CurseBlastMA>& f);
  /// Every target already cursed takes the weapon's direct damage; then `hp` is cursed if it is
  /// not yet. A nested call from a curse inside that damage only curses, never walks again.
  void AddCursedHp(Hp* hp, Weapon* immediatelyDamageEverybodyWith, TaggedObject* attacked,
                   float damageMultiplyer);
  bool IsCursed(const Hp* hp) const;
  /// Ends all curses: the lists are emptied, the tag removed and the markers destroyed.
  void ClearCurses();

  void Awake() override;
  void Attack() override;
  const char* typeName() const override { return "CurseBlastMA"; }

 private:
  bool walking_ = false;
};

}  // namespace vostamar

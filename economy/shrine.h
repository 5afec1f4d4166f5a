#pragma once
// A shrine wakes by collecting the life of units that die near it. Every unit that dies for good
// reports where it died and its unscaled maximum health; every shrine within reach adds that to
// its experience. At its requirement a shrine activates for the rest of the match: its look
// changes, its slot gains income, and it and every other active shrine strengthen each other's
// attacks, so n active shrines each attack at strengthBonusOnAdditionalShrine^(n-1).
#include <string>
#include <vector>

#include "core/save_load/i_save_load.h"
#include "core/tag_manager.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class ParticleSystem;
}  // namespace eng

namespace vostamar {

class BuildSlot;
class ProductionBar;
class TaggedObject;

class Shrine : public eng::Behaviour, public ISaveLoad {
 public:
  /// Added to the bar's fill so that a shrine shows its bar from the start.
  static constexpr float kBarOffset = 0.001f;
  /// Particles of one burst of the level or the activation effect.
  static constexpr int kParticleBurst = 24;

  /// The registry the shrine queries use; renewed whenever it is gone (a scene change).
  static eng::Ref<TagManager> tagManager;
  /// The shrines a death found, and the shrines an activation found. Refs: a shrine destroyed
  /// while a list is walked reads as none and is skipped.
  static std::vector<eng::Ref<TaggedObject>> shrinesFound;
  static std::vector<eng::Ref<TaggedObject>> shrinesFoundB;
  /// The shrine query: PlayerShrine, nothing excluded.
  static std::vector<ETag> mustHaveTags;
  static std::vector<ETag> mayNotHaveTags;

  eng::Ref<ProductionBar> productionBar;  ///< The bar above the shrine (authored).
  float currentXp = 0;                    ///< Experience collected (0).
  float maxXp = 1000;                     ///< Experience needed to activate (1000).
  float collectionRange = 10;             ///< Deaths this near (inclusive) count, units (10).
  int incomeOnceUnlocked = 2;             ///< Income its slot gains on activation (2).
  float strengthBonusOnAdditionalShrine = 1.2f;  ///< Attack factor per pair of active shrines.
  std::vector<eng::Ref<eng::GameObject>> disableOnComplete;  ///< Off on activation.
  std::vector<eng::Ref<eng::GameObject>> enableOnComplete;   ///< On on activation.
  eng::Ref<BuildSlot> parentBuildSlot;  ///< The slot whose main mesh the active look replaces.
  std::string replacementMesh;  ///< Built-in mesh name of the active look; empty: kept.
  eng::Ref<eng::ParticleSystem> upgradeParticles;  ///< Bursts on activation (none).
  eng::Ref<eng::ParticleSystem> levelParticle;     ///< Bursts on every gain (none).
  bool shrineHasBeenActivated = false;             ///< Active for the rest of the match.

  static void Describe(eng::Fields<Shrine>& f);

  float CollectionRange() const { return collectionRange; }
  void SetCollectionRange(float v) { collectionRange = v; }
  int IncomeOnceUnlocked() const { return incomeOnceUnlocked; }
  BuildSlot* ParentBuildSlot() const;
  bool ShrineHasBeenActivated() const { return shrineHasBeenActivated; }

  /// A unit died for good at `position`: every shrine within its reach gains
  /// `unitsOriginalHealth` (its maximum before the wave spawner's scaling).
  static void DeathOfUnitAt(const glm::vec3& position, float unitsOriginalHealth);
  /// Adds experience and activates at the requirement; an active shrine ignores it.
  void MakeProgressAndUpdateBar(float xpGain);
  /// maxXp *= multi, then the bar and the activation are checked again.
  void AdjustRequiredXp(float multi);
  /// Switches the look, pays the income and strengthens the active shrines. A reload
  /// (`calledFromSaveLoad`) re-applies all of it but strengthens only this shrine.
  void ActivateShrine(bool calledFromSaveLoad);
  /// A developer action: activates at once.
  void DebugActivate() { ActivateShrine(false); }
  /// Every active attack below the shrine hits strengthBonusOnAdditionalShrine times harder.
  void UpgradeMyPower();

  void OnEnable() override;
  void Start() override;
  void OnLoad(const std::string& guid) override;
  void OnSave(const std::string& guid) override;
  const char* typeName() const override { return "Shrine"; }

 private:
  /// Fetches the registry and sets the query when the registry is gone or the query differs;
  /// false when there is no registry.
  static bool EnsureQuery();
  /// Fills `out` with the registered shrines.
  static void FindShrines(std::vector<eng::Ref<TaggedObject>>& out);
  static void Burst(eng::ParticleSystem* particles);
  eng::Coroutine ActivateAfterLoad();
  bool activatePending_ = false;  ///< Loaded active while switched off: activates when enabled.
};

}  // namespace vostamar

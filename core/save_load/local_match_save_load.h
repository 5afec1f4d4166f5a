#pragma once
// The component of each level that loads its match save while the level is created and writes
// it four frames after each sunrise.
#include <vector>

#include "core/day_night_cycle.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"

namespace vostamar {

class SaveLoadEntity;

class LocalMatchSaveLoad : public eng::Behaviour, public DayNightCycle::IDaytimeSensitive {
 public:
  static constexpr int kFramesAfterSunriseBeforeSave = 4;
  static constexpr int kFramesLoadingFlagStaysSet = 5;

  bool disableAutomaticSaveLoading = false;  ///< When set, the level neither loads nor saves.
  /// The entities found when the level was created (later ones are neither loaded nor saved).
  std::vector<eng::Ref<SaveLoadEntity>> allSaveLoadEntities;

  static bool CurrentlyLoadingMatch() { return currentlyLoadingMatch; }
  /// The map name whose save this level uses: its scene name, or "ET_CurrentLevel".
  std::string ExpectedMapName() const;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void OnDuskEarly() override {}
  void OnDusk() override;
  void OnDawn_AfterSunrise() override;
  void OnDawn_BeforeSunrise() override;

  /// The save after a sunrise (public for tests).
  void SaveNow();

  const char* typeName() const override { return "LocalMatchSaveLoad"; }
  static void Describe(eng::Fields<LocalMatchSaveLoad>& f) {
    f.Field("disableAutomaticSaveLoading", &LocalMatchSaveLoad::disableAutomaticSaveLoading);
  }

 private:
  eng::Coroutine ClearLoadingFlagLater();
  eng::Coroutine SaveAfterFrames();
  static bool currentlyLoadingMatch;
};

}  // namespace vostamar

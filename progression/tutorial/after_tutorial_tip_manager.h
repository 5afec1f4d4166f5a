#pragma once
// The tips shown after the tutorial, once each.
#include <string>
#include <vector>

#include "core/day_night_cycle.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class AfterTutorialTipManager : public eng::Behaviour, public DayNightCycle::IDaytimeSensitive {
 public:
  static eng::Ref<AfterTutorialTipManager> instance;
  std::vector<std::string> shownTips;  ///< Keys of the tips already shown (or never to show).

  const char* typeName() const override { return "AfterTutorialTipManager"; }
  void Awake() override { instance = this; }
  void Start() override;
  void OnDestroy() override;

  // Day/night listener: the profile is written at every dusk.
  void OnDuskEarly() override {}
  void OnDusk() override;
  void OnDawn_AfterSunrise() override {}
  void OnDawn_BeforeSunrise() override {}
  /// Marks a tip as shown, so it never appears; nothing without a tip manager.
  static void AddPostTutorialTipAsComplete(const std::string& tipKey);

 private:
  bool registered_ = false;
};

}  // namespace vostamar

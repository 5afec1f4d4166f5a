#pragma once
// The night horn: by day, a press first collects every waiting harvest and sends every free
// coin to the hero; once nothing is left to collect, a press blows it and starts the night. It
// starts a night only while the match is running and not over.
#include <string>

#include "core/day_night_cycle.h"
#include "economy/interactor_base.h"
#include "engine/core/object.h"

namespace eng {
template <class T>
class Fields;
class GameObject;
class FeedbackPlayer;
}  // namespace eng

namespace vostamar {

class Nighthorn : public InteractorBase, public DayNightCycle::IDaytimeSensitive {
 public:
  /// Set when the component wakes.
  static eng::Ref<Nighthorn> instance;

  eng::Ref<eng::GameObject> nightCue;    ///< In focus: a press starts the night.
  eng::Ref<eng::GameObject> harvestCue;  ///< In focus: a press collects gold.
  std::string autoCollectGoldTooltip;     ///< While gold is waiting.
  std::string startNightTooltip;          ///< For an ordinary night.
  std::string startPreFinalNightTooltip;  ///< When the coming night is the second-to-last.
  std::string startFinalNightTooltip;     ///< When the coming night is the last.
  eng::Ref<eng::FeedbackPlayer> onBlowFeedback;  ///< The blow effect.

  static void Describe(eng::Fields<Nighthorn>& f);
  /// No building can be harvested and no registered coin is still free.
  static bool AllCoinsHarvested();
  std::string ReturnTooltip() override;
  void InteractionBegin(PlayerInteraction* player) override;
  void Focus(PlayerInteraction* player) override;
  void Unfocus(PlayerInteraction* player) override;

  void OnDuskEarly() override {}
  void OnDusk() override;
  void OnDawn_AfterSunrise() override;
  void OnDawn_BeforeSunrise() override {}

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  const char* typeName() const override { return "Nighthorn"; }

 private:
  void RefreshCues(bool inFocus);
};

}  // namespace vostamar

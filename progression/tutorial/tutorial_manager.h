#pragma once
// The tutorial level's guide. Every frame it clears its tip, hides the arrow and the world
// tooltip, walks down its lessons to the first one that acts (move, break the practice targets,
// pick up the coins, build the castle centre, call the night, stab three raiders, build houses
// and towers, upgrade the castle centre, command the units, a few late hints) and hands the tip
// to the tip panel. It decides whether the player may start the night and whether the next
// wave's spawn markers may show.
//
// The lesson flags only go from false to true and the unit-command step only grows, so the
// lessons move forward; hints tied to a wave recur while their conditions hold. Nothing is saved.
//
// An authored reference that is missing is logged once when the manager starts, naming the
// field, and the lessons that need it pass over it. The stab ability is found at run time (the
// hero's weapon makes it when it is equipped); without one the first night is not held open.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/tag_manager.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class NavAgent;
class Player;
class Transform;
}  // namespace eng

namespace vostamar {

class BuildSlot;
class BuildingInteractor;
class CommandUnits;
class DayNightCycle;
class EnemySpawner;
class Hp;
class PlayerInteraction;
class PlayerMovement;
class ScreenMarker;
class StabMA;
class TaggedObject;
class TooltipManager;

class TutorialManager : public eng::Behaviour {
 public:
  static constexpr float kArrowHeight = 10;          ///< The arrow floats this high over its target.
  static constexpr float kBarracksArrowLift = 3;     ///< The barracks arrow's extra lift.
  static constexpr float kPromptClock = 4.5f;        ///< Spawn seconds before a night's hint.
  static constexpr int kStabsToLearn = 3;            ///< Stabs of the first night.
  static constexpr float kCastleLessonDelay = 0.5f;  ///< Seconds before the castle upgrade lesson.

  /// The tutorial of the tutorial level, replaced by each new manager; none on every other level.
  static eng::Ref<TutorialManager> instance;

  eng::Ref<PlayerInteraction> playerInteraction;  ///< Taken at start (run time).
  eng::Ref<DayNightCycle> dayNightCycle;          ///< Taken at start (run time).
  eng::Ref<TooltipManager> tooltipManager;        ///< Taken at start (run time).
  eng::Ref<TagManager> tagManager;                ///< Taken at start (run time).
  eng::Ref<EnemySpawner> enemySpawner;            ///< Taken at start (run time).
  bool allowStartingTheNight = true;  ///< Whether the player may start the night. Default true.
  eng::Ref<eng::Transform> arrowMarkerTransform;  ///< The arrow marker's object.
  eng::Ref<ScreenMarker> arrowMarker;             ///< The arrow marker.
  eng::Ref<eng::Transform> player;                ///< The hero.
  eng::Ref<Hp> playerHp;                          ///< The hero's hit points.
  eng::Ref<eng::NavAgent> playerAgent;            ///< The hero's avoidance agent (its velocity).
  float requiredMoveDist = 8;  ///< Distance left to walk in the movement lesson. Default 8.
  eng::Ref<eng::GameObject> treasureChest;  ///< Hidden until the hero has coins.
  bool playerHasLearnedHowToMove = false;
  bool destroyedPracticeTargets = false;
  bool playerDidSprint = false;
  bool timeToShowSpecialAttackPrompt = false;  ///< Latched in the first night.
  eng::Ref<BuildingInteractor> caslteBuildInteractor;  ///< The castle centre's build interactor.
  bool castleCenterBuilt = false;
  bool mayShowEnemySpawn = false;  ///< False until the castle centre is built.
  bool firstNightStarted = false;
  eng::Ref<StabMA> activeStabAttack;  ///< The hero's stab ability; found at run time when unset.
  std::vector<eng::Ref<BuildSlot>> houses;  ///< Slots of the house lesson.
  bool housesBuilt = false;
  bool secondNightStarted = false;
  std::vector<eng::Ref<BuildSlot>> towers;  ///< Slots of the tower lesson.
  bool towersBuilt = false;
  bool previewBuildingsUsed = false;
  bool thirdNightStarted = false;
  eng::Ref<BuildSlot> caslteBuilSlot;           ///< The castle centre's slot.
  eng::Ref<eng::GameObject> royalTraining;      ///< Active with one castle upgrade branch.
  eng::Ref<eng::GameObject> buildersGuild;      ///< Active with another.
  bool castleCenterUpgraded = false;
  bool fourthNightStarted = false;
  eng::Ref<BuildSlot> barracks;       ///< The barracks slot.
  eng::Ref<CommandUnits> command;     ///< The hero's unit commanding.
  float showCastleCenterTimer = 0;    ///< Delay before the castle upgrade lesson (run time).
  bool lockTargetTried = false;       ///< "Lock Target" was used (run time).
  int unitSelectionTutorialProgress = 0;  ///< Unit-command lesson step, 0 to 5 (run time).
  std::vector<TaggedObject*> findTaggedObjects;   ///< Scratch list of tag queries.
  std::vector<TagManager::ETag> mustHaveTag;      ///< Scratch list of tag queries.
  std::vector<TagManager::ETag> mayNotHaveTag;    ///< Scratch list of tag queries.
  eng::Player* input = nullptr;  ///< Player 0 of the input system, taken at start.
  std::string tipHeader;         ///< This frame's tip (run time).
  std::string tipBody;           ///< This frame's tip (run time).
  bool localize = false;         ///< The tip texts are keys to translate (run time).

  static void Describe(eng::Fields<TutorialManager>& f);

  /// True when no tutorial manager exists, else its `allowStartingTheNight`.
  static bool AllowStartingTheNight() { return !instance || instance->allowStartingTheNight; }
  bool MayShowEnemySpawn() const { return mayShowEnemySpawn; }

  /// This frame's tip as it is shown.
  void SetTutorialTip(const std::string& header, const std::string& body);
  /// This frame's tip as keys the panel translates.
  void SetTutorialTipLocalize(const std::string& header, const std::string& body);
  /// With an arrow marker: shows or hides it, `kArrowHeight` above `position`, on screen only
  /// when `offScreenOnly` is false. Applied at the end of the frame.
  void SetArrowMarker(bool enabled, const glm::vec3& position, bool offScreenOnly);
  /// The arrow on the object carrying `tag` nearest the hero (the first wins ties); nothing
  /// when none exists.
  void MarkNearestObjectWithTag(TagManager::ETag tag, bool offScreenOnly);
  /// The arrow on the nearest slot of `buildSlots` that is unbuilt and active in the scene;
  /// nothing when none is left.
  void MarkNearestUnbuiltBuilding(const std::vector<eng::Ref<BuildSlot>>& buildSlots);
  /// The arrow on the nearest coin lying free.
  void MarkNearestGoldCoin();

  /// This frame's arrow, as the frame left it.
  bool ArrowShown() const { return arrowShown_; }
  const glm::vec3& ArrowTarget() const { return arrowTarget_; }
  bool ArrowOffScreenOnly() const { return arrowOffScreenOnly_; }

  /// One frame of the lessons (what Update runs).
  void Tick(float deltaTime);

  void Awake() override { instance = this; }
  void Start() override;
  void Update() override;
  void OnDisable() override;
  const char* typeName() const override { return "TutorialManager"; }

 private:
  void TakeRuntimeReferences();
  void ReportMissingReferences();
  void FindStabAttack();
  void ApplyArrow();
  void HideArrow();
  void RunLessons(float dt);
  // The steps, in the order the machine goes down them; each answers whether it stopped.
  bool SceneTransitionStep();
  void TreasureChestStep();
  bool KnockedOutStep();
  bool MovementStep(float dt);
  bool PracticeTargetsStep();
  bool CoinsStep();
  bool CastleCenterStep();
  bool NotEnoughCoinsStep();
  bool CallNightStep();
  bool FirstNightStep();
  bool HousesStep();
  bool SecondNightStep();
  bool TowersStep(bool& towersPending);
  bool ChoiceStep();
  bool CastleUpgradeStep(bool towersPending, float dt);
  bool AfterUpgradeStep();
  bool WorldTooltipStep();
  bool UnitCommandStep();
  bool LateHintsStep();
  bool BarracksHintStep();
  void FinalHints();

  int Wave() const;
  bool Night() const;
  bool AfterSunrise() const;
  float SpawnClock() const;
  int Coins() const;
  int CountTagged(TagManager::ETag tag) const;
  BuildingInteractor* FocusedBuildingInteractor() const;
  glm::vec3 HeroPosition() const;
  void NoWorldTooltip();
  void WorldTooltipText(const std::string& key);
  bool InputHeld(const char* action) const;

  bool arrowShown_ = false;
  bool arrowOffScreenOnly_ = false;
  glm::vec3 arrowTarget_{0};
  bool stabMissingReported_ = false;
  bool stabWasHoldingNight_ = false;
  eng::Ref<PlayerMovement> playerMovement_;
};

/// Sits on a practice target: once at most `totalCoinsToDrop` targets are left, each of them
/// drops one coin when destroyed; destroying one (its hit points at or below 0) unlocks the
/// tutorial's start achievement.
class PracticeTargetCoinDrop : public eng::Behaviour {
 public:
  eng::Ref<Hp> hp;                  ///< The target's own hit points (taken from its object).
  eng::Ref<TagManager> tagManager;  ///< Taken at start.
  int totalCoinsToDrop = 3;         ///< Targets left when each starts dropping a coin. Default 3.

  static void Describe(eng::Fields<PracticeTargetCoinDrop>& f);
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  const char* typeName() const override { return "PracticeTargetCoinDrop"; }

 private:
  float lastHp_ = 1;
  eng::Connection knockedDown_;
};

}  // namespace vostamar

#pragma once
// The loadout frames: the pre-level frame of the level select (Classic), the Eternal Trials
// frame and, inside a match, the frame that restarts the level with a new loadout. The helper
// builds the weapon, perk and mutator grids from the catalogue, keeps the equipped loadout within
// the chosen level's rules (loadout_rules.h) as tiles are clicked, writes the perk heading, the
// mutator bonus and the level's quest lines, and links the tiles for keys and pad.
// ResetLoadoutOnCancel, on the same frame, puts the loadout that was in force when the frame
// opened back when the frame is left without Play.
//
// Rules and texts without a level: when the level cannot be resolved (no chosen level, a scene
// the catalogue does not know, a trials frame without its level) the frame logs an error and
// applies the plain rules (no fixed loadout, five perks) with no quest lines.
#include <memory>
#include <vector>

#include "core/local_gamestate.h"
#include "engine/content/fields_fwd.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "progression/loadout/loadout_rules.h"

namespace eng {
class GameObject;
class GridLayoutGroup;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace eng

namespace vostamar {

class Equippable;
class LevelInfo;
class QuestEntry;
class UIFrame;
class VOUIEquippable;
class VostamarUIElement;
struct LevelData;

class LoadoutUIHelper : public eng::Behaviour {
 public:
  using GameMode = LocalGamestate::GameMode;
  using Tiles = std::vector<eng::Ref<VOUIEquippable>>;

  bool inMatch = false;         ///< The frame restarts the running match with the new loadout.
  bool autoSelectPlay = false;  ///< Keep the frame's authored first selection (false: the first
                                ///< weapon tile after each rebuild).
  bool bufferLastLoadoutOnShow = false;  ///< Opening the frame buffers the loadout.
  GameMode mode = GameMode::Classic;     ///< Which rules apply.
  eng::Ref<UIFrame> frame;               ///< Its last applied widget is the clicked tile.
  eng::Ref<eng::Text> perksText, mutatorBonusText, currentEternalTrialBalanceText;
  eng::Ref<VostamarUIElement> playButton;  ///< The navigation's end point.
  /// The grids; the weapon grid's column count is used for all three.
  eng::Ref<eng::GridLayoutGroup> weaponsParent, perksParent, mutatorsParent;
  eng::Template tileTemplate;  ///< A VOUIEquippable tile.
  eng::Ref<eng::RectTransform> questsParent;
  eng::Template questEntryTemplate;                        ///< A QuestEntry line.
  eng::Ref<eng::GameObject> fixedLoadoutWarning;           ///< Optional.
  Tiles weapons, perks, mutators;                          ///< Run time: tiles in grid order.
  Tiles equippedWeapons, equippedPerks, equippedMutators;  ///< Run time: picked, in pick order.
  eng::Ref<eng::ScrollRect> scrollRect;
  std::shared_ptr<vostamar::LevelData> levelData;  ///< Run time (Classic).
  std::shared_ptr<LevelInfo> levelInfo;  ///< Resolved in Classic; authored for the trials.
  loadout::Items lastLoadout;            ///< The buffered loadout.

  bool GetLevelData() const { return mode == GameMode::Classic; }
  bool DrawQuests() const { return mode == GameMode::Classic; }
  bool DrawMutators() const { return mode == GameMode::Classic; }
  bool UnequipAllBesidesWeaponsOnStart() const { return mode == GameMode::EternalTrial; }
  bool HasFixedLoadout() const;
  int LoadoutWorth() const { return static_cast<int>(equippedPerks.size()); }
  /// A buffer is waiting to be restored (each buffer is restored at most once).
  bool HasBufferedLoadout() const { return hasBuffer_; }
  const loadout::Rules& rules() const { return rules_; }

  /// Resolves the level, rebuilds the grids under its rules, then navigation, texts and quests.
  void OnShow();
  /// Applies the rules to the frame's last applied tile.
  void TrySelectEquippableForLoadout();
  /// Scrolls the selected tile to the middle of the scroll view.
  void OnSelectionScroll();
  void BufferCurrentLoadout();
  /// Puts the buffered loadout back in its order; without a buffer the loadout is kept (warned).
  void ResetToBufferedLoadout();
  /// Forgets the buffer without restoring it.
  void DropBufferedLoadout() { hasBuffer_ = false; }
  VOUIEquippable* AddVOUIEquippable(eng::GridLayoutGroup* parent, const loadout::Item& e);
  void RecomputeNavigation();
  /// Links `targetElements` as a grid between an element or list above and below.
  static void AssignNavigationTargets(const std::vector<VostamarUIElement*>& targetElements,
                                      VostamarUIElement* aboveElement,
                                      const std::vector<VostamarUIElement*>& aboveList,
                                      VostamarUIElement* belowElement,
                                      const std::vector<VostamarUIElement*>& belowList,
                                      int maxColumns);
  void UpdatePerkPointsRemainingText();
  void UpdateMutatorBonusText();
  void RewriteQuestTexts();
  /// The frame's Play: Classic enters the chosen level from the level select (the in-match frame
  /// restarts the running level); the trials frame's Play belongs to the trials screens.
  void Play();

  /// Opens the pre-level frame (UIFrameManager.perkSelectFrame) for a level: the level becomes
  /// LevelInteractor::lastActiveLevelInfo. False (logged) without a level, a frame manager or
  /// the frame.
  static bool OpenPreLevelLoadout(const std::shared_ptr<LevelInfo>& level);

  static void Describe(eng::Fields<LoadoutUIHelper>& f);
  const char* typeName() const override { return "LoadoutUIHelper"; }

 private:
  void ResolveLevel();
  void ClearGrid(eng::GridLayoutGroup* grid);
  /// Copies the rules' picks onto the tiles and the picked-tile lists.
  void SyncTiles();
  VOUIEquippable* TileOf(const Equippable* item) const;
  void EqualiseQuestFontSizes();

  loadout::Rules rules_;
  loadout::Grids grids_;
  loadout::Items noManagerLoadout_;  ///< Edited instead of the loadout without a PerkManager.
  std::vector<eng::Ref<QuestEntry>> questLines_;
  bool hasBuffer_ = false;
};

class ResetLoadoutOnCancel : public eng::Behaviour {
 public:
  eng::Ref<LoadoutUIHelper> loadoutHelper;
  bool loadoutLockedIn = false;  ///< Run time: Play was pressed since the frame opened.

  void OnShow() {
    loadoutLockedIn = false;
    shown_ = true;
  }
  void LockInLoadout() { loadoutLockedIn = true; }
  /// Leaving a shown frame: without Play the buffered loadout comes back; with Play the buffer
  /// is dropped (it served this opening). A frame that was never shown changes nothing.
  void OnDeactivate();

  static void Describe(eng::Fields<ResetLoadoutOnCancel>& f);
  const char* typeName() const override { return "ResetLoadoutOnCancel"; }

 private:
  bool shown_ = false;
};

}  // namespace vostamar

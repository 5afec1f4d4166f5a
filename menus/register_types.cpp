/*
 * Registers the menu types with the content system's type registry under the names that content
 * uses for them. RegisterMenusTypes is one flat list of calls on the registry it is given; it
 * creates no menu objects and keeps no state. Classes go in as components, two plain types as
 * records, one as an asset, and enums as lists of name and value pairs. A new menu type needs both
 * its header above and a line in this list.
 */
#include "menus/register_types.h"

#include "engine/content/type_registry.h"
#include "menus/choice/choice_ui_frame_helper.h"
#include "menus/end_of_match/after_match_ui_manager.h"
#include "menus/end_of_match/end_of_match_score_ui_helper.h"
#include "menus/end_of_match/end_of_match_ui.h"
#include "menus/end_of_match/endscreen_retry_helper.h"
#include "menus/end_of_match/graph_drawer.h"
#include "menus/end_of_match/level_up_screen_animation.h"
#include "menus/hud/apply_upgrade_indicator_color.h"
#include "menus/hud/attack_cooldown_animation.h"
#include "menus/hud/building_range_indicator.h"
#include "menus/hud/control_group_ui_helper.h"
#include "menus/hud/damage_indicator_ui.h"
#include "menus/hud/day_countdown_ui.h"
#include "menus/hud/daytime_display.h"
#include "menus/hud/disable_button_in_wave_zero.h"
#include "menus/hud/healthbar.h"
#include "menus/hud/mobile_ui_helper.h"
#include "menus/hud/night_call.h"
#include "menus/hud/nightscore_ui.h"
#include "menus/hud/production_bar.h"
#include "menus/hud/range_indicator_handler.h"
#include "menus/hud/revive_panel.h"
#include "menus/hud/select_unit_ui.h"
#include "menus/hud/treasury_ui.h"
#include "menus/hud/wave_count_pop_up.h"
#include "menus/hud/wave_description_ui.h"
#include "menus/level_select/in_game_pop_up_helper.h"
#include "menus/level_select/level_locked_popup.h"
#include "menus/level_select/level_name_display.h"
#include "menus/level_select/level_select_transition_helpers.h"
#include "menus/level_select/level_select_ui_frame_helper.h"
#include "menus/level_select/lvl_select_tab_button.h"
#include "menus/level_select/ui_bonus_level_select.h"
#include "menus/markers/enemy_screen_marker_ui_helper.h"
#include "menus/markers/screen_marker.h"
#include "menus/markers/screen_marker_canvas_helper.h"
#include "menus/markers/screen_marker_icon.h"
#include "menus/markers/screen_marker_manager.h"
#include "menus/pause/night_preview_controls.h"
#include "menus/pause/pause_ui_loadout_helper.h"
#include "menus/pause/player_units_info.h"
#include "menus/pause/resign_helpers.h"
#include "menus/title/carousel_manager.h"
#include "menus/title/page_menus.h"
#include "menus/title/page_platform_filter.h"
#include "menus/title/steam_info_overlay.h"
#include "menus/title/title_screen_pop_up_helper.h"
#include "menus/title/title_screen_ui_helper.h"
#include "menus/title/version_number_display.h"
#include "menus/title/wishlist_button.h"

namespace vostamar {

// The template argument is checked by the compiler but the string is not, so a mistyped name still
// builds. For the pause classes the string equals what typeName() returns, and the two should be
// changed together. Renaming a class does not require a new string, whereas changing the string
// affects whatever refers to the type by that name.
void RegisterMenusTypes(eng::TypeRegistry& r) {
  r.Component<EndOfMatchScoreUIHelper>("EndOfMatchScoreUIHelper");
  r.Component<LevelSelectUIFrameHelper>("LevelSelectUIFrameHelper");
  r.Component<LevelNameDisplay>("LevelNameDisplay");
  r.Component<ModeRulesDisplay>("ModeRulesDisplay");
  r.Component<UIBonusLevelSelect>("UIBonusLevelSelect");
  r.Component<LevelLockedPopup>("LevelLockedPopup");
  r.Component<InGamePopUpHelper>("InGamePopUpHelper");
  // A record and not a component: it is registered as data rather than as something attached to a
  // game object. BeforeGamePopUp further down is handled the same way.
  r.Record<InGamePopUp>("InGamePopUp");
  r.Component<LvlSelectTabButton>("LvlSelectTabButton");
  r.Component<TransitionToSelectedLevelHelper>("TransitionToSelectedLevelHelper");
  r.Component<BackToLevelSelectHelper>("BackToLevelSelectHelper");
  r.Component<BackToTitlescreenUIHelper>("BackToTitlescreenUIHelper");
  r.Component<NightscoreUI>("NightscoreUI");
  r.Component<NightCall>("NightCall");
  r.Component<WaveCountPopUp>("WaveCountPopUp");
  r.Component<WaveDescriptionUI>("WaveDescriptionUI");
  r.Component<DayCountdownUI>("DayCountdownUI");
  r.Component<DaytimeDisplay>("DaytimeDisplay");
  r.Component<DisableButtonInWaveZero>("DisableButtonInWaveZero");
  r.Component<BuildingRangeIndicator>("BuildingRangeIndicator");
  r.Component<RangeIndicatorHandler>("RangeIndicatorHandler");
  r.Component<ApplyUpgradeIndicatorColor>("ApplyUpgradeIndicatorColor");
  // Each pair ties a name to its enumerator, so the list does not depend on numeric values or on
  // the order of declaration. An enumerator added to the type needs a pair of its own here before
  // it has a name in the registry.
  r.Enum<RangeIndicatorHandler::IndicatorType>({{"Built", RangeIndicatorHandler::IndicatorType::Built},
                                                {"Preview", RangeIndicatorHandler::IndicatorType::Preview},
                                                {"Special", RangeIndicatorHandler::IndicatorType::Special},
                                                {"BuiltAll", RangeIndicatorHandler::IndicatorType::BuiltAll},
                                                {"PreviewAll", RangeIndicatorHandler::IndicatorType::PreviewAll}});
  r.Component<ProductionBar>("ProductionBar");
  r.Component<AttackCooldownAnimation>("AttackCooldownAnimation");
  // The spelling is the same in the class and in the string, so correcting one alone would leave
  // the two names different.
  r.Component<MobileAtackCooldown>("MobileAtackCooldown");
  r.Component<RevivePanel>("RevivePanel");
  r.Component<MobileUIHelper>("MobileUIHelper");
  r.Component<TreasuryUI>("TreasuryUI");
  r.Component<TreasureChestUIHelper>("TreasureChestUIHelper");
  r.Component<MinimapUIHelper>("MinimapUIHelper");
  r.Component<Healthbar>("Healthbar");
  r.Component<HealthbarMulti>("HealthbarMulti");
  r.Component<DamageIndicatorUIHandler>("DamageIndicatorUIHandler");
  r.Component<DamageIndicatorUI>("DamageIndicatorUI");
  r.Component<SelectUnitUI>("SelectUnitUI");
  r.Component<ControlGroupUIHelper>("ControlGroupUIHelper");
  r.Component<ControlGroupController>("ControlGroupController");
  r.Component<ControlGroupBinding>("ControlGroupBinding");
  r.Component<ControlGroupPopUp>("ControlGroupPopUp");
  r.Component<ChoiceUIFrameHelper>("ChoiceUIFrameHelper");
  r.Component<ChoiceUI>("ChoiceUI");
  // The next five are the ways out of a match and the overworld pause frame. InGameResignUIHelper
  // ends the match immediately, whereas InMatchResignHelper asks first, so the similar names are
  // not interchangeable in content.
  r.Component<InGameResignUIHelper>("InGameResignUIHelper");
  r.Component<InMatchResignHelper>("InMatchResignHelper");
  r.Component<PauseBackToMenuHelper>("PauseBackToMenuHelper");
  // Describes no fields, yet still needs its entry so that content can name it; its input action
  // is a constant in the class.
  r.Component<CancelOrOpenPauseMenu>("CancelOrOpenPauseMenu");
  // Derives from UIFrame and includes that class's bindings through Base, so it is registered here
  // as a type of its own.
  r.Component<OverworldPauseFrame>("OverworldPauseFrame");
  // The pause screen's grids. The templates for its tiles are fields of this component, and the
  // tile classes it casts to are not registered in this function.
  r.Component<PauseUILoadoutHelper>("PauseUILoadoutHelper");
  r.Component<NightWavePreviewCycleButton>("NightWavePreviewCycleButton");
  r.Component<PlayerPauseInfoSwitcher>("PlayerPauseInfoSwitcher");
  // Has no fields of its own to load, but its presence in a level decides whether the pause screen
  // shows the units panel.
  r.Component<PlayerUnitsInfo>("PlayerUnitsInfo");
  // Its six text references are bound by name, and each text has to sit inside a row object,
  // because the parent is what gets hidden for a zero stat.
  r.Component<UnitStatsDisplayUI>("UnitStatsDisplayUI");
  r.Component<EndscreenRetryHelper>("EndscreenRetryHelper");
  r.Component<GraphDrawer>("GraphDrawer");
  r.Component<AfterMatchUIManager>("AfterMatchUIManager");
  r.Component<LevelUpScreenAnimation>("LevelUpScreenAnimation");
  r.Component<EndOfMatchUI>("EndOfMatchUI");
  // A nested enum is named by its C++ type alone, with no string for the enum itself; only its
  // values are given names.
  r.Enum<GraphDrawer::Type>({{"Networth", GraphDrawer::Type::Networth},
                             {"Score", GraphDrawer::Type::Score}});
  r.Component<TitleScreenUIHelper>("TitleScreenUIHelper");
  r.Component<CarouselManager>("CarouselManager");
  r.Component<PageMenus>("PageMenus");
  r.Component<PagePlatformFilter>("PagePlatformFilter");
  r.Component<TitleScreenPopUpHelper>("TitleScreenPopUpHelper");
  r.Record<BeforeGamePopUp>("BeforeGamePopUp");
  r.Component<VersionNumberDisplay>("VersionNumberDisplay");
  // The one type in this list registered as an asset instead of a component or record.
  r.Asset<Revision>("Revision");
  r.Component<WishlistButton>("WishlistButton");
  r.Component<SteamInfoOverlay>("SteamInfoOverlay");
  r.Component<ScreenMarker>("ScreenMarker");
  r.Component<ScreenMarkerManager>("ScreenMarkerManager");
  // The same pairing as for the other enums: the text on the left is what the registry knows, the
  // enumerator on the right is what the code receives.
  r.Enum<ScreenMarkerManager::MarkerMode>({{"Direction", ScreenMarkerManager::MarkerMode::Direction},
                                            {"ClampedPos", ScreenMarkerManager::MarkerMode::ClampedPos}});
  r.Component<ScreenMarkerCanvasHelper>("ScreenMarkerCanvasHelper");
  r.Component<EnemyScreenMarkerUIHelper>("EnemyScreenMarkerUIHelper");
  // The pause summary depends on this component too: it supplies the icon, name and description by
  // which player units are grouped, and a unit without it is left out.
  r.Component<ScreenMarkerIcon>("ScreenMarkerIcon");
  r.Component<ScreenMarkerIconArachnophobia>("ScreenMarkerIconArachnophobia");
}

}  // namespace vostamar

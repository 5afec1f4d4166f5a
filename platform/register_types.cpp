/*
 * Connects the names used in content to the platform folder's component classes. One function
 * fills the given registry, and each entry pairs a class with the string that scenes use for it,
 * so every class must be fully defined through the includes above.
 */
#include "platform/register_types.h"

#include "engine/content/type_registry.h"
#include "platform/challege_servise.h"
#include "platform/cross_promo/auto_scroll_ping_pong.h"
#include "platform/cross_promo/cross_promo_button_activator.h"
#include "platform/cross_promo/cross_promo_item_ui.h"
#include "platform/cross_promo/cross_promo_manager.h"
#include "platform/cross_promo/cross_promo_screen.h"
#include "platform/debug/cheat_menu_bootstrap.h"
#include "platform/debug/cheat_menu_imgui.h"
#include "platform/debug/debug_building_destroyer.h"
#include "platform/debug/debug_coin_display.h"
#include "platform/debug/debug_controller.h"
#include "platform/game_services/egs_manager.h"
#include "platform/game_services/main_thread_dispatcher.h"
#include "platform/game_services/play_station_manager.h"
#include "platform/game_services/steam_manager.h"
#include "platform/game_services/switch_manager.h"
#include "platform/game_services/xbox_manager.h"
#include "platform/map_achievements.h"
#include "platform/mobile_services/mobile_social_services.h"
#include "platform/mobile_services/rate_us.h"

namespace vostamar {

void RegisterPlatformTypes(eng::TypeRegistry& r) {
  // The string is what content refers to, so changing one breaks the scenes that use the old name,
  // even if the class itself is renamed correctly.
  r.Component<AndroidSocialServices>("AndroidSocialServices");
  r.Component<RateUs>("RateUs");
  r.Component<ChallegeServise>("ChallegeServise");
  r.Component<DebugController>("DebugController");
  r.Component<MapAchievements>("MapAchievements");
  r.Component<CheatMenuIMGUI>("CheatMenuIMGUI");
  r.Component<CheatMenuBootstrap>("CheatMenuBootstrap");
  r.Component<DebugBuildingDestroyer>("DebugBuildingDestroyer");
  r.Component<DebugCoinDisplay>("DebugCoinDisplay");
  r.Component<MainThreadDispatcher>("MainThreadDispatcher");
  // These classes live in the nested CrossPromo namespace, but their registered names leave it
  // out, so the names must still be unique among all registered types.
  r.Component<CrossPromo::CrossPromoManager>("CrossPromoManager");
  r.Component<CrossPromo::CrossPromoScreen>("CrossPromoScreen");
  r.Component<CrossPromo::CrossPromoItemUI>("CrossPromoItemUI");
  r.Component<CrossPromo::CrossPromoButtonActivator>("CrossPromoButtonActivator");
  r.Component<CrossPromo::AutoScrollPingPong>("AutoScrollPingPong");
  // Services of other build targets; no scene of this build names them.
  r.Component<EGSManager>("EGSManager");
  r.Component<PlayStationManager>("PlayStationManager");
  // SwitchManager and XboxManager return these same strings from typeName(); change both places
  // together.
  r.Component<SwitchManager>("SwitchManager");
  r.Component<XboxManager>("XboxManager");
  r.Component<SteamManager>("SteamManager");
}

}  // namespace vostamar

/*
 * Finds the icon and texts of a unit template by instantiating it once under an inactive holder
 * and reading the icon component off that copy. OfTemplate keeps the copies in a static list keyed
 * by template id, and FillEnemyInfoFromMarkers goes through it to complete wave summaries. Refresh
 * rewrites `sprite` on the component itself, so later readers of the same copy get the swapped
 * icon.
 */
#include "menus/markers/screen_marker_icon.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/content/template.h"
#include "engine/core/game_object.h"
#include "engine/ui/sprite.h"
#include "ui/balancing/text_translator.h"
#include "ui/settings/settings_manager.h"
#include "waves/wave.h"
#include "waves/wave_info.h"

namespace vostamar {

void ScreenMarkerIcon::Describe(eng::Fields<ScreenMarkerIcon>& f) {
  f.Field("sprite", &ScreenMarkerIcon::sprite);
  f.Field("locaKey", &ScreenMarkerIcon::locaKey);
  f.Field("isPlayerUnit", &ScreenMarkerIcon::isPlayerUnit);
}

void ScreenMarkerIconArachnophobia::Describe(eng::Fields<ScreenMarkerIconArachnophobia>& f) {
  f.Base<ScreenMarkerIcon>();
  f.Field("arachnophobiaModeSprite", &ScreenMarkerIconArachnophobia::arachnophobiaModeSprite);
  f.Field("defaultSprite", &ScreenMarkerIconArachnophobia::defaultSprite);
}

std::string ScreenMarkerIcon::UnitName() const {
  return TextTranslator::Translate(isPlayerUnit ? locaKey : locaKey + " Name");
}

std::string ScreenMarkerIcon::UnitDescription() const {
  return TextTranslator::Translate(isPlayerUnit ? locaKey + " Description" : locaKey);
}

void ScreenMarkerIconArachnophobia::Refresh() {
  const SettingsManager* settings = SettingsManager::instance.get();
  if (!settings) return;
  sprite = settings->ArachnophobiaMode() ? arachnophobiaModeSprite : defaultSprite;
}

namespace {
struct DormantCopies {
  eng::Ref<eng::GameObject> holder;
  std::vector<std::pair<uint64_t, eng::Ref<eng::GameObject>>> copies;
};
DormantCopies& Dormant() {
  static DormantCopies d;
  return d;
}
}  // namespace

void FillEnemyInfoFromMarkers(WaveInfo& info, const Wave& wave) {
  for (WaveEnemyInfo& entry : info.enemies) {
    if (!entry.enemyIcon.empty()) continue;
    for (const Spawn& spawn : wave.spawns) {
      // The match uses the name the entry came with, so it has to happen before the translated
      // name replaces it below.
      if (!spawn.enemyTemplate.valid() || spawn.EnemyName() != entry.enemyName) continue;
      if (const ScreenMarkerIcon* icon = ScreenMarkerIcon::OfTemplate(spawn.enemyTemplate)) {
        if (icon->sprite) entry.enemyIcon = icon->sprite->path();
        const std::string name = icon->UnitName();
        // An empty translation leaves the old name standing, whereas the description is
        // overwritten even by an empty text.
        if (!name.empty()) entry.enemyName = name;
        entry.enemyDescription = icon->UnitDescription();
      }
      // The first spawn with a matching name settles the entry, even when its template has no icon
      // component.
      break;
    }
  }
}

// The returned pointer belongs to the dormant copy: callers don't own it, and it is good only as
// long as that copy lives.
ScreenMarkerIcon* ScreenMarkerIcon::OfTemplate(const eng::Template& enemyTemplate) {
  if (!enemyTemplate) return nullptr;
  DormantCopies& d = Dormant();
  eng::GameObject* copy = nullptr;
  // The loop runs on after a match because it also sweeps out the entries whose copy has been
  // destroyed.
  for (auto it = d.copies.begin(); it != d.copies.end();) {
    if (!it->second) {
      it = d.copies.erase(it);  // its scene is gone
      continue;
    }
    if (it->first == enemyTemplate.id()) copy = it->second.get();
    ++it;
  }
  if (!copy) {
    if (!d.holder) {
      // Inactive, so the copies never wake, register or fight.
      eng::GameObject* holder = eng::CreateGameObject("Marker Icon Templates");
      holder->SetActive(false);
      d.holder = holder;
    }
    copy = eng::Instantiate(enemyTemplate, &d.holder->transform());
    if (!copy) return nullptr;
    d.copies.emplace_back(enemyTemplate.id(), copy);
  }
  if (auto* icon = copy->GetComponent<ScreenMarkerIcon>()) return icon;
  return copy->GetComponentInChildren<ScreenMarkerIcon>(true);
}

}  // namespace vostamar

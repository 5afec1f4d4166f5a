#pragma once
// The pause screen's summary of the player's units, one entry per kind (same icon and name),
// and the six-row stat panel the selection tooltip fills for a unit or an enemy.
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "ui/voui_data_tiles.h"

namespace eng {
class Text;
}

namespace vostamar {

struct UnitsInfo {
  std::vector<UnitInfo> Units;
};

/// Placed in a level: the pause screen shows the units panel only where one exists.
class PlayerUnitsInfo : public eng::Behaviour {
 public:
  static eng::Ref<PlayerUnitsInfo> instance;

  /// Every registered player unit, grouped by marker icon and name, in registry order.
  UnitsInfo GetUnitsInfo() const;

  void Awake() override;
  void OnDestroy() override;
  static void Describe(eng::Fields<PlayerUnitsInfo>&) {}
  const char* typeName() const override { return "PlayerUnitsInfo"; }

 private:
  mutable bool missingIconWarned_ = false;
};

class UnitStatsDisplayUI : public eng::Behaviour {
 public:
  eng::Ref<eng::Text> maxHPValueText, speedValueText, rangeValueText, attackDamageValueText,
      attackCooldownValueText, projectileSpeedValueText;  ///< Each inside its row object.
  float maxHP = 0, speed = 0, range = 0, attackDamage = 0, attackCooldown = 0, projectileSpeed = 0;

  void SetStats(const UnitInfo& unit);
  void SetStats(const WaveEnemyInfo& enemy);
  /// A stat as its row writes it: none for 0 (the row hides), one decimal unless whole.
  static std::string Format(float value);

  static void Describe(eng::Fields<UnitStatsDisplayUI>& f);
  const char* typeName() const override { return "UnitStatsDisplayUI"; }

 private:
  void Refresh();
};

}  // namespace vostamar

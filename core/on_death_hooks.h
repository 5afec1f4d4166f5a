#pragma once
// Hooks on an object with hit points: when it goes down, every enemy or every player unit dies,
// or the next day comes.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"

namespace vostamar {

/// Kills every enemy when the object it sits on goes down.
class OnDeathKillAllEnemies : public eng::Behaviour {
 public:
  static void Describe(eng::Fields<OnDeathKillAllEnemies>& f);
  void Start() override;
  const char* typeName() const override { return "OnDeathKillAllEnemies"; }

 private:
  eng::Connection connection_;
};

/// Kills every player unit when the object it sits on goes down.
class OnDeathKillAllPlayerUnits : public eng::Behaviour {
 public:
  static void Describe(eng::Fields<OnDeathKillAllPlayerUnits>& f);
  void Start() override;
  const char* typeName() const override { return "OnDeathKillAllPlayerUnits"; }

 private:
  eng::Connection connection_;
};

/// The next-day hook: 2 s after the object it sits on goes down, day returns.
class OnDeathStartNextDay : public eng::Behaviour {
 public:
  static constexpr float kDelaySeconds = 2.0f;  ///< Scaled seconds from the fall to the day.
  static void Describe(eng::Fields<OnDeathStartNextDay>& f);
  void Start() override;
  const char* typeName() const override { return "OnDeathStartNextDay"; }

 private:
  eng::Connection connection_;
};

}  // namespace vostamar

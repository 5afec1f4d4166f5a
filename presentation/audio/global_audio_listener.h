#pragma once
// Where the game is heard from. Three listener components share one rule: a scene's own
// priority listener, while one is enabled, is heard; else the global listener, which follows
// the hero; else the backup. Each sits beside an engine AudioListener, which they switch.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class Transform;
}

namespace vostamar {

class PlayerInteraction;

/// A persistent listener at the hero (plus `offset`), at the world origin without one.
class GlobalAudioListener : public eng::Behaviour {
 public:
  static eng::Ref<GlobalAudioListener> instance;
  eng::Ref<PlayerInteraction> bufferedPlayerInteraction;
  eng::Ref<eng::Transform> bufferedTargetTransform;
  glm::vec3 offset{0, 2, 0};

  const char* typeName() const override { return "GlobalAudioListener"; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  static void Describe(eng::Fields<GlobalAudioListener>& f);
};

class PriorityAudioListener;

/// Applies the rule: exactly one of the three kinds' engine listeners is on.
void ChooseAudioListener();

namespace detail {
/// The enabled priority listeners, the last enabled last.
std::vector<eng::Ref<PriorityAudioListener>>& PriorityListeners();
/// Whether the backup may be heard (EnableBackupListener).
bool& BackupWanted();
}  // namespace detail

}  // namespace vostamar

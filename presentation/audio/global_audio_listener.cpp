/*
 * Decides which engine listener is on, and moves the global one along with the hero. Enabling,
 * disabling and the backup switch all lead to ChooseAudioListener, which works the answer out
 * afresh from the priority list, the two singletons and the backup flag, so no earlier result has
 * to be remembered.
 */
#include "presentation/audio/global_audio_listener.h"

#include <vector>

#include "economy/player_interaction.h"
#include "engine/audio/audio_listener.h"
#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "presentation/audio/backup_audio_listener.h"
#include "presentation/audio/priority_audio_listener.h"

namespace vostamar {

eng::Ref<GlobalAudioListener> GlobalAudioListener::instance;

namespace detail {
std::vector<eng::Ref<PriorityAudioListener>>& PriorityListeners() {
  static std::vector<eng::Ref<PriorityAudioListener>> list;
  return list;
}
bool& BackupWanted() {
  static bool wanted = true;
  return wanted;
}
}  // namespace detail

namespace {
void SetHeard(eng::Component* owner, bool heard) {
  if (!owner) return;
  // Writes only on a change, and passes over an owner that has no AudioListener beside it.
  if (auto* l = owner->GetComponent<eng::AudioListener>(); l && l->enabled() != heard)
    l->SetEnabled(heard);
}
bool Live(const eng::Behaviour* b) {
  return b && b->enabled() && b->gameObject().activeInHierarchy();
}
}  // namespace

// With priority listeners A and B both live and B enabled last, B is switched on, and A, the
// global and the backup are switched off.
void ChooseAudioListener() {
  auto& priority = detail::PriorityListeners();
  // Entries that are not live go first, so that back() below is a live one.
  std::erase_if(priority, [](const eng::Ref<PriorityAudioListener>& p) { return !Live(p.get()); });
  PriorityAudioListener* top = priority.empty() ? nullptr : priority.back().get();
  GlobalAudioListener* global = GlobalAudioListener::instance.get();
  BackupAudioListener* backup = BackupAudioListener::Instance.get();
  const bool globalHeard = !top && Live(global);
  for (const auto& p : priority) SetHeard(p.get(), p.get() == top);
  SetHeard(global, globalHeard);
  SetHeard(backup, !top && !globalHeard && detail::BackupWanted() && Live(backup));
}

// ---- GlobalAudioListener ----------------------------------------------------------------

void GlobalAudioListener::Describe(eng::Fields<GlobalAudioListener>& f) {
  f.Field("offset", &GlobalAudioListener::offset);
}

void GlobalAudioListener::Awake() {
  if (instance && instance != this) {
    eng::Destroy(&gameObject());
    return;
  }
  instance = this;
  if (eng::Engine* e = gameObject().engine()) e->scenes().DontDestroyOnLoad(gameObject());
}

void GlobalAudioListener::OnEnable() { ChooseAudioListener(); }
void GlobalAudioListener::OnDisable() { ChooseAudioListener(); }

void GlobalAudioListener::LateUpdate() {
  PlayerInteraction* hero = PlayerInteraction::instance.get();
  // The transform is looked up again only when the hero changes, which includes a change to none.
  if (hero != bufferedPlayerInteraction.get()) {
    bufferedPlayerInteraction = hero;
    bufferedTargetTransform = hero ? &hero->transform() : nullptr;
  }
  const eng::Transform* target = bufferedTargetTransform.get();
  // A hero at (10, 0, 5) with the default offset puts the listener at (10, 2, 5).
  transform().SetPosition(target ? target->position() + offset : glm::vec3(0));
}

}  // namespace vostamar

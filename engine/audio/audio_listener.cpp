/*
 * Keeps the listener registered with the engine's audio system while enabled; disabling never
 * creates a system.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_system.h"

namespace eng {

void AudioListener::OnEnable() {
  if (Engine* e = engine()) AudioSystem::Of(*e).Add(*this);
}

void AudioListener::OnDisable() {
  if (Engine* e = engine())
    if (AudioSystem* s = AudioSystem::Find(*e)) s->Remove(*this);
}

}  // namespace eng

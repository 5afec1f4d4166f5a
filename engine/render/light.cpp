/*
 * Adds the light to the engine's Renderer while it is enabled and remembers which one took it, so
 * OnDisable removes it from that same renderer.
 */
#include "engine/render/light.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/renderer.h"

namespace eng {

glm::vec3 Light::direction() const { return transform().forward(); }

void Light::OnEnable() {
  Engine* e = engine();
  registered_ = e ? e->GetModule<Renderer>() : nullptr;
  if (registered_) registered_->Add(*this);
}

void Light::OnDisable() {
  if (registered_) registered_->Remove(*this);
  registered_ = nullptr;
}

}  // namespace eng

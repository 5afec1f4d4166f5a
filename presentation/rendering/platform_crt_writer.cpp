/*
 * When created, resizes the assigned render texture and makes it the target of the camera on the
 * same object; with no texture assigned, that camera is left untouched.
 */
#include "presentation/rendering/platform_crt_writer.h"

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/custom_render_texture.h"

namespace vostamar {

void PlatformCRTWriter::Describe(eng::Fields<PlatformCRTWriter>& f) {
  f.Field("cointreasuryCRT", &PlatformCRTWriter::cointreasuryCRT);
}

void PlatformCRTWriter::Awake() {
  cam = GetComponent<eng::Camera>();
  eng::CustomRenderTexture* crt = cointreasuryCRT.get();
  if (!crt) {
    eng::Log::Warning("PlatformCRTWriter: no render texture is set, the camera draws as it was",
                      this);
    return;
  }
  // The resize sits between Release and Initialize, so the camera below receives the texture at
  // the fixed size.
  crt->Release();
  crt->SetSize(kWidth, kHeight);
  crt->Initialize();
  if (eng::Camera* c = cam.get())
    c->targetTexture = crt->texture();
  else
    eng::Log::Error("PlatformCRTWriter: no camera on its object", this);
}

}  // namespace vostamar

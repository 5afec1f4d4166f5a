#pragma once
// Points its own camera at the coin treasury's render texture, at the fixed size the treasury's
// picture is made for (512 x 1024, width x height), whatever size the texture file gives.
#include <memory>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class Camera;
class CustomRenderTexture;
}  // namespace eng

namespace vostamar {

class PlatformCRTWriter : public eng::Behaviour {
 public:
  static constexpr int kWidth = 512;
  static constexpr int kHeight = 1024;

  std::shared_ptr<eng::CustomRenderTexture> cointreasuryCRT;  ///< Authored.
  eng::Ref<eng::Camera> cam;  ///< Its own camera, found when it is created.

  static void Describe(eng::Fields<PlatformCRTWriter>& f);
  void Awake() override;
  const char* typeName() const override { return "PlatformCRTWriter"; }
};

}  // namespace vostamar

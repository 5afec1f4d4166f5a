#include "presentation/camera/camera_controller.h"

namespace vostamar {
CameraController* CameraController::instance = nullptr;
}  // namespace vostamar

/*
 * Describes the single content field of GPUInstanced, the reference to its renderer.
 */
#include "presentation/rendering/gpu_instanced.h"

#include "engine/content/fields.h"
#include "engine/render/mesh_renderer.h"

namespace vostamar {

void GPUInstanced::Describe(eng::Fields<GPUInstanced>& f) { f.Field("mr", &GPUInstanced::mr); }

}  // namespace vostamar

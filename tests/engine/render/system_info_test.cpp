// The device description: which GL renderers draw on the CPU.
#include "engine/render/system_info.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

TEST(SystemInfoTest, KnowsTheSoftwareRasterizersByTheirRendererName) {
  struct Case {
    const char* renderer;
    bool software;
  };
  // The name may stand anywhere in the text, as in "Mesa X11 swrast", while "Mesa" by itself
  // proves nothing: the Intel entry has it too and is hardware. An empty name counts as hardware.
  for (Case c : {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, {"softpipe", true},
                 {"Mesa X11 swrast", true}, {"Google SwiftShader", true},
                 {"GDI Generic Software Rasterizer", true}, {"AMD Radeon RX 6600 (radeonsi)", false},
                 {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                 {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false}, {"", false}}) {
    // Filled in by hand, so no GL context is needed.
    SystemInfo info;
    info.graphicsDeviceName = c.renderer;
    EXPECT_EQ(info.IsSoftwareRasterizer(), c.software) << c.renderer;
  }
}

}  // namespace
}  // namespace eng

// Content switched by platform.
#include "core/utils/platform_disabler.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace vostamar {
namespace {

// Checks two components that switch content by platform, using a global override of the platform.
// The destructor sets it back to Linux, which the first test relies on, so a test that ends on
// MacOS does not affect the next. Components are set up inside an ActivationBatch, which holds
// back their waking until it closes, so they act on the values given after AddComponent.
class PlatformDisablerTest : public ::testing::Test {
 protected:
  ~PlatformDisablerTest() override { eng::SetPlatformForTesting(eng::RuntimePlatform::Linux); }
  eng::EngineHarness h;
};

TEST_F(PlatformDisablerTest, ActsOnlyOnListedPlatforms) {
  using P = eng::RuntimePlatform;
  struct Case {
    std::vector<P> list;
    bool componentOnly;
    bool objectActive, componentEnabled;
  };
  // The tests run as Linux, so an empty list and one with Android alone change nothing. A match
  // switches off either the object or the component, not both.
  const Case cases[] = {
      {{}, false, true, true},
      {{P::Android}, false, true, true},
      {{P::Android, P::Linux}, false, false, true},
      {{P::Linux}, true, true, false},
  };
  for (const Case& c : cases) {
    PlatformDisabler* d = nullptr;
    {
      eng::ActivationBatch batch(h.engine());
      d = h.scene().CreateGameObject("content")->AddComponent<PlatformDisabler>();
      d->disallowedPlatforms = c.list;
      d->disableComponentOnly = c.componentOnly;
    }
    EXPECT_EQ(d->gameObject().activeSelf(), c.objectActive);
    EXPECT_EQ(d->enabled(), c.componentEnabled);
  }
}

TEST_F(PlatformDisablerTest, SetStateWhenMacOSXChoosesByPlatform) {
  for (auto platform : {eng::RuntimePlatform::Linux, eng::RuntimePlatform::MacOS}) {
    eng::SetPlatformForTesting(platform);
    SetStateWhenMacOSX* s = nullptr;
    {
      eng::ActivationBatch batch(h.engine());
      s = h.scene().CreateGameObject("content")->AddComponent<SetStateWhenMacOSX>();
      s->activeOnMacOSX = true;
      s->activeElsewhere = false;
    }
    EXPECT_EQ(s->gameObject().activeSelf(), platform == eng::RuntimePlatform::MacOS);
  }
}

}  // namespace
}  // namespace vostamar

// Every demo scene entered as the game enters it (start-up, title, curtain, level) and played for
// a few seconds, headless: nothing it loads or wakes logs a warning or an error.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "core/game_start.h"
#include "core/local_gamestate.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/services/files.h"

namespace vostamar {
namespace {

class DemoScenes : public ::testing::TestWithParam<const char*> {};

TEST_P(DemoScenes, EnterAndPlayWithoutAWarning) {
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() /
      ("vostamar_demo_scenes_" + std::string(GetParam()) + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  eng::Files::SetPersistentDataPath(data.string());
  LocalGamestate::selectedGameMode = LocalGamestate::GameMode::Classic;
  {
    eng::ScopedLogCapture log;
    eng::Engine engine;
    eng::Content& content = eng::Content::Install(engine, VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content.types());
    eng::InputSystem::Install(engine, VOSTAMAR_SOURCE_DIR "/content/input");
    StartGame(engine, GetParam());
    constexpr float kDelta = 1.0f / 30.0f;
    float left = 30;
    for (; left > 0 && !LocalGamestate::InMatch(); left -= kDelta) engine.RunFrame(kDelta);
    ASSERT_GT(left, 0) << "the match never started";
    for (float t = 0; t < 3; t += kDelta) engine.RunFrame(kDelta);

    // From the moment the level is asked for: the start-up chain's notes about this build's
    // platform services are not the level's.
    bool entered = false;
    for (const eng::LogEntry& e : log.entries) {
      if (e.message.find("Entering level") != std::string::npos) entered = true;
      if (entered && e.level >= eng::LogLevel::Warning)
        ADD_FAILURE() << GetParam() << ": " << e.message << " (" << e.context << ")";
    }
    EXPECT_TRUE(entered);
    EXPECT_EQ(content.TakeErrorCount(), 0);
    engine.scenes().DestroyEverything();
  }
  std::filesystem::remove_all(data);
}

INSTANTIATE_TEST_SUITE_P(Levels, DemoScenes,
                         ::testing::Values("DemoLevel", "DemoLevelDefeat", "DemoLevelVictory",
                                           "DemoLevelEndless", "DemoLevelTrials"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace vostamar

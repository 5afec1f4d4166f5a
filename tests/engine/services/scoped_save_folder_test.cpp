/*
 * Checks both ends of a ScopedSaveFolder's life: inside the scope the save path and preferences
 * are its own, and afterwards they are gone.
 */
#include "engine/services/scoped_save_folder.h"

#include <gtest/gtest.h>

#include "engine/services/files.h"
#include "engine/services/preferences.h"

namespace eng::test {
namespace {

TEST(ScopedSaveFolder, GivesTestsAFreshFolderAndEmptyPreferencesThenCleansUp) {
  std::string before = Files::persistentPathSetting();
  std::string folder;
  {
    ScopedSaveFolder save;
    folder = save.path();
    EXPECT_EQ(Files::persistentDataPath(), folder);
    EXPECT_TRUE(Files::ListFiles(folder).empty());
    Preferences::SetInt("k", 3);
    ASSERT_TRUE(Preferences::Save());
    EXPECT_TRUE(Files::Exists(save / Preferences::kFileName));
  }
  EXPECT_FALSE(Files::Exists(folder));
  EXPECT_EQ(Files::persistentPathSetting(), before);
  ScopedSaveFolder again;
  // A second scope gets another path, and k is not found although it was saved in the first.
  EXPECT_NE(again.path(), folder);
  EXPECT_FALSE(Preferences::HasKey("k"));
}

}  // namespace
}  // namespace eng::test

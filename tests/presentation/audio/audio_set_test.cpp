// The sound set as the game authors it: every field of the asset is filled from the placeholder
// sounds, each set with its variants, and the two odd property names keep their fields.
#include "presentation/audio/audio_set.h"

#include <gtest/gtest.h>

#include "core/game_start.h"
#include "engine/content/content.h"
#include "engine/content/fields.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"

namespace vostamar {
namespace {

TEST(AudioSetAsset, TheGamesSetFillsEveryFieldAndEverySetHasItsVariants) {
  eng::EngineHarness h;
  eng::Content& content = eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
  RegisterAllGameTypes(content.types());
  auto set = content.Load<AudioSet>("assets/audio/audio_set.json");
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(content.TakeErrorCount(), 0);
  EXPECT_NE(set->mixGroupFX, nullptr);
  EXPECT_EQ(set->CrossbowShot().clips, set->crossbowShow.clips);
  EXPECT_EQ(set->Steamcastle().clips, set->steamCastle.clips);
  EXPECT_EQ(set->WardrobeCog(), set->wardrobeCog);

  // Walk the described fields: 113 in all, every clip present, every set two distinct clips.
  const eng::TypeInfo* info = content.types().Find("AudioSet");
  ASSERT_TRUE(info && info->fields);
  int fields = 0, clips = 0, sets = 0;
  for (const eng::FieldInfo& f : info->fields->fields) {
    ++fields;
    SCOPED_TRACE(f.name);
    void* field = f.access(set.get());
    if (f.type->kind == eng::FieldKind::AssetRef && f.name != "mixGroupFX") {
      ++clips;
      EXPECT_NE(*static_cast<std::shared_ptr<eng::AudioClip>*>(field), nullptr);
    }
    if (f.type->kind == eng::FieldKind::Record) {
      ++sets;
      const auto& variants = static_cast<AudioSet::ClipArray*>(field)->clips;
      ASSERT_EQ(variants.size(), 2u);
      EXPECT_TRUE(variants[0] && variants[1] && variants[0] != variants[1]);
    }
  }
  EXPECT_EQ(fields, 113);
  EXPECT_EQ(clips, 27);
  EXPECT_EQ(sets, 85);
}

}  // namespace
}  // namespace vostamar

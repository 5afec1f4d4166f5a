// The animator's clips: a trigger plays the clip of its name over its length, tracks drive
// properties of the object or a descendant, and a new trigger cuts the clip playing.
#include "engine/render/animator.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace {

eng::Animator::Clip ScaleClip(const char* name, float from, float to) {
  eng::Animator::Clip clip;
  clip.name = name;
  clip.length = 0.5f;
  clip.tracks.push_back({"", "localScale", eng::AnimationCurve::Linear(0, from, 0.5f, to)});
  clip.tracks.push_back({"Glyph", "localPosition.y", eng::AnimationCurve::Linear(0, from, 0.5f, to)});
  return clip;
}

TEST(Animator, TriggersPlayTheirClipsOnTheObjectAndItsDescendants) {
  eng::EngineHarness h(0.1f);
  eng::GameObject* flag = h.scene().CreateGameObject("Flag");
  eng::GameObject* glyph = eng::CreateGameObject("Glyph", &flag->transform());
  auto* animator = flag->AddComponent<eng::Animator>();
  animator->clips = {ScaleClip("Drop", 0, 1), ScaleClip("Hide", 1, 0)};
  animator->SetTrigger("Nothing");  // no clip of that name: nothing plays
  EXPECT_FALSE(animator->isPlaying());
  animator->SetTrigger("Drop");
  EXPECT_EQ(animator->playingClip(), "Drop");
  EXPECT_EQ(flag->transform().localScale(), glm::vec3(0));  // the first sample is written at once
  h.Step(2);
  EXPECT_NEAR(flag->transform().localScale().x, 0.4f, 1e-4f);
  EXPECT_NEAR(glyph->transform().localPosition().y, 0.4f, 1e-4f);
  animator->SetTrigger("Hide");  // cuts "Drop" and starts from the clip's own start
  EXPECT_EQ(flag->transform().localScale(), glm::vec3(1));
  h.Step(10);
  EXPECT_FALSE(animator->isPlaying());
  EXPECT_EQ(flag->transform().localScale(), glm::vec3(0));  // held at the end
}

TEST(Animator, AClipNamingAMissingObjectOrPropertyWarnsAndPlaysTheRest) {
  eng::EngineHarness h(0.1f);
  eng::GameObject* go = h.scene().CreateGameObject("Flag");
  auto* animator = go->AddComponent<eng::Animator>();
  eng::Animator::Clip clip = ScaleClip("Drop", 0, 1);
  clip.tracks.push_back({"", "wobble", eng::AnimationCurve::Linear(0, 0, 1, 1)});
  animator->clips = {clip};
  eng::ScopedLogCapture log;
  animator->SetTrigger("Drop");
  EXPECT_TRUE(log.Contains("missing object 'Glyph'"));
  EXPECT_TRUE(log.Contains("unknown property 'wobble'"));
  EXPECT_EQ(go->transform().localScale(), glm::vec3(0));
}

}  // namespace

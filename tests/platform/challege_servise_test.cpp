/*
 * Checks how a link's text becomes a challenge screen or a wardrobe request, and when a finished
 * match uploads challenge scores. ParseLink accepts or refuses the text; HandleLink then acts at
 * once, holds the link until the game is loaded, or waits for the level select. LinkWorld provides
 * the scene, progress and service, and records the two signals that mark an opened screen. Links
 * may also arrive through the global DeepLinks, which the tests using it reset at the end.
 */
#include "platform/challege_servise.h"

#include <gtest/gtest.h>

#include "core/scene_transition_manager.h"
#include "engine/core/scene.h"
#include "progression/level_select/level_interactor.h"
#include "progression/wardrobe/wardrobe_tent_transition.h"

#include "core/levels/level_data.h"
#include "core/levels/level_info.h"
#include "core/levels/level_progress_manager.h"
#include "core/perk_system/equippable.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/deep_links.h"
#include "platform/mobile_services/mobile_social_services.h"

namespace vostamar {
namespace {

// The accepted rows show that scheme, host and the word wardrobe ignore case, that a wardrobe
// request beats a challenge name in the same link, and that an unknown value of open is accepted
// without effect. The refused rows cover unknown or repeated keys, empty values, extra URL parts
// and characters outside a narrow set. Names are checked after one round of percent decoding, so
// %252e becomes %2e and is refused for its percent sign.
TEST(ChallengeLinks, AcceptedAndRefusedTexts) {
  struct Case {
    std::string text;
    bool accepted;
    bool wardrobe;
    // Null skips the comparison of the name. The row with 64 characters uses it, as it only has to
    // show that this length passes while 65 is refused.
    const char* challenge;
  } cases[] = {
      {"vostamar://open?a=wardrobe", true, true, ""},
      {"vostamar://open?a=WARDROBE", true, true, ""},
      {"VOSTAMAR://OPEN/Wardrobe", true, true, ""},
      {"vostamar://open?open=wardrobe&a=frostsee_lightspear", true, true, ""},
      {"vostamar://open?a=frostsee_lightspear", true, false, "frostsee_lightspear"},
      {"vostamar://open?a=Boss%20Rush.2-x", true, false, "Boss Rush.2-x"},
      {"vostamar://open?a=" + std::string(64, 'x'), true, false, nullptr},
      {"vostamar://open", true, false, ""},
      {"vostamar://open?open=shop", true, false, ""},
      // refused
      {"", false, false, ""},
      {"vostamar://open?a=" + std::string(65, 'x'), false, false, ""},
      {"vostamar://open?a=" + std::string(500, 'x'), false, false, ""},
      {"https://open?a=x", false, false, ""},
      {"vostamar:open?a=x", false, false, ""},
      {"vostamar://shop?a=x", false, false, ""},
      {"vostamar://open/levels?a=x", false, false, ""},
      {"vostamar://open/wardrobe/../x", false, false, ""},
      {"vostamar://me@open?a=x", false, false, ""},
      {"vostamar://open:80?a=x", false, false, ""},
      {"vostamar://open?a=x#top", false, false, ""},
      {"vostamar://open?a=x&a=y", false, false, ""},
      {"vostamar://open?open=wardrobe&open=x", false, false, ""},
      {"vostamar://open?scene=Nordfels", false, false, ""},
      {"vostamar://open?a", false, false, ""},
      {"vostamar://open?a=", false, false, ""},
      {"vostamar://open?", false, false, ""},
      {"vostamar://open?a=x&", false, false, ""},
      {"vostamar://open?a=%2e%2e%2fsave", false, false, ""},  // decodes to a slash
      {"vostamar://open?a=%zz", false, false, ""},
      {"vostamar://open?a=x%2", false, false, ""},
      {"vostamar://open?a=%252e", false, false, ""},  // no second decoding
      {"vostamar://open?a=a+b", false, false, ""},
      {"vostamar://open?a=x y", false, false, ""},
      {"vostamar://open?a=%00x", false, false, ""},
      {"vostamar://open?a=caf\xc3\xa9", false, false, ""},
      {"vostamar://open?a=x;rm", false, false, ""},
  };
  for (const Case& c : cases) {
    ChallegeServise::Link link;
    std::string why;
    bool ok = ChallegeServise::ParseLink(c.text, link, &why);
    EXPECT_EQ(ok, c.accepted) << c.text << " " << why;
    if (!ok) {
      // A refusal must give a reason, because HandleLink's log line includes one. The link's
      // fields are not checked after a refusal, so callers should not rely on them.
      EXPECT_FALSE(why.empty()) << c.text;
      continue;
    }
    EXPECT_EQ(link.wardrobe, c.wardrobe) << c.text;
    if (c.challenge) {
      EXPECT_EQ(link.challenge, c.challenge) << c.text;
    }
  }
}

TEST(ChallengeLinks, LogsEscapeAndCutTheText) {
  // The newline becomes \x0a, the backslash is doubled and the byte 0xff becomes \xff, so a logged
  // link stays on one line and an escape can be told from literal text.
  EXPECT_EQ(ChallegeServise::Escape("a\nb\\c\xff"), "a\\x0ab\\\\c\\xff");
  std::string longText(200, 'q');
  // Of 200 characters the first 80 stay, followed by three dots that mark the cut.
  EXPECT_EQ(ChallegeServise::Escape(longText), std::string(80, 'q') + "...");
}

// A world in which a challenge link can open its screen, once a test has called GiveProgress and
// SetIsGameLoaded. Tests take away one condition at a time to see the link held, remembered or
// refused.
struct LinkWorld {
  LinkWorld() {
    // The player stands on the level select unless a test says otherwise.
    eng::Scene& select = h.engine().scenes().CreateScene("_LevelSelect");
    h.engine().scenes().SetActiveScene(&select);
    transitions = h.scene().CreateGameObject("Transitions")->AddComponent<SceneTransitionManager>();
    transitions->currentSceneState = SceneTransitionManager::SceneState::LevelSelect;
    levels = h.scene().CreateGameObject("Levels")->AddComponent<LevelProgressManager>();
    service = h.scene().CreateGameObject("Challenges")->AddComponent<ChallegeServise>();
    lightspear = std::make_shared<LevelInfo>();
    lightspear->sceneName = "Frostsee Lightspear";
    lightspear->challengeName = "Frostsee_LightSpear";
    auto unnamed = std::make_shared<LevelInfo>();
    unnamed->sceneName = "Plain";
    // The level without a challenge name comes first on purpose. Matching accepts a link that
    // contains the name, and an empty name is contained in every text, so without a special case
    // this level would win every search.
    service->challenges = {unnamed, lightspear};
    h.Step();
    opened = service->challengeOpened.Connect(
        [this](const std::shared_ptr<LevelInfo>& l) { openedLevels.push_back(l); });
    wardrobe = service->wardrobeRequested.Connect([this] { ++wardrobes; });
  }
  // Beating the tutorial level is the progress a link needs before it may open a screen.
  void GiveProgress() { levels->GetLevelDataForScene("Derorad(Adiruriv)")->beatenBest = true; }
  eng::EngineHarness h;
  SceneTransitionManager* transitions = nullptr;
  LevelProgressManager* levels = nullptr;
  ChallegeServise* service = nullptr;
  std::shared_ptr<LevelInfo> lightspear;
  std::vector<std::shared_ptr<LevelInfo>> openedLevels;
  int wardrobes = 0;
  eng::Connection opened, wardrobe;
};

TEST(ChallengeLinks, HeldUntilLoadedAChallengeWinsAndHostileLinksDoNothing) {
  LinkWorld w;
  w.GiveProgress();
  eng::ScopedLogCapture log;
  // Both links arrive before the game is loaded. The wardrobe link comes first, so the challenge
  // winning later is a matter of rank and not of arrival order.
  eng::DeepLinks::Activate("vostamar://open?a=wardrobe");
  eng::DeepLinks::Activate("vostamar://open?a=my_frostsee_lightspear_2");  // contains the name
  w.h.Step();
  EXPECT_TRUE(log.Contains("Link Handled vostamar://open?a=wardrobe"));
  EXPECT_TRUE(w.openedLevels.empty());
  // The encoded slash makes this link invalid, and the raw newline must appear escaped in the log.
  // The refused link must also leave the held challenge in place, which opens further down.
  w.service->HandleLink("vostamar://open?a=..%2fx\n");
  EXPECT_TRUE(log.Contains("Link refused ("));
  EXPECT_TRUE(log.Contains("\\x0a"));
  EXPECT_FALSE(log.Contains("Link Handled vostamar://open?a=..%2fx"));
  // Loading only releases the held link; the screen opens while frames are stepped, not inside
  // this call.
  w.service->SetIsGameLoaded();
  EXPECT_TRUE(w.openedLevels.empty());  // the next frame
  w.h.Step(2);
  ASSERT_EQ(w.openedLevels.size(), 1u);
  EXPECT_EQ(w.openedLevels[0], w.lightspear);
  EXPECT_EQ(w.wardrobes, 0);  // the held challenge won
  w.h.scene().CreateGameObject("Tent")->AddComponent<WardrobeTentTransition>();
  // With the game loaded and a tent in the scene, the request comes within the call, with no frame
  // in between.
  w.service->HandleLink("vostamar://open/wardrobe");
  EXPECT_EQ(w.wardrobes, 1);
  w.service->HandleLink("vostamar://open?a=nordfels");  // no such challenge
  EXPECT_EQ(w.openedLevels.size(), 1u);
  // DeepLinks is global, so a link or listener left here could reach the next test.
  eng::DeepLinks::Reset();
}

TEST(ChallengeLinks, WithoutProgressAChallengeIsOnlyRemembered) {
  LinkWorld w;
  w.service->SetIsGameLoaded();
  w.service->HandleLink("vostamar://open?a=FROSTSEE_LIGHTSPEAR");
  w.service->HandleLink("vostamar://open?a=wardrobe");
  // The challenge is stored as the last active level although no screen opens. The upper-case link
  // also shows that names are compared without regard to case.
  EXPECT_EQ(LevelInteractor::lastActiveLevelInfo, w.lightspear);
  EXPECT_TRUE(w.openedLevels.empty());
  EXPECT_EQ(w.wardrobes, 0);
}

// A link while a level is played never ends the match: the screen waits for the level select.
TEST(ChallengeLinks, InALevelTheLinkWaitsForTheLevelSelect) {
  LinkWorld w;
  w.GiveProgress();
  w.service->SetIsGameLoaded();
  w.h.scene().CreateGameObject("Tent")->AddComponent<WardrobeTentTransition>();
  // Only the state changes; the active scene is still the level select, so the wait has to follow
  // currentSceneState.
  w.transitions->currentSceneState = SceneTransitionManager::SceneState::InGame;
  w.service->HandleLink("vostamar://open?a=frostsee_lightspear");
  w.service->HandleLink("vostamar://open?a=frostsee_lightspear");  // one listener, not two
  w.service->HandleLink("vostamar://open/wardrobe");
  // Several frames pass to show that no transition is started later on the link's behalf.
  w.h.Step(3);
  EXPECT_EQ(w.transitions->CurrentSceneState(), SceneTransitionManager::SceneState::InGame);
  EXPECT_FALSE(w.transitions->SceneTransitionIsRunning());
  EXPECT_TRUE(w.openedLevels.empty());
  EXPECT_TRUE(w.service->pendingWardrobe());
  // The signal fires while the state is still InGame, so the service must check where the
  // transition ended and keep waiting if it was elsewhere.
  w.transitions->onSceneChangeWithAnimation.Invoke();  // a transition ends elsewhere
  EXPECT_TRUE(w.openedLevels.empty());
  // The player reaches the level select by other means.
  w.transitions->currentSceneState = SceneTransitionManager::SceneState::LevelSelect;
  w.transitions->onSceneChangeWithAnimation.Invoke();
  // The challenge opens within the signal, and just once for two identical links. The wardrobe
  // request follows only after the next frame.
  ASSERT_EQ(w.openedLevels.size(), 1u);
  w.h.Step();
  EXPECT_EQ(w.wardrobes, 1);
  EXPECT_FALSE(w.service->pendingWardrobe());
  // A further arrival at the level select must open nothing, which shows that both waiting links
  // were used up.
  w.transitions->onSceneChangeWithAnimation.Invoke();
  w.h.Step();
  EXPECT_EQ(w.openedLevels.size(), 1u);
  EXPECT_EQ(w.wardrobes, 1);
}

TEST(ChallengeLinks, ALockedChallengeShowsWhyInsteadOfItsScreen) {
  LinkWorld w;
  w.GiveProgress();
  auto gate = std::make_shared<LevelInfo>();
  gate->sceneName = "Frostsee";
  gate->displayName = "Frostsee";
  // The gate level is unbeaten, while GiveProgress has met the general condition, so the lock
  // alone keeps the screen closed.
  w.lightspear->unlockRequirement = gate;
  w.lightspear->displayName = "Lightspear";
  w.service->SetIsGameLoaded();
  eng::ScopedLogCapture log;
  w.service->HandleLink("vostamar://open?a=frostsee_lightspear");
  EXPECT_TRUE(w.openedLevels.empty());
  EXPECT_TRUE(log.Contains("Level locked: Lightspear"));
}

TEST(ChallengeLinks, ASecondServiceDestroysItselfAndADestroyedOneHearsNoLinks) {
  LinkWorld w;
  eng::ScopedLogCapture log;
  // The newcomer has to give way: instance still points to the first service after the frame in
  // which the second removes itself.
  w.h.scene().CreateGameObject("Second")->AddComponent<ChallegeServise>();
  w.h.Step();
  EXPECT_TRUE(
      log.Contains("ChallegeServise already exists in the scene. Destroying this instance."));
  EXPECT_EQ(ChallegeServise::instance.get(), w.service);
  // The object is gone after the next step, so w.service must not be used from there on; instance
  // reads as null instead of pointing at the destroyed service.
  eng::Destroy(&w.service->gameObject());
  w.h.Step();
  eng::DeepLinks::Activate("vostamar://open?a=wardrobe");
  w.h.Step();  // no call into the destroyed service
  EXPECT_EQ(ChallegeServise::instance.get(), nullptr);
  eng::DeepLinks::Reset();
}

// After a match every challenge of the finished scene uploads its score, unless its fixed
// loadout is not exactly what was played: left-over items skip that challenge, a missing item
// ends the whole check.
TEST(ChallengeScores, AChallengeUploadsOnlyWithItsExactFixedLoadout) {
  eng::EngineHarness h;
  auto* service = h.scene().CreateGameObject("Challenges")->AddComponent<ChallegeServise>();
  h.scene().CreateGameObject("Services")->AddComponent<AndroidSocialServices>();
  std::shared_ptr<Equippable> bow = std::make_shared<EquippableWeapon>();
  std::shared_ptr<Equippable> greed = std::make_shared<EquippablePerk>();
  // Builds a challenge for the scene Frostsee. An empty fixed loadout means that any equipment
  // counts, as in the "Free Run" rows.
  auto challenge = [](const char* name, std::vector<std::shared_ptr<Equippable>> fixed) {
    auto l = std::make_shared<LevelInfo>();
    l->sceneName = "Frostsee";
    l->challengeName = name;
    l->fixedLoadout = std::move(fixed);
    return l;
  };
  struct Case {
    const char* name;
    std::vector<std::shared_ptr<LevelInfo>> challenges;
    std::vector<std::shared_ptr<Equippable>> played;
    // Board names in the expected order. In the "left-over item" row the bow challenge is skipped
    // because greed was played too, yet the free one after it still uploads; in the "missing item"
    // row the free challenge gets nothing, because the check has already ended.
    std::vector<std::string> uploadedTo;
  };
  const Case cases[] = {
      {"free loadout", {challenge("Free Run", {})}, {bow}, {"free run"}},
      {"exact loadout", {challenge("Bow Only", {bow})}, {bow}, {"bow only"}},
      {"left-over item", {challenge("Bow Only", {bow}), challenge("Free Run", {})}, {bow, greed},
       {"free run"}},
      {"missing item ends the check",
       {challenge("Greed Run", {greed}), challenge("Free Run", {})}, {bow}, {}},
      {"other scene", {}, {bow}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service->challenges = c.challenges;
    // A new capture for each case keeps the uploads of earlier cases out of the list below.
    eng::ScopedLogCapture log;
    service->CheckForChallengeCompletion("Frostsee", 420, c.played);
    // The board name is cut out of the log message by length: 12 characters of "Leaderboard " in
    // front and 11 behind. For "bow only" the message has 31 characters, and 31 - 12 - 11 leaves
    // its 8. A change to the wording of that message breaks this count.
    std::vector<std::string> uploads;
    // The score goes to the board named after the challenge in lower case; the desktop's board
    // list refuses names it does not hold, which names the board asked for.
    for (const auto& e : log.entries)
      if (e.message.rfind("Leaderboard ", 0) == 0)
        uploads.push_back(e.message.substr(12, e.message.size() - 12 - 11));
    EXPECT_EQ(uploads, c.uploadedTo);
  }
}

}  // namespace
}  // namespace vostamar

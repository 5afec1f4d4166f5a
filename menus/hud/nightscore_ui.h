#pragma once
// The night score pop-up of the HUD: at each scored dawn the panel opens, grows row by row
// (base score, protection, time bonus), counts the total up to the new score and closes again.
// Opening any UI frame (the pause menu among them) silences the count-up sound; the count itself
// runs on scaled time, so it stands still while a frame freezes time. The automatic day/night
// timer puts its countdown under this object.
#include <array>
#include <string>

#include "engine/content/animation_curve.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace eng {
class AudioSource;
class GameObject;
class Graphic;
class RectTransform;
class Text;
}  // namespace eng

namespace vostamar {

class ScoreManager;
class UIFrameManager;

class NightscoreUI : public eng::Behaviour {
 public:
  /// Rows the panel grows by, in canvas units: the base score, protection and time-bonus rows.
  static constexpr float kBaseRowHeight = 55;
  static constexpr float kProtectionRowHeight = 30;
  static constexpr float kTimeRowHeight = 30;

  static eng::Ref<NightscoreUI> instance;

  eng::Ref<eng::GameObject> nightScorePanel;  ///< The whole pop-up; inactive while hidden.
  eng::Ref<eng::Text> baseScore;
  eng::Ref<eng::Text> timeBonus;
  eng::Ref<eng::Text> protectionPercentage;
  eng::Ref<eng::Text> protectionScore;
  eng::Ref<eng::Text> overallScore;
  eng::Ref<eng::AudioSource> pointSFXSource;  ///< Build-up sounds and the looping count-up clip.
  eng::Ref<eng::Graphic> backgroundImage;     ///< The panel's backdrop.
  eng::Ref<eng::RectTransform> content;       ///< The panel body; its height grows row by row.
  eng::Ref<eng::RectTransform> nightSurviveText, nightSurviveNumber;
  eng::Ref<eng::RectTransform> protectionText, protectionNumber;
  eng::Ref<eng::RectTransform> timeText, timeNumber;
  eng::Ref<eng::RectTransform> overallScoreBG, overallScoreNumber;
  eng::AnimationCurve popCurve;     ///< Scale of a popping row; ends at 1.
  eng::AnimationCurve expandCurve;  ///< Share of a row's height over its growing time.
  eng::AnimationCurve bumpCurve;    ///< Scale of the total's badge after the count; ends at 1.
  eng::AnimationCurve simpleQuad;   ///< 0 at 0 to 1 at 1: the total's shrinking when hiding.
  float initialWaitTime = 3;   ///< Seconds from the score event to the first animation; 3.
  float completeWaitTime = 3;  ///< Seconds the finished pop-up stays before hiding; 3.
  float buildUpSFXVol = 0.8f;  ///< Volume scale of the build-up sounds; 0.8.

  /// Where the show or hide sequence is: 0 hidden, 1..12 the show's steps, 21..24 the hide's.
  int step() const { return step_; }
  /// The running total the count-up starts from (and ends at).
  int runningTotal() const { return runningTotal_; }

  /// The listener of the level's night score: (base, time bonus, protected share 0..1,
  /// protection bonus). Shows nothing at or after the last wave.
  void ShowNightScore(int baseScore, int timeBonus, float protectionPercentage,
                      int protectionBonus);
  /// Stops the count-up sound and the running sequence, and closes the pop-up.
  void HideNightScore();
  void StopPointFillSoundOnPause();
  /// The protection row's text: "<Realm> 88% <Protected>" for 0.875.
  static std::string ProtectionText(float protectionPercentage);

  static void Describe(eng::Fields<NightscoreUI>& f);
  const char* typeName() const override { return "NightscoreUI"; }
  void Awake() override { instance = this; }
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  eng::Coroutine PlayPopUpAnimation(int base, int time, float share, int protection);
  eng::Coroutine PlayHideAnimation();
  /// Grows (or, negative, shrinks) the body by `h` over `duration`, starting from its height now.
  eng::Coroutine Grow(float h, float duration);
  eng::Coroutine Pop(eng::RectTransform* a, eng::RectTransform* b, float duration);
  void BindListeners();
  void SetHeight(float h);
  float Height() const;
  void ShowTotal(int total);
  std::array<eng::RectTransform*, 8> Rows() const;

  eng::CoroutineHandle running_;
  int step_ = 0;
  int runningTotal_ = 0;
  eng::Ref<ScoreManager> boundScores_;
  eng::Ref<UIFrameManager> boundFrames_;
  eng::Connection scoreAdded_, frameOpened_;
};

}  // namespace vostamar

/*
 * Plays the night score pop-up as one coroutine sequence, started by the score manager's event or
 * by a request to hide. Start and Update keep the event connections on the current managers; the
 * score event leads to ShowNightScore, which starts the show, and the show ends by awaiting the
 * hide. Both run through running_, and a new start stops the sequence before it, because they
 * write the same row scales, body height and step_. Timed steps go through Blend, which hands a
 * time share to a callback; where a curve drives a scale or height, the exact end value is set
 * afterwards.
 */
#include "menus/hud/nightscore_ui.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "core/score_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "menus/hud/hud_sounds.h"
#include "presentation/audio/audio_set.h"
#include "ui/balancing/text_translator.h"
#include "ui/ui_frame_manager.h"
#include "waves/enemy_spawner.h"

namespace vostamar {

eng::Ref<NightscoreUI> NightscoreUI::instance;

namespace {
// Seconds of the show's steps after the first wait, and of the hide's.
constexpr float kPopTime = 0.5f;
constexpr float kPauseAfterTotal = 0.25f;
constexpr float kGrowTime = 0.5f;
constexpr float kCountUpTime = 1.5f;
constexpr float kBumpTime = 0.5f;
constexpr float kShrinkTime = 0.4f;
// Together with the three row shrinks, hiding takes about 3 x 0.4 + 0.2 = 1.4 seconds.
constexpr float kFinalShrinkTime = 0.2f;
/// Share of the last row's shrinking after which the backdrop is switched off.
constexpr float kBackdropOffAfter = 0.425f;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

void SetScale(eng::RectTransform* r, float s) {
  if (r) r->transform().SetLocalScale({s, s, s});
}

// Skips the call when the text is unchanged, as happens in the count-up when two frames round to
// the same total.
void SetText(eng::Text* text, std::string value) {
  if (text && text->text != value) text->SetText(std::move(value));
}

/// Calls `apply` with t = clamp01(timer / duration) each frame, the timer counting scaled frame
/// time from 0, until the timer reaches the duration.
eng::Coroutine Blend(float duration, std::function<void(float)> apply) {
  // With no duration there is nothing to divide by, so the end state is applied once without
  // waiting a frame.
  if (duration <= 0) {
    apply(1);
    co_return;
  }
  // The timer advances before the call and the share is clamped, so the last call gets exactly 1:
  // a duration of 0.5 with frames of 0.2 gives 0.4, 0.8 and 1. One more frame passes before the
  // caller goes on.
  for (float timer = 0; timer < duration;) {
    timer += eng::Time::deltaTime();
    apply(Clamp01(timer / duration));
    co_await eng::NextFrame{};
  }
}

// Rounds halves to the even neighbour under the default rounding mode: 2.5 gives 2, 3.5 gives 4.
int NearestEven(double v) { return static_cast<int>(std::nearbyint(v)); }

std::string Plus(int v) {
  std::string s = "+";
  s += std::to_string(v);
  return s;
}
}  // namespace

void NightscoreUI::Describe(eng::Fields<NightscoreUI>& f) {
  f.Field("nightScorePanel", &NightscoreUI::nightScorePanel);
  f.Field("baseScore", &NightscoreUI::baseScore);
  f.Field("timeBonus", &NightscoreUI::timeBonus);
  f.Field("protectionPercentage", &NightscoreUI::protectionPercentage);
  f.Field("protectionScore", &NightscoreUI::protectionScore);
  f.Field("overallScore", &NightscoreUI::overallScore);
  f.Field("pointSFXSource", &NightscoreUI::pointSFXSource);
  f.Field("backgroundImage", &NightscoreUI::backgroundImage);
  f.Field("content", &NightscoreUI::content);
  f.Field("nightSurviveText", &NightscoreUI::nightSurviveText);
  f.Field("nightSurviveNumber", &NightscoreUI::nightSurviveNumber);
  f.Field("protectionText", &NightscoreUI::protectionText);
  f.Field("protectionNumber", &NightscoreUI::protectionNumber);
  f.Field("timeText", &NightscoreUI::timeText);
  f.Field("timeNumber", &NightscoreUI::timeNumber);
  f.Field("overallScoreBG", &NightscoreUI::overallScoreBG);
  f.Field("overallScoreNumber", &NightscoreUI::overallScoreNumber);
  f.Field("popCurve", &NightscoreUI::popCurve);
  f.Field("expandCurve", &NightscoreUI::expandCurve);
  f.Field("bumpCurve", &NightscoreUI::bumpCurve);
  f.Field("simpleQuad", &NightscoreUI::simpleQuad);
  f.Field("initialWaitTime", &NightscoreUI::initialWaitTime);
  f.Field("completeWaitTime", &NightscoreUI::completeWaitTime);
  f.Field("buildUpSFXVol", &NightscoreUI::buildUpSFXVol);
  f.Method("HideNightScore", &NightscoreUI::HideNightScore);
  f.Method("StopPointFillSoundOnPause", &NightscoreUI::StopPointFillSoundOnPause);
}

void NightscoreUI::Start() { BindListeners(); }

// Binding again each frame picks up a manager that appeared or was replaced after Start.
void NightscoreUI::Update() { BindListeners(); }

// The handlers capture this, so both connections have to end with the component.
void NightscoreUI::OnDestroy() {
  scoreAdded_.Disconnect();
  frameOpened_.Disconnect();
}

void NightscoreUI::BindListeners() {
  // The score manager comes and goes with each level and the frame manager lives in the shared
  // UI scene: each connection follows the current instance and ends with this component.
  if (ScoreManager* scores = ScoreManager::instance.get(); scores != boundScores_.get()) {
    // A vanished manager is remembered as null with an empty connection, so its successor counts
    // as a change and gets bound.
    boundScores_ = scores;
    scoreAdded_ = scores ? scores->OnNightScoreAdd.Connect(
                               this, [this](int b, int t, float p, int s) { ShowNightScore(b, t, p, s); })
                         : eng::Connection{};
  }
  if (UIFrameManager* frames = UIFrameManager::instance.get(); frames != boundFrames_.get()) {
    boundFrames_ = frames;
    frameOpened_ = frames ? frames->onFrameOpen.Connect(this, [this] { StopPointFillSoundOnPause(); })
                          : eng::Connection{};
  }
}

std::string NightscoreUI::ProtectionText(float protectionPercentage) {
  // Halves go to the even number, so a share of 0.125 is 12.5 and shows 12.
  const int percent = NearestEven(protectionPercentage * 100.0f);
  return TextTranslator::Translate("Menu/Realm") + " " + std::to_string(percent) + "% " +
         TextTranslator::Translate("Menu/Protected");
}

void NightscoreUI::ShowNightScore(int base, int time, float share, int protection) {
  // Without a spawner the score is shown. With ten waves the pop-up is left out from wavenumber 9
  // on, and a sequence already running is left alone.
  if (const EnemySpawner* spawner = EnemySpawner::instance.get();
      spawner && spawner->wavenumber >= spawner->WaveCount() - 1)
    return;  // the last night ends the match; the end screen shows its score
  // The replaced sequence does not finish its count; the new one works out its start from the
  // manager's current score, not from runningTotal_.
  if (running_) StopCoroutine(running_);
  running_ = StartCoroutine(PlayPopUpAnimation(base, time, share, protection));
}

// The sound is stopped here because a sequence cut off during its count-up does not reach its own
// Stop call.
void NightscoreUI::HideNightScore() {
  if (eng::AudioSource* source = pointSFXSource.get()) source->Stop();
  if (running_) StopCoroutine(running_);
  running_ = StartCoroutine(PlayHideAnimation());
}

// Touches the sound alone, so the sequence runs on. A count-up silenced this way stays silent,
// since Play is called once per show.
void NightscoreUI::StopPointFillSoundOnPause() {
  if (eng::AudioSource* source = pointSFXSource.get()) source->Stop();
}

// Collects the labels so they can be scaled together; entries may be null, which SetScale skips.
std::array<eng::RectTransform*, 8> NightscoreUI::Rows() const {
  return {nightSurviveText.get(), nightSurviveNumber.get(), protectionText.get(),
          protectionNumber.get(), timeText.get(),           timeNumber.get(),
          overallScoreBG.get(),   overallScoreNumber.get()};
}

float NightscoreUI::Height() const { return content ? content->height() : 0; }

// Clamping at 0 lets the hide subtract full row heights from a body that had not finished growing.
void NightscoreUI::SetHeight(float h) {
  if (eng::RectTransform* body = content.get())
    body->SetSizeWithCurrentAnchors(eng::RectTransform::Axis::Vertical, std::max(0.0f, h));
}

void NightscoreUI::ShowTotal(int total) { SetText(overallScore.get(), std::to_string(total)); }

// Works from the height at the start instead of adding per frame, so no error builds up, and lands
// on the exact end height whatever the curve ends at. The show's three calls take the body from 0
// to 55, 85 and 115.
eng::Coroutine NightscoreUI::Grow(float h, float duration) {
  const float remembered = Height();
  co_await Blend(duration, [this, remembered, h](float t) {
    SetHeight(remembered + h * expandCurve.Evaluate(t));
  });
  SetHeight(remembered + h);
}

eng::Coroutine NightscoreUI::Pop(eng::RectTransform* a, eng::RectTransform* b, float duration) {
  // Refs are kept instead of the raw pointers because the blend lasts many frames; a row destroyed
  // meanwhile resolves to null and is skipped.
  eng::Ref<eng::RectTransform> first = a, second = b;
  co_await Blend(duration, [this, first, second](float t) {
    const float s = popCurve.Evaluate(t);
    SetScale(first.get(), s);
    SetScale(second.get(), s);
  });
  SetScale(first.get(), 1);
  SetScale(second.get(), 1);
}

eng::Coroutine NightscoreUI::PlayPopUpAnimation(int base, int time, float share,
                                                int protection) {
  eng::AudioSource* sfx = pointSFXSource.get();
  step_ = 1;
  if (eng::GameObject* panel = nightScorePanel.get()) panel->SetActive(true);
  // The manager's score is taken as already holding the night's three parts, so subtracting them
  // gives the total to count from: 1000 with parts of 100, 50 and 30 starts at 820. It is read
  // before the first wait, so later score changes do not shift this count.
  const int score = ScoreManager::instance ? ScoreManager::instance->currentScore : 0;
  runningTotal_ = score - base - time - protection;
  SetText(baseScore.get(), Plus(base));
  SetText(timeBonus.get(), Plus(time));
  SetText(protectionScore.get(), Plus(protection));
  SetText(protectionPercentage.get(), ProtectionText(share));
  ShowTotal(runningTotal_);
  // The body grows from nothing, so it ends as high as its three rows.
  SetHeight(0);
  // Scale 0 hides the labels until their Pop brings them in.
  for (eng::RectTransform* r : Rows()) SetScale(r, 0);
  co_await eng::WaitForSeconds(initialWaitTime);

  step_ = 2;
  co_await Pop(overallScoreBG.get(), overallScoreNumber.get(), kPopTime);
  step_ = 3;
  co_await eng::WaitForSeconds(kPauseAfterTotal);

  // Heights and label pairs share the row index, so both arrays must keep the same order.
  const float rows[3] = {kBaseRowHeight, kProtectionRowHeight, kTimeRowHeight};
  eng::RectTransform* labels[3][2] = {{nightSurviveText.get(), nightSurviveNumber.get()},
                                      {protectionText.get(), protectionNumber.get()},
                                      {timeText.get(), timeNumber.get()}};
  for (int row = 0; row < 3; ++row) {
    // Growing takes steps 4, 6 and 8; popping in the labels takes 5, 7 and 9.
    step_ = 4 + 2 * row;
    PlayHudClip(pointSFXSource.get(), &AudioSet::pointScreenBuildB, buildUpSFXVol);
    co_await Grow(rows[row], kGrowTime);
    PlayHudClip(pointSFXSource.get(), &AudioSet::pointScreenBuildC, buildUpSFXVol);
    step_ = 5 + 2 * row;
    co_await Pop(labels[row][0], labels[row][1], kPopTime);
  }

  step_ = 10;
  sfx = pointSFXSource.get();
  if (sfx) sfx->Play();
  const int from = runningTotal_;
  const int target = from + base + protection + time;
  co_await Blend(kCountUpTime, [this, from, target](float t) {
    // Computed in double because a float cannot hold every whole number above 16777216. Halfway
    // from 820 to 1000 shows 910.
    ShowTotal(NearestEven(from + (double(target) - from) * t));
  });
  // Changed once the count is over, so runningTotal() returns the starting total while the digits
  // are moving.
  runningTotal_ = target;
  ShowTotal(target);
  // The looping clip is stopped before the lock-in clip, which goes through the same source.
  if ((sfx = pointSFXSource.get())) sfx->Stop();
  PlayHudClip(pointSFXSource.get(), &AudioSet::pointLockInMinor, 1);

  step_ = 11;
  co_await Blend(kBumpTime, [this](float t) { SetScale(overallScoreBG.get(), bumpCurve.Evaluate(t)); });
  SetScale(overallScoreBG.get(), 1);

  step_ = 12;
  co_await eng::WaitForSeconds(completeWaitTime);
  // As HideNightScore, from inside this sequence: a later score event stops both together.
  StopPointFillSoundOnPause();
  co_await PlayHideAnimation();
}

eng::Coroutine NightscoreUI::PlayHideAnimation() {
  step_ = 21;
  PlayHudClip(pointSFXSource.get(), &AudioSet::pointScreenBuildB, buildUpSFXVol);
  // The show may have been cut off at any step, so the labels are first brought to full scale,
  // whatever they had reached.
  for (eng::RectTransform* r : Rows()) SetScale(r, 1);
  // Shrink the rows away from the bottom; a panel caught while still growing never goes below
  // nothing.
  SetScale(timeText.get(), 0);
  SetScale(timeNumber.get(), 0);
  // After a full show the three shrinks take the body from 115 to 85, 55 and 0.
  co_await Grow(-kTimeRowHeight, kShrinkTime);

  step_ = 22;
  SetScale(protectionText.get(), 0);
  SetScale(protectionNumber.get(), 0);
  co_await Grow(-kProtectionRowHeight, kShrinkTime);

  step_ = 23;
  SetScale(nightSurviveText.get(), 0);
  SetScale(nightSurviveNumber.get(), 0);
  {
    // Same steps as Grow, written out so the backdrop can be switched within the same blend.
    const float remembered = Height();
    co_await Blend(kShrinkTime, [this, remembered](float t) {
      SetHeight(remembered - kBaseRowHeight * expandCurve.Evaluate(t));
      if (eng::Graphic* bg = backgroundImage.get()) {
        // Here t is the plain time share, not the curve's value: of 0.4 seconds the backdrop stays
        // on for about the first 0.17.
        const bool shown = t <= kBackdropOffAfter;
        if (bg->enabled() != shown) bg->SetEnabled(shown);
      }
    });
    SetHeight(remembered - kBaseRowHeight);
    // The show does not switch the backdrop on, so it is restored here for the next one.
    if (eng::Graphic* bg = backgroundImage.get()) bg->SetEnabled(true);
  }

  step_ = 24;
  co_await Blend(kFinalShrinkTime, [this](float t) {
    // The curve is read backwards, from its end to its start, so the total shrinks away.
    const float s = simpleQuad.Evaluate(1 - t);
    SetScale(overallScoreNumber.get(), s);
    SetScale(overallScoreBG.get(), s);
  });
  SetScale(overallScoreNumber.get(), 0);
  SetScale(overallScoreBG.get(), 0);
  if (eng::GameObject* panel = nightScorePanel.get()) panel->SetActive(false);
  step_ = 0;
}

}  // namespace vostamar

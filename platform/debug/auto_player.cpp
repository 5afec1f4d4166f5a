/*
 * Plays the game by itself: it reads the state of the running match, sets scripted input and runs
 * the engine one fixed step at a time. Run either plays the current map or goes from the title
 * through the tutorial and, in campaign mode, on to map after map from the level select. Day and
 * night routines choose the next goal, then Build, WalkTo and the other helpers carry it out. Time
 * passes only in Frame, which also keeps the clock, the quit flag and the record of nights and
 * tips that the rest relies on. An action that is held stays held until it is released, so each
 * routine lets go of what it pressed.
 */
#include "platform/debug/auto_player.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "combat/command_units.h"
#include "combat/hp.h"
#include "combat/pathfind_movement_playerunit.h"
#include "combat/stab_ma.h"
#include "core/day_night_cycle.h"
#include "core/levels/level_info.h"
#include "core/levels/level_progress_manager.h"
#include "core/perk_system/equippable.h"
#include "core/local_gamestate.h"
#include "core/scene_transition_manager.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "economy/build_slot.h"
#include "economy/building_interactor.h"
#include "economy/coin.h"
#include "economy/player_interaction.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/navigation/navigation_world.h"
#include "engine/render/camera.h"
#include "engine/services/files.h"
#include "engine/ui/graphic.h"
#include "progression/level_select/level_interactor.h"
#include "progression/tutorial/tip_manager.h"
#include "progression/tutorial/tutorial_manager.h"
#include "ui/ui_frame.h"
#include "ui/ui_frame_manager.h"
#include "waves/enemy_spawner.h"

namespace vostamar {

using ETag = TagManager::ETag;
using eng::KeyCode;

namespace {

bool Night() {
  const DayNightCycle* c = DayNightCycle::instance.get();
  return c && c->currentTimestate == DayNightCycle::Timestate::Night;
}

// -1 means that there is no spawner; the tutorial's checks compare with numbers from 0 up, so they
// do not match then.
int NightNumber() {
  const EnemySpawner* s = EnemySpawner::instance.get();
  return s ? s->wavenumber : -1;
}

UIFrame* OpenFrame() {
  return UIFrameManager::instance ? UIFrameManager::instance->ActiveFrame() : nullptr;
}

// Drops the height, so distances and directions are measured on the ground and a slope or a raised
// pivot does not keep the hero from arriving.
glm::vec3 Flat(glm::vec3 v) {
  v.y = 0;
  return v;
}

// Without a match object this answers PreMatch, so MatchEnded stays false while a scene is still
// loading.
LocalGamestate::State MatchState() {
  const LocalGamestate* match = LocalGamestate::instance.get();
  return match ? match->CurrentState() : LocalGamestate::State::PreMatch;
}

bool MatchEnded() {
  const LocalGamestate::State s = MatchState();
  return s == LocalGamestate::State::AfterMatchVictory ||
         s == LocalGamestate::State::AfterMatchDefeat;
}

// Inactive slots are passed over, so null can also mean a slot that exists but is not open yet.
BuildSlot* SlotNamed(const std::string& name) {
  for (BuildSlot* s : eng::FindObjectsOfType<BuildSlot>())
    if (s->gameObject().name() == name && s->gameObject().activeInHierarchy()) return s;
  return nullptr;
}

}  // namespace

std::optional<AutoPlayer::Mode> AutoPlayer::ModeFromName(std::string_view name) {
  if (name == "tutorial") return Mode::Tutorial;
  if (name == "builder") return Mode::Builder;
  if (name == "passive") return Mode::Passive;
  if (name == "campaign") return Mode::Campaign;
  return std::nullopt;
}

std::vector<std::string> AutoPlayer::CampaignMaps() {
  // The maps whose wins unlock the campaign's items, in the same order.
  std::vector<std::string> maps;
  // Starts at 1, leaving out the enumeration's value 0.
  for (int i = 1; i < Equippable::kLevelNameCount; ++i)
    maps.emplace_back(Equippable::LevelNameToSceneName(static_cast<Equippable::LevelName>(i)));
  return maps;
}

std::string AutoPlayer::PlanPath(std::string_view sceneName) {
  std::string lower(sceneName);
  // The cast to unsigned char is needed because tolower is undefined for negative values. A scene
  // "Abc" gives "debug/plans/abc.json".
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return "debug/plans/" + lower + ".json";
}

// Reads one list of steps for each day; a step is a slot name or an object with a slot and an
// optional branch. {"days": [["A", {"slot": "B", "branch": 1}], []]} gives two steps on the first
// day and none on the second. `plan` is replaced only on success, and a step without a branch
// keeps the default of Purchase.
bool AutoPlayer::LoadPlan(const std::string& file, Plan& plan, std::string& error) {
  std::string text;
  if (!eng::Files::ReadText(file, text)) {
    error = "the plan '" + file + "' cannot be read";
    return false;
  }
  // Parsing with exceptions off: bad text yields a discarded value, which the next line tests
  // before looking for keys.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("days") || !j["days"].is_array()) {
    error = "the plan '" + file + "' is not {\"days\": [...]}";
    return false;
  }
  Plan read;
  for (const auto& day : j["days"]) {
    if (!day.is_array()) {
      error = "a day of the plan '" + file + "' is not a list";
      return false;
    }
    std::vector<Purchase> steps;
    for (const auto& p : day) {
      Purchase step;
      if (p.is_string()) {
        step.slot = p.get<std::string>();
      } else if (p.is_object() && p.contains("slot") && p["slot"].is_string()) {
        step.slot = p["slot"].get<std::string>();
        if (p.contains("branch")) {
          // The range is checked on the 64-bit value, before it is narrowed to int.
          if (!p["branch"].is_number_integer() || p["branch"].get<int64_t>() < 0 ||
              p["branch"].get<int64_t>() > 8) {
            error = "the branch of '" + step.slot + "' in the plan '" + file +
                    "' is not a whole number from 0 to 8";
            return false;
          }
          step.branch = p["branch"].get<int>();
        }
      } else {
        error = "a step of the plan '" + file + "' names no slot";
        return false;
      }
      steps.push_back(std::move(step));
    }
    read.push_back(std::move(steps));
  }
  plan = std::move(read);
  return true;
}

AutoPlayer::AutoPlayer(eng::Engine& engine, Mode mode, float secondsLimit, Plan plan)
    : engine_(engine), mode_(mode), limit_(secondsLimit), plan_(std::move(plan)) {
  // Without an input system `input_` stays null. Run and PlayTheMap test it before playing, and
  // the input helpers below use it unchecked.
  if (eng::InputSystem* inputs = eng::Input::system()) input_ = &inputs->scripted();
  // Paths answered by count alone, not by the frame's time budget: a run of fixed steps then
  // plays the same however busy the machine is.
  if (eng::NavigationWorld* nav = engine_.GetModule<eng::NavigationWorld>())
    nav->pathBudgetMilliseconds = eng::NavigationWorld::kUnlimitedPathBudget;
}

// ---- Frames ------------------------------------------------------------------------------------

void AutoPlayer::Frame(int n) {
  // Stops early once the run is out of time, so a caller may get fewer than `n` frames. Loops
  // built on Frame must test OutOfTime themselves, because the clock no longer moves then.
  for (int i = 0; i < n && !OutOfTime(); ++i) {
    if (beforeFrame) beforeFrame(seconds_);
    engine_.RunFrame(kFrameSeconds);
    seconds_ += kFrameSeconds;
    // Taken from the application after each step, so a quit asked for during play is known when
    // the result is chosen.
    quit_ = engine_.application().quitRequested();
    if (const TipManager* tips = TipManager::instance.get())
      if (const eng::Text* body = tips->bodyText.get())
        if (!body->text.empty() && (tipBodies_.empty() || tipBodies_.back() != body->text))
          tipBodies_.push_back(body->text);
    const bool night = Night();
    // Noted on the change from day to night, so the size of `nights_` is the number of nights
    // begun; MapDay uses it as the index of the day.
    if (night && !wasNight_) nights_.push_back(NightNumber());
    wasNight_ = night;
    // True only within half a frame after a multiple of 30 s, so two frames in a row cannot both
    // log the same mark.
    if (std::fmod(seconds_, 30.0f) < kFrameSeconds * 0.5f) LogProgress();
  }
}

void AutoPlayer::LogProgress() const {
  const TutorialManager* t = TutorialManager::instance.get();
  const PlayerInteraction* hero = PlayerInteraction::instance.get();
  std::string line = "Autoplay at " + std::to_string(static_cast<int>(seconds_)) + " s: night " +
                     std::to_string(NightNumber()) + (Night() ? " (dark)" : " (day)");
  if (hero) line += ", " + std::to_string(hero->Balance()) + " coins";
  if (const LocalGamestate* match = LocalGamestate::instance.get(); match && match->PlayerFrozen())
    line += ", frozen";
  if (const UIFrame* open = OpenFrame()) line += ", frame " + open->gameObject().name();
  if (hero && !hero->IsFreeToCallNight()) line += ", not free to call";
  if (hero && hero->FocussedInteractor())
    line += ", at " + hero->FocussedInteractor()->gameObject().name();
  if (const TagManager* tags = TagManager::instance.get())
    line += ", " + std::to_string(tags->CountObjectsWithTag(ETag::EnemyOwned)) + " enemies, " +
            std::to_string(tags->CountObjectsWithTag(ETag::PlayerUnit)) + " units";
  if (const EnemySpawner* spawner = EnemySpawner::instance.get())
    line += spawner->spawningInProgress ? " (spawning)" : "";
  if (t && t->activeStabAttack)
    line += ", " + std::to_string(t->activeStabAttack->targetsStabbed) + " stabs";
  // One character for each lesson, '-' while it is open: "C1---" means that the castle centre is
  // built and the first night has started, but houses, towers and the castle upgrade are still to
  // come.
  if (t)
    line += ", lessons " + std::string(t->castleCenterBuilt ? "C" : "-") +
            (t->firstNightStarted ? "1" : "-") + (t->housesBuilt ? "H" : "-") +
            (t->towersBuilt ? "T" : "-") + (t->castleCenterUpgraded ? "U" : "-") +
            " command step " + std::to_string(t->unitSelectionTutorialProgress) +
            ", night allowed " + (TutorialManager::AllowStartingTheNight() ? "yes" : "no");
  if (!tipBodies_.empty()) line += ", tip: " + tipBodies_.back();
  eng::Log::Info(line);
}

// The condition is tested before each frame, so one that already holds costs no time, and once
// more at the end, so the answer is right even if it came true on the last frame. It is called
// repeatedly and should only look, not change anything.
template <class F>
bool AutoPlayer::RunUntil(F done, float seconds) {
  for (float t = 0; t < seconds && !done() && !OutOfTime(); t += kFrameSeconds) Frame();
  return done();
}

// ---- Input -------------------------------------------------------------------------------------

void AutoPlayer::Hold(std::string_view action, bool held) { input_->HoldAction(action, held); }

// One frame pressed and one released, so the game sees both changes and two taps in a row stay
// separate.
void AutoPlayer::Tap(std::string_view action) {
  Hold(action, true);
  Frame();
  Hold(action, false);
  Frame();
}

// Splits the way to the target into the camera's forward and right parts, since the movement axes
// are relative to the view. Forward 3 and right 4 give axes of 0.6 and 0.8. The axes keep these
// values until the next Steer or Stop.
void AutoPlayer::Steer(const glm::vec3& to) {
  const glm::vec3 d = Flat(to - Hero());
  glm::vec3 forward{0, 0, 1}, right{1, 0, 0};
  if (const eng::Camera* cam = eng::Camera::main()) {
    forward = Flat(cam->transform().forward());
    // A camera looking straight down has no forward part on the ground; its up direction then
    // points up the screen.
    if (glm::length(forward) < 1e-3f) forward = Flat(cam->transform().up());
    right = Flat(cam->transform().right());
    if (glm::length(forward) > 1e-3f) forward = glm::normalize(forward);
    if (glm::length(right) > 1e-3f) right = glm::normalize(right);
  }
  const float f = glm::dot(d, forward), r = glm::dot(d, right);
  // The lower limit avoids a division by zero when the hero stands on the target; both axes are
  // then 0.
  const float len = std::max(std::hypot(f, r), 1e-4f);
  input_->SetActionAxis("Move Vertical", f / len);
  input_->SetActionAxis("Move Horizontal", r / len);
}

// Asks for a new path on each call, which suits moving targets such as enemies; WalkTo plans once
// for a fixed place.
void AutoPlayer::SteerAlongPath(const glm::vec3& to) {
  glm::vec3 aim = to;
  if (eng::NavigationWorld* nav = engine_.GetModule<eng::NavigationWorld>()) {
    const std::vector<glm::vec3> corners =
        nav->FindPathNow(Hero(), to, nav->GraphMaskFromName("Ground")).points;
    // Corners within 0.6 of the hero are skipped, as steering at one underfoot gives no useful
    // direction. With no corner left, or no path at all, the hero heads straight for the target.
    for (const glm::vec3& c : corners)
      if (glm::length(Flat(c - Hero())) > 0.6f) {
        aim = c;
        break;
      }
  }
  Steer(aim);
}

void AutoPlayer::Stop() {
  input_->SetActionAxis("Move Vertical", 0);
  input_->SetActionAxis("Move Horizontal", 0);
}

// Follows a path planned at the start and reports whether the hero came within `within` of the
// target. It ends with the axes at zero and one more frame, so the caller does not start with the
// hero still being steered.
bool AutoPlayer::WalkTo(const glm::vec3& target, float within, float seconds) {
  std::vector<glm::vec3> corners;
  if (eng::NavigationWorld* nav = engine_.GetModule<eng::NavigationWorld>())
    corners = nav->FindPathNow(Hero(), target, nav->GraphMaskFromName("Ground")).points;
  // The target itself goes last, so the list is never empty and the hero walks straight there when
  // no path was found.
  corners.push_back(target);
  size_t next = 0;
  const glm::vec3 start = Hero();
  glm::vec3 last = start;
  int still = 0, side = 1;
  bool arrived = false;
  for (float t = 0; t < seconds && !OutOfTime(); t += kFrameSeconds) {
    if (glm::length(Flat(target - Hero())) <= within) {
      arrived = true;
      break;
    }
    // A corner is passed once the hero is near it, or beyond it along the way to it (a frame's
    // stride can be longer than the nearness, and the hero would swing around it).
    auto passed = [&](size_t i) {
      const glm::vec3 to = Flat(corners[i] - Hero());
      if (glm::length(to) <= 0.6f) return true;
      const glm::vec3 from = i == 0 ? start : corners[i - 1];
      const glm::vec3 way = Flat(corners[i] - from);
      // With the last corner at (0, 0), this one at (10, 0) and the hero at (11, 0), `to` is (-1,
      // 0) and `way` is (10, 0). The product is -10 and the distance 1, so the corner counts as
      // passed although it is more than 0.6 away.
      return glm::length(to) <= 1.5f && glm::dot(way, to) < 0;
    };
    while (next + 1 < corners.size() && passed(next)) ++next;
    // Counts checks in a row in which the hero moved less than 0.05; one longer stride starts the
    // count again.
    still = glm::length(Flat(Hero() - last)) < 0.05f ? still + 1 : 0;
    last = Hero();
    if (still >= 4) {  // stuck on something: a few steps across, then on
      const glm::vec3 aim = Flat(corners[next] - Hero());
      // Sideways to the aim with a little forward in it. The tiny offset keeps normalize from
      // getting a zero vector when the hero stands on the corner.
      const glm::vec3 across =
          glm::normalize(glm::vec3(-aim.z, 0, aim.x) * float(side) + aim * 0.3f + glm::vec3(1e-4f));
      for (int i = 0; i < 5; ++i) {
        Steer(Hero() + across * 3.0f);
        Frame();
      }
      // The next attempt goes to the other side, in case this one led along the obstacle and not
      // around it.
      side = -side;
      still = 0;
      continue;
    }
    Steer(corners[next]);
    Frame();
  }
  Stop();
  Frame();
  // `arrived` is kept because the closing frame can still carry the hero back out of range; the
  // second test catches an arrival in the last frame.
  return arrived || glm::length(Flat(target - Hero())) <= within;
}

// ---- The game as seen --------------------------------------------------------------------------

glm::vec3 AutoPlayer::Hero() const {
  const PlayerInteraction* hero = PlayerInteraction::instance.get();
  // The origin stands for "no hero". The same value in `start_` is read as "not known yet", and
  // the start is then taken again.
  return hero ? hero->transform().position() : glm::vec3(0);
}

// False during a transition even if the state already says level select, so nothing is pressed on
// a half-open scene.
bool AutoPlayer::InLevelSelect() {
  const SceneTransitionManager* stm = SceneTransitionManager::instance.get();
  return stm && !stm->sceneTransitionIsRunning &&
         stm->CurrentSceneState() == SceneTransitionManager::SceneState::LevelSelect;
}

bool AutoPlayer::TransitionRunning() {
  const SceneTransitionManager* stm = SceneTransitionManager::instance.get();
  return stm && stm->sceneTransitionIsRunning;
}

// ---- The run -----------------------------------------------------------------------------------

int AutoPlayer::Run() {
  if (!input_) {
    eng::Log::Error("Autoplay: there is no input system to play through.");
    return 1;
  }
  // These modes expect their map to be started already and skip the title.
  if (PlaysAMap(mode_)) return PlayTheMap();
  const char* failed = nullptr;
  // A profile with the tutorial won goes from the title's Play to the level select (the
  // campaign carries on there; the tutorial mode has nothing to play).
  const bool pastTitle = PastTheTitle();
  // Tells the two ways out of the title apart: with a tutorial manager the tutorial is open,
  // without one it is the level select.
  const bool tutorial = pastTitle && TutorialManager::instance;
  if (!pastTitle || (!tutorial && mode_ == Mode::Tutorial))
    failed = "the title's Play did not open the tutorial";
  else if (tutorial && !PlayTheTutorial()) failed = "the tutorial was not won";
  else if (tutorial && !ThroughTheEndScreens())
    failed = "the end screens did not lead to the level select";
  // Tested before the failure, because a quit also cuts the steps above short and should not be
  // reported as one of them failing.
  if (quit_) return kQuit;
  if (failed) {
    eng::Log::Error(std::string("Autoplay: ") + failed + " (after " +
                    std::to_string(static_cast<int>(seconds_)) + " s of play).");
    return kUnfinished;
  }
  if (tutorial)
    eng::Log::Info("Autoplay: the tutorial was won in " +
                   std::to_string(static_cast<int>(seconds_)) +
                   " s of play; the level select is open.");
  // The map modes have returned above, so what is left besides the campaign is the tutorial, which
  // is finished here.
  return mode_ == Mode::Campaign ? PlayTheCampaign() : 0;
}

bool AutoPlayer::PastTheTitle() {
  if (!RunUntil([] { return OpenFrame() != nullptr; }, 60)) return false;
  Frame(10);  // past the title's start-up guard
  // At most six presses, and only while something other than the title frame is open, so Escape
  // does not reach the title itself.
  for (int i = 0; i < 6 && UIFrameManager::instance &&
                  OpenFrame() != UIFrameManager::instance->titleFrame.get();
       ++i) {
    input_->TapKey(KeyCode::Escape);  // the first run's cards
    Frame(3);
  }
  input_->TapKey(KeyCode::Return);
  Frame(2);
  const bool in = RunUntil(
      [] {
        // Either way out of the title counts, but only once its transition is over; input before
        // that would be lost on the change of scene.
        return (TutorialManager::instance && LocalGamestate::InMatch() && !TransitionRunning()) ||
               InLevelSelect();
      },
      60);
  // Remembered as the place to go back to when CallTheNight has to get the hero away from a
  // building.
  start_ = Hero();
  return in;
}

bool AutoPlayer::PlayTheTutorial() {
  if (!input_) return false;
  if (start_ == glm::vec3(0)) start_ = Hero();
  while (LocalGamestate::InMatch() && !OutOfTime()) {
    // An open frame comes before day or night: it is answered with the second choice, and the
    // state is looked at afresh.
    if (OpenFrame()) {
      PickChoice(1);
      continue;
    }
    if (Night()) TutorialNight();
    else TutorialDay();
  }
  Stop();
  // The loop can end in the middle of a hold, and an action still pressed would act on the end
  // screens.
  for (const char* a : {"Interact", "Call Night", "Sprint", "Command Units", "Lock Target"})
    Hold(a, false);
  const LocalGamestate* match = LocalGamestate::instance.get();
  return match && match->currentState == LocalGamestate::State::AfterMatchVictory;
}

// Does one thing for each call, the first that applies in the order of the lessons, and then
// returns so that the loop looks at the state again. Each path has to run at least a frame, or the
// loop in PlayTheTutorial would spin without the clock moving.
void AutoPlayer::TutorialDay() {
  TutorialManager* t = TutorialManager::instance.get();
  PlayerInteraction* hero = PlayerInteraction::instance.get();
  if (!t || !hero) {
    Frame();
    return;
  }
  Stop();  // nothing steers on from the night or the last lesson
  // The first lessons follow the arrow.
  if (!t->playerHasLearnedHowToMove || !t->destroyedPracticeTargets) {
    if (!t->ArrowShown()) {
      Frame();
      return;
    }
    // Close enough for the bow to shoot by itself; walk until the walk is learned.
    if (!t->playerHasLearnedHowToMove || glm::length(Flat(t->ArrowTarget() - Hero())) > 8) {
      SteerAlongPath(t->ArrowTarget());
    } else {
      Stop();
    }
    Frame();
    return;
  }
  CollectCoins();
  if (!t->castleCenterBuilt) {
    // Sprint is held around the whole call because Build has several early returns; releasing it
    // here covers each of them.
    Hold("Sprint", true);
    Build(t->caslteBuilSlot.get(), 1);
    Hold("Sprint", false);
    Frame();
    return;
  }
  if (!t->firstNightStarted) {
    CallTheNight();
    return;
  }
  // What a day's lesson asks for, cheapest first.
  auto nearestOpen = [&](const std::vector<eng::Ref<BuildSlot>>& slots) -> BuildSlot* {
    BuildSlot* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const eng::Ref<BuildSlot>& s : slots) {
      // Only unbuilt slots that are active and can take a step count as candidates.
      if (!s || s->Level() != 0 || !s->gameObject().activeInHierarchy() || !s->CanBeUpgraded())
        continue;
      const float d = glm::length(Flat(s->transform().position() - Hero()));
      if (d < bestDistance) {
        bestDistance = d;
        best = s.get();
      }
    }
    return best;
  };
  BuildSlot* castle = t->caslteBuilSlot.get();
  BuildSlot* wish = nullptr;
  // The first branch whose condition holds decides, even if it finds no slot: while the houses are
  // open, towers, castle and barracks are not considered.
  if (!t->housesBuilt) wish = nearestOpen(t->houses);
  else if (t->secondNightStarted && !t->towersBuilt) wish = nearestOpen(t->towers);
  else if (t->thirdNightStarted && castle && castle->Level() < 2) wish = castle;
  else if (BuildSlot* barracks = t->barracks.get();
           barracks && barracks->Level() == 0 && barracks->gameObject().activeInHierarchy())
    wish = barracks;
  // With too few coins or a failed Build the code goes on below, so the day can still move to its
  // night and bring the next chance.
  if (wish && hero->Balance() >= wish->NextUpgradeOrBuildCost() && Build(wish, 1)) return;
  if (const BuildSlot* barracks = t->barracks.get();
      barracks && barracks->Level() > 0 && t->fourthNightStarted &&
      t->unitSelectionTutorialProgress < 5 &&
      DayNightCycle::instance && DayNightCycle::instance->afterSunrise) {
    CommandLesson();
    return;
  }
  if (NightNumber() == 3 && !t->previewBuildingsUsed && DayNightCycle::instance &&
      DayNightCycle::instance->afterSunrise) {
    Tap("Preview Build Options");
    return;
  }
  // Comes after the lessons that have to be done by day, since calling the night would end their
  // time.
  if (TutorialManager::AllowStartingTheNight()) {
    CallTheNight();
    return;
  }
  // A lesson that waits for the hero to step away (the castle upgrade is counted once the hero
  // no longer stands at it), or for its moment.
  if (hero->FocussedInteractor()) {
    // Straight away from the building by 4 units. If the hero stands on its very centre there is
    // no direction to normalise, and the x axis is used.
    const glm::vec3 away = Flat(Hero() - hero->FocussedInteractor()->transform().position());
    WalkTo(Hero() + (glm::length(away) > 0.1f ? glm::normalize(away) : glm::vec3(1, 0, 0)) * 4.0f,
           0.8f, 4);
    return;
  }
  Frame();
}

void AutoPlayer::TutorialNight() {
  TutorialManager* t = TutorialManager::instance.get();
  const Hp* heroHp = t ? t->playerHp.get() : nullptr;
  // A knocked-out hero cannot act, so the frames just pass with the steering released.
  if (heroHp && heroHp->KnockedOut()) {
    Stop();
    Frame();
    return;
  }
  if (NightNumber() == 7 && !lockTried_) {
    // Set before the tap, so the lock is tried once and not on each frame of that night.
    lockTried_ = true;
    Tap("Lock Target");
  }
  const TagManager* tags = TagManager::instance.get();
  const TaggedObject* enemy = nullptr;
  if (tags) {
    // Both tags are required, so an enemy that is no longer tagged alive does not draw the hero.
    const ETag must[] = {ETag::EnemyOwned, ETag::AUTO_Alive};
    enemy = tags->FindClosestTaggedObjectWithTags(Hero(), must, {});
  }
  const StabMA* stab = t ? t->activeStabAttack.get() : nullptr;
  const bool stabLesson = NightNumber() == 0 && stab && stab->targetsStabbed < TutorialManager::kStabsToLearn;
  // Counted before the enemy check, so the pause between stabs also runs while no enemy is there.
  stabClock_ += kFrameSeconds;
  if (!enemy) {
    Stop();
    Frame();
    return;
  }
  const float d = glm::length(Flat(enemy->transform().position() - Hero()));
  // The stab lesson needs the hero close, at 1.5. Otherwise he stops at 6, inside the 8 at which
  // the day's lesson lets the bow shoot, and stabs only what comes within 2.5.
  const float keep = stabLesson ? 1.5f : 6.0f;
  if (d > keep) SteerAlongPath(enemy->transform().position());
  else Stop();
  if (d < 2.5f && stabClock_ > 0.5f) {  // the stab, whenever one is in reach
    stabClock_ = 0;
    Hold("Interact", true);
    Frame();
    Hold("Interact", false);
  }
  Frame();
}

// Takes one building step: checks, walk, focus, hold, choice. True means that the slot's level
// rose by exactly one; each failure returns false with Interact released, and the caller decides
// whether to try again. A null slot is accepted and fails, so the result of a name search can be
// passed straight in.
bool AutoPlayer::Build(BuildSlot* slot, int branch) {
  PlayerInteraction* hero = PlayerInteraction::instance.get();
  if (!slot || !hero || !slot->CanBeUpgraded() || Night() ||
      hero->Balance() < slot->NextUpgradeOrBuildCost())
    return false;
  BuildingInteractor* site = slot->interactor.get();
  if (!site) return false;
  const glm::vec3 at = site->transform().position();
  if (!WalkTo(at, 1.2f)) return false;
  // Arriving does not always bring the focus at once. After a second the hero is pushed toward the
  // site for up to ten frames, and only then is the attempt given up.
  if (!RunUntil([&] { return hero->FocussedInteractor() == site; }, 1)) {
    for (int i = 0; i < 10 && hero->FocussedInteractor() != site; ++i) {
      Steer(at);
      Frame();
    }
    Stop();
    Frame();
    if (hero->FocussedInteractor() != site) return false;
  }
  // Kept from before the hold, because the waits below recognise success by the change.
  const int level = slot->Level();
  Hold("Interact", true);
  // The hold ends when the level changes, when a frame opens to ask for a branch, when night
  // falls, or after 8 s.
  RunUntil([&] { return slot->Level() != level || OpenFrame() || Night(); }, 8);
  Hold("Interact", false);
  Frame();
  if (OpenFrame()) PickChoice(branch);
  // After a choice the level may change a little later than the frame closes, hence one more
  // second.
  RunUntil([&] { return slot->Level() != level; }, 1);
  return slot->Level() == level + 1;
}

// Moves right `branch` times from the choice selected at opening and confirms: 0 takes that one, 2
// presses right twice. Interact is released first, so a hold carried over from building does not
// act in the frame.
void AutoPlayer::PickChoice(int branch) {
  Stop();
  Hold("Interact", false);
  for (int i = 0; i < branch; ++i) {
    input_->TapKey(KeyCode::RightArrow);
    // Two frames after each key, so that the presses arrive one by one and are not merged.
    Frame(2);
  }
  input_->TapKey(KeyCode::Return);
  Frame(2);
  RunUntil([] { return OpenFrame() == nullptr; }, 2);
}

void AutoPlayer::CollectCoins() {
  PlayerInteraction* hero = PlayerInteraction::instance.get();
  // At most 20 walks for each call, and the collecting stops when night falls, so a large number
  // of coins cannot use up the run.
  for (int i = 0; i < 20 && hero && !Night() && !OutOfTime(); ++i) {
    const TagManager* tags = TagManager::instance.get();
    if (!tags) return;
    const Coin* nearest = nullptr;
    float best = 30;  // coins further off are left for later
    // No frame runs inside this search, so the list of coins does not change while it is being
    // read.
    for (const eng::Ref<Coin>& c : tags->freeCoins) {
      // `coinsTried_` lasts across days and is cleared only by StartAMap, so a coin that could not
      // be reached does not cost a walk each morning.
      if (!c || std::find(coinsTried_.begin(), coinsTried_.end(), c) != coinsTried_.end()) continue;
      const float d = glm::length(Flat(c->transform().position() - Hero()));
      if (d < best) {
        best = d;
        nearest = c.get();
      }
    }
    if (!nearest) break;
    // One walk for each coin: one that stays out of reach is left where it lies.
    coinsTried_.emplace_back(const_cast<Coin*>(nearest));
    WalkTo(nearest->transform().position(), 1.0f, 6);
  }
  // Callers compare Balance with prices next, so this waits up to 3 s for the two balances to
  // agree.
  if (hero) RunUntil([&] { return hero->TrueBalance() == hero->Balance(); }, 3);
}

// Gets the hero out of reach of buildings, then holds the call. It can return without a night, for
// example when a building takes the focus again; the day loops then come back here on a later
// pass.
void AutoPlayer::CallTheNight() {
  PlayerInteraction* hero = PlayerInteraction::instance.get();
  // The night is called with nothing in focus: back to where the hero started, then further off
  // whatever still holds the focus.
  if (hero && hero->FocussedInteractor()) WalkTo(start_, 1.0f, 20);
  for (int i = 0; i < 4 && hero && hero->FocussedInteractor(); ++i) {
    const glm::vec3 away = Flat(Hero() - hero->FocussedInteractor()->transform().position());
    WalkTo(Hero() + (glm::length(away) > 0.1f ? glm::normalize(away) : glm::vec3(1, 0, 0)) * 4.0f,
           0.8f, 4);
  }
  Stop();
  Hold("Call Night", true);
  // Besides nightfall, the hold ends when the match is over, when the tutorial no longer allows
  // the night, or when something comes into focus, since holding on would then achieve nothing.
  RunUntil([hero] { return Night() || !LocalGamestate::InMatch() ||
                           !TutorialManager::AllowStartingTheNight() ||
                           (hero && hero->FocussedInteractor()); },
           30);
  Hold("Call Night", false);
  Frame();
}

// Carries out one stage for each call, chosen by whether units are following at the moment and not
// by the step alone. A group that was lost is therefore gathered again before the lesson goes on.
void AutoPlayer::CommandLesson() {
  TutorialManager* t = TutorialManager::instance.get();
  CommandUnits* command = t ? t->command.get() : nullptr;
  const TagManager* tags = TagManager::instance.get();
  if (!t || !command || !tags) {
    Frame();
    return;
  }
  const int step = t->unitSelectionTutorialProgress;
  const bool following = !command->playerUnitsCommanding.empty();
  if (!following) {  // steps 0, 2 and a lost step 4: gather the units
    const TaggedObject* unit = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (const TaggedObject* u : tags->PlayerUnits()) {
      // The list is filtered once more by tag, and entries without it are ignored.
      if (!u || !u->Contains(ETag::PlayerUnit)) continue;
      const float d = glm::length(Flat(u->transform().position() - Hero()));
      if (d < best) {
        best = d;
        unit = u;
      }
    }
    if (!unit) {
      Frame();
      return;
    }
    WalkTo(unit->transform().position(), 2.5f, 15);
    Hold("Command Units", true);
    // Held until the first unit follows, at most 3 s, plus two frames for others nearby to join.
    RunUntil([&] { return !command->playerUnitsCommanding.empty(); }, 3);
    Frame(2);
    Hold("Command Units", false);
    Frame(3);
    return;
  }
  // Following: a short press places them (step 1); a long one makes them hold (step 3 on).
  Hold("Command Units", true);
  // The length of the press selects the order: one frame for placing at step 1, 16 frames for
  // holding at the other steps.
  Frame(step == 1 ? 1 : 16);
  Hold("Command Units", false);
  Frame(3);
}

// ---- The maps ----------------------------------------------------------------------------------

int AutoPlayer::PlayTheMap() {
  if (!input_) return kUnfinished;
  // A match that is already over also ends the wait, so a resumed finished match does not cost the
  // full 60 s.
  RunUntil([] { return (LocalGamestate::InMatch() && !TransitionRunning()) || MatchEnded(); }, 60);
  // StartAMap resets the place to the origin, so on each campaign map the hero's own starting
  // place is taken here.
  if (start_ == glm::vec3(0)) start_ = Hero();
  while (!MatchEnded() && !OutOfTime()) {
    if (OpenFrame()) {  // a pop-up of the match: its first choice
      PickChoice(0);
      continue;
    }
    // The hero does nothing at night: the map has to be held by what was bought during the days.
    if (Night() || !LocalGamestate::InMatch()) {
      Stop();
      Frame();
      continue;
    }
    MapDay();
  }
  Stop();
  for (const char* a : {"Interact", "Call Night", "Sprint"}) Hold(a, false);
  // Read before the end screens are left, because going to the level select ends the match whose
  // state is asked for.
  const LocalGamestate::State end = MatchState();
  // A won match is left as a player leaves it: through its end screens, which book the result
  // and drop the match's save (a next start would resume it). A lost one stays at its retry
  // choices.
  if (end == LocalGamestate::State::AfterMatchVictory && !ThroughTheEndScreens())
    eng::Log::Warning("Autoplay: the end screens did not lead to the level select.");
  const char* mode = mode_ == Mode::Passive ? "passive" : "builder";
  const std::string when = " after " + std::to_string(static_cast<int>(seconds_)) +
                           " s of play, " + std::to_string(nights_.size()) + " nights (" +
                           std::to_string(bought_) + " steps bought, " + std::to_string(missed_) +
                           " missed)";
  // A quit comes before the result, even if the match had just been decided.
  if (quit_) return kQuit;
  switch (end) {
    case LocalGamestate::State::AfterMatchVictory:
      eng::Log::Info(std::string("Autoplay ") + mode + ": won" + when + ".");
      return 0;
    case LocalGamestate::State::AfterMatchDefeat:
      eng::Log::Info(std::string("Autoplay ") + mode + ": lost" + when + ".");
      return kDefeat;
    default:
      eng::Log::Error(std::string("Autoplay ") + mode + ": the match did not end" + when + ".");
      return kUnfinished;
  }
}

void AutoPlayer::MapDay() {
  // The day's plan once, even when its night has to be called again.
  const int day = static_cast<int>(nights_.size());
  // `day_` is one past the last day handled. On day 0 it becomes 1, so a second call before
  // nightfall skips the purchases and only calls the night again.
  if (mode_ != Mode::Passive && day_ <= day) {
    day_ = day + 1;
    const float dawn = seconds_;
    CollectCoins();
    if (const PlayerInteraction* hero = PlayerInteraction::instance.get())
      eng::Log::Info("Autoplay: day " + std::to_string(day + 1) + ", " +
                     std::to_string(hero->Balance()) + " coins after " +
                     std::to_string(static_cast<int>(seconds_ - dawn)) + " s of collecting.");
    // Days beyond the end of the plan buy nothing and go straight on to the night.
    if (day < static_cast<int>(plan_.size()))
      for (const Purchase& p : plan_[static_cast<size_t>(day)]) {
        // The remaining steps are still gone through, so that each is counted as missed and bought
        // plus missed equals the steps planned for the day.
        if (Night() || MatchEnded() || OutOfTime()) {
          ++missed_;  // the day ran out
          continue;
        }
        BuildSlot* slot = SlotNamed(p.slot);
        if (Build(slot, p.branch)) {
          ++bought_;
        } else {
          ++missed_;
          const PlayerInteraction* hero = PlayerInteraction::instance.get();
          // Worked out after the attempt, from the state it left behind. The order matters: the
          // slot is tested for null before it is asked anything, and the last text is what remains
          // when no other reason fits.
          std::string why = !slot ? "no active slot has that name"
                            : !slot->CanBeUpgraded() ? "it has no next step"
                            : hero && hero->Balance() < slot->NextUpgradeOrBuildCost()
                                ? std::to_string(hero->Balance()) + " coins of " +
                                      std::to_string(slot->NextUpgradeOrBuildCost())
                            : Night() ? "the night fell first"
                                      : "the walk or the hold fell short";
          // Only a missing slot or one without a next step is listed as a fault of the plan; too
          // few coins or too little time depends on how the match went.
          if (!slot || !slot->CanBeUpgraded())
            planFaults_.push_back("day " + std::to_string(day + 1) + ": '" + p.slot + "': " + why);
          eng::Log::Info("Autoplay: could not take the next step of '" + p.slot + "' on day " +
                         std::to_string(day + 1) + ", " +
                         std::to_string(static_cast<int>(seconds_ - dawn)) + " s into it (" +
                         why + ").");
        }
      }
  }
  // Passive days and days already handled come here directly, so the balances are awaited here as
  // well.
  if (PlayerInteraction* hero = PlayerInteraction::instance.get())
    RunUntil([hero] { return hero->TrueBalance() == hero->Balance(); }, 3);
  if (!Night() && LocalGamestate::InMatch()) CallTheNight();
}

// Confirms one screen after another until the end-of-match frame offers its buttons, then leaves
// through the selected one. True only when the level select is open and its transition is over.
bool AutoPlayer::ThroughTheEndScreens() {
  UIFrameManager* frames = UIFrameManager::instance.get();
  if (!frames || !input_) return false;
  bool atButtons = false;
  for (float t = 0; t < 120 && !OutOfTime(); t += kFrameSeconds) {
    UIFrame* open = OpenFrame();
    // The active check keeps Return back while the screen's button is still hidden; such frames
    // are waited out in the last branch.
    if (open && open != frames->endOfMatchFrame.get() && open->CurrentSelection() &&
        open->CurrentSelection()->gameObject().activeInHierarchy()) {
      input_->TapKey(KeyCode::Return);
      Frame(2);
    } else if (open && open == frames->endOfMatchFrame.get() && open->CurrentSelection()) {
      atButtons = true;
      break;
    } else {
      Frame();
    }
  }
  if (!atButtons) return false;
  input_->TapKey(KeyCode::Return);  // Continue
  Frame(2);
  return RunUntil([] { return InLevelSelect(); }, 60);
}

// ---- The campaign -------------------------------------------------------------------------------

void AutoPlayer::StartAMap(Plan plan) {
  // Clears what belongs to one map. `day_` and `nights_` have to go together, since MapDay
  // compares them. The clock is left alone, so the time limit covers the whole campaign and not
  // each map.
  plan_ = std::move(plan);
  day_ = 0;
  bought_ = missed_ = 0;
  nights_.clear();
  wasNight_ = false;
  coinsTried_.clear();
  start_ = glm::vec3(0);
}

int AutoPlayer::PlayTheCampaign() {
  LevelProgressManager* levels = LevelProgressManager::instance();
  const eng::Content* content = eng::Content::Of(engine_);
  if (!levels || !content || !InLevelSelect()) {
    eng::Log::Error("Autoplay campaign: it starts on the level select with the level catalogue.");
    return kUnfinished;
  }
  // Goes through the maps in order and stops at the first that cannot be entered or is not won.
  // Beaten ones are skipped, so a campaign carries on from where the profile stands.
  for (const std::string& scene : CampaignMaps()) {
    const std::shared_ptr<LevelInfo> info = levels->GetLevelInfoFromSceneName(scene);
    if (!info) {
      eng::Log::Error("Autoplay campaign: the level catalogue has no " + scene + ".");
      return kUnfinished;
    }
    if (!LevelProgressManager::SceneExists(scene)) {
      eng::Log::Info("Autoplay campaign: the campaign ends before " + scene +
                     ", whose scene the build does not hold.");
      // Ends the campaign as a success with the maps won so far, unlike the errors around it.
      break;
    }
    if (info->Beaten()) continue;
    if (!info->Unlocked()) {
      eng::Log::Error("Autoplay campaign: " + scene + " is still locked.");
      return kUnfinished;
    }
    Plan plan;
    std::string why;
    // The plan is read before the map is entered, so a bad file ends the run before a match is
    // started. With `playTheMatch` set, no plan is needed and `plan` stays empty.
    if (!playTheMatch && !LoadPlan(content->ResolvePath(PlanPath(scene)), plan, why)) {
      eng::Log::Error("Autoplay campaign: " + why + ".");
      return kUnfinished;
    }
    if (!EnterFromTheLevelSelect(scene)) {
      eng::Log::Error("Autoplay campaign: " + scene + " could not be entered from its site.");
      return quit_ ? kQuit : kUnfinished;
    }
    // Done after entering and before playing, so what Frame noted on the way in does not count
    // toward this map.
    StartAMap(std::move(plan));
    const int result = playTheMatch ? playTheMatch(*this) : PlayTheMap();
    // Recorded before `afterMap` is called, so that callback already sees this win in the list.
    if (result == 0) mapsWon_.push_back(scene);
    if (afterMap) afterMap(scene, result);
    if (result != 0) return result;
    // PlayTheMap reports a win even if its end screens got stuck; the next map can only be entered
    // from the level select, so that is checked here.
    if (!InLevelSelect()) {
      eng::Log::Error("Autoplay campaign: after " + scene + " the level select is not open.");
      return kUnfinished;
    }
  }
  eng::Log::Info("Autoplay campaign: " + std::to_string(mapsWon_.size()) + " maps won in " +
                 std::to_string(static_cast<int>(seconds_)) + " s of play.");
  return 0;
}

// Walks to the map's site and goes through the level and loadout frames until its match runs. Each
// step waits for the frame it expects before pressing the next key, because a key sent too early
// would land on the frame before. The first step that fails is logged with its reason.
bool AutoPlayer::EnterFromTheLevelSelect(const std::string& scene) {
  auto fail = [&](const std::string& why) {
    eng::Log::Warning("Autoplay: " + scene + " from the level select: " + why + ".");
    return false;
  };
  LevelInteractor* site = nullptr;
  for (LevelInteractor* s : eng::FindObjectsOfType<LevelInteractor>())
    if (s->levelInfo && s->levelInfo->sceneName == scene) site = s;
  PlayerInteraction* hero = PlayerInteraction::instance.get();
  UIFrameManager* frames = UIFrameManager::instance.get();
  if (!site || !hero || !frames) return fail("no site, hero or frame manager");
  // The road runs in front (south) of every site: the hero comes back there after a match.
  const glm::vec3 front = site->transform().position() + glm::vec3(0, 0, -2.6f);
  if (!WalkTo(front, 1.0f)) {
    const glm::vec3 at = Hero();
    return fail("the walk to its site fell short, at (" + std::to_string(at.x) + ", " +
                std::to_string(at.z) + ") for (" + std::to_string(front.x) + ", " +
                std::to_string(front.z) + ")");
  }
  // Interact acts on whatever is in focus, so another site close by must not hold it when the key
  // is tapped.
  if (!RunUntil([&] { return hero->FocussedInteractor() == site; }, 1))
    return fail("its site is not in focus");
  Tap("Interact");
  UIFrame* levelFrame = frames->levelSelectFrame.get();
  if (!RunUntil([&] { return levelFrame && OpenFrame() == levelFrame; }, 3))
    return fail("Interact opened no level frame");
  // A saved match of the map is not resumed: the plan starts on the first day.
  if (levelFrame->CurrentSelection() &&
      levelFrame->CurrentSelection()->gameObject().name() == "Continue Button") {
    input_->TapKey(KeyCode::UpArrow);
    Frame(2);
  }
  input_->TapKey(KeyCode::Return);  // Play (New game)
  Frame(2);
  UIFrame* loadout = frames->perkSelectFrame.get();
  if (!RunUntil([&] { return loadout && OpenFrame() == loadout; }, 5))
    return fail("Play opened no loadout frame");
  input_->TapKey(KeyCode::Return);  // its Play, selected first
  Frame(2);
  if (!RunUntil(
          [&] {
            const eng::Scene* active = engine_.scenes().GetActiveScene();
            // The scene's name is compared as well, so only a match on the requested map counts as
            // entered.
            return active && active->name() == scene && LocalGamestate::InMatch() &&
                   !TransitionRunning();
          },
          60))
    return fail("the loadout's Play did not start its match");
  return true;
}

}  // namespace vostamar

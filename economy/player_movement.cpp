/*
 * Turns player input into hero motion once per frame. Update first reads the input and runs
 * MoveScript, which stores the chosen velocity and moves the controller; only then does it pass
 * that velocity to the avoidance agent, the model's facing and the animator. Start caches the
 * components and perk flags that the frame code reads, and a component that was not found is
 * skipped or replaced by a default. A teleport turns the controller off until the end of the
 * frame, and MoveScript skips gravity and movement while it is off.
 */
#include "economy/player_movement.h"

#include "combat/hp.h"
#include "combat/manual_attack.h"
#include "core/day_night_cycle.h"
#include "core/local_gamestate.h"
#include "core/perk_system/equippable.h"
#include "core/perk_system/perk_manager.h"
#include "economy/player_manager.h"
#include "engine/content/fields.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/navigation/nav_agent.h"
#include "engine/physics/character_controller.h"
#include "engine/platform/screen.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"

namespace vostamar {

float PlayerMovement::gameplayTimeScale = 1;
eng::Ref<PlayerMovement> PlayerMovement::instance;

namespace {
const glm::vec3 kUp{0, 1, 0};

// The axis with its vertical part removed, normalised; zero when nothing is left of it.
glm::vec3 Flatten(const glm::vec3& axis) {
  const glm::vec3 flat = eng::ProjectOnPlane(axis, kUp);
  const glm::vec3 n = eng::Normalized(flat);
  return eng::Magnitude(n) > PlayerMovement::kAxisEpsilon ? n : glm::vec3(0);
}
}  // namespace

void PlayerMovement::Describe(eng::Fields<PlayerMovement>& f) {
  f.Field("startPosition", &PlayerMovement::startPosition);
  f.Field("speed", &PlayerMovement::speed);
  f.Field("speedDuringDay", &PlayerMovement::speedDuringDay);
  f.Field("sprintSpeed", &PlayerMovement::sprintSpeed);
  f.Field("sprintSpeedDuringDay", &PlayerMovement::sprintSpeedDuringDay);
  f.Field("moveSpeedWhenDead", &PlayerMovement::moveSpeedWhenDead);
  f.Field("gravity", &PlayerMovement::gravity);
  f.Field("meshParent", &PlayerMovement::meshParent);
  f.Field("maxMeshRotationSpeed", &PlayerMovement::maxMeshRotationSpeed);
  f.Field("meshAnimator", &PlayerMovement::meshAnimator);
  f.Field("yFallThroughMapDetection", &PlayerMovement::yFallThroughMapDetection);
  f.Field("hp", &PlayerMovement::hp);
  f.Field("viewTransform", &PlayerMovement::viewTransform);
  f.Field("controller", &PlayerMovement::controller);
  f.Field("desiredMeshRotation", &PlayerMovement::desiredMeshRotation);
  f.Field("rvoController", &PlayerMovement::rvoController);
  f.Field("yVelocity", &PlayerMovement::yVelocity);
  f.Field("heavyArmorEquipped", &PlayerMovement::heavyArmorEquipped);
  f.Field("racingHorseEquipped", &PlayerMovement::racingHorseEquipped);
  f.Field("canAlwaysSprintEquipped", &PlayerMovement::canAlwaysSprintEquipped);
  f.Field("moving", &PlayerMovement::moving);
  f.Field("sprinting", &PlayerMovement::sprinting);
  f.Field("sprintingToggledOn", &PlayerMovement::sprintingToggledOn);
  f.Field("dead", &PlayerMovement::dead);
  f.Field("heavyArmorPerk", &PlayerMovement::heavyArmorPerk);
  f.Field("warHorsePerk", &PlayerMovement::warHorsePerk);
  f.Field("canAlwaysSprint", &PlayerMovement::canAlwaysSprint);
  f.Field("dayNightCycle", &PlayerMovement::dayNightCycle);
  f.Field("slowedFor", &PlayerMovement::slowedFor);
  f.Field("velocity", &PlayerMovement::velocity);
  f.Method("TeleportToStart", &PlayerMovement::TeleportToStart);
  f.Method("SetRotationTo", &PlayerMovement::SetRotationTo);
  f.Method("Slow", &PlayerMovement::Slow);
}

Hp* PlayerMovement::HpOf() const { return hp.get(); }

void PlayerMovement::Awake() { instance = this; }

void PlayerMovement::Start() {
  startPosition = transform().position();
  PlayerManager::RegisterPlayer(this);
  registered_ = true;
  if (eng::Camera* cam = eng::Camera::main()) viewTransform = &cam->transform();
  controller = GetComponent<eng::CharacterController>();
  rvoController = GetComponent<eng::NavAgent>();
  hp = GetComponent<Hp>();
  // The three perk flags are sampled once here, so a loadout changed later does not reach this
  // mover.
  heavyArmorEquipped = PerkManager::IsEquipped(heavyArmorPerk);
  racingHorseEquipped = PerkManager::IsEquipped(warHorsePerk);
  canAlwaysSprintEquipped = PerkManager::IsEquipped(canAlwaysSprint);
  dayNightCycle = DayNightCycle::instance;
}

void PlayerMovement::OnDestroy() {
  // A mover destroyed before Start ran has nothing to remove. Testing the manager first also
  // avoids the log line UnregisterPlayer would write when the manager is already gone.
  if (registered_ && PlayerManager::instance) PlayerManager::UnregisterPlayer(this);
  if (instance.get() == this) instance.reset();
}

void PlayerMovement::OnDisable() {
  // Nothing here refreshes the flag while the component is off, so a hero disabled in mid-stride
  // would otherwise keep its walking animation.
  if (eng::Animator* a = meshAnimator.get()) a->SetBool("Moving", false);
}

void PlayerMovement::ToggleTimeScale() {
  if (eng::Time::timeScale() == 0) return;
  gameplayTimeScale = gameplayTimeScale == 1 ? 2.0f : 1.0f;
  eng::Time::SetTimeScale(gameplayTimeScale);
}

void PlayerMovement::Update() {
  ReadInputAndMove();
  if (eng::NavAgent* agent = rvoController.get(); agent && agent->enabled())
    agent->SetVelocity(velocity);
  // Compared as a square: 0.1 corresponds to about 0.32 units/s. The velocity excludes gravity, so
  // falling alone does not count as moving.
  moving = velocity.x * velocity.x + velocity.z * velocity.z > kMovingSpeedSqr;
  // The target changes only while moving, so a standing hero keeps its last facing and
  // LookRotation is not given a zero direction.
  if (moving) desiredMeshRotation = eng::LookRotation(Flatten(velocity), kUp);
  TurnModel();
  if (eng::Animator* a = meshAnimator.get()) {
    a->SetBool("Moving", moving);
    a->SetBool("Sprinting", sprinting);
  }
}

void PlayerMovement::ReadInputAndMove() {
  eng::Player& input = eng::Input::player();
  if (input.GetButtonDown("Change Timescale")) ToggleTimeScale();

  float vertical = input.GetAxis("Move Vertical");
  float horizontal = input.GetAxis("Move Horizontal");
  if (input.GetButton("Move Towards Mouse")) {
    // Pointer offset from the screen's centre in pixels, y up; MoveScript's clamp turns any
    // offset beyond a pixel into full speed towards the pointer.
    const glm::vec2 mouse = eng::Input::mousePosition();
    // On a 1920 by 1080 screen, a pointer at (1160, 640) gives vertical 100 and horizontal 200,
    // which InputDirection shortens to length 1.
    vertical = mouse.y - static_cast<float>(eng::Screen::height() / 2);
    horizontal = mouse.x - static_cast<float>(eng::Screen::width() / 2);
  }
  // Tested after both input sources so that it overrides either one. MoveScript still runs with
  // zero input, so gravity and the slow timer go on.
  if (LocalGamestate* state = LocalGamestate::instance.get(); state && state->playerFrozen)
    vertical = horizontal = 0;

  if (input.GetButtonDown("Sprint Toggle")) sprintingToggledOn = !sprintingToggledOn;
  const bool sprintHeld = input.GetButton("Sprint");
  // Holding sprint cancels the toggle, so letting go of the button returns the hero to walking.
  if (sprintingToggledOn && sprintHeld) sprintingToggledOn = false;
  const Hp* own = hp.get();
  // Without hit points the hero counts as healthy. Losing health suspends sprinting but leaves the
  // toggle on, so sprinting resumes once health is full again.
  const bool fullHealth = !own || own->HpPercentage() >= 1;
  sprinting = (sprintHeld || sprintingToggledOn) && (fullHealth || canAlwaysSprintEquipped);

  MoveScript({vertical, horizontal});
}

void PlayerMovement::TurnModel() {
  eng::Transform* mesh = meshParent.get();
  if (!mesh) return;
  const glm::quat current = mesh->rotation();
  // A quaternion and its negative describe the same rotation, hence the absolute value. The
  // threshold leaves a difference of roughly 0.16 degrees unturned.
  if (std::abs(glm::dot(current, desiredMeshRotation)) > kSameRotationDot) return;
  // At 360 degrees/s and 60 frames per second this turns at most 6 degrees a frame, so a half turn
  // takes half a second.
  mesh->SetRotation(eng::RotateTowards(current, desiredMeshRotation,
                                       maxMeshRotationSpeed * eng::Time::deltaTime()));
}

void PlayerMovement::CameraAxes(glm::vec3& forward, glm::vec3& right) const {
  const eng::Transform* view = viewTransform.get();
  if (!view) {
    forward = {0, 0, 1};
    right = {1, 0, 0};
    return;
  }
  forward = Flatten(view->forward());
  if (forward == glm::vec3(0)) forward = Flatten(view->up());
  right = Flatten(view->right());
}

glm::vec3 PlayerMovement::InputDirection(glm::vec2 inputVector) const {
  glm::vec3 f, r;
  CameraAxes(f, r);
  glm::vec3 v = f * inputVector.x + r * inputVector.y;
  // Only longer vectors are shortened: input (1, 1) becomes about 0.71 on each axis, so diagonals
  // are no faster, while a half-tilted stick keeps its half speed.
  if (eng::SqrMagnitude(v) > 1) v = eng::Normalized(v);
  return v;
}

float PlayerMovement::SpeedFactor() {
  const DayNightCycle* cycle = dayNightCycle.get();
  // Without a cycle the daytime speeds apply.
  const bool night = cycle && cycle->currentTimestate == DayNightCycle::Timestate::Night;
  float factor = sprinting ? (night ? sprintSpeed : sprintSpeedDuringDay)
                           : (night ? speed : speedDuringDay);
  // The timer is reduced before it is tested, so a slow shorter than the current frame has no
  // effect. While slowed, a night sprint of 23 drops to 7.59 before perks.
  slowedFor -= eng::Time::deltaTime();
  if (slowedFor > 0) factor *= kSlowFactor;
  const PerkManager* perks = PerkManager::instance();
  if (perks && heavyArmorEquipped && night) factor *= perks->heavyArmor_SpeedMultiplyer;
  if (perks && racingHorseEquipped) factor *= perks->racingHorse_SpeedMultiplyer;
  return factor;
}

void PlayerMovement::MoveScript(glm::vec2 inputVector) {
  glm::vec3 v = InputDirection(inputVector);
  // A knocked-out hero bypasses sprint, time of day and perks. Resetting the timer drops any
  // remaining slow, so it does not resume on revival.
  if (dead) {
    slowedFor = -1;
    v *= moveSpeedWhenDead;
  } else {
    v *= SpeedFactor();
  }
  // Stored before the controller check, so Update still sees the intended velocity while the
  // controller is off.
  velocity = v;
  eng::CharacterController* cc = controller.get();
  if (!cc || !cc->isActiveAndEnabled()) return;

  const float dt = eng::Time::deltaTime();
  if (cc->isGrounded())
    yVelocity = 0;
  else
    yVelocity += gravity * dt;
  // Gravity has already been multiplied by the frame time once to give a speed; this second factor
  // gives a distance. Starting from rest with 0.02 s frames, the first airborne frame reaches
  // -0.3924 units/s and asks for a drop of about 0.0078 units.
  cc->Move((v + kUp * yVelocity) * dt);

  if (transform().position().y < yFallThroughMapDetection) {
    // Without this reset the hero would arrive at the start point with the speed gathered in the
    // fall. Clearing velocity makes Update treat this frame as standing still.
    yVelocity = 0;
    velocity = glm::vec3(0);
    TeleportTo(startPosition);
  }
}

void PlayerMovement::TeleportTo(const glm::vec3& position) {
  eng::CharacterController* cc = controller.get();
  // Switched off before the position is written; until the coroutine switches it on again,
  // MoveScript returns before its Move call and cannot shift the hero from the new spot.
  if (cc) cc->SetEnabled(false);
  transform().SetPosition(position);
  if (cc) StartCoroutine(SwitchControllerOnAtEndOfFrame());
}

eng::Coroutine PlayerMovement::SwitchControllerOnAtEndOfFrame() {
  co_await eng::WaitForEndOfFrame();
  // The reference is resolved again because the controller may have been destroyed during the
  // wait.
  if (eng::CharacterController* cc = controller.get()) cc->SetEnabled(true);
}

void PlayerMovement::SetTransformTo(const eng::Transform& t) {
  TeleportTo(t.position());
  // Only the target facing is set; the model itself turns there at its limited rate in TurnModel.
  desiredMeshRotation = t.rotation();
}

void PlayerMovement::SetRotationTo(float degrees) {
  // Multiplying on the right turns about the facing's own up axis, which is the world vertical as
  // long as the facing is upright. The change adds to the current target: 90 degrees plus 45 gives
  // 135.
  desiredMeshRotation = desiredMeshRotation * eng::AngleAxis(degrees, kUp);
}

void PlayerMovement::AnimateAttacksOf(ManualAttack* attack) {
  // The old connection is dropped before the null test, so passing null simply ends the animation
  // link.
  attackAnimation_ = {};
  if (!attack) return;
  attackAnimation_ = attack->onAttack.Connect(this, [this] {
    if (eng::Animator* a = meshAnimator.get()) a->SetTrigger("Attack");
  });
}

// Slows do not add up: with 2 s left, a new slow of 1 s changes nothing and one of 3 s extends it
// to 3.
void PlayerMovement::Slow(float duration) { slowedFor = std::max(slowedFor, duration); }

}  // namespace vostamar

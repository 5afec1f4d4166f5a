// The authored bipeds: a walking soldier swings its legs +-30 degrees, stands still at rest, and
// strikes with its right arm on each shot; each enemy's shot moves its weapon out and back and
// plays its model's attack clip; on every template no facer or one-shot moves a transform
// that an animation clip drives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "combat/auto_attack.h"
#include "combat/pathfind_movement.h"
#include "combat/pathfind_movement_playerunit.h"
#include "core/game_start.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/navigation/nav_agent.h"
#include "engine/render/animator.h"
#include "presentation/animation/facing.h"
#include "presentation/animation/one_shot_animation.h"
#include "presentation/animation/unit_attack_animator.h"
#include "presentation/animation/unit_spawn_appear.h"
#include "presentation/hero/player_attack_target_facer.h"
#include "presentation/hero/player_scept.h"

namespace vostamar {
namespace {

/// Walks at a set velocity in place of the path follower (no navmesh here).
class Walker : public PathfindMovement {
 public:
  // World units per second; zero stands still.
  glm::vec3 velocity{0};
  void ClearCurrentPath() override {}
  void Slow(float) override {}
  void GetAgroFromObject(TaggedObject*) override {}
  // The object's own agent is still handed out, so code that asks the movement for it works as
  // with the real follower.
  eng::NavAgent* RVO() const override { return GetComponent<eng::NavAgent>(); }
  // Moves the transform directly: at 2.5 units per second and 60 frames per second, about 0.04
  // units a frame.
  void Update() override {
    transform().SetPosition(transform().position() + velocity * eng::Time::deltaTime());
  }
};

// The pitch of a limb hanging from its pivot, in degrees: forward swings are positive.
float Pitch(const eng::Transform& limb) {
  // A turn by a about the X axis takes +Z to (0, -sin a, cos a), so the arctangent gives a back
  // with its sign. At 30 degrees f is (0, -0.5, 0.87) and the result is 30.
  const glm::vec3 f = limb.localRotation() * glm::vec3(0, 0, 1);
  return glm::degrees(std::atan2(-f.y, f.z));
}

struct World {
  // A fixed frame of 1/60 second, so frame counts in the tests are times: 60 steps are one second.
  // It must be declared before content, whose initialiser uses it.
  eng::EngineHarness h{1.0f / 60};
  eng::Content& content = eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
  World() {
    // The game's component types must be known before Place loads a template that names them.
    RegisterAllGameTypes(content.types());
    h.scene();
  }
  eng::GameObject* Place(const char* path) {
    eng::Template t = content.LoadTemplate(path);
    // EXPECT rather than ASSERT, because gtest's fatal checks cannot be used in a function that
    // returns a value. Callers check the returned pointer themselves.
    EXPECT_TRUE(t.valid()) << path;
    return eng::Instantiate(t, glm::vec3(0), glm::quat(1, 0, 0, 0));
  }
};

TEST(BipedContent, AWalkingSoldierSwingsItsLegsThirtyDegreesEachWay) {
  World w;
  eng::GameObject* soldier = w.Place("templates/units/soldier.json");
  ASSERT_NE(soldier, nullptr);
  EXPECT_EQ(w.content.TakeErrorCount(), 0);
  // The real path follower is switched off so that the Walker alone moves the soldier.
  soldier->GetComponent<PathfindMovementPlayerunit>()->SetEnabled(false);
  auto* walker = soldier->AddComponent<Walker>();
  // The facer must follow the Walker too, or it would go on watching the disabled follower.
  soldier->GetComponent<RotateForwardToRVOVelocity>()->target = walker;
  eng::Transform* leg = soldier->transform().Find("Model/Left Leg");
  eng::Transform* other = soldier->transform().Find("Model/Right Leg");
  ASSERT_TRUE(leg && other);

  w.h.StepSeconds(1);  // grown in, standing
  // Full scale shows that the spawn growth is over, so the leg angles that follow are of a soldier
  // at rest.
  EXPECT_EQ(soldier->transform().Find("Model")->localScale(), glm::vec3(1));
  EXPECT_NEAR(Pitch(*leg), 0, 0.5f) << "idle";
  walker->velocity = glm::vec3(2.5f, 0, 0);
  w.h.StepSeconds(0.5f);  // into the walk
  // Starting values beyond the expected swing, so the first sample replaces both extremes.
  float most = -90, least = 90, apart = 0;
  // Two seconds of walking, sampled each frame, to catch both ends of the swing.
  for (int i = 0; i < 120; ++i) {
    w.h.Step(1);
    most = std::max(most, Pitch(*leg));
    least = std::min(least, Pitch(*leg));
    apart = std::max(apart, std::abs(Pitch(*leg) - Pitch(*other)));
  }
  EXPECT_NEAR(most, 30, 1.0f);
  EXPECT_NEAR(least, -30, 1.0f);
  // Exact opposition gives 30 - (-30) = 60 degrees; 55 leaves room for frames that miss the peak.
  // Legs swinging together would give about 0.
  EXPECT_GT(apart, 55) << "the legs swing in opposition";
  // It walks along +X, and 0.99 allows about 8 degrees off that direction.
  const glm::vec3 f = soldier->transform().Find("Model")->forward();
  EXPECT_GT(f.x, 0.99f) << "faces where it walks";

  walker->velocity = glm::vec3(0);
  w.h.StepSeconds(1);
  EXPECT_NEAR(Pitch(*leg), 0, 0.5f) << "back at rest";

  // A shot swings the right arm up and down again.
  eng::Transform* arm = soldier->transform().Find("Model/Torso/Right Arm");
  ASSERT_NE(arm, nullptr);
  auto* attack = soldier->GetComponent<AutoAttack>();
  // The target is set before the event fires, so whatever listens to the shot finds a point three
  // units ahead. Invoking the event directly needs no enemy in the scene.
  attack->lastTargetPosition = soldier->transform().position() + glm::vec3(0, 0, 3);
  attack->onAttackTriggered.Invoke();
  eng::Transform* blade = arm->Find("Weapon");
  ASSERT_NE(blade, nullptr);
  // Read before any frame has run after the shot, as the pose the thrust is measured against and
  // must return to.
  const glm::vec3 bladeRest = blade->localPosition();
  float raised = 0, thrust = 0;
  // Half a second has to hold the whole strike, since the checks for the return look at the last
  // frame.
  for (int i = 0; i < 30; ++i) {
    w.h.Step(1);
    // Raising the arm gives a negative pitch, hence the sign.
    raised = std::max(raised, -Pitch(*arm));
    thrust = std::max(thrust, blade->localPosition().z - bladeRest.z);
  }
  EXPECT_GT(raised, 60) << "the arm went up for the strike";
  EXPECT_NEAR(Pitch(*arm), 0, 1) << "and came back";
  EXPECT_GT(thrust, 0.25f) << "the blade thrusts";
  EXPECT_LT(glm::length(blade->localPosition() - bladeRest), 1e-4f) << "and comes back";
}

// The transform an attack's one-shot moves.
const eng::Transform* Animated(OneShotAnimationBase* a) {
  // The base class is not asked for a transform, so each kind is tried in turn. A kind missing
  // here gives null, and an enemy using it would then fail the wiring check below.
  if (auto* o = dynamic_cast<FromToAnimation*>(a)) return o->transformToAnimate.get();
  if (auto* o = dynamic_cast<PositionAnimation*>(a)) return o->transformToAnimate.get();
  if (auto* o = dynamic_cast<ScaleAnimation*>(a)) return o->transformToAnimate.get();
  if (auto* o = dynamic_cast<SpinAnimation*>(a)) return o->transformToAnimate.get();
  return nullptr;
}

// The index is what Animator::currentState takes; -1 means no controller or no layer of that name,
// and must not be passed on.
int LayerNamed(const eng::Animator& a, std::string_view name) {
  if (!a.controller) return -1;
  for (std::size_t i = 0; i < a.controller->layers.size(); ++i)
    if (a.controller->layers[i].name == name) return static_cast<int>(i);
  return -1;
}

TEST(BipedContent, EachEnemysShotMovesItsWeaponOutAndBackAndPlaysTheAttackClip) {
  struct Case {
    const char* path;
    const char* moved;  // below the root, by names
    bool clip;          // the model's animator plays an attack clip as well
  };
  // Nine bipeds strike with the weapon in the right arm and have an "Attack" layer. The catapult
  // and the bat have none and move a part of the model instead.
  const Case cases[] = {
      {"templates/waves/enemies/raider.json", "Model/Torso/Right Arm/Weapon", true},
      {"templates/waves/enemies/archer.json", "Model/Torso/Right Arm/Weapon", true},
      {"templates/waves/enemies/brute.json", "Model/Torso/Right Arm/Weapon", true},
      {"templates/waves/enemies/runner.json", "Model/Torso/Right Arm/Weapon", true},
      {"templates/waves/enemies/shieldbearer.json", "Model/Torso/Right Arm/Weapon", true},
      {"templates/waves/enemies/skeleton.json", "Model/Torso/Right Arm/Weapon", true},
      {"templates/waves/enemies/spirit.json", "Model/Torso/Right Arm/Weapon", true},
      {"templates/waves/enemies/vampire.json", "Model/Torso/Right Arm/Weapon", true},
      {"templates/waves/enemies/gravecaller.json", "Model/Torso/Right Arm/Weapon", true},
      {"templates/waves/enemies/catapult.json", "Model/Arm", false},
      {"templates/waves/enemies/bat.json", "Model/Head", false},
  };
  World w;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    eng::GameObject* enemy = w.Place(c.path);
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(w.content.TakeErrorCount(), 0);
    // Movement is optional here; where present it is stopped so that the enemy stays in place.
    if (auto* m = enemy->GetComponent<PathfindMovement>()) m->SetEnabled(false);
    auto* attack = enemy->GetComponent<AutoAttack>();
    ASSERT_NE(attack, nullptr);
    attack->SetEnabled(false);  // only the shot below
    const eng::Transform* moved = enemy->transform().Find(c.moved);
    ASSERT_NE(moved, nullptr) << c.moved;
    // The shot's one-shot is wired to this enemy's own attack and moves the named part.
    bool wired = false;
    // Both conditions must hold for the same animator: one that listens to another attack, or
    // moves another part, does not count.
    for (auto* a : enemy->GetComponentsInChildren<UnitAttackAnimator>(true))
      wired = wired || (a->unit.get() == attack && Animated(a->attackAnimation.get()) == moved);
    EXPECT_TRUE(wired) << "no attack animator moves '" << c.moved << "' on its shots";
    eng::Animator* model = enemy->GetComponentInChildren<eng::Animator>(true);
    const int attackLayer = model ? LayerNamed(*model, "Attack") : -1;
    // Checked both ways: a missing layer fails a biped, and an unexpected one fails the catapult
    // or the bat.
    EXPECT_EQ(attackLayer >= 0, c.clip);

    w.h.StepSeconds(1);  // grown in, standing
    // The rest pose is taken only after the second of growing in, so that the spawn motion does
    // not count as part of the strike.
    const glm::vec3 restPos = moved->localPosition();
    const glm::quat restRot = moved->localRotation();
    attack->lastTargetPosition = enemy->transform().position() + glm::vec3(0, 0, 3);
    attack->onAttackTriggered.Invoke();
    float shift = 0, turn = 0;
    bool struck = false;
    for (int i = 0; i < 60; ++i) {
      w.h.Step(1);
      shift = std::max(shift, glm::length(moved->localPosition() - restPos));
      turn = std::max(turn, eng::Angle(moved->localRotation(), restRot));  // degrees
      // Polled every frame, because the attack state may be over by the end of the loop. The layer
      // test comes first to keep -1 out of currentState.
      struck = struck || (attackLayer >= 0 && model->currentState(attackLayer) == "Attack");
    }
    // Either is enough: a thrust mainly shifts the part, a swing mainly turns it.
    EXPECT_TRUE(shift > 0.2f || turn > 15) << "moved " << shift << ", turned " << turn;
    // Much tighter than the motion itself, because an offset left after each shot would add up
    // over a fight.
    EXPECT_LT(glm::length(moved->localPosition() - restPos), 1e-4f) << "and came back";
    EXPECT_LT(eng::Angle(moved->localRotation(), restRot), 0.05f) << "and came back";
    EXPECT_EQ(struck, c.clip) << "the model's attack clip";
    // Every enemy is placed at the origin, so this one is removed before the next arrives.
    eng::Destroy(enemy);
  }
}

// The transforms an animator's clips drive.
std::set<const eng::Transform*> ClipBound(const eng::Animator& a) {
  // A set, since several curves may drive the same transform.
  std::set<const eng::Transform*> out;
  if (!a.controller) return out;
  for (const auto& layer : a.controller->layers)
    for (const auto& state : layer.states)
      if (state.clip)
        for (const auto& c : state.clip->curves) {
          // Curve paths start at the animator's object, and an empty path means that object
          // itself. A path that finds nothing is skipped, as it drives nothing here.
          const eng::Transform* t = c.path.empty() ? &a.transform() : a.transform().Find(c.path);
          if (t) out.insert(t);
        }
  return out;
}

TEST(BipedContent, NoFacerOrOneShotMovesAClipBoundTransform) {
  World w;
  int checked = 0;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(VOSTAMAR_SOURCE_DIR "/content/templates")) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    // A quick filter on the file's own text, so that templates which do not mention a controller
    // are never instantiated.
    if (text.str().find("\"controller\"") == std::string::npos) continue;
    // LoadTemplate takes paths relative to the content folder, such as
    // templates/units/soldier.json.
    const std::string path =
        std::filesystem::relative(entry.path(), VOSTAMAR_SOURCE_DIR "/content").string();
    eng::GameObject* go = w.Place(path.c_str());
    ASSERT_NE(go, nullptr) << path;
    // Gathered over all the template's animators, so a part is also checked against clips of an
    // animator elsewhere in the hierarchy.
    std::set<const eng::Transform*> bound;
    for (auto* a : go->GetComponentsInChildren<eng::Animator>(true)) {
      auto b = ClipBound(*a);
      bound.insert(b.begin(), b.end());
    }
    // Two writers on one transform would overwrite each other every frame, and the later one would
    // win. An unset target moves nothing and is passed over.
    auto check = [&](const eng::Transform* t, const char* who) {
      if (!t) return;
      EXPECT_EQ(bound.count(t), 0u)
          << path << ": " << who << " moves '" << t->gameObject().name() << "'";
    };
    // Each kind of component keeps its target in a field of its own, so a new kind that moves
    // transforms needs its own loop here to be covered.
    for (auto* f : go->GetComponentsInChildren<RotateForwardToRVOVelocity>(true)) {
      check(f->transformToRotate.get(), "a facer");
      check(f->transformToRotateArach.get(), "a facer");
    }
    for (auto* f : go->GetComponentsInChildren<RotateForwardToAttackDirection>(true))
      check(f->transformToRotate.get(), "a facer");
    for (auto* f : go->GetComponentsInChildren<PlayerAttackTargetFacer>(true))
      check(f->targetTransform.get(), "the hero's facer");
    for (auto* s : go->GetComponentsInChildren<PlayerScept>(true))
      check(s->scept.get(), "the sceptre");
    for (auto* s : go->GetComponentsInChildren<UnitSpawnAppear>(true))
      check(s->target.get(), "the appear");
    for (auto* o : go->GetComponentsInChildren<FromToAnimation>(true))
      check(o->transformToAnimate.get(), "a one-shot");
    for (auto* o : go->GetComponentsInChildren<PositionAnimation>(true))
      check(o->transformToAnimate.get(), "a one-shot");
    for (auto* o : go->GetComponentsInChildren<ScaleAnimation>(true))
      check(o->transformToAnimate.get(), "a one-shot");
    for (auto* o : go->GetComponentsInChildren<SpinAnimation>(true))
      check(o->transformToAnimate.get(), "a one-shot");
    ++checked;
    eng::Destroy(go);
  }
  // Without a lower bound the test would also pass if the filter matched no template at all.
  EXPECT_GE(checked, 6) << "the units and enemies carry animators";
}

}  // namespace
}  // namespace vostamar

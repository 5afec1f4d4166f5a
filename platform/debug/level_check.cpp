/*
 * Starts the game on a scene, lets it run until the level is active and reports what is wrong with
 * it as a list of sentences; an empty list means that no check failed. Run does the starting, then
 * hands Check the scene, its level info and the log entries of its load. Check goes on after most
 * failures, so one run reports many, and returns early just where the later checks would lack
 * their basis. It compares spawn lines, nights, build slots, the economy model and the spawner
 * template with one another and with the navigation graphs. AllLevels supplies scene names that
 * Run accepts.
 */
#include "platform/debug/level_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "core/castle_center.h"
#include "core/game_start.h"
#include "core/levels/level_info.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "economy/build_slot.h"
#include "economy/building_interactor.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/navigation/navigation_world.h"
#include "engine/render/procedural_mesh.h"
#include "waves/enemy_spawn_line.h"
#include "waves/enemy_spawner.h"
#include "waves/eternal_trials/eternal_trials_run_manager.h"
#include "waves/eternal_trials/eternal_wave_generator.h"
#include "waves/wave.h"

namespace vostamar {
namespace {

using ETag = TagManager::ETag;

// Gives x and z, the ground plane; the height is left out.
std::string At(const glm::vec3& p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.1f, %.1f)", static_cast<double>(p.x), static_cast<double>(p.z));
  return buf;
}
// Distance on the ground with the height ignored: (0, 0, 0) and (3, 9, 4) are 5 apart. Snapping
// onto higher or lower ground therefore does not count as distance.
float Flat(const glm::vec3& a, const glm::vec3& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

// The kinds of enemy a line takes, each with the graph it walks.
struct Kind {
  const char* name;
  const char* graph;
  bool flying;
};
// A line may take several kinds, and each is checked on its own graph; an empty result means the
// line takes none.
std::vector<Kind> KindsOf(const EnemySpawnLine& line) {
  std::vector<Kind> kinds;
  if (line.canSpawnSmallGround) kinds.push_back({"small ground", LevelCheck::kSmallGraph, false});
  if (line.canSpawnBigGround) kinds.push_back({"big ground", LevelCheck::kLargeGraph, false});
  if (line.canSpawnFlying) kinds.push_back({"flying", LevelCheck::kAirGraph, true});
  return kinds;
}

// The line's corners, its midpoint by length and `count` seeded points along it.
std::vector<glm::vec3> SamplePoints(const EnemySpawnLine& line, int count, uint32_t seed,
                                    std::vector<glm::vec3>& corners) {
  corners.clear();
  // The line's child transforms are its corners, in child order, so reordering the children
  // changes the line.
  for (eng::Transform* t : line.transform().children()) corners.push_back(t->position());
  // A line without children counts as a single point, which keeps front() and back() below valid.
  if (corners.empty()) corners.push_back(line.transform().position());
  float length = 0;
  for (size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
  // Walks the segments and subtracts each length passed. With corners at x = 0, 4 and 10, a
  // distance of 5 leaves 1 after the first segment, which is 1/6 of the second, so x = 5. The test
  // for len > 0 avoids dividing by zero where two corners coincide, and a distance that rounding
  // pushes past the end gives the last corner.
  auto along = [&](float d) {
    for (size_t i = 1; i < corners.size(); ++i) {
      const float len = glm::distance(corners[i - 1], corners[i]);
      if (d <= len && len > 0) return corners[i - 1] + (corners[i] - corners[i - 1]) * (d / len);
      d -= len;
    }
    return corners.back();
  };
  // The order matters: Check treats indices 0 to 2 as the ends and the middle, and walks to the
  // castle from those alone.
  std::vector<glm::vec3> points = {corners.front(), corners.back(), along(length * 0.5f)};
  // A fixed seed gives the same points on every run, so a failure can be repeated.
  eng::SeededRandom random(static_cast<int32_t>(seed));
  for (int i = 0; i < count; ++i) points.push_back(along(static_cast<float>(random.NextDouble()) * length));
  return points;
}

// What a preview reads from a spawner that `level` does not share with `preview`: the
// generators, and each line's kinds, difficulty and corners.
std::vector<std::string> SpawnerDifferences(const EnemySpawner& preview, const EnemySpawner& level) {
  std::vector<std::string> out;
  // Assets are compared by path, and an unset one reads as "none", so set against unset counts as
  // a difference.
  auto path = [](const auto& asset) { return asset ? asset->path() : std::string("none"); };
  if (path(preview.waveGeneratorScript) != path(level.waveGeneratorScript))
    out.push_back("its generator is " + path(level.waveGeneratorScript) + ", the template's " +
                  path(preview.waveGeneratorScript));
  if (preview.endlessMode != level.endlessMode ||
      path(preview.endlessModeWaveGeneratorScript) != path(level.endlessModeWaveGeneratorScript))
    out.push_back("its endless generator is " +
                  (level.endlessMode ? path(level.endlessModeWaveGeneratorScript) : "off") +
                  ", the template's " +
                  (preview.endlessMode ? path(preview.endlessModeWaveGeneratorScript) : "off"));
  // This list is used up while matching: each level line removes its partner, and what remains at
  // the end are the template's lines that the level lacks. Two lines of the same name thus need
  // two partners.
  std::vector<EnemySpawnLine*> theirs = preview.GetComponentsInChildren<EnemySpawnLine>(true);
  const std::vector<EnemySpawnLine*> ours = level.GetComponentsInChildren<EnemySpawnLine>(true);
  for (const EnemySpawnLine* line : ours) {
    const std::string name = line->gameObject().name();
    auto it = std::find_if(theirs.begin(), theirs.end(), [&](const EnemySpawnLine* t) {
      return t->gameObject().name() == name;
    });
    if (it == theirs.end()) {
      out.push_back("its line '" + name + "' is not the template's");
      continue;
    }
    // Refers to the line object itself, not to the vector's element, so it stays valid after the
    // erase.
    const EnemySpawnLine& t = **it;
    theirs.erase(it);
    if (t.canSpawnFlying != line->canSpawnFlying || t.canSpawnSmallGround != line->canSpawnSmallGround ||
        t.canSpawnBigGround != line->canSpawnBigGround || t.difficulty != line->difficulty) {
      out.push_back("its line '" + name + "' takes other kinds or another difficulty");
      // One difference per line is enough; its corners are not compared as well.
      continue;
    }
    std::vector<glm::vec3> a, b;
    // Just the corners are wanted here, so no random points are asked for and the seed has no
    // effect on the result.
    SamplePoints(*line, 0, 1, a);
    SamplePoints(t, 0, 1, b);
    bool same = a.size() == b.size();
    // Corners are compared in order with a tolerance of 0.05, so the same corners in reverse order
    // count as lying elsewhere. The loop ends at the first mismatch.
    for (size_t i = 0; same && i < a.size(); ++i) same = glm::distance(a[i], b[i]) <= 0.05f;
    if (!same) out.push_back("its line '" + name + "' lies elsewhere");
  }
  for (const EnemySpawnLine* t : theirs)
    out.push_back("it has no line '" + t->gameObject().name() + "'");
  return out;
}

// Whether a ground point lies on the island's land near its shore: above the water, with the
// sea within reach in some direction.
bool OnBeach(eng::IslandMesh& island, const glm::vec3& p, std::string& why) {
  // The height of the island object itself is taken as the water level.
  const float water = island.transform().position().y;
  if (island.HeightAt(p.x, p.z) <= water) {
    why = "in the water";
    return false;
  }
  constexpr float kReach = 12;
  // Looks in 16 directions, 22.5 degrees apart, at steps of 1 unit up to 12; k = 4, for example,
  // looks along +z. The first point at or below the water settles it.
  for (int k = 0; k < 16; ++k) {
    const float a = static_cast<float>(k) * 3.14159265f / 8;
    for (float r = 1; r <= kReach; r += 1)
      if (island.HeightAt(p.x + std::cos(a) * r, p.z + std::sin(a) * r) <= water) return true;
  }
  why = "inland, more than 12 units from the sea";
  return false;
}

}  // namespace

std::vector<std::string> LevelCheck::Check(eng::Engine& engine, eng::Scene& scene,
                                           const LevelInfo* info,
                                           const std::vector<eng::LogEntry>& loadLog) {
  std::vector<std::string> failures;
  auto fail = [&](const std::string& what) { failures.push_back(what); };
  // Warnings count as failures too, so a level has to load without any.
  for (const eng::LogEntry& e : loadLog)
    if (e.level >= eng::LogLevel::Warning) fail("load: " + e.message);

  // The argument is a typed null pointer that just tells the lambda which component to look for;
  // it is not dereferenced. Objects that are no longer alive are skipped.
  auto objectsOf = [&](auto* tag) {
    using T = std::remove_pointer_t<decltype(tag)>;
    std::vector<T*> found;
    for (auto& go : scene.objects())
      if (go->alive())
        for (T* c : go->template GetComponents<T>()) found.push_back(c);
    return found;
  };
  auto* nav = engine.GetModule<eng::NavigationWorld>();
  if (!nav) {
    fail("the level has no navigation");
    return failures;
  }
  // Gives -1 both for an unknown name and for a graph that was not built, so that callers need one
  // test for either.
  auto graph = [&](const char* name) -> int {
    const int index = nav->GraphIndexFromName(name);
    return index >= 0 && nav->isGraphBuilt(index) ? index : -1;
  };

  const std::vector<EnemySpawner*> spawners = objectsOf(static_cast<EnemySpawner*>(nullptr));
  // Everything below reads this one spawner, so with none or several the check ends here.
  if (spawners.size() != 1) {
    fail("the level has " + std::to_string(spawners.size()) + " enemy spawners, not one");
    return failures;
  }
  EnemySpawner& spawner = *spawners.front();
  const std::vector<EnemySpawnLine*> lines = spawner.GetComponentsInChildren<EnemySpawnLine>(true);
  if (lines.empty()) fail("the spawner has no spawn lines below it");
  const std::vector<eng::IslandMesh*> islands = objectsOf(static_cast<eng::IslandMesh*>(nullptr));
  const std::vector<CastleCenter*> castles = objectsOf(static_cast<CastleCenter*>(nullptr));
  if (castles.size() != 1) fail("the level has " + std::to_string(castles.size()) + " castles, not one");
  // A wrong number of castles does not end the check: with several the first is the goal of the
  // paths, and with none the origin stands in.
  const glm::vec3 castle = castles.empty() ? glm::vec3(0) : castles.front()->transform().position();

  // Spawn lines: each allowed kind's graph is there, every point snaps onto it, the ends and
  // the middle reach the castle.
  for (EnemySpawnLine* line : lines) {
    const std::string name = line->gameObject().name();
    std::vector<glm::vec3> corners;
    const std::vector<glm::vec3> points = SamplePoints(*line, kSampledPoints, 1, corners);
    // Without an island there is no shore to measure, and the beach check is skipped.
    if (!islands.empty())
      for (const glm::vec3& p : corners) {
        std::string why;
        if (!OnBeach(*islands.front(), p, why))
          fail("line '" + name + "': its point " + At(p) + " is not on a beach (" + why + ")");
      }
    if (KindsOf(*line).empty()) fail("line '" + name + "' takes no kind of enemy");
    for (const Kind& kind : KindsOf(*line)) {
      const int g = graph(kind.graph);
      if (g < 0) {
        fail("line '" + name + "' takes " + kind.name + " enemies, but the graph \"" +
             kind.graph + "\" is missing or not built");
        continue;
      }
      eng::NearestConstraint c;
      // Restricts the search to this kind's graph; otherwise a point could snap to ground that the
      // enemy cannot use.
      c.graphMask = nav->GraphMaskFromName(kind.graph);
      // Flying enemies are tested 5 units higher, at their start and at the castle alike.
      const glm::vec3 up = kind.flying ? glm::vec3(0, 5, 0) : glm::vec3(0);
      for (size_t i = 0; i < points.size(); ++i) {
        const glm::vec3 p = points[i] + up;
        const eng::NearestResult n = nav->GetNearest(p, c);
        if (!n.found || Flat(n.position, p) > kSnapDistance) {
          fail("line '" + name + "': " + kind.name + " enemies at " + At(p) +
               " find no ground of \"" + kind.graph + "\" within 1.5");
          // One failure per line and kind; the remaining points would mostly repeat it.
          break;
        }
        if (i >= 3) continue;  // the ends and the middle also walk to the castle
        const eng::Path path = nav->FindPathNow(n.position, castle + up, c.graphMask);
        // A path that exists but stops short of the castle counts as a failure, so its last point
        // is measured as well.
        if (path.error || path.points.empty() || Flat(path.points.back(), castle) > kCastleReach) {
          fail("line '" + name + "': " + kind.name + " enemies from " + At(p) +
               " cannot reach the castle on \"" + kind.graph + "\"");
          break;
        }
      }
    }
  }

  // The nights send only kinds their lines take.
  std::map<std::string, std::vector<ETag>> tagsOf;
  eng::GameObject* holder = scene.CreateGameObject("Level Check Templates");
  // The copies are made below an inactive object, which keeps them inactive in the level while
  // their tags are read.
  holder->SetActive(false);
  for (size_t n = 0; n < spawner.waves.size(); ++n)
    for (const Spawn& s : spawner.waves[n].spawns) {
      if (!s.enemyTemplate) continue;
      const std::string path = s.enemyTemplate.path();
      // Many spawns share a template, so each path is instantiated once and its tags are kept.
      if (!tagsOf.count(path)) {
        eng::GameObject* copy = eng::Instantiate(s.enemyTemplate, &holder->transform());
        TaggedObject* tags = copy ? copy->GetComponent<TaggedObject>() : nullptr;
        // A template that gives no copy or has no TaggedObject gets no tags, and is then treated
        // as small ground below.
        tagsOf[path] = tags ? tags->Tags() : std::vector<ETag>{};
      }
      const auto& tags = tagsOf[path];
      const bool flying = std::find(tags.begin(), tags.end(), ETag::Flying) != tags.end();
      const bool large = std::find(tags.begin(), tags.end(), ETag::LargeUnit) != tags.end();
      EnemySpawnLine* line = s.spawnLine ? s.spawnLine->GetComponent<EnemySpawnLine>() : nullptr;
      const std::string night = "night " + std::to_string(n + 1) + ": ";
      if (!line) {
        fail(night + path + " has no spawn line");
        continue;
      }
      // Flying is tested before size: an enemy tagged both Flying and LargeUnit needs a line that
      // takes flying ones.
      const bool takes = flying ? line->canSpawnFlying
                         : large ? line->canSpawnBigGround
                                 : line->canSpawnSmallGround;
      if (!takes)
        fail(night + path + " is " + (flying ? "flying" : large ? "big ground" : "small ground") +
             ", which line '" + line->gameObject().name() + "' does not take");
    }
  eng::Destroy(holder);

  // Build slots: reachable from the castle on the player's graph, with complete trees, and
  // mirrored by the level info's economy model.
  const std::vector<BuildSlot*> slots = objectsOf(static_cast<BuildSlot*>(nullptr));
  const int player = graph(kPlayerGraph);
  if (player < 0) fail(std::string("the graph \"") + kPlayerGraph + "\" is missing or not built");
  eng::NearestConstraint onPlayer;
  if (player >= 0) onPlayer.graphMask = nav->GraphMaskFromName(kPlayerGraph);
  // The castle's place on the player's graph is the common start of the paths to the slots.
  const eng::NearestResult home = nav->GetNearest(castle, onPlayer);
  for (BuildSlot* slot : slots) {
    const std::string name = slot->gameObject().name();
    if (slot->OwnUpgrades().empty()) fail("slot '" + name + "' has no upgrades");
    for (size_t i = 0; i < slot->OwnUpgrades().size(); ++i) {
      const BuildSlot::Upgrade& u = slot->OwnUpgrades()[i];
      // A step needs at least one branch, and every branch needs a name; one unnamed branch makes
      // the whole step incomplete.
      bool named = !u.upgradeBranches.empty();
      for (const auto& b : u.upgradeBranches) named = named && !b.choiceDetails.name.empty();
      if (!named || u.cost < 0)
        fail("slot '" + name + "' step " + std::to_string(i + 1) +
             " is incomplete (no named branch or a negative cost)");
    }
    // The castle's own slot is where the paths start, so it is not tested; without the player's
    // graph there is nothing to walk on.
    if (player < 0 || name == "Castle Slot") continue;
    BuildingInteractor* interactor = slot->interactor.get();
    // The interactor's position is the one that has to be reachable; the slot's own serves when it
    // has no interactor.
    const glm::vec3 at = interactor ? interactor->transform().position() : slot->transform().position();
    eng::NearestConstraint near = onPlayer;
    // Allows more difference in height than sideways, since a slot may stand above or below the
    // ground beside it.
    near.searchExtent = {3, 8, 3};
    const eng::NearestResult n = nav->GetNearest(at, near);
    // If either end is off the graph the path stays empty, which the test below reports as
    // unreachable.
    const eng::Path path = n.found && home.found
                               ? nav->FindPathNow(home.position, n.position, onPlayer.graphMask)
                               : eng::Path{};
    if (!n.found || path.error || path.points.empty() || Flat(path.points.back(), at) > 3)
      fail("slot '" + name + "' at " + At(at) + " cannot be reached from the castle");
  }

  if (!info) {
    fail("no level info names the scene '" + scene.name() + "'");
    return failures;
  }
  // The economy model, on which the trials' generators simulate the player's buying: one entry
  // per slot and step at the step's price; a building the scene stands from the start (no slot)
  // is modelled under its own name. A level whose nights nothing generates or previews may go
  // without one.
  const bool generated = spawner.waveGeneratorScript || spawner.endlessModeWaveGeneratorScript;
  const bool previewed = static_cast<bool>(info->enemySpawner) ||
                         EternalTrialsRunManager::InRotation(scene.name());
  // Groups the virtual buildings by name. The pointers lead into the level info's own list, so
  // info has to stay alive and unchanged until the check ends.
  std::map<std::string, std::vector<const VirtualBuilding*>> model;
  for (const VirtualBuilding& v : info->virtualBuildings) model[v.name].push_back(&v);
  std::map<std::string, bool> seen;
  for (BuildSlot* slot : slots) {
    std::string name = slot->gameObject().name();
    // The castle's slot goes by another name in the economy model; without this both its slot and
    // its entries would be reported.
    if (name == "Castle Slot") name = "Castle";
    // Marked before the skip below, so that the slot is known even when its model is not compared.
    seen[name] = true;
    if (model.empty() && !generated && !previewed) continue;
    // A slot that the model lacks gets an empty entry here, so the size test reports it as 0
    // virtual buildings against its number of steps.
    const auto& entries = model[name];
    const auto& steps = slot->OwnUpgrades();
    if (entries.size() != steps.size())
      fail("the level info has " + std::to_string(entries.size()) + " virtual buildings '" + name +
           "'; the slot has " + std::to_string(steps.size()) + " steps");
    for (const VirtualBuilding* v : entries) {
      const int level = v->representingLevel;
      // Levels count from 1 and steps from 0: level 2 is steps[1]. The range is tested first
      // because the level is used as an index just below.
      if (level < 1 || level > static_cast<int>(steps.size())) {
        fail("virtual building '" + name + "' level " + std::to_string(level) +
             " has no step of the slot");
        continue;
      }
      const int cost = steps[static_cast<size_t>(level - 1)].cost;
      if (v->costReset != cost)
        fail("virtual building '" + name + "' level " + std::to_string(level) + " costs " +
             std::to_string(v->costReset) + "; the slot's step costs " + std::to_string(cost));
    }
  }
  // Accepts model entries for buildings that stand without a slot, as long as a tagged object of
  // the scene has the same name.
  for (const TaggedObject* standing : objectsOf(static_cast<TaggedObject*>(nullptr)))
    if (!seen[standing->gameObject().name()] && model.count(standing->gameObject().name()))
      seen[standing->gameObject().name()] = true;
  // What is still unseen was claimed by neither a slot nor a tagged object, for example after one
  // of them was renamed.
  for (const auto& [name, entries] : model)
    if (!seen[name]) fail("virtual building '" + name + "' matches no slot or building of the scene");

  // The level info names this scene, and the spawner template the trials offers preview the
  // map's nights from: the scene's spawner agrees with it in all a preview reads (generators and
  // lines), so the offer shows the nights the map then plays.
  if (info->sceneName != scene.name())
    fail("the level info names the scene '" + info->sceneName + "', not '" + scene.name() + "'");
  if (!info->enemySpawner) {
    // A missing template matters just for a scene in the trials' rotation; others may go without.
    if (EternalTrialsRunManager::InRotation(scene.name()))
      fail("the level info names no spawner template (the trials offers preview the map from it)");
  } else {
    eng::GameObject* preview = scene.CreateGameObject("Level Check Spawner");
    // Inactive for the same reason as the holder above: the copy is there to be read, not to spawn
    // beside the level's own spawner.
    preview->SetActive(false);
    eng::GameObject* copy = eng::Instantiate(info->enemySpawner, &preview->transform());
    EnemySpawner* authored = copy ? copy->GetComponent<EnemySpawner>() : nullptr;
    if (!authored)
      fail("the level info's spawner template '" + info->enemySpawner.path() + "' holds no spawner");
    else
      for (const std::string& d : SpawnerDifferences(*authored, spawner))
        fail("the scene's spawner differs from the level info's spawner template '" +
             info->enemySpawner.path() + "': " + d);
    // Takes the copy with it, so the scene is not left with a second spawner.
    eng::Destroy(preview);
  }
  return failures;
}

std::vector<std::string> LevelCheck::Run(eng::Engine& engine, const std::string& sceneName) {
  // Has to exist before the game starts, or the messages of the load would be missed.
  eng::ScopedLogCapture log;
  eng::Content* content = eng::Content::Of(engine);
  if (!content || !content->IsBuilt(sceneName))
    return {"the scene '" + sceneName + "' is not a built scene of the game"};
  StartGame(engine, sceneName);
  eng::Scene* level = nullptr;
  // The start-up chain and the curtain take a few seconds of game time.
  for (int frame = 0; frame < 1200 && !level; ++frame) {
    // 1200 frames of 1/60 second give the level 20 seconds of game time to become active; the loop
    // ends as soon as it does.
    engine.RunFrame(1.0f / 60.0f);
    eng::Scene* active = engine.scenes().GetActiveScene();
    if (active && active->name() == sceneName) level = active;
  }
  if (!level) return {"the scene '" + sceneName + "' did not become the active scene"};
  // Whatever these three frames log is still captured and counts as part of the load.
  for (int frame = 0; frame < 3; ++frame) engine.RunFrame(1.0f / 60.0f);
  // Holds the level info for as long as Check uses it. If several name the scene, the last one
  // loaded is taken; if none does, Check is given null and reports that.
  std::shared_ptr<LevelInfo> info;
  for (auto& candidate : content->LoadAll<LevelInfo>("assets/levels"))
    if (candidate->sceneName == sceneName) info = candidate;
  // What the level's own load logged: from the transition into it on (the start-up chain
  // before it has its own notices).
  std::vector<eng::LogEntry> entries;
  const std::string into = "Scene transition to '" + sceneName + "'";
  for (const eng::LogEntry& e : log.entries) {
    // Each transition message into the scene empties the list and is then its first entry, so the
    // last transition decides. If no such message was logged, the whole log is passed on.
    if (e.message.find(into) != std::string::npos) entries.clear();
    entries.push_back(e);
  }
  return Check(engine, *level, info.get(), entries);
}

std::vector<std::string> LevelCheck::AllLevels(eng::Engine& engine) {
  std::vector<std::string> out;
  eng::Content* content = eng::Content::Of(engine);
  if (!content) return out;
  // Several level infos may name the same scene, which is then listed once, at its first place in
  // the load order. Scenes that are not built are left out, since Run would refuse them.
  for (auto& info : content->LoadAll<LevelInfo>("assets/levels"))
    if (content->IsBuilt(info->sceneName) &&
        std::find(out.begin(), out.end(), info->sceneName) == out.end())
      out.push_back(info->sceneName);
  return out;
}

}  // namespace vostamar

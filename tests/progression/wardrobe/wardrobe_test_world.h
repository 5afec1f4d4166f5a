/*
 * Builds the world that wardrobe tests run in, without loading asset files. A CrownWorld comes
 * first: it owns the engine harness and fixes how many crowns have been won. That harness is then
 * passed to a WardrobeHero, which assembles an inactive hero and fills its catalogue through the
 * Item and Mat helpers. A test can still edit parts or lists at that point, and Start then
 * activates the hero and runs one engine step.
 */
#pragma once
// A hero with the wardrobe's parts and a small catalogue, built in code, and a crown count set
// through a real level catalogue.
#include <memory>
#include <string>
#include <vector>

#include "core/levels/level_progress_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/mask_texture.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitive_mesh.h"
#include "engine/services/preferences.h"
#include "engine/services/scoped_save_folder.h"
#include "progression/wardrobe/wardrobe_player.h"
#include "tests/core/perk_system/perk_test_world.h"

namespace vostamar::testing {

/// The build's scene list: one campaign map.
class OneMapBuild : public eng::SceneSource {
 public:
  bool Exists(const std::string& n) const override { return n == "Nordfels"; }
  // Agrees with NameAtBuildIndex: the one map is index 0 and another name gives -1.
  int BuildIndexOf(const std::string& n) const override { return Exists(n) ? 0 : -1; }
  std::string NameAtBuildIndex(int i) const override { return i == 0 ? "Nordfels" : ""; }
  bool Populate(eng::Scene&, const std::string&) override { return true; }
};

using Type = WardrobeScriptableObject::ItemType;

// One default part, plus a small sphere as a second part when `accent` is set, so that an item
// flagged hasAccentMat has a mesh of two parts.
inline std::shared_ptr<eng::PrimitiveMesh> BoxMesh(bool accent) {
  auto m = std::make_shared<eng::PrimitiveMesh>();
  m->parts.push_back({});
  if (accent) m->parts.push_back({eng::PrimitivePart::Kind::Sphere, glm::vec3(0.2f), glm::vec3(0), glm::quat(1, 0, 0, 0), 1});
  return m;
}

// Name and index go together: index 2 gives the type's name followed by "2". The caller must keep
// `index` equal to the position in the list, as WardrobeHero does.
inline std::shared_ptr<WardrobeItem> Item(Type type, int index, int crowns, bool withMesh = true,
                                          bool accent = false) {
  auto item = std::make_shared<WardrobeItem>();
  item->itemType = type;
  item->index = index;
  item->crownRequirment = crowns;
  item->itemName = std::string(WardrobeScriptableObject::ItemTypeName(type)) + std::to_string(index);
  // A cape gets no mesh even with `withMesh` true; it carries a texture instead. `accent` counts
  // only together with a mesh, so it has no effect on a cape or when `withMesh` is false.
  if (withMesh && type != Type::Cape) {
    item->mesh = BoxMesh(accent);
    item->hasAccentMat = accent;
  }
  if (type == Type::Cape) {
    item->texture = std::make_shared<eng::MaskTexture>();
    item->texture->pattern = eng::MaskTexture::Pattern::Stripes;
  }
  return item;
}

inline std::shared_ptr<WardrobeMaterial> Mat(Type type, int index, int crowns) {
  auto mat = std::make_shared<WardrobeMaterial>();
  mat->itemType = type;
  mat->index = index;
  mat->crownRequirment = crowns;
  mat->itemName = std::string(WardrobeScriptableObject::ItemTypeName(type)) + " mat " +
                  std::to_string(index);
  if (type == Type::Cape) {
    // The shade grows with the index, so cape colours can be told apart: index 0 has red 0.1 and
    // green 0.1, index 1 has 0.2 of both. Index 9 reaches 1.0.
    mat->capeColorCombo.mainColor = eng::Color(0.1f * static_cast<float>(index + 1), 0, 0, 1);
    mat->capeColorCombo.accentColor = eng::Color(0, 0.1f * static_cast<float>(index + 1), 0, 1);
  } else {
    // These colours do not depend on the index, so colour alone cannot tell two materials of a
    // slot apart.
    mat->material = eng::Material::Create("Flat", glm::vec4(1, 0, 0, 1));
    mat->accentMat = eng::Material::Create("Flat", glm::vec4(0, 0, 1, 1));
  }
  return mat;
}

/// Crowns < 0: a manager with an empty catalogue (the count is not known).
class CrownWorld {
 public:
  explicit CrownWorld(int crowns) {
    // The cache is static and may hold answers from an earlier test's scene source, so it is
    // emptied before this build's source is set.
    LevelProgressManager::ClearSceneExistsCache();
    harness.engine().scenes().SetSource(&build);
    // The batch stays open until the constructor ends, which is after levelInfos has been filled.
    eng::ActivationBatch batch(harness.engine());
    auto* go = harness.scene().CreateGameObject("Managers");
    levels = go->AddComponent<LevelProgressManager>();
    // Three cases: below 0 the catalogue stays empty, 0 gives a level that is not beaten, and 5
    // gives a level made with 5 crowns and marked as beaten.
    if (crowns >= 0) {
      levels->levelInfos = {MakeLevel("Nordfels", crowns)};
      if (crowns > 0) levels->GetLevelDataForScene("Nordfels")->beatenBest = true;
    }
  }
  ~CrownWorld() {
    // The engine holds a pointer to `build`, and `build` is destroyed before `harness` because it
    // is declared after it. The pointer therefore has to be dropped here.
    harness.engine().scenes().SetSource(nullptr);
    LevelProgressManager::ClearSceneExistsCache();
  }
  eng::EngineHarness harness;
  OneMapBuild build;
  LevelProgressManager* levels = nullptr;
};

/// A hero with every part; the catalogue: per slot items of `itemCrowns` and materials of
/// `matCrowns` (index = position), all with meshes.
struct WardrobeHero {
  // With the default lists and 4 crowns, items 0 and 1 and both materials meet their requirement,
  // while item 2 needs 5.
  WardrobeHero(eng::EngineHarness& h, std::vector<int> itemCrowns = {0, 0, 5},
               std::vector<int> matCrowns = {0, 3}) {
    root = h.scene().CreateGameObject("Hero");
    // Kept inactive so that the player component does not wake before its parts and lists are
    // filled in; Start activates it.
    root->SetActive(false);
    auto part = [&](const char* name, bool renderer = true) {
      eng::GameObject* go = eng::CreateGameObject(name, &root->transform());
      go->AddComponent<eng::MeshFilter>();
      if (renderer) {
        auto* r = go->AddComponent<eng::MeshRenderer>();
        r->SetSharedMaterial(eng::Material::Create("FlatCape"));
      }
      return go;
    };
    player = root->AddComponent<WardrobePlayer>();
    player->Crown = part("Crown");
    player->Armour = part("Armour");
    player->Cape = part("Cape");
    player->Mount = part("Mount");
    player->Crown_DeadStatic = part("Crown KO");
    player->Armour_DeadStatic = part("Armour KO");
    player->Cape_DeadStatic = part("Cape KO");
    player->Mount_DeadStatic = part("Mount KO");
    player->Crown_DeadMoving = part("Crown Spirit");
    player->Armour_DeadMoving = part("Armour Spirit");
    for (int i = 0; i < 2; ++i) player->weapons.push_back(eng::Ref<eng::GameObject>(part("Weapon")));
    // This weapon has neither a mesh filter nor a renderer, so code that walks the weapons meets
    // an entry without them.
    player->weapons.push_back(eng::Ref<eng::GameObject>(
        eng::CreateGameObject("Weapon without renderer", &root->transform())));
    player->deadStatic_weapon = part("Weapon KO");
    eng::GameObject* fx = eng::CreateGameObject("Puff", &root->transform());
    puff = fx->AddComponent<eng::ParticleSystem>();
    // With no play on awake and no looping, a playing puff means that some code started it.
    puff->playOnAwake = false;
    puff->looping = false;
    player->transitionVFX = fx;
    player->crownTransform = &player->Crown->transform();
    player->armourTransform = &player->Armour->transform();
    player->capeTransform = &player->Cape->transform();
    player->mountTransform = &player->Mount->transform();
    // The curve overshoots: 0 at the start, 1.2 at time 0.45, then back to 1 at the end.
    const eng::AnimationCurve pop({{0, 0}, {0.45f, 1.2f}, {1, 1}});
    player->crownPop = player->armourPopX = player->armourPopY = player->armourPopZ = pop;
    player->capePop = player->mountPop = pop;
    // With the default lists each of the four slots gets three items and two materials.
    for (Type t : {Type::Crown, Type::Armour, Type::Cape, Type::Mount}) {
      auto& items = Items(t);
      auto& mats = Mats(t);
      for (size_t i = 0; i < itemCrowns.size(); ++i)
        items.push_back(Item(t, static_cast<int>(i), itemCrowns[i]));
      for (size_t i = 0; i < matCrowns.size(); ++i)
        mats.push_back(Mat(t, static_cast<int>(i), matCrowns[i]));
    }
  }
  // Returns the player's own list, so a change made through it changes the catalogue. The return
  // after the switch serves a value outside the four types.
  WardrobePlayer::Items& Items(Type t) {
    switch (t) {
      case Type::Crown: return player->crownWardrobeItems;
      case Type::Armour: return player->armourWardrobeItems;
      case Type::Cape: return player->capeWardrobeItems;
      case Type::Mount: return player->mountWardrobeItems;
    }
    return player->crownWardrobeItems;
  }
  // For capes the list is capeColorCombos, whose entries carry a colour pair instead of two
  // materials.
  WardrobePlayer::Materials& Mats(Type t) {
    switch (t) {
      case Type::Crown: return player->crownMaterials;
      case Type::Armour: return player->armourMaterials;
      case Type::Cape: return player->capeColorCombos;
      case Type::Mount: return player->mountMaterials;
    }
    return player->crownMaterials;
  }
  /// Wakes and starts the hero.
  void Start(eng::EngineHarness& h) {
    // Edits that the player should see when it wakes must be made before this call.
    root->SetActive(true);
    h.Step();
  }
  // Plain pointers to objects in the harness's scene, so the harness must outlive their use.
  eng::GameObject* root = nullptr;
  WardrobePlayer* player = nullptr;
  eng::ParticleSystem* puff = nullptr;
};

}  // namespace vostamar::testing

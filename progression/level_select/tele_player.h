#pragma once
// Puts the hero back beside the site of the match just left when the level-select map opens:
// the Trials banner after a Trials match, the level's site after a level, the bonus site after
// one of its modes. It moves the hero once, on its second update, when everything has started.
#include <string>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace vostamar {

class BonusLevelInteractor;
class EternalTrialsInteractor;
class LevelInteractor;
class PlayerMovement;

class TelePlayer : public eng::Behaviour {
 public:
  std::vector<eng::Ref<LevelInteractor>> levelInteractors;            ///< Found at start.
  std::vector<eng::Ref<BonusLevelInteractor>> bonusLevelInteractors;  ///< Found at start.
  eng::Ref<EternalTrialsInteractor> eternalTrialsInteractor;          ///< Found at start.
  eng::Ref<PlayerMovement> playerMovement;                            ///< The hero.
  glm::vec3 spawnOnLevelOffsetPositon{0, 0, 0};  ///< Added to the site's position.
  int frame = 0;                                 ///< Updates so far (run time).

  static void Describe(eng::Fields<TelePlayer>& f);

  /// Moves the hero beside the site of `comingFrom` ("Eternal Trials", a level's scene or one
  /// of a bonus site's modes); false (and no move) for none or an unknown name.
  bool ReturnHeroFrom(const std::string& comingFrom);

  void Start() override;
  void Update() override;
  const char* typeName() const override { return "TelePlayer"; }
};

}  // namespace vostamar

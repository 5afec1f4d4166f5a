#pragma once
// The cheat menu of developer runs: a panel on the left of the screen listing one category of
// the cheat registry at a time, driven by the "CheatMenu" controller maps while it is open. F1
// opens and closes it when the game runs with --dev; otherwise it switches itself off at start.
#include <map>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "platform/debug/cheat_system.h"

namespace eng {
class GameObject;
class Player;
class Text;
}  // namespace eng

namespace vostamar {

class CheatMenuIMGUI : public eng::Behaviour {
 public:
  int playerId = 0;
  bool visible = false;
  std::vector<std::shared_ptr<CheatCategory>> categories;
  int selectedCategory = 0;
  int selectedCheat = 0;
  glm::vec2 scrollPos{0};
  /// Each controller map's enabled flag before the menu opened, by map id.
  std::map<int, bool> previousMapStates;

  void Init(const std::vector<std::shared_ptr<CheatCategory>>& cheatCategories);
  /// Shows the menu and gives the input to its maps; the maps' states are recorded first.
  /// Nothing happens while it is open already.
  void Open();
  /// Hides the menu and gives every map its recorded state back.
  void Close();

  const char* typeName() const override { return "CheatMenuIMGUI"; }
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  static void Describe(eng::Fields<CheatMenuIMGUI>& f);

 private:
  void HandleInput();
  void Draw();
  void ClearPanel();
  eng::Player* player_ = nullptr;
  eng::Ref<eng::GameObject> panel_;
  eng::Ref<eng::Text> title_;
  std::vector<eng::Ref<eng::Text>> rows_;
};

}  // namespace vostamar

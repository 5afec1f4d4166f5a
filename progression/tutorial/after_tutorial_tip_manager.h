#pragma once
// The tips shown after the tutorial, once each.
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace vostamar {

class AfterTutorialTipManager : public eng::Behaviour {
 public:
  static AfterTutorialTipManager* instance;
  std::vector<std::string> shownTips;  ///< Keys of the tips already shown (or never to show).

  const char* typeName() const override { return "AfterTutorialTipManager"; }
  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }
  /// Marks a tip as shown, so it never appears; nothing without a tip manager.
  static void AddPostTutorialTipAsComplete(const std::string& tipKey);
};

}  // namespace vostamar

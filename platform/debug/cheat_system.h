#pragma once
// The cheat registry of developer runs: categories of actions, toggles and sliders that the
// cheat menu lists. It lives for the process; nothing of the game fills it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vostamar {

enum class CheatType { Action = 0, Toggle = 1, Slider = 2 };

class CheatEntry {
 public:
  std::string Name;
  CheatType Type = CheatType::Action;
  std::function<void()> OnActivate;
  bool ToggleValue = false;
  std::function<void(bool)> OnToggleChanged;
  float SliderValue = 0;
  float SliderMin = 0;
  float SliderMax = 1;
  float SliderStep = 0.1f;
  std::function<void(float)> OnSliderChanged;
};

class CheatCategory {
 public:
  std::string Name;
  std::vector<std::shared_ptr<CheatEntry>> Cheats;
};

class CheatSystem {
 public:
  static std::shared_ptr<CheatCategory> GetOrCreateCategory(const std::string& name);
  static std::shared_ptr<CheatEntry> AddAction(const std::string& category, const std::string& name,
                                               std::function<void()> action);
  static std::shared_ptr<CheatEntry> AddToggle(const std::string& category, const std::string& name,
                                               bool defaultValue,
                                               std::function<void(bool)> onChanged);
  /// A range given the wrong way round is swapped and a step of 0 or below becomes 0.1 (both
  /// logged), so that stepping and clamping stay defined; the value starts inside the range.
  static std::shared_ptr<CheatEntry> AddSlider(const std::string& category, const std::string& name,
                                               float min, float max, float defaultValue,
                                               std::function<void(float)> onChanged,
                                               float step = 0.1f);
  /// In the order they were made.
  static std::vector<std::shared_ptr<CheatCategory>> GetCategories();
  /// Forgets every category (tests).
  static void Clear();

 private:
  static inline std::vector<std::shared_ptr<CheatCategory>> categories;
};

}  // namespace vostamar

/*
 * Keeps one static list of cheat categories and builds the entries in it. Each Add function fills
 * in an entry of its kind, appends it to the category of the given name, which is made if needed,
 * and returns the shared entry. The caller and the menu therefore see the same object, and a value
 * changed through one shows in the other.
 */
#include "platform/debug/cheat_system.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/log.h"

namespace vostamar {

// Names are compared exactly and a new category goes to the end, so the list keeps the order of
// first use.
std::shared_ptr<CheatCategory> CheatSystem::GetOrCreateCategory(const std::string& name) {
  for (const auto& c : categories)
    if (c->Name == name) return c;
  auto c = std::make_shared<CheatCategory>();
  c->Name = name;
  categories.push_back(c);
  return c;
}

std::shared_ptr<CheatEntry> CheatSystem::AddAction(const std::string& category,
                                                   const std::string& name,
                                                   std::function<void()> action) {
  auto e = std::make_shared<CheatEntry>();
  e->Name = name;
  e->Type = CheatType::Action;
  e->OnActivate = std::move(action);
  // Entry names are not compared, so adding the same name twice lists two entries.
  GetOrCreateCategory(category)->Cheats.push_back(e);
  return e;
}

std::shared_ptr<CheatEntry> CheatSystem::AddToggle(const std::string& category,
                                                   const std::string& name, bool defaultValue,
                                                   std::function<void(bool)> onChanged) {
  auto e = std::make_shared<CheatEntry>();
  e->Name = name;
  e->Type = CheatType::Toggle;
  e->ToggleValue = defaultValue;
  e->OnToggleChanged = std::move(onChanged);
  GetOrCreateCategory(category)->Cheats.push_back(e);
  return e;
}

std::shared_ptr<CheatEntry> CheatSystem::AddSlider(const std::string& category,
                                                   const std::string& name, float min, float max,
                                                   float defaultValue,
                                                   std::function<void(float)> onChanged,
                                                   float step) {
  // Written as a negation so that a NaN bound, for which every comparison is false, is caught as
  // well. A range of 5 to 1 becomes 1 to 5.
  if (!(min <= max)) {
    eng::Log::Warning("Cheat slider '" + name + "': its range is the wrong way round; swapped.");
    std::swap(min, max);
    // Swapping cannot mend a NaN, and std::clamp needs ordered bounds, so the range shrinks to 0
    // to 0.
    if (std::isnan(min) || std::isnan(max)) min = max = 0;
  }
  // The negation also catches a NaN step.
  if (!(step > 0)) {
    eng::Log::Warning("Cheat slider '" + name + "': a step of 0 or below; 0.1 is used.");
    step = 0.1f;
  }
  auto e = std::make_shared<CheatEntry>();
  e->Name = name;
  e->Type = CheatType::Slider;
  e->SliderMin = min;
  e->SliderMax = max;
  e->SliderStep = step;
  // std::clamp would pass a NaN through, so such a default starts at the minimum instead.
  e->SliderValue = std::isnan(defaultValue) ? min : std::clamp(defaultValue, min, max);
  e->OnSliderChanged = std::move(onChanged);
  GetOrCreateCategory(category)->Cheats.push_back(e);
  return e;
}

// The returned vector is a copy, but its pointers lead to the registry's own categories; after
// Clear a holder of such a copy still keeps them alive.
std::vector<std::shared_ptr<CheatCategory>> CheatSystem::GetCategories() { return categories; }

void CheatSystem::Clear() { categories.clear(); }

}  // namespace vostamar

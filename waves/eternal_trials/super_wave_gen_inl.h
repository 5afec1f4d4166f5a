/*
 * Turns each settings enum into a table of name and value pairs, so that a random setting can be
 * drawn and its odds read from its own name. Both draw helpers look up the table through
 * `EnumNames`: one picks a row evenly, the other first asks `DrawWeightOfName` how often each row
 * counts. These two take their randomness from the global generator, whereas
 * `RemoveRandomInstances` advances the seeded generator handed to it. The tables have to stand
 * before the first use of the helpers with their enum, and the class must already be complete,
 * which is why the class header includes this one at its end.
 */
#pragma once
// The value-name tables of the super wave generator's settings and its template helpers.
#include <cctype>
#include <charconv>

#include "engine/core/random.h"

namespace vostamar {

// Specialises `EnumNames` for one enum; `V` keeps the rows short, and the variadic part takes in
// the commas inside the braced pairs. The strings are typed by hand, so renaming a value with a
// weight means changing its string too, or the odds stay as they were. A value without a row
// compiles but can't be drawn.
#define VOSTAMAR_ENUM_NAMES(E, ...)                                                      \
  template <>                                                                            \
  struct SuperWaveGen::EnumNames<SuperWaveGen::E> {                                      \
    using V = SuperWaveGen::E;                                                           \
    static constexpr std::pair<std::string_view, V> values[] = {__VA_ARGS__};            \
  };

// Row order decides which value a random index lands on, so reordering rows changes the outcome of
// the same random sequence. No name in this table has an underscore, so both draws give each of
// its five values a chance of 1 in 5.
VOSTAMAR_ENUM_NAMES(EStartingGold, {"LowEcoStart", V::LowEcoStart},
                    {"MediumEcoStart", V::MediumEcoStart}, {"HighEcoStart", V::HighEcoStart},
                    {"SuperHighEcoStart", V::SuperHighEcoStart},
                    {"GigaHighEcoStart", V::GigaHighEcoStart})
VOSTAMAR_ENUM_NAMES(EEnemyGoldDropRate, {"NoDropsExeptMinimum", V::NoDropsExeptMinimum},
                    {"LowDroprate", V::LowDroprate}, {"MediumDroprate", V::MediumDroprate},
                    {"HighDroprate", V::HighDroprate})
VOSTAMAR_ENUM_NAMES(EMinimumGoldGainPerNight, {"MinGoldSmall", V::MinGoldSmall},
                    {"MinGoldNormal", V::MinGoldNormal}, {"MinGoldBigger", V::MinGoldBigger},
                    {"MinGoldBiggest", V::MinGoldBiggest}, {"MinGoldMassive", V::MinGoldMassive})
VOSTAMAR_ENUM_NAMES(EMaximumGoldGainPerNight, {"MaxGoldIsMinGold", V::MaxGoldIsMinGold},
                    {"MaxGoldIsMinGoldx2", V::MaxGoldIsMinGoldx2},
                    {"MaxGoldIsMinGoldx3", V::MaxGoldIsMinGoldx3},
                    {"MaxGoldIsMinGoldx4", V::MaxGoldIsMinGoldx4},
                    {"MaxGoldUnlimited", V::MaxGoldUnlimited})
VOSTAMAR_ENUM_NAMES(EEnemyPreselection, {"All_10", V::All_10},
                    {"RemoveRandoms_10", V::RemoveRandoms_10}, {"NoFlying", V::NoFlying},
                    {"FlyingOnly", V::FlyingOnly}, {"MonstersOnly", V::MonstersOnly},
                    {"NoMonsters", V::NoMonsters}, {"MeleeOnly", V::MeleeOnly},
                    {"RangedOnly", V::RangedOnly}, {"NoSiege", V::NoSiege},
                    {"FastOnly", V::FastOnly}, {"NoFast", V::NoFast},
                    {"VulnerableToSplashOnly", V::VulnerableToSplashOnly},
                    {"NoVulnerableToSplash", V::NoVulnerableToSplash})
VOSTAMAR_ENUM_NAMES(EEnemyTypesMode, {"FixedMonobattle_1", V::FixedMonobattle_1},
                    {"VarietyMonobattle_4", V::VarietyMonobattle_4},
                    {"FixedDuobattle_8", V::FixedDuobattle_8},
                    {"FixedTriobattle_10", V::FixedTriobattle_10},
                    {"VarietyDuobattle_12", V::VarietyDuobattle_12},
                    {"VarietyTriobattle_10", V::VarietyTriobattle_10},
                    {"VarietyGrowbattle_16", V::VarietyGrowbattle_16},
                    {"FixedGrowbattle_16", V::FixedGrowbattle_16})
VOSTAMAR_ENUM_NAMES(ESpawnSelectMode, {"OneFixedRandom_1", V::OneFixedRandom_1},
                    {"TwoFixedRandom_2", V::TwoFixedRandom_2},
                    {"ThreeFixedRandom_2", V::ThreeFixedRandom_2},
                    {"OneVarietyRandom_2", V::OneVarietyRandom_2},
                    {"TwoVarietyRandom_3", V::TwoVarietyRandom_3},
                    {"ThreeVarietyRandom_3", V::ThreeVarietyRandom_3},
                    {"OmegaRandomPerEnemy_3", V::OmegaRandomPerEnemy_3},
                    {"FixedGrowspawns_2", V::FixedGrowspawns_2},
                    {"VarietyGrowspawns_3", V::VarietyGrowspawns_3},
                    {"AllSpawns_1", V::AllSpawns_1})
VOSTAMAR_ENUM_NAMES(ESpawnInDuration, {"Immediate", V::Immediate}, {"ShortFlow", V::ShortFlow},
                    {"MediumFlow", V::MediumFlow}, {"LongFlow", V::LongFlow},
                    {"RandomFlow", V::RandomFlow}, {"GrowingFlow", V::GrowingFlow})
VOSTAMAR_ENUM_NAMES(EElitMode,
                    {"OnlyToPreventOverpopulation_7", V::OnlyToPreventOverpopulation_7},
                    {"OneRandomEliteSpawn", V::OneRandomEliteSpawn},
                    {"PartialConversionSmall", V::PartialConversionSmall},
                    {"PartialConversionMedium", V::PartialConversionMedium},
                    {"PartialConversionBig", V::PartialConversionBig},
                    {"PartialConversionRandom", V::PartialConversionRandom})
VOSTAMAR_ENUM_NAMES(ESpawnInType, {"Normal", V::Normal}, {"TwoWaves", V::TwoWaves},
                    {"ThreeWaves", V::ThreeWaves}, {"DynamicSmallGroups", V::DynamicSmallGroups},
                    {"DynamicBigGroups", V::DynamicBigGroups},
                    {"RandomGroupsAndStreams", V::RandomGroupsAndStreams},
                    {"OneSpawnAtATime", V::OneSpawnAtATime},
                    {"OneSpawnAtATimeInWaves", V::OneSpawnAtATimeInWaves})
VOSTAMAR_ENUM_NAMES(EDistributeDifficulty, {"EvenDifficulty_3", V::EvenDifficulty_3},
                    {"EvenUnitCount", V::EvenUnitCount},
                    {"EvenDifficultyAndUnitCountMixture_2", V::EvenDifficultyAndUnitCountMixture_2},
                    {"SlightlyRandom", V::SlightlyRandom}, {"VeryRandom", V::VeryRandom})
VOSTAMAR_ENUM_NAMES(EFinalWaveBonus, {"None", V::None}, {"AllSpawnsActive", V::AllSpawnsActive},
                    {"VeryLongWave", V::VeryLongWave},
                    {"VeryLongWaveWithAllSpawns", V::VeryLongWaveWithAllSpawns},
                    {"AllSpawnsActivePlusNewEnemyType", V::AllSpawnsActivePlusNewEnemyType},
                    {"VeryLongWavePlusNewEnemyType", V::VeryLongWavePlusNewEnemyType},
                    {"VeryLongWaveWithAllSpawnsPlusNewEnemyType",
                     V::VeryLongWaveWithAllSpawnsPlusNewEnemyType})
#undef VOSTAMAR_ENUM_NAMES

namespace detail {
/// How often a value enters the weighted draw: k when its name has an underscore after its first
/// character and the text after the last one is an integer k (none for k <= 0), else once.
inline int DrawWeightOfName(std::string_view name) {
  // Searching from the end leaves earlier underscores as part of the name: "EvenDifficulty_3"
  // splits at index 14 and yields "3".
  const size_t bar = name.rfind('_');
  if (bar == std::string_view::npos || bar == 0) return 1;
  std::string_view digits = name.substr(bar + 1);
  int k = 0;
  // `from_chars` takes explicit bounds, which suits a view that need not end in a null character,
  // and it ignores the locale.
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), k);
  // The whole suffix has to be the number: "3x" stops early and a value too large for an int
  // reports an error, so both count once.
  if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty()) return 1;
  // A suffix of 0 or a negative one keeps the value out of the weighted draw, though the even draw
  // can still return it.
  return k > 0 ? k : 0;
}
}  // namespace detail

template <class E>
E SuperWaveGen::GetRandomEnumValue() {
  constexpr auto& values = EnumNames<E>::values;
  const int count = static_cast<int>(std::size(values));
  // The index is a table position, not the enum's numeric value, and it relies on `Range`
  // excluding its upper bound.
  return values[static_cast<size_t>(eng::Random::Range(0, count))].second;
}

// Repeats each value by its weight and picks one entry evenly. `EDistributeDifficulty` has weights
// 3, 1, 2, 1, 1 and so 8 entries: indices 0 to 2 give `EvenDifficulty_3`, a chance of 3 in 8, and
// indices 4 and 5 give `EvenDifficultyAndUnitCountMixture_2`.
template <class E>
E SuperWaveGen::GetRandomEnumValueWithDistribution() {
  std::vector<E> entries;
  for (const auto& [name, value] : EnumNames<E>::values)
    for (int i = detail::DrawWeightOfName(name); i > 0; --i) entries.push_back(value);
  // At least one name in the table must have a positive weight, otherwise there is no entry to
  // index.
  return entries[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(entries.size())))];
}

// Survivors keep their relative order. With raw pointers only the list entries go, not the objects
// they point to. The generator advances once for the count and once per removal, so changing the
// number of draws shifts whatever is drawn from it afterwards.
template <class T>
void SuperWaveGen::RemoveRandomInstances(std::vector<T>& list, eng::SeededRandom& rng) {
  const int k = rng.Next(0, static_cast<int>(list.size()));
  for (int i = 0; i < k; ++i) {
    // Also ends the loop for an empty list before an index is drawn for it.
    if (list.size() < 2) return;
    // The index is drawn against the shrunken size each time: from a, b, c, d with k = 2, draws of
    // 1 and then 2 remove b and then d, leaving a and c.
    list.erase(list.begin() + rng.Next(0, static_cast<int>(list.size())));
  }
}

}  // namespace vostamar

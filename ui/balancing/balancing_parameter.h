#pragma once
// Balancing parameters: tuning values published under a key so that texts can quote them
// ("{Damage Bonus}" in a term becomes the value stored under "DamageBonus"). BalancingParameter
// says how a tuning field is shown; BalancingParameters is the authored table of key to text.
#include <memory>
#include <string>
#include <string_view>

#include "core/utils/serialized_dictionary.h"
#include "engine/content/asset.h"
#include "engine/content/fields_fwd.h"

namespace vostamar {

struct BalancingParameter {
  enum class EType : int {
    Default = 0,             ///< A plain number.
    PercentageModifyer = 1,  ///< A multiplier shown as a signed percentage change.
    Percentage = 2,          ///< A fraction shown as a percentage.
  };
  std::string key;  ///< The key under which the value is published.
  EType type = EType::Default;

  /// Default: RoundToQuarterString(v); Percentage: of v x 100, with "%"; PercentageModifyer:
  /// of (v - 1) x 100 with "%", "+" in front when v - 1 >= 0 (1.5 gives "+50%").
  std::string ValueToString(float v) const;
  /// Text values are published as they stand.
  static std::string ValueToString(std::string_view s) { return std::string(s); }
  /// x rounded to the nearest quarter (halves to the even quarter): a whole number without
  /// decimals ("3"), else two decimals ("2.25", "0.50"); always with a decimal point.
  static std::string RoundToQuarterString(float x);
};

/// The table texts quote: keys to values, both text; values are inserted as they stand.
class BalancingParameters : public eng::Asset {
 public:
  StringFloatSerializableDictionary parameters;

  static void Describe(eng::Fields<BalancingParameters>& f);
  void OnLoaded() override { parameters.OnAfterDeserialize(); }
};

}  // namespace vostamar

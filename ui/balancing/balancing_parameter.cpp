#include "ui/balancing/balancing_parameter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/content/fields.h"

namespace vostamar {

void BalancingParameters::Describe(eng::Fields<BalancingParameters>& f) {
  f.Field("parameters", &BalancingParameters::parameters);
}

std::string BalancingParameter::RoundToQuarterString(float x) {
  // Nearest quarter, halves to the even quarter (the default rounding mode rounds to even).
  const float q = std::nearbyint(x * 4.0f) / 4.0f;
  const float whole = std::nearbyint(q);
  const float tolerance = std::max(1e-6f * std::max(std::fabs(q), std::fabs(whole)),
                                   8.0f * std::numeric_limits<float>::denorm_min());
  char buffer[64];
  if (std::fabs(q - whole) < tolerance) {
    // Written as the integer it is ("-0" is 0); "%.0f" is exact for every whole float.
    std::snprintf(buffer, sizeof buffer, "%.0f", whole == 0 ? 0.0 : static_cast<double>(whole));
  } else {
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(q));
  }
  return buffer;
}

std::string BalancingParameter::ValueToString(float v) const {
  switch (type) {
    case EType::Percentage:
      {
        std::string out = RoundToQuarterString(v * 100.0f);
        out += '%';
        return out;
      }
    case EType::PercentageModifyer: {
      const float d = v - 1.0f;
      std::string out = d >= 0 ? "+" : "";
      out += RoundToQuarterString(d * 100.0f);
      out += '%';
      return out;
    }
    case EType::Default:
      break;
  }
  return RoundToQuarterString(v);
}

}  // namespace vostamar

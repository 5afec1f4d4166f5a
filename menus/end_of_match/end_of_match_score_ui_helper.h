#pragma once
// The end-of-match screen's results: the match total becomes experience, the level's record is
// folded into its best values, and the profile (and in Classic mode the match save's best score)
// is written. The screen's widgets and animation are not built yet; the results are applied once
// when the screen opens.
#include "engine/content/fields_fwd.h"
#include "engine/core/game_object.h"

namespace eng {
}

namespace vostamar {

class EndOfMatchScoreUIHelper : public eng::Behaviour {
 public:
  void OnEnable() override;
  /// Applies the last match's results; once per match.
  void ApplyMatchResults();

  static void Describe(eng::Fields<EndOfMatchScoreUIHelper>& f);
  const char* typeName() const override { return "EndOfMatchScoreUIHelper"; }
};

}  // namespace vostamar

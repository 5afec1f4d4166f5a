#pragma once
// The pause screens' resign buttons: both end the match in defeat.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"

namespace vostamar {

/// Resign from the in-game pause screen: the end screen follows at once.
class InGameResignUIHelper : public eng::Behaviour {
 public:
  static void Describe(eng::Fields<InGameResignUIHelper>& f);
  const char* typeName() const override { return "InGameResignUIHelper"; }
  void Resign();
};

/// Resign from the in-match menu: the end screen follows after the usual second.
class InMatchResignHelper : public eng::Behaviour {
 public:
  static void Describe(eng::Fields<InMatchResignHelper>& f);
  const char* typeName() const override { return "InMatchResignHelper"; }
  void ApplyResign();
};

}  // namespace vostamar

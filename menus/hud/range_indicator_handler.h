#pragma once
// The range rings on the ground: one ring per (sender, kind), made from the kind's template on
// the first show and kept for later shows, fading in and out through its renderer's own
// "_Intersection_Depth" (0 invisible, 0.75 shown) at 1.75 a second, destroyed once faded out.
// A ring whose sender is destroyed fades out too. With no ring the handler does no work.
#include <utility>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class MeshRenderer;
class Transform;
}  // namespace eng

namespace vostamar {

class RangeIndicatorHandler : public eng::Behaviour {
 public:
  enum class IndicatorType { Built = 0, Preview = 1, Special = 2, BuiltAll = 3, PreviewAll = 4 };
  static constexpr int kTypeCount = 5;
  static constexpr float FADE_SPEED = 1.75f;   ///< Strength per second.
  static constexpr float TARGET_DEPTH = 0.75f;  ///< Strength of a shown ring.
  static constexpr const char* kStrengthProperty = "_Intersection_Depth";

  struct IndicatorHandle {
    eng::Ref<eng::GameObject> targetObject;  ///< The ring.
    eng::Ref<eng::Transform> targetTransform;
    eng::Ref<eng::MeshRenderer> targetMaterial;  ///< Its renderer, whose own block holds the strength.
    float strength = 0;    ///< Its visible strength, as written to the renderer.
    float targetFade = 0;  ///< The strength it moves towards.
  };

  static eng::Ref<RangeIndicatorHandler> instance;

  eng::Template builtIndicatorTemplate;
  eng::Template previewIndicatorTemplate;
  eng::Template specialIndicatorTemplate;
  eng::Template builtAllIndicatorTemplate;
  eng::Template previewAllIndicatorTemplate;

  static void Describe(eng::Fields<RangeIndicatorHandler>& f);

  /// Makes or revives the sender's ring of that kind at `position`, 2 x range across, fading in.
  void ShowIndicator(const glm::vec3& position, float range, const eng::Object* sender, IndicatorType type);
  /// Fades the sender's ring of that kind out (nothing when it has none).
  void HideIndicator(const eng::Object* sender, IndicatorType type);
  /// The sender's ring of that kind; null when none.
  const IndicatorHandle* Find(const eng::Object* sender, IndicatorType type) const;
  int RingCount() const;

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  const char* typeName() const override { return "RangeIndicatorHandler"; }

 private:
  struct Entry {
    eng::Ref<eng::Object> sender;
    const eng::Object* senderKey = nullptr;
    IndicatorHandle handle;
  };
  const eng::Template& TemplateOf(IndicatorType type) const;
  Entry* FindEntry(const eng::Object* sender, IndicatorType type);
  static void WriteStrength(IndicatorHandle& h);
  /// The rings of a kind, and the reusable list of the ones to forget after a fade step.
  std::vector<Entry>& Indicators(IndicatorType type);
  std::vector<size_t>& Removals(IndicatorType type);
  std::vector<Entry> builtIndicators, previewIndicators, specialIndicators, builtAllIndicators,
      previewAllIndicators;
  std::vector<size_t> removeFromBuilt, removeFromPreview, removeFromSpecial, removeFromBuiltAll,
      removeFromPreviewAll;
};

}  // namespace vostamar

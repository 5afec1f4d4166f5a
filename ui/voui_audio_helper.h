#pragma once
// The menu sounds of one widget: a select sound when it gains the selection, an apply sound
// each time it is applied. A plain component beside the widget.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "presentation/audio/vostamar_audio_manager.h"

namespace vostamar {

class VostamarUIElement;

class VOUIAudioHelper : public eng::Behaviour {
 public:
  bool playOnColdSelect = false;  ///< Plays the select sound at start when selected (false).
  VostamarAudioManager::AudioOneShot onSelect = VostamarAudioManager::AudioOneShot::ButtonSelect;
  VostamarAudioManager::AudioOneShot onApply = VostamarAudioManager::AudioOneShot::ButtonApply;
  eng::Ref<VostamarUIElement> voui;  ///< The widget on the same object, found at start.

  /// The widget has just gained the selection (it is selected now and was not before).
  bool selected() const;
  void PlaySelect();
  void PlayApply();

  const char* typeName() const override { return "VOUIAudioHelper"; }
  void Start() override;
  static void Describe(eng::Fields<VOUIAudioHelper>& f);

 private:
  eng::Connection applyConnection_, selectConnection_;
};

}  // namespace vostamar

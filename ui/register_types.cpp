/*
 * Hands the game's UI types to the engine's type registry, one call per type: components, assets,
 * plain records and enums each go through their own registry method. The calls run straight
 * through with no branch, and the function keeps no state of its own, so its whole effect is what
 * ends up in the registry passed in. Each type is paired with a string name, and enums also pair a
 * string with each listed value. Enums and style records mostly come just before the component
 * they belong to, with the settings manager's channel enum as the exception.
 */
#include "ui/voui_audio_helper.h"
#include "ui/register_types.h"

#include "engine/content/type_registry.h"
#include "ui/balancing/balancing_parameter.h"
#include "ui/balancing/text_translator.h"
#include "ui/checkbox.h"
#include "ui/content_size_fitter_with_max_size.h"
#include "ui/enum_selector.h"
#include "ui/input/input_sdk_mapping_provider.h"
#include "ui/input/key_rebinder.h"
#include "ui/input/input_style_switcher.h"
#include "ui/layout_helpers.h"
#include "ui/mobile/mobile_controls.h"
#include "ui/screen_auto_scaler.h"
#include "ui/scroll_area.h"
#include "ui/settings/settings_manager.h"
#include "ui/settings/settings_ui_helper.h"
#include "ui/settings/settings_widgets.h"
#include "ui/ui_frame.h"
#include "ui/ui_frame_manager.h"
#include "ui/ui_parent_resizer.h"
#include "ui/ui_scale_adjusters.h"
#include "ui/voui_buttons.h"
#include "ui/voui_data_tiles.h"
#include "ui/voui_slider.h"

namespace vostamar {

// The registry is borrowed for the call and nothing here holds on to it. A new UI type needs its
// own line here, made with the method that fits its kind. For the components whose class is in
// view, such as ScrollArea and SafeAreaResizer, the string equals what typeName() returns, so the
// two have to be changed together.
void RegisterGameUiTypes(eng::TypeRegistry& r) {
  r.Component<UIFrameManager>("UIFrameManager");
  r.Component<VOUIAudioHelper>("VOUIAudioHelper");
  // This is the one type here that is registered as an asset; the others are components, records
  // or enums.
  r.Asset<BalancingParameters>("BalancingParameters");
  r.Component<TextTranslator>("TextTranslator");
  r.Component<InputStyleSwitcher>("InputStyleSwitcher");
  r.Component<SettingsManager>("SettingsManager");
  r.Component<InputSDKBootstrap>("InputSDKBootstrap");

  // These four states are the ones SelectionLookElement::GetStyle chooses between: Focussed,
  // Selected and FocussedAndSelected each have their own style, and Default gets the style built
  // from the widget. A state added to the enum needs an entry here and a case there, or it falls
  // back to the default style.
  r.Enum<VostamarUIElement::SelectionState>(
      {{"Default", SelectionState::Default},
       {"Focussed", SelectionState::Focussed},
       {"Selected", SelectionState::Selected},
       {"FocussedAndSelected", SelectionState::FocussedAndSelected}});
  r.Enum<VostamarUIElement::NavigationDirection>({{"Right", NavigationDirection::Right},
                                                  {"Left", NavigationDirection::Left},
                                                  {"Up", NavigationDirection::Up},
                                                  {"Down", NavigationDirection::Down}});
  // Base class of the interactive widgets. VOUIScrollBar, registered further down, names it as its
  // base in Describe, so its fields are described once, here, and shared from there.
  r.Component<VostamarUIElement>("VostamarUIElement");
  r.Component<UIFrame>("UIFrame");
  r.Component<UIFramePointerBlocker>("UIFramePointerBlocker");
  r.Component<IUIAnimationSequence>("IUIAnimationSequence");
  // The registered name has a dot where the C++ name has none: VOUITextButtonStyle is known as
  // "VOUITextButton.Style". The same pattern holds for the tile, upgrade choice, image button and
  // holdable button styles, so the string can't be derived from the class name.
  r.Record<VOUITextButtonStyle>("VOUITextButton.Style");
  r.Record<VOUITileStyle>("VOUITile.Style");
  r.Component<VOUIPerklike>("VOUIPerklike");
  r.Component<VOUIIncomeDisplay>("VOUIIncomeDisplay");
  r.Component<VOUIOutlineTile>("VOUIOutlineTile");
  r.Component<VOUIEquippable>("VOUIEquippable");
  // A plain record, registered ahead of the unit components that follow it.
  r.Record<UnitInfo>("UnitInfo");
  r.Component<VOUIUnit>("VOUIUnit");
  r.Component<VOUIEnemy>("VOUIEnemy");
  r.Component<VOUIPlayerUnit>("VOUIPlayerUnit");
  r.Record<VOUIUpgradeChoiceStyle>("VOUIUpgradeChoice.Style");
  r.Component<VOUIUpgradeChoice>("VOUIUpgradeChoice");
  // The button style records are registered as a group before the button components, keeping the
  // order of style first and widget second.
  r.Record<VOUIImageButtonStyle>("VOUIImageButton.Style");
  r.Record<VOUIHoldableButtonStyle>("VOUIHoldableButton.Style");
  r.Component<VOUITextButton>("VOUITextButton");
  r.Component<VOUIImageButton>("VOUIImageButton");
  r.Component<VOUIHoldableButton>("VOUIHoldableButton");
  r.Component<VOUIBlockInputElement>("VOUIBlockInputElement");
  r.Component<VOUIFocusCatcher>("VOUIFocusCatcher");
  r.Component<VOUIBlockoutElement>("VOUIBlockoutElement");
  r.Component<VOUIEnumSelectorButton>("VOUIEnumSelectorButton");
  r.Component<VOUIEnumMouseCatcher>("VOUIEnumMouseCatcher");
  r.Component<VOUICheckboxMouseCatcher>("VOUICheckboxMouseCatcher");
  r.Component<VOUISlider>("VOUISlider");
  r.Component<VOUISliderRelative>("VOUISliderRelative");
  r.Component<VOUISliderDragArea>("VOUISliderDragArea");
  r.Component<VOUISliderRelativeDragArea>("VOUISliderRelativeDragArea");
  r.Component<Checkbox>("Checkbox");
  r.Component<EnumSelector>("EnumSelector");
  r.Component<EnumSelectorButtonAnimation>("EnumSelectorButtonAnimation");
  // These three work together at run time: the scroll bar passes drags to the ScrollArea it refers
  // to, and the area looks for a ScrollElementID on the selected element to learn its place in the
  // list.
  r.Component<ScrollElementID>("ScrollElementID");
  r.Component<ScrollArea>("ScrollArea");
  r.Component<VOUIScrollBar>("VOUIScrollBar");
  // ScreenAutoScaler and SafeAreaResizer share one source file but do not call each other, so
  // either can be used without the other.
  r.Component<ScreenAutoScaler>("ScreenAutoScaler");
  r.Component<SafeAreaResizer>("SafeAreaResizer");
  r.Component<UIScaleHandler>("UIScaleHandler");
  r.Component<UIScaleHandlerWorld>("UIScaleHandlerWorld");
  r.Component<AdjustLayoutGroupSpacingBasedOnUIScale>("AdjustLayoutGroupSpacingBasedOnUIScale");
  r.Component<AdjustSizeAndPositionBasedOnUIScale>("AdjustSizeAndPositionBasedOnUIScale");
  // Vertical is the only mode given a name here; any further mode would need its own pair in this
  // list.
  r.Enum<UIParentResizer::Mode>({{"Vertical", UIParentResizer::Mode::Vertical}});
  r.Component<UIParentResizer>("UIParentResizer");
  r.Component<ContentSizeFitterWithMaxSize>("ContentSizeFitterWithMaxSize");
  r.Component<DynamicLayoutGroupSpacing>("DynamicLayoutGroupSpacing");
  r.Component<ForceLayoutGroupRedraw>("ForceLayoutGroupRedraw");
  r.Component<DisablePanelWhenUIFrameIsOpen>("DisablePanelWhenUIFrameIsOpen");
  r.Component<HorizontalBounce>("HorizontalBounce");
  r.Component<SetWidthToTarget>("SetWidthToTarget");
  r.Component<TextBackgroundFitter>("TextBackgroundFitter");
  r.Component<TextMirror>("TextMirror");
  r.Component<MobileControllerActivator>("MobileControllerActivator");
  r.Component<MobileControllBlocker>("MobileControllBlocker");
  r.Component<TouchButtonResetOnDisable>("TouchButtonResetOnDisable");
  // The enum is nested in ControlMapButton, so its values are written with the full class path,
  // and it is registered just before that component.
  r.Enum<ControlMapButton::AxisMode>({{"Button", ControlMapButton::AxisMode::Button},
                                      {"Positive", ControlMapButton::AxisMode::Positive},
                                      {"Negative", ControlMapButton::AxisMode::Negative}});
  r.Component<ControlMapButton>("ControlMapButton");
  r.Component<KeyRebinder>("KeyRebinder");
  r.Component<ResetControlsHelper>("ResetControlsHelper");

  // SettingsManager itself is registered near the top, long before this nested enum, so the
  // enum-before-owner order seen elsewhere is not kept here. The enum does precede
  // SettingsAudioVolume and the other settings widgets.
  r.Enum<SettingsManager::MixerChannel>({{"Master", SettingsManager::MixerChannel::Master},
                                         {"Music", SettingsManager::MixerChannel::Music},
                                         {"SFX", SettingsManager::MixerChannel::SFX},
                                         {"Environment", SettingsManager::MixerChannel::Environment}});
  // Here the dot mirrors real nesting in C++, SettingsUIHelper::SettingsTab, unlike the button
  // styles, whose C++ types are separate classes.
  r.Record<SettingsUIHelper::SettingsTab>("SettingsUIHelper.SettingsTab");
  r.Component<SettingsUIHelper>("SettingsUIHelper");
  // Each setting has a component type of its own instead of one generic widget, so adding a
  // setting widget means adding a class and a line in this run.
  r.Component<SettingsAudioVolume>("SettingsAudioVolume");
  r.Component<SettingsBrightnessScale>("SettingsBrightnessScale");
  r.Component<SettingsRenderScale>("SettingsRenderScale");
  r.Component<SettingsUIScale>("SettingsUIScale");
  r.Component<SettingsAntiAliasing>("SettingsAntiAliasing");
  r.Component<SettingsColorBlind>("SettingsColorBlind");
  r.Component<SettingsLanguage>("SettingsLanguage");
  r.Component<SettingsResolution>("SettingsResolution");
  r.Component<SettingsShadowResolution>("SettingsShadowResolution");
  r.Component<SettingsVsync>("SettingsVsync");
  r.Component<SettingsFullscreen>("SettingsFullscreen");
  r.Component<SettingsPostProcessing>("SettingsPostProcessing");
  r.Component<SettingsResetUnitsMorning>("SettingsResetUnitsMorning");
  r.Component<SettingsDisableTooltips>("SettingsDisableTooltips");
  r.Component<SettingsDisableExtraTips>("SettingsDisableExtraTips");
  r.Component<SettingsDisableVibration>("SettingsDisableVibration");
  r.Component<SettingsDisableScreenShake>("SettingsDisableScreenShake");
  r.Component<SettingsArachnophobiaMode>("SettingsArachnophobiaMode");
  r.Component<SettingsDisplayTowerRangesOnInteract>("SettingsDisplayTowerRangesOnInteract");
  r.Component<SettingsEnableUnitStats>("SettingsEnableUnitStats");
  r.Component<SettingsEnableControlGroups>("SettingsEnableControlGroups");
  r.Component<SettingsEnableDamageStats>("SettingsEnableDamageStats");
  r.Component<SettingsBrightnessHelper>("SettingsBrightnessHelper");
  r.Component<ArachnophobiaSettings>("ArachnophobiaSettings");
  // The reset components do not follow one naming pattern: "ResetAudioSettings" puts the verb
  // first, while "SettingsResetVideo" and "SettingsLanguageReset" do not. Copy the exact string
  // when referring to one.
  r.Component<ResetAudioSettings>("ResetAudioSettings");
  r.Component<SettingsResetVideo>("SettingsResetVideo");
  r.Component<SettingsLanguageReset>("SettingsLanguageReset");
  r.Component<SettingsResetGameProgress>("SettingsResetGameProgress");
}

}  // namespace vostamar

/*
 * Gives the wardrobe tiles their animated look, their lock and a stored flag for whether they have
 * been picked. SetupButton stores the entry and the handler, then settles the lock before it reads
 * the flag, because the flag's handling depends on `locked`. The selection callbacks start an
 * animation from the previous state's style to the entered one, and Update moves it on. Pick and
 * UnPick swap the colours and set the state at once, dropping a running animation. Locked tiles
 * also enter themselves in the handler's list, from which it works out the next unlock.
 */
#include "progression/wardrobe/voui_wardrobe_element.h"

#include <algorithm>

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/services/preferences.h"
#include "engine/ui/graphic.h"
#include "engine/ui/optional_refs.h"
#include "presentation/audio/vostamar_audio_manager.h"
#include "progression/wardrobe/wardrobe_handler.h"
#include "progression/wardrobe/wardrobe_player.h"
#include "progression/wardrobe/wardrobe_scriptable_object.h"
#include "ui/voui_audio_helper.h"

namespace vostamar {

void VOUIWardrobeElement::Style::Describe(eng::Fields<Style>& f) {
  f.Field("scale", &Style::scale);
  f.Field("outlineColor", &Style::outlineColor);
  f.Field("animationCurve", &Style::animationCurve);
  f.Field("animationDuration", &Style::animationDuration);
}

void VOUIWardrobeElement::Describe(eng::Fields<VOUIWardrobeElement>& f) {
  f.Base<VostamarUIElement>();
  f.Field("defaultBGColor", &VOUIWardrobeElement::defaultBGColor);
  f.Field("highlightBGColor", &VOUIWardrobeElement::highlightBGColor);
  f.Field("defaultIconColor", &VOUIWardrobeElement::defaultIconColor);
  f.Field("highlightIconColor", &VOUIWardrobeElement::highlightIconColor);
  f.Field("backgroundImg", &VOUIWardrobeElement::backgroundImg);
  f.Field("iconImg", &VOUIWardrobeElement::iconImg);
  f.Field("lockIcon", &VOUIWardrobeElement::lockIcon);
  f.Field("lockBG", &VOUIWardrobeElement::lockBG);
  f.Field("PipNew", &VOUIWardrobeElement::PipNew);
  f.Field("crownRequirmentText", &VOUIWardrobeElement::crownRequirmentText);
  f.Field("defaultAnimationCurve", &VOUIWardrobeElement::defaultAnimationCurve);
  f.Field("defaultAnimationTime", &VOUIWardrobeElement::defaultAnimationTime);
  f.Field("focussedStyle", &VOUIWardrobeElement::focussedStyle);
  f.Field("selectedStyle", &VOUIWardrobeElement::selectedStyle);
  f.Field("focussedAndSelectedStyle", &VOUIWardrobeElement::focussedAndSelectedStyle);
  f.Field("handler", &VOUIWardrobeElement::handler);
}

void VOUIWardrobeItemElement::Describe(eng::Fields<VOUIWardrobeItemElement>& f) {
  f.Base<VOUIWardrobeElement>();
}

void VOUIWardrobeMaterialElement::Describe(eng::Fields<VOUIWardrobeMaterialElement>& f) {
  f.Base<VOUIWardrobeElement>();
  f.Field("twoColorParent", &VOUIWardrobeMaterialElement::twoColorParent);
  f.Field("matColor", &VOUIWardrobeMaterialElement::matColor);
  f.Field("firstColor", &VOUIWardrobeMaterialElement::firstColor);
  f.Field("secondColor", &VOUIWardrobeMaterialElement::secondColor);
}

// ----- looks

const VOUIWardrobeElement::Style& VOUIWardrobeElement::GetStyle(SelectionState state) {
  // States other than the three authored ones fall through to the default look, which is built
  // here if it is still missing. The result refers to a member of the tile, so a caller that needs
  // it to outlast later changes has to copy it.
  switch (state) {
    case SelectionState::Focussed: return focussedStyle;
    case SelectionState::Selected: return selectedStyle;
    case SelectionState::FocussedAndSelected: return focussedAndSelectedStyle;
    default:
      if (!defaultStyleInitialized) InitializeDefaultStyle();
      return defaultStyle;
  }
}

eng::Color VOUIWardrobeElement::GetDefaultOutlineColor() const {
  if (const eng::RoundedImage* bg = backgroundImg.get()) return bg->outlineColor;
  return eng::Color::White();
}

// The outline comes from the live background, so this yields the authored colour only while no
// style has been applied yet. The flag keeps a later call from taking an animated outline as the
// default.
void VOUIWardrobeElement::InitializeDefaultStyle() {
  defaultStyle.outlineColor = GetDefaultOutlineColor();
  defaultStyle.animationCurve = defaultAnimationCurve;
  defaultStyle.animationDuration = defaultAnimationTime;
  defaultStyle.scale = 1;
  defaultStyleInitialized = true;
}

void VOUIWardrobeElement::ApplyStyle(const Style& style) {
  eng::RoundedImage* bg = backgroundImg.get();
  if (!bg) return;
  bg->SetOutlineColor(style.outlineColor);
  bg->transform().SetLocalScale(glm::vec3(style.scale));
}

void VOUIWardrobeElement::StartAnimation(SelectionState entered) {
  // The default style is built from the authored look before any style is put on the tile.
  if (!defaultStyleInitialized) InitializeDefaultStyle();
  // Both styles are copied into the animation. `previousState` must still hold the state being
  // left when the callback runs, or the blend would begin at the wrong look.
  Animation a{this, GetStyle(previousState), GetStyle(entered), 0};
  // Snaps to the start style, so a change that interrupts a running animation begins from the full
  // look of the previous state and not from the half-blended one.
  ApplyStyle(a.startStyle);
  currentAnimation = std::move(a);
}

void VOUIWardrobeElement::OnClear() { StartAnimation(SelectionState::Default); }
void VOUIWardrobeElement::OnSelect() { StartAnimation(SelectionState::Selected); }
void VOUIWardrobeElement::OnFocus() { StartAnimation(SelectionState::Focussed); }
void VOUIWardrobeElement::OnFocusAndSelect() {
  StartAnimation(SelectionState::FocussedAndSelected);
}

void VOUIWardrobeElement::OnHardStateSet(SelectionState state) {
  // Dropped first, since the next tick of a running animation would otherwise overwrite the look
  // set below.
  currentAnimation.reset();
  if (!defaultStyleInitialized) InitializeDefaultStyle();
  ApplyStyle(GetStyle(state));
}

void VOUIWardrobeElement::TickAnimation(float realDelta) {
  if (!currentAnimation) return;
  Animation& a = *currentAnimation;
  a.clock += realDelta;
  // A duration of 0 holds at t = 0: the look stays at the start (plus the curve at 0) until the
  // next change replaces the animation.
  const float duration = a.endStyle.animationDuration;
  // Progress is clamped to 0..1: with a duration of 0.3, a clock of 0.15 gives 0.5 and a clock of
  // 0.4 gives 1.
  const float t = duration > 0 ? std::clamp(a.clock / duration, 0.0f, 1.0f) : 0.0f;
  const float c = a.endStyle.animationCurve.Evaluate(t);
  eng::RoundedImage* bg = backgroundImg.get();
  if (bg) {
    // The colour blend is clamped but the scale below uses the raw curve value, so a curve may
    // overshoot in size. With c = 1.2 and scales 1 to 1.1 the tile reaches 1.12 while the outline
    // stays at its end colour.
    const float cc = std::clamp(c, 0.0f, 1.0f);
    const eng::Color& s = a.startStyle.outlineColor;
    const eng::Color& e = a.endStyle.outlineColor;
    bg->SetOutlineColor(eng::Color(s.r + (e.r - s.r) * cc, s.g + (e.g - s.g) * cc,
                                   s.b + (e.b - s.b) * cc, s.a + (e.a - s.a) * cc));
    bg->transform().SetLocalScale(
        glm::vec3(a.startStyle.scale + c * (a.endStyle.scale - a.startStyle.scale)));
  }
  if (t >= 1) {
    // Copied because `a` refers into the optional that the next line empties. Applying the end
    // style afterwards lands exactly on it, even if the curve does not finish at 1.
    const Style end = a.endStyle;
    currentAnimation.reset();
    ApplyStyle(end);
  }
}

void VOUIWardrobeElement::Update() { TickAnimation(eng::Time::unscaledDeltaTime()); }

// ----- state

void VOUIWardrobeElement::ResolveLock() {
  if (!Entry()) return;
  const std::optional<int> crowns = WardrobeScriptableObject::CrownsAchieved();
  if (!crowns) return;  // without progress nothing is locked
  WardrobePlayer* hero = WardrobePlayer::instance.get();
  // Either enough crowns or the player's general unlock keeps the tile open.
  if (Entry()->IsUnlockedFor(crowns) || (hero && hero->isWardrobeUnlocked)) return;
  // Virtual call: a material tile hides its swatch before the shared lock look is applied.
  SetLocked();
  // The handler empties this list at the start of its Refresh and later searches it for the lowest
  // crown requirement.
  if (WardrobeHandler* h = handler.get()) h->LockedWardrobeElements.push_back(eng::Ref<VOUIWardrobeElement>(this));
}

// Replaces the tile's picture with the lock icon and hides the pip, so a locked tile does not
// advertise itself as new.
void VOUIWardrobeElement::SetLocked() {
  locked = true;
  if (eng::Image* icon = iconImg.get()) icon->SetSprite(lockIcon);
  eng::ShowIfSet(lockBG, true);
  eng::ShowIfSet(PipNew, false);
  if (eng::Text* t = crownRequirmentText.get())
    if (Entry()) t->SetText(std::to_string(Entry()->crownRequirment));
}

std::string VOUIWardrobeElement::GetSelectedKey() const {
  return Entry() ? Entry()->GetPlayerPrefSelectedKey() : "";
}

void VOUIWardrobeElement::InitialiseFromPlayerPrefs() {
  const std::string key = GetSelectedKey();
  // A tile without an entry has no key and leaves the preferences untouched.
  if (key.empty()) return;
  if (!eng::Preferences::HasKey(key)) {
    eng::Preferences::SetInt(key, 0);
    return;
  }
  if (eng::Preferences::GetInt(key) != 1) return;
  const std::optional<int> crowns = WardrobeScriptableObject::CrownsAchieved();
  if (locked) {
    if (!crowns || *crowns >= 0) eng::Preferences::SetInt(key, 0);
    return;
  }
  // Also sets `hasBeenSelected`, so a later pick returns early from MarkSeen and does not write
  // the flag again.
  HidePipNew();
}

void VOUIWardrobeElement::HidePipNew() {
  hasBeenSelected = true;
  eng::ShowIfSet(PipNew, false);
}

// Fill and icon colours are switched here because Style covers just the outline and scale. The
// hard state then puts the selected style on without a transition.
void VOUIWardrobeElement::Pick() {
  if (eng::RoundedImage* bg = backgroundImg.get()) bg->SetColor(highlightBGColor);
  if (eng::Image* icon = iconImg.get()) icon->SetColor(highlightIconColor);
  HardStateSet(SelectionState::Selected);
}

void VOUIWardrobeElement::UnPick() {
  if (eng::RoundedImage* bg = backgroundImg.get()) bg->SetColor(defaultBGColor);
  if (eng::Image* icon = iconImg.get()) icon->SetColor(defaultIconColor);
  HardStateSet(SelectionState::Default);
}

void VOUIWardrobeElement::MarkSeen() {
  // A locked tile keeps its flag as it is, so picking it does not use up the "new" pip it can show
  // once unlocked.
  if (hasBeenSelected || locked) return;
  HidePipNew();
  const std::string key = GetSelectedKey();
  if (!key.empty()) eng::Preferences::SetInt(key, 1);
}

// Runs from Start and picks the sounds from `locked` and the entry as they stand then, so
// SetupButton has to come first for the right choice.
void VOUIWardrobeElement::SetUpAudio() {
  eng::GameObject* go = &gameObject();
  audioHelper = go ? go->GetComponent<VOUIAudioHelper>() : nullptr;
  VOUIAudioHelper* a = audioHelper.get();
  if (!a) return;
  using Shot = VostamarAudioManager::AudioOneShot;
  a->onSelect = Shot::WardrobeHover;
  if (locked) {
    a->onApply = Shot::WardrobeApplyLocked;
    return;
  }
  // Armour is the fallback: a tile without an entry and a mount both get the armour sound.
  const auto type = Entry() ? Entry()->itemType : WardrobeScriptableObject::ItemType::Armour;
  a->onApply = type == WardrobeScriptableObject::ItemType::Crown  ? Shot::WardrobeApplyCrown
               : type == WardrobeScriptableObject::ItemType::Cape ? Shot::WardrobeApplyCape
                                                                  : Shot::WardrobeApplyArmour;
}

// ----- item tiles

const WardrobeScriptableObject* VOUIWardrobeItemElement::Entry() const { return wardrobeItem.get(); }

void VOUIWardrobeItemElement::SetupButton(std::shared_ptr<vostamar::WardrobeItem> entry,
                                          WardrobeHandler* h) {
  wardrobeItem = std::move(entry);
  handler = h;
  // Set before ResolveLock, which may replace this sprite with the lock icon.
  if (eng::Image* icon = iconImg.get()) icon->SetSprite(wardrobeItem ? wardrobeItem->icon : nullptr);
  ResolveLock();
  InitialiseFromPlayerPrefs();
}

void VOUIWardrobeItemElement::Pick() {
  VOUIWardrobeElement::Pick();
  MarkSeen();
}

void VOUIWardrobeItemElement::UnPick() { VOUIWardrobeElement::UnPick(); }

// ----- material tiles

const WardrobeScriptableObject* VOUIWardrobeMaterialElement::Entry() const {
  return wardrobeMaterial.get();
}

void VOUIWardrobeMaterialElement::SetBackground() {
  const vostamar::WardrobeMaterial* m = wardrobeMaterial.get();
  if (!m) return;
  // An entry with a material shows one swatch in its main colour; an entry without one shows the
  // cape's main and accent colours side by side in the two-colour group. Each branch hides the
  // other's objects, so a tile can be set up again with the other kind.
  if (m->material) {
    eng::ShowIfSet(twoColorParent, false);
    if (eng::Image* c = matColor.get()) {
      c->gameObject().SetActive(true);
      c->SetColor(eng::Color(m->MainColor()));
    }
  } else {
    if (eng::Image* c = matColor.get()) c->gameObject().SetActive(false);
    eng::ShowIfSet(twoColorParent, true);
    if (eng::Image* c = firstColor.get()) c->SetColor(m->capeColorCombo.mainColor);
    if (eng::Image* c = secondColor.get()) c->SetColor(m->capeColorCombo.accentColor);
  }
}

void VOUIWardrobeMaterialElement::SetupButton(std::shared_ptr<vostamar::WardrobeMaterial> entry,
                                              WardrobeHandler* h) {
  wardrobeMaterial = std::move(entry);
  handler = h;
  // The swatch is drawn before the lock is settled, because SetLocked has to hide it again.
  SetBackground();
  // Display tiles stop here and so have neither lock nor stored flag, and do not enter the locked
  // list.
  if (!h) return;
  ResolveLock();
  // On material tiles the icon image serves as the lock picture, so it is switched off while the
  // tile is open; SetLocked switches it on.
  if (!locked)
    if (eng::Image* icon = iconImg.get()) icon->SetEnabled(false);
  InitialiseFromPlayerPrefs();
}

void VOUIWardrobeMaterialElement::SetLocked() {
  if (eng::Image* icon = iconImg.get()) icon->SetEnabled(true);
  eng::ShowIfSet(twoColorParent, false);
  if (eng::Image* c = matColor.get()) c->gameObject().SetActive(false);
  VOUIWardrobeElement::SetLocked();
}

void VOUIWardrobeMaterialElement::Pick() {
  VOUIWardrobeElement::Pick();
  MarkSeen();
}

void VOUIWardrobeMaterialElement::UnPick() { VOUIWardrobeElement::UnPick(); }

}  // namespace vostamar

/*
 * Keeps a label equal to the current hero's balance. Update only watches for a change of hero and
 * rebinds; after that the gain and spend events drive Show.
 */
#include "menus/hud/gold_counter_label.h"

#include <string>

#include "economy/player_interaction.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

namespace vostamar {

namespace {
}  // namespace

void GoldCounterLabel::Describe(eng::Fields<GoldCounterLabel>& f) {
  f.Field("label", &GoldCounterLabel::label);
  f.Field("plate", &GoldCounterLabel::plate);
}

void GoldCounterLabel::Update() {
  PlayerInteraction* hero = PlayerInteraction::instance.get();
  // With no hero, shown_ tells whether the 0 was already written: it starts at -1, so the first
  // Update gets past this test and writes it.
  if (hero == bound_.get() && (hero || shown_ == 0)) return;
  bound_ = hero;
  if (eng::GameObject* p = plate.get()) p->SetActive(hero != nullptr);
  gain_ = {};
  spend_ = {};
  if (!hero) {
    Show(0);
    return;
  }
  // The event's amount is ignored and the full balance read again, so the label cannot drift by
  // adding up amounts.
  gain_ = hero->onBalanceGain.Connect(this, [this](int) {
    if (PlayerInteraction* h = bound_.get()) Show(h->Balance());
  });
  spend_ = hero->onBalanceSpend.Connect(this, [this](int) {
    if (PlayerInteraction* h = bound_.get()) Show(h->Balance());
  });
  Show(hero->Balance());
}

void GoldCounterLabel::OnDisable() {
  gain_ = {};
  spend_ = {};
  bound_ = nullptr;
  shown_ = -1;
}

void GoldCounterLabel::Show(int balance) {
  shown_ = balance;
  eng::Text* text = label ? label.get() : GetComponent<eng::Text>();
  if (text) text->SetText(std::to_string(balance));
}

}  // namespace vostamar

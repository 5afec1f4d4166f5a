/*
 * Shows the promotion overlay and keeps its rows and link buttons in step with the manager's
 * manifest. Start wires the buttons and registers the screen, then fills it at once or when the
 * manager reports that it is ready; Show fills it again. Populate rebuilds the rows from the
 * active items. Both ways of closing, by button or after the Escape delay, end in CloseScreen, and
 * the channel buttons go through OpenLink, which checks the address first.
 */
#include "platform/cross_promo/cross_promo_screen.h"

#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/platform/system.h"
#include "engine/ui/rect_transform.h"
#include "platform/cross_promo/cross_promo_item_ui.h"
#include "platform/cross_promo/cross_promo_manager.h"
#include "ui/vostamar_ui_element.h"

namespace vostamar::CrossPromo {

void CrossPromoScreen::Describe(eng::Fields<CrossPromoScreen>& f) {
  f.Field("ScreenContainer", &CrossPromoScreen::ScreenContainer);
  f.Field("contentContainer", &CrossPromoScreen::contentContainer);
  f.Field("rowTemplate", &CrossPromoScreen::rowTemplate);
  f.Field("closeButton", &CrossPromoScreen::closeButton);
  f.Field("discordButton", &CrossPromoScreen::discordButton);
  f.Field("twitterButton", &CrossPromoScreen::twitterButton);
  f.Field("youtubeButton", &CrossPromoScreen::youtubeButton);
}

void CrossPromoScreen::Start() {
  const std::pair<VostamarUIElement*, void (CrossPromoScreen::*)()> buttons[] = {
      {closeButton.get(), &CrossPromoScreen::CloseScreen},
      {discordButton.get(), &CrossPromoScreen::OpenDiscord},
      {twitterButton.get(), &CrossPromoScreen::OpenTwitter},
      {youtubeButton.get(), &CrossPromoScreen::OpenYouTube}};
  // Buttons are optional, so empty references are skipped. `action` is captured by an initialiser
  // because C++17 does not let a lambda capture a structured binding.
  for (const auto& [button, action] : buttons)
    if (button)
      connections_.push_back(button->onApply.Connect(this, [this, a = action] { (this->*a)(); }));
  CrossPromoManager* manager = CrossPromoManager::Instance.get();
  if (!manager) return;
  manager->crossPromoScreen = this;
  // A manager that is already ready is used at once, without waiting for its event; otherwise the
  // connection stays in `ready_` until OnDestroy drops it.
  if (manager->IsReady)
    Populate();
  else
    ready_ = manager->OnCrossPromoReady.Connect(this, [this] { Populate(); });
}

void CrossPromoScreen::OnDestroy() {
  // The connected lambdas hold `this`, so they are disconnected before the screen goes away.
  connections_.clear();
  ready_.Disconnect();
  // Unregisters only itself: if another screen has registered since, that registration stays.
  if (CrossPromoManager* manager = CrossPromoManager::Instance.get())
    if (manager->crossPromoScreen.get() == this) manager->crossPromoScreen = nullptr;
}

void CrossPromoScreen::Update() {
  eng::GameObject* container = ScreenContainer.get();
  if (!container || !container->activeInHierarchy() || closing_) return;
  if (eng::Input::GetKeyDown(eng::KeyCode::Escape)) StartCoroutine(CloseScreenDelayed());
}

void CrossPromoScreen::Show() {
  if (eng::GameObject* container = ScreenContainer.get()) container->SetActive(true);
  // Set before Populate, which may return early; the screen then counts as shown even without new
  // rows.
  IsShowed = true;
  Populate();
}

void CrossPromoScreen::Populate() {
  CrossPromoManager* manager = CrossPromoManager::Instance.get();
  // Returning here leaves the present rows and buttons as they are.
  if (!manager || !manager->IsReady) {
    eng::Log::Warning("[CrossPromoScreen] specific manager IsReady: false");
    return;
  }
  if (const CrossPromoManifest* manifest = manager->Manifest()) {
    const std::pair<VostamarUIElement*, const std::string*> links[] = {
        {discordButton.get(), &manifest->discordUrl},
        {twitterButton.get(), &manifest->twitterUrl},
        {youtubeButton.get(), &manifest->youtubeUrl}};
    // Runs before the item check below, so the channel links are updated even on a day without
    // active items.
    for (const auto& [button, url] : links)
      if (button) button->gameObject().SetActive(!url->empty());
  }
  eng::RectTransform* content = contentContainer.get();
  if (content) {
    // A copy of the child list, so destroying the rows cannot disturb the walk over them.
    const std::vector<eng::Transform*> rows = content->transform().children();
    for (eng::Transform* child : rows) eng::Destroy(&child->gameObject());
  }
  const std::vector<CrossPromoItem> items = manager->GetActiveItems();
  if (items.empty()) {
    eng::Log::Warning("[CrossPromoScreen] No active items available.");
    return;
  }
  for (const CrossPromoItem& item : items) {
    eng::GameObject* row = eng::Instantiate(rowTemplate, content ? &content->transform() : nullptr);
    // A row that cannot be created or filled is skipped, and the remaining items still get theirs.
    if (!row) continue;
    auto* ui = row->GetComponent<CrossPromoItemUI>();
    if (!ui) {
      eng::Log::Warning("[CrossPromoScreen] The row template has no CrossPromoItemUI.");
      continue;
    }
    ui->SetContent(&item, manager->GetTexture(item.imageUrl));
  }
}

void CrossPromoScreen::CloseScreen() {
  if (eng::GameObject* container = ScreenContainer.get()) container->SetActive(false);
  IsShowed = false;
}

// IsShowed stays true during the wait, and Update ignores further Escape presses while `closing_`
// is set. If the close button is pressed meanwhile, CloseScreen simply runs a second time with the
// same result.
eng::Coroutine CrossPromoScreen::CloseScreenDelayed() {
  closing_ = true;  // one close per press series, not one per press
  co_await eng::WaitForSeconds(kEscapeCloseDelay);
  closing_ = false;
  CloseScreen();
}

// The addresses come from the server's manifest, so each passes IsOpenableLink here before it
// reaches the system. A refused one is written through LinkForLog, which keeps control characters
// out of the log.
void CrossPromoScreen::OpenLink(const std::string& url) {
  if (url.empty()) return;
  if (!IsOpenableLink(url)) {
    eng::Log::Warning("[CrossPromoScreen] Refused to open a link that is not a plain https address: " +
                      LinkForLog(url));
    return;
  }
  eng::System::OpenURL(url);
}

void CrossPromoScreen::OpenDiscord() {
  // The link is looked up at the press, so it comes from the manifest held at that moment; without
  // a manager or manifest the press does nothing.
  if (CrossPromoManager* m = CrossPromoManager::Instance.get())
    if (const CrossPromoManifest* manifest = m->Manifest()) OpenLink(manifest->discordUrl);
}

void CrossPromoScreen::OpenTwitter() {
  if (CrossPromoManager* m = CrossPromoManager::Instance.get())
    if (const CrossPromoManifest* manifest = m->Manifest()) OpenLink(manifest->twitterUrl);
}

void CrossPromoScreen::OpenYouTube() {
  if (CrossPromoManager* m = CrossPromoManager::Instance.get())
    if (const CrossPromoManifest* manifest = m->Manifest()) OpenLink(manifest->youtubeUrl);
}

}  // namespace vostamar::CrossPromo

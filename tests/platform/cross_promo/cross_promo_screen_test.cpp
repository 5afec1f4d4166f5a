// The promotion's screen, rows, title button and strip: rows from the active items with their
// captions, badges and stickers, manifest texts shown as written, link buttons only with a link,
// Escape closing after 0.2 s and the close button at once; opening a game posts one record per
// game and opens only plain https links; the strip rests at its ends and stays still when it fits.
#include "platform/cross_promo/cross_promo_screen.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/system.h"
#include "engine/render/texture.h"
#include "engine/ui/rich_text.h"
#include "engine/services/preferences.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "platform/cross_promo/auto_scroll_ping_pong.h"
#include "platform/cross_promo/cross_promo_button_activator.h"
#include "platform/cross_promo/cross_promo_item_ui.h"
#include "tests/platform/cross_promo/cross_promo_fixture.h"
#include "ui/voui_buttons.h"

namespace vostamar::CrossPromo {
namespace {

using testing_cross_promo::Png;
using testing_cross_promo::PromoServer;
using testing_cross_promo::PromoWorld;

class CrossPromoScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.Set([](PromoServer& s) {
      s.manifest = testing_cross_promo::kTwoGames;
      s.images = {{"tide.png", Png(64, 36)}, {"tide_small.png", Png(16, 9)}, {"oak.png", Png(64, 36)}};
    });
    input = &eng::InputSystem::Install(world.h->engine(), VOSTAMAR_SOURCE_DIR "/content/input");
    eng::System::SetUrlOpenerForTesting([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    // StatsUrl is static and holds just the base; the row adds the path /api/v1/cross-promo/stats
    // itself.
    CrossPromoItemUI::StatsUrl = server.Base();
    canvas = world.h->scene().CreateGameObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    canvas->AddComponent<eng::RectTransform>();
  }
  // The opener is process-wide and its lambda holds this fixture's address, so it has to be taken
  // out before the fixture is destroyed.
  void TearDown() override { eng::System::SetUrlOpenerForTesting(nullptr); }

  eng::GameObject* Ui(const std::string& name, eng::GameObject* parent) {
    auto* go = eng::CreateGameObject(name, &parent->transform());
    go->AddComponent<eng::RectTransform>();
    return go;
  }
  VOUITextButton* Button(const std::string& name, eng::GameObject* parent) {
    auto* go = Ui(name, parent);
    go->AddComponent<eng::RoundedImage>();
    return go->AddComponent<VOUITextButton>();
  }
  /// The screen as the title authors it, started after a ready manager.
  CrossPromoScreen* MakeScreen() {
    eng::GameObject* go = Ui("Screen", canvas);
    // Kept inactive while the fields are filled, so the screen does not start with its overlay,
    // rows and buttons still unset. The Step after activation gives it a frame to start in.
    go->SetActive(false);
    auto* screen = go->AddComponent<CrossPromoScreen>();
    eng::GameObject* overlay = Ui("Overlay", go);
    overlay->SetActive(false);
    screen->ScreenContainer = overlay;
    screen->contentContainer = Ui("Rows", overlay)->GetComponent<eng::RectTransform>();
    screen->rowTemplate =
        eng::Content::Current()->LoadTemplate("templates/ui/cross_promo/row.json");
    screen->closeButton = Button("Close", overlay);
    screen->discordButton = Button("Discord", overlay);
    screen->twitterButton = Button("Twitter", overlay);
    screen->youtubeButton = Button("YouTube", overlay);
    go->SetActive(true);
    world.h->Step();
    return screen;
  }
  CrossPromoManager* Ready() {
    CrossPromoManager* m = world.Launch(server.Base() + "/manifest.json");
    world.Settle();
    // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
    // function that must return one.
    EXPECT_TRUE(m->IsReady);
    return m;
  }
  // A destroyed row can still hang under its parent for a while, so dead ones are passed over. A
  // live child without the row component comes back as null, which callers must allow for.
  std::vector<CrossPromoItemUI*> Rows(CrossPromoScreen* s) {
    std::vector<CrossPromoItemUI*> rows;
    for (eng::Transform* t : s->contentContainer->transform().children())
      if (t->gameObject().alive()) rows.push_back(t->gameObject().GetComponent<CrossPromoItemUI>());
    return rows;
  }
  // The key stays down through one Step so that a frame sees it pressed. That frame's time also
  // counts towards a running close delay.
  void TapEscape() {
    input->scripted().PressKey(eng::KeyCode::Escape);
    world.h->Step();
    input->scripted().ReleaseKey(eng::KeyCode::Escape);
  }

  PromoServer server;
  PromoWorld world;
  // Both pointers are borrowed from the world's engine and scene, so they are valid only as long
  // as the world lives.
  eng::InputSystem* input = nullptr;
  eng::GameObject* canvas = nullptr;
  std::vector<std::string> opened;
};

TEST_F(CrossPromoScreenTest, RowsShowTheActiveItemsAsWritten) {
  CrossPromoManager* m = Ready();
  CrossPromoScreen* screen = MakeScreen();
  EXPECT_EQ(m->crossPromoScreen.get(), screen);  // registered itself
  m->ShowCrossPromo();
  EXPECT_TRUE(CrossPromoManager::IsShowed());
  EXPECT_TRUE(screen->ScreenContainer->activeSelf());
  const auto rows = Rows(screen);
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_TRUE(rows[0] && rows[1]);
  EXPECT_EQ(rows[0]->actionButtonText->text, "Play");
  EXPECT_EQ(rows[1]->actionButtonText->text, "Pre-order");
  EXPECT_TRUE(rows[0]->discountRoot->activeSelf());
  EXPECT_EQ(rows[0]->discountText->text, "-40%");
  // Without a discount the whole badge is switched off, not just left with an empty text.
  EXPECT_FALSE(rows[1]->discountRoot->activeSelf());
  EXPECT_TRUE(rows[0]->releasedSticker->activeSelf());
  EXPECT_FALSE(rows[0]->preorderSticker->activeSelf());
  EXPECT_TRUE(rows[1]->preorderSticker->activeSelf());
  // The manifest's tags are escaped before display: stripping the real tags still leaves <b> and
  // </b> as visible letters.
  EXPECT_EQ(eng::RichText::StripTags(rows[1]->titleText->text), "Hollow <b>Oak</b>");
  ASSERT_TRUE(rows[0]->iconImage->texture);
  EXPECT_EQ(rows[0]->iconImage->texture->width(), 64);
  EXPECT_TRUE(screen->discordButton->gameObject().activeSelf());
  EXPECT_FALSE(screen->twitterButton->gameObject().activeSelf());
  EXPECT_FALSE(screen->youtubeButton->gameObject().activeSelf());

  // A second opening rebuilds the rows instead of adding to them.
  m->ShowCrossPromo();
  world.h->Step();
  // Two rows, not four: the first opening's rows no longer count as alive.
  EXPECT_EQ(Rows(screen).size(), 2u);
}

TEST_F(CrossPromoScreenTest, EscapeClosesAfterAFifthOfASecondTheCloseButtonAtOnce) {
  CrossPromoManager* m = Ready();
  CrossPromoScreen* screen = MakeScreen();
  m->ShowCrossPromo();
  TapEscape();
  TapEscape();  // a second press does not queue a second close
  // The two taps' frames plus 0.1 s are still short of the 0.2 s delay.
  world.h->StepSeconds(0.1f);
  EXPECT_TRUE(CrossPromoManager::IsShowed());
  // 0.1 + 0.15 = 0.25 s, past the delay counted from the first press.
  world.h->StepSeconds(0.15f);
  EXPECT_FALSE(CrossPromoManager::IsShowed());
  EXPECT_FALSE(screen->ScreenContainer->activeSelf());

  m->ShowCrossPromo();
  eng::Time::SetTimeScale(0);
  TapEscape();
  world.h->StepSeconds(1);
  EXPECT_TRUE(CrossPromoManager::IsShowed());  // scaled time: held while paused
  // The time scale is shared by the whole process, so it must return to 1 for the tests that
  // follow as well as for the delay to run on.
  eng::Time::SetTimeScale(1);
  world.h->StepSeconds(0.3f);
  EXPECT_FALSE(CrossPromoManager::IsShowed());

  m->ShowCrossPromo();
  // No Step comes between this and the check: the button closes the screen within the call,
  // without the delay Escape has.
  screen->closeButton->Apply();
  EXPECT_FALSE(CrossPromoManager::IsShowed());
}

TEST_F(CrossPromoScreenTest, OpeningAGamePostsOneRecordPerGameAndOpensOnlyHttpsLinks) {
  CrossPromoManager* m = Ready();
  CrossPromoScreen* screen = MakeScreen();
  m->ShowCrossPromo();
  const auto rows = Rows(screen);
  ASSERT_EQ(rows.size(), 2u);
  const std::string key = std::string(CrossPromoItemUI::StatsSentPrefPrefix) + "tide";

  // The failing answer comes first: the flag must stay unset so that a later click tries again,
  // and the player's link opens all the same.
  server.Set([](PromoServer& s) { s.statsStatus = 500; });
  {
    eng::ScopedLogCapture log;
    rows[0]->OnOpenButtonClick();
    world.Settle();
    EXPECT_TRUE(log.Contains("[CrossPromoItem] Stats POST failed: HTTP 500", eng::LogLevel::Warning));
    EXPECT_TRUE(log.Contains("[CrossPromoItem] Opening URL: https://store.example.org/tide"));
  }
  EXPECT_EQ(eng::Preferences::GetInt(key, 0), 0);
  server.Set([](PromoServer& s) { s.statsStatus = 200; });
  rows[0]->OnOpenButtonClick();
  world.Settle();
  EXPECT_EQ(eng::Preferences::GetInt(key, 0), 1);
  rows[0]->OnOpenButtonClick();
  world.Settle();
  // Three clicks, two posts: the first failed, the second succeeded and set the flag, the third
  // found the flag and sent nothing. The link opened all three times.
  EXPECT_EQ(server.Hits("/api/v1/cross-promo/stats"), 2);
  EXPECT_EQ(opened, (std::vector<std::string>(3, "https://store.example.org/tide")));
  // The assertion inside returns from the lambda, not from the test; it keeps back() from being
  // called on an empty list.
  server.Set([](PromoServer& s) {
    ASSERT_FALSE(s.statsBodies.empty());
    EXPECT_EQ(s.statsBodies.back(),
              R"(application/json {"From":"org.vostamar.game","To":"tide"})");
  });

  // No link, or one that is not a plain https address: nothing posted, nothing opened.
  for (const char* link : {"", "javascript:alert(1)", "https://someone@store.example.org/"}) {
    eng::ScopedLogCapture log;
    // The link is swapped on the live row, so the check has to happen at the click, not when the
    // row is filled.
    rows[1]->_androidUrl = link;
    rows[1]->OnOpenButtonClick();
    world.Settle();
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1) << link;
  }
  // The second row's game has never been posted, so no stored flag explains the unchanged count:
  // the link is judged before anything is sent.
  EXPECT_EQ(server.Hits("/api/v1/cross-promo/stats"), 2);
  EXPECT_EQ(opened.size(), 3u);
}

TEST_F(CrossPromoScreenTest, ARowGoneBeforeTheAnswerStillKeepsTheFlag) {
  CrossPromoManager* m = Ready();
  CrossPromoScreen* screen = MakeScreen();
  m->ShowCrossPromo();
  CrossPromoItemUI* row = Rows(screen).at(0);
  row->OnOpenButtonClick();
  // The row is destroyed with its request still open, so the code that handles the answer must
  // keep the game's id by itself and not reach back into the row.
  eng::Destroy(&row->gameObject());
  world.Settle();
  EXPECT_EQ(eng::Preferences::GetInt(std::string(CrossPromoItemUI::StatsSentPrefPrefix) + "tide", 0), 1);
}

TEST_F(CrossPromoScreenTest, TheTitleButtonShowsWithItsSaleBadgeAndStrip) {
  CrossPromoManager* m = Ready();
  eng::GameObject* go = Ui("Promo", canvas);
  go->SetActive(false);
  auto* activator = go->AddComponent<CrossPromoButtonActivator>();
  VOUITextButton* button = Button("Button", go);
  // Button and badge start hidden, so finding them active later shows that the activator switched
  // them on.
  button->gameObject().SetActive(false);
  eng::GameObject* badge = Ui("Sale", go);
  badge->SetActive(false);
  activator->promoButton = button;
  activator->saleBadge = badge;
  activator->scrollContent = Ui("Strip", go)->GetComponent<eng::RectTransform>();
  activator->stripImageTemplate =
      eng::Content::Current()->LoadTemplate("templates/ui/cross_promo/strip_image.json");
  go->SetActive(true);
  world.h->Step();
  EXPECT_TRUE(button->gameObject().activeSelf());
  EXPECT_TRUE(badge->activeSelf());
  const auto& strip = activator->scrollContent->transform().children();
  // One picture object per game, even for the game without a small image; its texture just stays
  // empty.
  ASSERT_EQ(strip.size(), 2u);
  EXPECT_TRUE(strip[0]->gameObject().GetComponent<eng::RawImage>()->texture);
  EXPECT_FALSE(strip[1]->gameObject().GetComponent<eng::RawImage>()->texture);  // no small image

  // The screen is made after the title button, so the button has to find it through the manager
  // when pressed, not at its own start.
  MakeScreen();
  button->Apply();
  EXPECT_TRUE(CrossPromoManager::IsShowed());
  (void)m;
}

TEST_F(CrossPromoScreenTest, TheStripRestsAtItsEndsAndStaysStillWhenItFits) {
  eng::GameObject* view = Ui("View", canvas);
  view->SetActive(false);
  // A view 200 wide over content 600 wide leaves 400 to travel.
  view->GetComponent<eng::RectTransform>()->SetSizeDelta({200, 60});
  auto* scroll = view->AddComponent<eng::ScrollRect>();
  scroll->vertical = false;
  scroll->inertia = false;
  scroll->movementType = eng::ScrollRect::MovementType::Clamped;
  eng::GameObject* content = Ui("Content", view);
  auto* rt = content->GetComponent<eng::RectTransform>();
  // Anchored to the left edge and stretched from bottom to top, so the width is the size given and
  // a height of 0 means the view's own height.
  rt->SetAnchors({0, 0}, {0, 1});
  rt->SetPivot({0, 0.5f});
  rt->SetSizeDelta({600, 0});
  scroll->content = rt;
  auto* strip = view->AddComponent<AutoScrollPingPong>();
  view->SetActive(true);
  world.h->Step();
  // The test never sets scrollRect; the strip finds the one on its own object.
  EXPECT_EQ(strip->scrollRect.get(), scroll);
  world.h->StepSeconds(2.5f);
  // Half the way in 2.5 s, a speed of 0.2 of the range per second; the tolerance covers the
  // frames' rounding.
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.5f, 0.03f);
  world.h->StepSeconds(2.6f);  // reaches 1 at 5 s, then rests
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1.0f, 1e-4f);
  // The direction turns on arrival, before the rest is over.
  EXPECT_EQ(strip->direction, -1);
  // 5.9 s in all, about 0.9 s into the rest, and still at the end.
  world.h->StepSeconds(0.8f);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1.0f, 1e-4f);
  world.h->StepSeconds(1.0f);
  // 6.9 s in all. Below 0.95 at 0.2 per second means at least a quarter of a second of movement,
  // so the rest was over by about 6.65 s.
  EXPECT_LT(scroll->horizontalNormalizedPosition(), 0.95f);

  // 150 is narrower than the view's 200, so there is nothing to travel. The position is compared
  // exactly because the strip must not write to it at all.
  rt->SetSizeDelta({150, 0});  // fits: still
  world.h->Step();
  const float at = scroll->horizontalNormalizedPosition();
  world.h->StepSeconds(1);
  EXPECT_EQ(scroll->horizontalNormalizedPosition(), at);
}

}  // namespace
}  // namespace vostamar::CrossPromo

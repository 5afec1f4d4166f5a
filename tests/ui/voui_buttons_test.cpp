// The looks of text and image buttons on unscaled time, their captions, and the catchers.
#include "ui/voui_buttons.h"

#include "ui/checkbox.h"

#include "engine/services/localization.h"
#include "engine/services/scoped_save_folder.h"
#include "engine/ui/localize.h"
#include "ui_frame_fixture.h"

namespace {

using testing_frames::FrameTest;
using testing_frames::Probe;
using vostamar::SelectionState;
using vostamar::VOUITextButton;

// Follows a text button's look from state to state, then its translated caption, then the widgets
// that catch input on behalf of others. The fixture gives the label a plain look, which becomes
// the button's default style, and two clearly different styles for selected and focussed. Setting
// a state switches the affixes at once and starts an animation of size and colour that later steps
// advance. A hard set shows the style without animation. The catcher tests work inside a frame and
// check what is passed on to the target.
class TextButtonTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    auto* go = eng::CreateGameObject("Button", &canvas->transform());
    go->AddComponent<eng::RectTransform>()->SetSizeDelta({300, 60});
    label = go->AddComponent<eng::Text>();
    label->text = "Play";
    label->fontSize = 20;
    label->color = eng::Color(0.5f, 0.5f, 0.5f, 1);
    // The label has its caption, size and colour before the button is added, as the button takes
    // these for its original string and default style.
    button = go->AddComponent<VOUITextButton>();
    button->selectedStyle.color = eng::Color(1, 0, 0, 1);
    button->selectedStyle.fontSize = 40;
    button->selectedStyle.prefix = "> ";
    // A straight curve over one second makes the expected values easy to work out: after half a
    // second the look is halfway.
    button->selectedStyle.animationCurve = eng::AnimationCurve::Linear(0, 0, 1, 1);
    button->selectedStyle.animationDuration = 1;
    button->focussedStyle.color = eng::Color(0, 0, 1, 1);
    button->focussedStyle.fontSize = 10;
    button->focussedStyle.animationDuration = 1;
    Step();
  }
  VOUITextButton* button = nullptr;
  eng::Text* label = nullptr;
};

TEST_F(TextButtonTest, TheLookAnimatesOnUnscaledTimeAndEndsInTheStateStyle) {
  eng::Time::SetTimeScale(0);  // a menu froze the game
  button->SetState(SelectionState::Selected);
  EXPECT_EQ(label->text, "> Play");  // affixes and font switch at once
  EXPECT_FLOAT_EQ(label->fontSize, 20);
  harness.StepSeconds(0.5f);
  // Halfway from 20 to 40 is 30, and red is halfway from 0.5 to 1. The tolerances allow for the
  // length of a frame.
  EXPECT_NEAR(label->fontSize, 30, 1.5f);
  EXPECT_NEAR(label->color.r, 0.75f, 0.05f);
  // Together with the first half second this makes 1.1, past the duration of 1, so the animation
  // has ended and the values are exactly those of the style.
  harness.StepSeconds(0.6f);
  EXPECT_FALSE(button->currentAnimation.has_value());
  EXPECT_FLOAT_EQ(label->fontSize, 40);
  EXPECT_FLOAT_EQ(label->color.g, 0);
}

TEST_F(TextButtonTest, AChangeMidAnimationStartsFromTheFullStyleOfTheStateLeft) {
  button->SetState(SelectionState::Selected);
  harness.StepSeconds(0.5f);
  button->SetState(SelectionState::Focussed);
  EXPECT_FLOAT_EQ(label->fontSize, 40);  // the whole selected style, not the half-way look
  // The focussed style has no prefix, and affixes do not wait for the animation, so the caption is
  // bare at once.
  EXPECT_EQ(label->text, "Play");
}

TEST_F(TextButtonTest, AnOvershootingCurveEnlargesTheSizeButStopsTheColour) {
  // The curve peaks at 1.5 in the middle. The size follows it to 20 + 1.5 x 20 = 50, beyond its
  // end value of 40; the colour is held at the end value, where red would otherwise reach 1.25 and
  // green -0.25.
  button->selectedStyle.animationCurve = eng::AnimationCurve(
      {{0, 0, 0, 0}, {0.5f, 1.5f, 0, 0}, {1, 1, 0, 0}});
  button->SetState(SelectionState::Selected);
  harness.StepSeconds(0.5f);
  EXPECT_GT(label->fontSize, 41);
  EXPECT_NEAR(label->color.r, 1, 0.02f);
  EXPECT_NEAR(label->color.g, 0, 0.02f);
}

TEST_F(TextButtonTest, AZeroDurationShowsTheStyleAtTheNextTick) {
  button->selectedStyle.animationDuration = 0;
  button->SetState(SelectionState::Selected);
  // With no duration there is nothing to divide the elapsed time by; the style arrives whole in
  // the next step and the animation is over.
  Step();
  EXPECT_FALSE(button->currentAnimation.has_value());
  EXPECT_FLOAT_EQ(label->fontSize, 40);
}

TEST_F(TextButtonTest, TheOverrideStyleEndsEveryAnimationButNotAHardSet) {
  button->overrideStyle.fontSize = 55;
  button->overrideStyle.animationDuration = 0.1f;
  // With the flag set, the animation towards Selected ends in the override's size of 55 instead of
  // 40.
  button->applyOverrideStyle = true;
  button->SetState(SelectionState::Selected);
  harness.StepSeconds(0.3f);
  EXPECT_FLOAT_EQ(label->fontSize, 55);
  // The flag is still on, yet a hard set shows the state's own style.
  button->HardStateSet(SelectionState::Selected);
  EXPECT_FLOAT_EQ(label->fontSize, 40);
}

TEST_F(TextButtonTest, HardSetThenChangeStartsFromTheHardSetStyle) {
  button->HardStateSet(SelectionState::Selected);
  // The change to Default has only begun, so the label still has the size it starts from.
  button->SetState(SelectionState::Default);
  EXPECT_FLOAT_EQ(label->fontSize, 40);  // the start of the animation is the selected style
}

TEST_F(TextButtonTest, SetOriginalStringShowsTheCaptionAtOnceWithTheStateAffixes) {
  button->SetState(SelectionState::Selected);
  harness.StepSeconds(0.2f);
  // The animation is a fifth of the way through; a new caption cuts it short and shows the
  // finished style of the current state, affixes included.
  button->SetOriginalString("Go");
  EXPECT_EQ(label->text, "> Go");
  EXPECT_FALSE(button->currentAnimation.has_value());
  EXPECT_FLOAT_EQ(label->fontSize, 40);
}

TEST_F(TextButtonTest, ForceSelectShowsTheLookButKeepsTheState) {
  button->ForceSelect();
  EXPECT_EQ(label->text, "> Play");
  EXPECT_EQ(button->CurrentState(), SelectionState::Default);
  // Waiting longer than the one-second animation leaves the label fully in the selected look while
  // the state is still Default.
  harness.StepSeconds(1.1f);
  button->SetState(SelectionState::Focussed);
  EXPECT_FLOAT_EQ(label->fontSize, 20);  // from the style of the state it had
  button->applyOverrideStyle = true;
  // Besides the forced look, clearing also switches off the override flag set just before.
  button->ForceClear();
  EXPECT_FALSE(button->applyOverrideStyle);
}

// Adds a two-language table to the text button's setup. Languages and tables are global, so they
// are reset on both sides of a test, and the table has to be in place before the base creates its
// button.
class LocalizedButtonTest : public TextButtonTest {
 protected:
  void SetUp() override {
    eng::Localization::Reset();
    eng::Localization::AddTable("Key,English [en],German [de]\nMenu/Play,Play,Spielen\n", "t.csv");
    eng::Localization::SetCurrentLanguage("English");
    TextButtonTest::SetUp();
  }
  void TearDown() override {
    TextButtonTest::TearDown();
    eng::Localization::Reset();
  }
  eng::ScopedSaveFolder save;
};

TEST_F(LocalizedButtonTest, ALanguageChangeRewritesTheCaptionAtTheNextStyleAndDiesWithTheButton) {
  auto* loc = button->gameObject().AddComponent<eng::Localize>();
  loc->SetTerm("Menu/Play");
  button->locComponent = loc;
  // Restart the button's subscription the way a fresh button would.
  auto* go = eng::CreateGameObject("Second", &canvas->transform());
  go->AddComponent<eng::RectTransform>();
  auto* text2 = go->AddComponent<eng::Text>();
  auto* loc2 = go->AddComponent<eng::Localize>();
  loc2->SetTerm("Menu/Play");
  // No locComponent is assigned to this button; it has to find the Localize on its own object,
  // which is why that was added first.
  auto* second = go->AddComponent<VOUITextButton>();
  second->selectedStyle.prefix = "> ";
  Step();
  second->SetState(SelectionState::Selected);
  EXPECT_EQ(text2->text, "> Play");
  eng::Localization::SetCurrentLanguage("German");
  // The language change updates the stored caption; the styled text with its prefix is checked
  // only after the next style is set.
  EXPECT_EQ(second->originalString, "Spielen");
  second->HardStateSet(SelectionState::Selected);
  EXPECT_EQ(text2->text, "> Spielen");

  // The language listener goes with the button; a later change reaches no freed button.
  eng::Destroy(second);
  // Only the button component was destroyed. The label and its Localize live on, so the listener
  // count shows that the button took its own listener away.
  EXPECT_EQ(loc2->onLocalize.listenerCount(), 0);
  eng::Localization::SetCurrentLanguage("English");
  // With the button gone the Localize writes the plain translation, without the selected prefix.
  EXPECT_EQ(text2->text, "Play");
}

// A button inside a hidden group, styled (by its frame's opening) before it was ever shown, takes
// the caption from its label's term rather than the label's still empty text.
TEST_F(LocalizedButtonTest, AButtonStyledWhileHiddenShowsItsTranslatedCaption) {
  auto* group = eng::CreateGameObject("Group", &canvas->transform());
  group->SetActive(false);
  auto* go = eng::CreateGameObject("Hidden Button", &group->transform());
  go->AddComponent<eng::RectTransform>();
  auto* hidden = go->AddComponent<VOUITextButton>();
  hidden->selectedStyle.prefix = "> ";
  // The label is a child of the button's object and is created after the button, all while the
  // group is inactive.
  auto* labelObject = eng::CreateGameObject("Label", &go->transform());
  labelObject->AddComponent<eng::RectTransform>();
  auto* caption = labelObject->AddComponent<eng::Text>();
  labelObject->AddComponent<eng::Localize>()->SetTerm("Menu/Play");
  hidden->HardStateSet(SelectionState::Default);  // the frame opened with the group hidden
  group->SetActive(true);
  hidden->SetState(SelectionState::Selected);  // and selects the button as it shows
  EXPECT_EQ(caption->text, "> Play");
}

class CatcherTest : public FrameTest {};

TEST_F(CatcherTest, ABlockoutElementShowsItsStatesOnTheTarget) {
  vostamar::UIFrame* frame = Frame("F");
  Probe* target = Widget(*frame, "Target");
  target->botNav = Widget(*frame, "Below", {0, -100});
  auto* go = eng::CreateGameObject("Blockout", &frame->transform());
  // Inactive until the target is set, because the element takes over the target's neighbours when
  // it is enabled.
  go->SetActive(false);
  auto* blockout = go->AddComponent<vostamar::VOUIBlockoutElement>();
  blockout->target = target;
  go->SetActive(true);
  EXPECT_EQ(blockout->botNav.get(), target->botNav.get());
  frame->Activate(blockout);
  EXPECT_EQ(frame->CurrentSelection(), blockout);
  // The blockout element holds the selection, yet the target shows it; an apply is passed on in
  // the same way.
  EXPECT_EQ(target->CurrentState(), SelectionState::Selected);
  blockout->Apply();
  EXPECT_EQ(target->applies, 1);
}

TEST_F(CatcherTest, TheSelectorCatcherShowsItsArrowsForItsWhitelistAndSubscribesOnce) {
  vostamar::UIFrame* frame = Frame("F");
  auto* go = eng::CreateGameObject("Selector", &frame->transform());
  auto* catcher = go->AddComponent<vostamar::VOUIEnumMouseCatcher>();
  eng::GameObject* arrows = eng::CreateGameObject("Arrows", &frame->transform());
  arrows->SetActive(false);
  catcher->buttons = arrows;
  Probe* arrow = Widget(*frame, "Arrow");
  Probe* elsewhere = Widget(*frame, "Elsewhere");
  // Focus may move from the catcher to a widget on this list without the arrows being hidden.
  catcher->focusWhitelist.emplace_back(arrow);
  frame->Activate(nullptr);
  Step();

  frame->Focus(catcher);
  EXPECT_TRUE(arrows->activeSelf());
  frame->Focus(nullptr);  // empty space
  EXPECT_TRUE(arrows->activeSelf());
  // The catcher is still listening from its first focus; gaining it again must not add a second
  // listener.
  frame->Focus(catcher);
  EXPECT_EQ(frame->onNewFocus.listenerCount(), 1);
  frame->Focus(arrow);
  EXPECT_TRUE(arrows->activeSelf());
  // Focus on a widget outside the list hides the arrows and ends the listening; empty space did
  // neither.
  frame->Focus(elsewhere);
  EXPECT_FALSE(arrows->activeSelf());
  EXPECT_FALSE(catcher->listening());
}

TEST_F(CatcherTest, AHoldableButtonRaisesOnHoldAndIsNeverApplied) {
  vostamar::UIFrame* frame = Frame("F");
  auto* go = eng::CreateGameObject("Hold", &frame->transform());
  auto* hold = go->AddComponent<vostamar::VOUIHoldableButton>();
  int held = 0, applied = 0;
  auto c1 = hold->onHold.Connect([&] { ++held; });
  auto c2 = hold->onApply.Connect([&] { ++applied; });
  frame->Activate(hold);
  // The button is selected, so the frame's apply is aimed at it, but a holdable one raises no
  // apply event.
  frame->Apply();
  EXPECT_EQ(applied, 0);
  hold->OnHold();
  EXPECT_EQ(held, 1);
  EXPECT_EQ(hold->GetDefaultOutlineColor().r, 1);  // no background: white
}

TEST_F(CatcherTest, TheCheckboxCatcherTogglesOnAClickAndPaintsItsStates) {
  const eng::Color dim{0.3f, 0.3f, 0.3f, 1}, bright{1, 0.9f, 0.4f, 1};
  vostamar::UIFrame* frame = Frame("F");
  auto* go = eng::CreateGameObject("Box", &frame->transform());
  auto* rt = go->AddComponent<eng::RectTransform>();
  rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt->SetSizeDelta({60, 60});
  auto* graphic = go->AddComponent<eng::RoundedImage>();
  graphic->color = dim;
  auto* box = go->AddComponent<vostamar::Checkbox>();
  eng::GameObject* mark = eng::CreateGameObject("Mark", &go->transform());
  box->checkObj = mark;
  // Sets the starting state before a toggle listener exists; the mark follows the state.
  box->SetState(false);
  auto* catcher = go->AddComponent<vostamar::VOUICheckboxMouseCatcher>();
  catcher->target = box;
  catcher->targetGraphic = graphic;
  catcher->defaultColor = dim;
  catcher->highlightColor = bright;
  Probe* other = Widget(*frame, "Other", {0, -200});
  int toggles = 0;
  auto c = box->onToggle.Connect([&] { ++toggles; });
  Point({5, 5});
  Step();
  // Another widget is selected at the opening, so the catcher begins neither selected nor pointed
  // at and any highlight comes from the pointer.
  frame->Activate(other);
  Step();

  Point(At({0, 0}));
  Step();
  EXPECT_EQ(graphic->color, bright) << "pointed at";
  Press();
  Step();
  Release();
  Step();
  EXPECT_TRUE(box->state);
  EXPECT_TRUE(mark->activeSelf());
  EXPECT_EQ(toggles, 1);
  // Unlike the text button, this catcher ignores the look of a hard set: the graphic stays bright
  // even in Default.
  catcher->HardStateSet(SelectionState::Default);
  EXPECT_EQ(graphic->color, bright) << "a hard set changes nothing";
  // The click also selected the catcher, so both the selection and the pointer have to leave
  // before it dims.
  frame->Select(other);
  Point(At({0, -200}));
  Step();
  EXPECT_EQ(graphic->color, dim);

  box->SetState(false);
  EXPECT_FALSE(mark->activeSelf());
  EXPECT_EQ(toggles, 1) << "SetState raises nothing";
  box->Toggle();
  EXPECT_TRUE(mark->activeSelf());
  EXPECT_EQ(toggles, 2);
}

}  // namespace

/*
 * Takes deep links that ask for a challenge or the wardrobe, checks them strictly in ParseLink,
 * and opens the matching screen on the level select. A link that arrives before SetIsGameLoaded is
 * cached and replayed on a later update. When the level select is not showing, the request waits
 * on the scene transition manager's change event, and the listener is dropped once the request is
 * served. The same list of challenges serves CheckForChallengeCompletion, which uploads scores.
 * One instance survives scene loads and owns the link connection.
 */
#include "platform/challege_servise.h"

#include <algorithm>
#include <cctype>

#include "core/levels/level_data.h"
#include "core/levels/level_info.h"
#include "core/levels/level_progress_manager.h"
#include "core/perk_system/equippable.h"
#include "core/scene_transition_manager.h"
#include "core/utils/coroutine_helper.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/deep_links.h"
#include "platform/achievement_manager.h"
#include "platform/mobile_services/mobile_social_services.h"
#include "progression/level_select/level_interactor.h"
#include "progression/wardrobe/wardrobe_tent_transition.h"
#include "ui/balancing/text_translator.h"
#include "ui/ui_frame_manager.h"

namespace vostamar {

eng::Ref<ChallegeServise> ChallegeServise::instance;

namespace {

// The cast matters because std::tolower is undefined for negative values other than EOF, which a
// plain char can hold.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Only the first argument is lowered, so the second must already be written in lower case.
bool EqualsNoCase(const std::string& a, const char* b) { return Lower(a) == b; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Lets a parser refuse and give its reason in one return statement; the reason is optional.
bool Fail(std::string* why, const char* reason) {
  if (why) *why = reason;
  return false;
}

bool ValueChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' ||
         c == ' ';
}

// Strict percent-decoding: every '%' takes two hex digits; the decoded text must be made of the
// value characters only (so no second decoding can change it).
bool DecodeValue(const std::string& raw, std::string& out, std::string* why) {
  out.clear();
  for (size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c == '%') {
      // Both digits must lie inside the text: "%41" has size 3 and passes at index 0, while "%4"
      // is cut.
      if (i + 2 >= raw.size()) return Fail(why, "cut escape");
      int hi = HexValue(raw[i + 1]), lo = HexValue(raw[i + 2]);
      if (hi < 0 || lo < 0) return Fail(why, "malformed escape");
      // "%20" gives 2 * 16 + 0 = 32, a blank. The loop's own increment steps over the '%', so only
      // the two digits are skipped here.
      c = static_cast<char>(hi * 16 + lo);
      i += 2;
    } else if (c == ' ' || c == '+') {
      return Fail(why, "unescaped blank or plus in a value");
    }
    // Tested after decoding, so an escape cannot bring in a character that is refused when written
    // plainly. A decoded '%' is refused too.
    if (!ValueChar(c)) return Fail(why, "a value holds a character outside letters, digits, _-. and blanks");
    out += c;
  }
  if (out.empty()) return Fail(why, "empty value");
  // Measured on the decoded text, where an escape of three characters counts as one.
  if (out.size() > ChallegeServise::kMaxValueLength) return Fail(why, "value longer than 64");
  return true;
}

}  // namespace

bool ChallegeServise::ParseLink(const std::string& text, Link& out, std::string* why) {
  // Cleared first and filled only at the very end, so a refused link leaves an empty result.
  out = Link{};
  if (text.empty()) return Fail(why, "empty link");
  if (text.size() > kMaxLinkBytes) return Fail(why, "longer than 512 bytes");
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    // This range leaves out blanks, control characters and all bytes above ASCII; a blank has to
    // arrive as an escape.
    if (u < 0x21 || u > 0x7e) return Fail(why, "not printable ASCII");
  }
  static constexpr const char kPrefix[] = "vostamar://";
  // sizeof counts the terminating zero, hence the minus 1, which leaves 11 characters.
  constexpr size_t kPrefixLength = sizeof(kPrefix) - 1;
  if (text.size() < kPrefixLength || Lower(text.substr(0, kPrefixLength)) != kPrefix)
    return Fail(why, "scheme is not vostamar");
  if (text.find('#') != std::string::npos) return Fail(why, "has a fragment");
  std::string rest = text.substr(kPrefixLength);
  size_t query = rest.find('?');
  // The query is cut off before the slash is looked for, so a slash in the query cannot be taken
  // for a path. From "open/wardrobe?a=x" come host "open", path "/wardrobe" and query "a=x". The
  // path keeps its slash, so a lone "/" is refused as unknown.
  std::string beforeQuery = rest.substr(0, query);
  size_t slash = beforeQuery.find('/');
  std::string host = beforeQuery.substr(0, slash);
  std::string path = slash == std::string::npos ? std::string() : beforeQuery.substr(slash);
  if (host.find('@') != std::string::npos) return Fail(why, "has a user");
  if (host.find(':') != std::string::npos) return Fail(why, "has a port");
  if (!EqualsNoCase(host, "open")) return Fail(why, "host is not open");
  if (!path.empty() && !EqualsNoCase(path, "/wardrobe")) return Fail(why, "unknown path");
  bool wardrobePath = !path.empty();

  std::string a, open;
  bool haveA = false, haveOpen = false;
  if (query != std::string::npos) {
    std::string q = rest.substr(query + 1);
    if (q.empty()) return Fail(why, "empty query");
    size_t start = 0;
    // Goes through the pairs between '&' signs. A trailing '&' leaves an empty last pair, which is
    // refused for having no '='. Names are compared with their case, and each may occur once.
    while (true) {
      size_t amp = q.find('&', start);
      std::string pair = q.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
      size_t eq = pair.find('=');
      if (eq == std::string::npos) return Fail(why, "parameter without a value");
      std::string name = pair.substr(0, eq);
      std::string value;
      if (!DecodeValue(pair.substr(eq + 1), value, why)) return false;
      if (name == "a") {
        if (haveA) return Fail(why, "parameter a given twice");
        haveA = true;
        a = value;
      } else if (name == "open") {
        if (haveOpen) return Fail(why, "parameter open given twice");
        haveOpen = true;
        open = value;
      } else {
        return Fail(why, "unknown parameter");
      }
      if (amp == std::string::npos) break;
      start = amp + 1;
    }
  }
  // The wardrobe can be asked for by the path or by either parameter, and it wins over a challenge
  // name. A link with neither is still valid and opens nothing.
  out.wardrobe = wardrobePath || EqualsNoCase(a, "wardrobe") || EqualsNoCase(open, "wardrobe");
  if (!out.wardrobe && haveA) out.challenge = a;
  return true;
}

std::string ChallegeServise::Escape(const std::string& text) {
  return eng::DeepLinks::Excerpt(text, kExcerptLength);
}

void ChallegeServise::Describe(eng::Fields<ChallegeServise>& f) {
  f.Field("challenges", &ChallegeServise::challenges);
  f.Method("SetIsGameLoaded", &ChallegeServise::SetIsGameLoaded);
}

void ChallegeServise::Awake() {
  // The surplus instance returns before it connects, so one link is not handled twice.
  if (instance && instance.get() != this) {
    eng::Log::Error("ChallegeServise already exists in the scene. Destroying this instance.");
    eng::Destroy(this);
    return;
  }
  instance = this;
  if (eng::Engine* e = gameObject().engine()) e->scenes().DontDestroyOnLoad(gameObject());
  // The callback holds a plain this pointer, so OnDestroy has to disconnect it.
  linkConnection_ =
      eng::DeepLinks::linkActivated().Connect([this](const eng::DeepLink& l) { Instance_LinkActivated(l); });
}

void ChallegeServise::OnDestroy() {
  // A destroyed duplicate must not clear the pointer to the surviving instance.
  linkConnection_.Disconnect();
  if (instance.get() == this) instance = nullptr;
}

void ChallegeServise::Instance_LinkActivated(const eng::DeepLink& link) { HandleLink(link.uri); }

void ChallegeServise::HandleLink(const std::string& text) {
  Link link;
  std::string why;
  if (!ParseLink(text, link, &why)) {
    eng::Log::Warning("Link refused (" + why + "): " + Escape(text));
    return;
  }
  eng::Log::Info("Link Handled " + Escape(text));
  if (link.wardrobe) {
    // Before loading ends only the wish is kept. A later challenge link replaces an earlier cached
    // one.
    if (_isGameLoaded)
      OpenWardrobe();
    else
      _cachedOpenWardrobe = true;
  } else if (!link.challenge.empty()) {
    if (_isGameLoaded)
      OpenChallenge(link.challenge);
    else
      _cachedChallengeName = link.challenge;
  }
}

// Replays at most one cached request: a challenge goes first, and a wardrobe request cached beside
// it is dropped. The callbacks hold a reference that is tested when they run, because this object
// may be gone by then. The name is copied into the callback since the member is cleared below.
void ChallegeServise::SetIsGameLoaded() {
  _isGameLoaded = true;
  eng::Ref<ChallegeServise> self(this);
  if (!_cachedChallengeName.empty()) {
    CoroutineHelper::NextUpdate([self, name = _cachedChallengeName] {
      if (ChallegeServise* s = self.get()) s->OpenChallenge(name);
    });
  } else if (_cachedOpenWardrobe) {
    CoroutineHelper::NextUpdate([self] {
      if (ChallegeServise* s = self.get()) s->OpenWardrobe();
    });
  }
  _cachedChallengeName.clear();
  _cachedOpenWardrobe = false;
}

// Progress means that the tutorial has a score or was beaten. Until then neither a challenge nor
// the wardrobe is opened by a link.
bool ChallegeServise::HasAnyProgress() {
  LevelProgressManager* levels = LevelProgressManager::instance();
  if (!levels) return false;
  std::shared_ptr<LevelData> tutorial = levels->GetLevelDataForScene(AchievementManager::kTutorialScene);
  return tutorial && (tutorial->highscoreBest > 0 || tutorial->beatenBest);
}

std::shared_ptr<LevelInfo> ChallegeServise::FindChallenge(const std::string& challengeName) const {
  std::string wanted = Lower(challengeName);
  // The link's text only has to contain a challenge's name, regardless of case: "my frost run"
  // finds "Frost Run". The first match in list order wins. Empty names are skipped because an
  // empty string is found in every text.
  for (const auto& level : challenges)
    if (level && !level->challengeName.empty() &&
        wanted.find(Lower(level->challengeName)) != std::string::npos)
      return level;
  return nullptr;
}

void ChallegeServise::OpenChallenge(const std::string& challengeName) {
  std::shared_ptr<LevelInfo> level = FindChallenge(challengeName);
  if (!level) return;
  // ShowChallengeMenu reads the level from here, possibly much later, so a newer link changes
  // which level a waiting listener opens.
  LevelInteractor::lastActiveLevelInfo = level;
  if (!HasAnyProgress()) return;
  SceneTransitionManager* transitions = SceneTransitionManager::instance.get();
  if (!transitions) return;
  using State = SceneTransitionManager::SceneState;
  if (transitions->CurrentSceneState() == State::LevelSelect) {
    ShowChallengeMenu();
    return;
  }
  // Connected before any transition starts, so its event is not missed, and only once, so that
  // several links do not stack listeners.
  if (!challengeMenuConnection_.connected())
    challengeMenuConnection_ =
        transitions->onSceneChangeWithAnimation.Connect(this, [] { ShowChallengeMenu(); });
  // A running match is not interrupted; the listener waits for the player's own return.
  if (transitions->CurrentSceneState() == State::InGame) {
    eng::Log::Info("The challenge's screen opens when the player reaches the level select.");
    return;
  }
  transitions->TransitionFromNullToLevelSelect();
}

bool ChallegeServise::IsOnLevelSelect() {
  SceneTransitionManager* transitions = SceneTransitionManager::instance.get();
  eng::Engine* e = eng::Engine::Current();
  if (!transitions || !e) return false;
  eng::Scene* active = e->scenes().GetActiveScene();
  // The manager's state and the engine's active scene must agree before a screen is opened.
  return transitions->CurrentSceneState() == SceneTransitionManager::SceneState::LevelSelect &&
         active && active->name() == transitions->levelSelectScene;
}

void ChallegeServise::ShowChallengeMenu() {
  if (!IsOnLevelSelect()) return;  // the listener stays for a later transition
  ChallegeServise* self = instance.get();
  // From here on the request is used up, whether the level is unlocked, locked or absent.
  if (self) self->challengeMenuConnection_.Disconnect();
  std::shared_ptr<LevelInfo> level = LevelInteractor::lastActiveLevelInfo;
  if (!level) return;
  if (level->Unlocked()) {
    if (UIFrameManager* frames = UIFrameManager::instance.get())
      frames->ChangeActiveFrame(frames->perkSelectFrame.get());
    if (self) self->challengeOpened.Invoke(level);
  } else {
    UIFrameManager::ShowLevelLockedPopup(
        level->displayName, TextTranslator::TranslateAndInsertMapName(
                                "Menu/Beat Map to Unlock Cue", level->unlockRequirement->displayName,
                                false));
  }
}

void ChallegeServise::OpenWardrobe() {
  if (!HasAnyProgress()) return;
  SceneTransitionManager* transitions = SceneTransitionManager::instance.get();
  // Opening at once needs the level select with no transition running; this direct request may
  // also close other frames.
  if (IsOnLevelSelect() && transitions && !transitions->SceneTransitionIsRunning()) {
    _pendingWardrobe = false;
    ShowWardrobe(true);
    return;
  }
  _pendingWardrobe = true;
  if (!transitions) return;
  // Replacing the old connection keeps a single listener however often this is called.
  wardrobeConnection_.Disconnect();
  wardrobeConnection_ =
      transitions->onSceneChangeWithAnimation.Connect(this, [this] { OnSceneChangedForWardrobe(); });
  if (transitions->CurrentSceneState() == SceneTransitionManager::SceneState::MainMenu &&
      !transitions->SceneTransitionIsRunning())
    transitions->TransitionFromNullToLevelSelect();
}

void ChallegeServise::OnSceneChangedForWardrobe() {
  // A direct opening clears the flag but leaves the listener connected; the next scene change
  // removes it here.
  if (!_pendingWardrobe) {
    wardrobeConnection_.Disconnect();
    return;
  }
  if (!IsOnLevelSelect()) return;
  // Restarting the wait keeps two of them from running side by side.
  StopCoroutine(showWardrobeWhenFree_);
  showWardrobeWhenFree_ = StartCoroutine(ShowWardrobeWhenFree());
}

// Checks once per frame until no frame is open and no transition runs, looking the managers up
// anew each time because they can vanish between frames. If the player leaves the level select
// meanwhile, it ends with the request still pending, and the next arrival starts it again.
eng::Coroutine ChallegeServise::ShowWardrobeWhenFree() {
  for (;;) {
    UIFrameManager* frames = UIFrameManager::instance.get();
    SceneTransitionManager* transitions = SceneTransitionManager::instance.get();
    const bool busy = (frames && frames->ActiveFrame()) ||
                      (transitions && transitions->SceneTransitionIsRunning());
    if (!busy) break;
    if (!IsOnLevelSelect()) co_return;
    co_await eng::NextFrame{};
  }
  // Tested again because the loop can end without looking at the scene, and a direct opening may
  // already have served the request.
  if (IsOnLevelSelect() && _pendingWardrobe) {
    _pendingWardrobe = false;
    wardrobeConnection_.Disconnect();
    ShowWardrobe(false);
  }
}

void ChallegeServise::ShowWardrobe(bool closeOpenFrames) {
  WardrobeTentTransition* tent = WardrobeTentTransition::instance.get();
  if (!tent) return;
  if (UIFrameManager* frames = UIFrameManager::instance.get(); frames && frames->ActiveFrame()) {
    // An open wardrobe is left alone in both modes. The waiting route passes false, so it does not
    // close a frame that the player has open.
    if (frames->ActiveFrame() == frames->WardrobeFrame() || !closeOpenFrames) return;
    frames->CloseAllFrames();
  }
  tent->HideTent();
  // Raised last, once other frames are closed and the tent is hidden.
  wardrobeRequested.Invoke();
}

void ChallegeServise::CheckForChallengeCompletion(
    const std::string& scene, int score, const std::vector<std::shared_ptr<Equippable>>& equipped) {
  for (const auto& item : equipped)
    if (item) eng::Log::Info("Equipped: " + item->displayName, this);
  for (const std::shared_ptr<LevelInfo>& level : challenges) {
    if (!level || level->sceneName != scene) continue;
    eng::Log::Info("Challenge " + level->challengeName + " completed with score " +
                       std::to_string(score),
                   this);
    if (level->HasFixedLoadout()) {
      // Works on a copy from which each match is removed, so order does not matter but duplicates
      // count: a fixed loadout of two bows is not met by one bow and an axe.
      std::vector<std::shared_ptr<Equippable>> left = equipped;
      for (const auto& fixed : level->fixedLoadout) {
        auto it = std::find(left.begin(), left.end(), fixed);
        if (it == left.end()) return;  // an item of the fixed loadout was not played
        left.erase(it);
      }
      // Items beyond the fixed loadout disqualify the run for this challenge.
      if (!left.empty()) continue;
    }
    // The lower-case challenge name is the key under which the score is uploaded. Challenges
    // without a fixed loadout come here with any equipment.
    MobileSocialServices::UploadHighScore(score, Lower(level->challengeName));
  }
}

}  // namespace vostamar

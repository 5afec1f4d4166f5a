// Every reader of outside input, fed mutated copies of a good input: no crash, no exception out
// of the reader, no sanitizer report. The loop is seeded, so a failure repeats; the number of
// inputs per reader is VOSTAMAR_FUZZ_ITERATIONS (a short run by default; set it high to fuzz
// by hand, e.g. VOSTAMAR_FUZZ_ITERATIONS=200000 build/asan/tests/fuzz/fuzz_tests).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/options.h"
#include "core/game_start.h"
#include "core/save_load/match_save.h"
#include "core/save_load/safe_file_writer.h"
#include "core/save_load/save_load_manager.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/cloud_save.h"
#include "engine/services/files.h"
#include "engine/services/json_text.h"
#include "engine/services/preferences.h"
#include "engine/services/scoped_save_folder.h"
#include "waves/eternal_trials/eternal_trials_run_manager.h"

namespace vostamar {
namespace {

// Damages valid texts and hands them to the parsers of JSON, templates, profiles, match saves,
// preferences, cloud variables, trials runs and command lines. A test prepares one good text and
// passes it to Fuzz with its own seed number and a lambda that calls the reader. Fuzz gives the
// lambda the untouched text first, then copies damaged by a Mutator. What a reader returns is not
// checked, since refusing or accepting a damaged text are both fine; only an escaping exception
// fails the expectation.
int Iterations() {
  const char* env = std::getenv("VOSTAMAR_FUZZ_ITERATIONS");
  const int n = env ? std::atoi(env) : 0;
  // atoi gives 0 for text that does not start with a number, so an unset, unreadable, zero or
  // negative setting all end at 150, while "20x" still counts as 20.
  return n > 0 ? n : 150;
}

// The path is taken from the source root compiled into the test, so the working directory does not
// matter. Binary mode keeps the bytes as they are on disk.
std::string ReadSource(const std::string& relative) {
  std::ifstream in(std::string(VOSTAMAR_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Inputs are written plainly: an atomic, flushed write per input would make the loop slow.
void WritePlain(const std::string& path, const std::string& text) {
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the reader opens it. Truncation keeps the tail of a longer earlier input from
  // surviving.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

/// Byte-level mutations that reach the readers' edges: flips, structural characters, cuts,
/// copies of a piece elsewhere (nesting, repeats), extreme numbers.
class Mutator {
 public:
  explicit Mutator(uint32_t seed) : random_(seed) {}
  std::string Mutate(std::string s) {
    // One to four steps per input: few enough that many inputs stay close to the good text and get
    // past a reader's first checks.
    const int steps = 1 + static_cast<int>(random_() % 4);
    for (int i = 0; i < steps; ++i) Step(s);
    return s;
  }

 private:
  // The result is the index of an existing byte, or 0 for an empty string, where a modulo by the
  // size would divide by zero. Inserts at this index therefore land before an existing byte and do
  // not append to a non-empty text.
  size_t At(const std::string& s) { return s.empty() ? 0 : random_() % s.size(); }
  void Step(std::string& s) {
    static const char* kPieces[] = {"{",
                                    "}",
                                    "[",
                                    "]",
                                    "\"",
                                    ",",
                                    ":",
                                    "\n",
                                    "-",
                                    "0",
                                    "1e400",
                                    "2147483648",
                                    "-2147483649",
                                    "\xff",
                                    "\xc3",
                                    "\\u0000",
                                    "null",
                                    "true",
                                    "99999999999999999999"};
    switch (random_() % 6) {
      case 0:
        if (!s.empty()) s[At(s)] = static_cast<char>(random_() & 0xFF);
        break;
      case 1:
        s.insert(At(s), kPieces[random_() % std::size(kPieces)]);
        break;
      case 2:
        // erase stops at the end of the string, so a count of 16 at index 8 of a 10-byte text
        // removes 2 bytes.
        if (!s.empty()) s.erase(At(s), 1 + random_() % 16);
        break;
      case 3:
        // The new length is an existing index, so a non-empty text always gets shorter and may
        // become empty. Later steps on the same text must therefore cope with an empty string.
        s.resize(At(s));
        break;
      case 4: {  // a piece copied elsewhere
        if (s.empty()) break;
        const size_t from = At(s);
        // The piece is copied out before the insert changes the string. substr also clamps at the
        // end, so the piece can be shorter than the drawn length.
        const std::string piece = s.substr(from, 1 + random_() % 64);
        s.insert(At(s), piece);
        break;
      }
      default: {  // deep nesting
        const size_t depth = 1 + random_() % 2000;
        // Up to 2000 opening brackets with no matching closers, which presses on readers that
        // recurse once per level.
        s.insert(At(s), std::string(depth, random_() % 2 ? '[' : '{'));
        break;
      }
    }
  }
  // The generator's state runs on from one Mutate call to the next, so input 40 depends on the 40
  // before it. Repeating a failure means running the loop from its start.
  std::mt19937 random_;
};

// Every mutation starts from seedText, not from the previous mutant, so damage does not pile up
// over the loop.
void Fuzz(const std::string& seedText, uint32_t seed,
          const std::function<void(const std::string&)>& reader) {
  Mutator m(seed);
  eng::ScopedLogCapture quiet;  // the readers log every refusal; that is their job
  // The good text goes first: a throw here points at the reader or its setup, not at a mutation.
  EXPECT_NO_THROW(reader(seedText));
  for (int i = 0; i < Iterations(); ++i) {
    const std::string input = m.Mutate(seedText);
    EXPECT_NO_THROW(reader(input)) << "input " << i << " of seed " << seed;
  }
}

// The same text goes through both nlohmann types, since ParseJsonText is called with a sorted-key
// and an insertion-ordered result.
TEST(ReadersFuzz, JsonText) {
  Fuzz(ReadSource("content/templates/hero/hero.json"), 1, [](const std::string& text) {
    nlohmann::json j;
    std::string error;
    eng::ParseJsonText(text, j, error);
    nlohmann::ordered_json o;
    eng::ParseJsonText(text, o, error);
  });
}

TEST(ReadersFuzz, ContentTemplatesAndScenes) {
  eng::EngineHarness h;
  eng::Content& content = eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
  RegisterAllGameTypes(content.types());
  Fuzz(ReadSource("content/templates/economy/coin.json"), 2, [&](const std::string& text) {
    content.TemplateFromText(text, "fuzz");
    // The count is taken and dropped, because a refused template is an accepted outcome here.
    content.TakeErrorCount();
  });
}

TEST(ReadersFuzz, Profile) {
  // A title line is followed by its values and a blank line. List sections put a count first, such
  // as 2 before tip_build and tip_night, so a mutation can make the count disagree with the lines
  // that follow.
  const std::string profile =
      "Save File Version\n1\n\nPerk Level\n4\n\nPerk XP\n250\n\n"
      "Eternal Trials Score V3\n1200\n\nTips Shown\n2\ntip_build\ntip_night\n\n"
      "Level\nNordfels\n\nQuestsCompleteWhenLastOnMap\n2\n\nBeaten\n1\n\nHighscoreV2\n830\n\n"
      "NetworthV2 / Day\n2\n10\n25\n\nScoreV2 / Day\n3\n0\n40\n-5\n\n"
      "Beaten With\n1\nSword\n\nEnd Of Profile\n44\n\n";
  eng::EngineHarness h;
  SaveLoadManager* manager = h.scene().CreateGameObject("save")->AddComponent<SaveLoadManager>();
  Fuzz(profile, 3, [&](const std::string& text) {
    std::string error;
    bool complete = false;
    manager->ApplyProfileLines(SafeFileWriter::SplitLines(text), error, /*commit=*/false,
                               &complete);
    // A second reader of the same profile, which takes the whole text where the first takes split
    // lines.
    SaveLoadManager::ReadEternalTrialsScore(text);
  });
}

// The save holds an int, a string, a bool, a float, an int list and a tag array, so the damaged
// texts touch the stored form of each of these types.
TEST(ReadersFuzz, MatchSave) {
  MatchSave good;
  good.etSeed = 17;
  good.highestScoreThisRun = 830;
  good.AddValue("Gold", 12);
  good.AddValue("Day", 3);
  good.AddValue("Map", std::string("Nordfels"));
  good.AddValue("Won", true);
  good.AddValue("Time", 0.5f);
  good.AddValue("Slots", std::vector<int>{1, 2, 3});
  good.AddValue("Tags", MatchSave::TagArray{{4, 5}});
  // Values are turned into strings before ToJson. The reader below goes the opposite way: FromJson
  // first, then ConvertStringsToObjectData, and that only when the first stage produced a save.
  good.ConvertObjectDataToStrings();
  Fuzz(good.ToJson(), 4, [](const std::string& text) {
    std::string error;
    if (auto save = MatchSave::FromJson(text, error)) save->ConvertStringsToObjectData(error);
  });
}

TEST(ReadersFuzz, PreferencesCloudVariablesAndTheTrialsRun) {
  eng::ScopedSaveFolder folder;
  const std::string prefs =
      R"({"Volume":{"type":"float","value":0.5},"Lang":{"type":"string","value":"de"},)"
      R"("Shadows":{"type":"int","value":2}})";
  Fuzz(prefs, 5, [&](const std::string& text) {
    WritePlain(folder / "fuzz_prefs.json", text);
    eng::Preferences::Open(folder / "fuzz_prefs.json");
    // Reads a value back after opening, since a mutation may leave the file readable but change
    // this entry's type or value.
    eng::Preferences::GetFloat("Volume");
  });
  // Preferences are static, so they are reopened under their usual name in the scratch folder
  // instead of staying on the last mutated file.
  eng::Preferences::Open(folder / eng::Preferences::kFileName);
  Fuzz(R"({"VostaSave":"Perk Level\n4\n\n","PerkLevel":4,"PerkXP":250})", 6,
       [&](const std::string& text) {
         WritePlain(folder / "cloud.json", text);
         // A new object per input, so variables loaded from one text cannot carry over into the
         // next.
         eng::LocalCloudSave cloud(folder / "cloud.json");
         cloud.Declare("PerkLevel", 0);
         cloud.Load();
         cloud.GetInt("PerkLevel");
       });
  EternalTrialsRunManager::CreateFreshRun();
  // The seed is the writer's own output for a fresh run, so it follows the format when fields are
  // added.
  const std::string run = EternalTrialsRunManager::ToJson(EternalTrialsRunManager::CurrentRun());
  Fuzz(run, 7, [&](const std::string& text) {
    WritePlain(folder / EternalTrialsRunManager::SavePath(), text);
    // Removing the backup before each load leaves the mutated file as the one to be read.
    eng::Files::Delete(folder / EternalTrialsRunManager::BackupPath());
    EternalTrialsRunManager::TryLoadRun();
  });
}

TEST(ReadersFuzz, CommandLine) {
  const std::string line = "--headless\n--frames\n600\n--scene\nDemoLevel\n--data-dir\n/tmp/x";
  // Arguments are joined by newlines so that mutations can change their number too: losing the
  // newline in "--frames\n600" gives the single argument "--frames600", and an inserted newline
  // splits one in two.
  Fuzz(line, 8, [](const std::string& text) {
    std::vector<std::string> args;
    std::stringstream ss(text);
    for (std::string a; std::getline(ss, a);) args.push_back(a);
    std::string error;
    ParseOptions(args, error);
  });
}

}  // namespace
}  // namespace vostamar

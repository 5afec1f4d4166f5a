/*
 * Checks that the player's controller maps survive being saved to a JSON file and loaded back,
 * with a backup for a damaged file. A typical test changes a binding, saves, perhaps edits the
 * file on disk, and restores the default keyboard map, so that a changed binding can come only
 * from the load. The load returns the number of entries it applied, which the tests compare along
 * with the resulting bindings. Files that cannot be read are moved aside under a new name and
 * counted by the fixture.
 */
#include "ui/input/control_config_save_load.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "engine/core/log.h"
#include "engine/services/files.h"
#include "tests/ui/input/controls_fixture.h"

namespace vostamar {
namespace {

using eng::ControllerType;
using eng::KeyCode;
using CS = ControlConfigSaveLoad;

class ControlConfigTest : public test::ControlsTest {
 protected:
  /// Rebinds Sprint from Left Shift to Q in the keyboard map (as a rebind would).
  void SprintOnQ() {
    eng::ControllerMap* map = KeyboardMap();
    // The binding is copied and replaced under the same id. Both the key code and the element id
    // are changed so that they agree.
    const int binding = map->ElementMapsWithAction(Action("Sprint")).front()->id;
    eng::ActionElementMap b = *map->FindElementMap(binding);
    b.elementIdentifierId = static_cast<int>(KeyCode::Q);
    b.keyCode = KeyCode::Q;
    map->ReplaceElementMap(binding, b, &input->keyboard());
  }
  std::string Read(const char* name) {
    std::string text;
    eng::Files::ReadText(SavePath(name), text);
    return text;
  }
  void Write(const char* name, const std::string& text) {
    ASSERT_TRUE(eng::Files::WriteText(SavePath(name), text));
  }
  // Counts the files that a load or a save has moved aside; their names carry a ".corrupt_"
  // ending.
  int CorruptCopies() const {
    return static_cast<int>(
        eng::Files::ListFiles(eng::Files::persistentDataPath(), "ControlsConfig_v2.json.corrupt_*")
            .size());
  }
};

TEST_F(ControlConfigTest, RoundTripKeepsTheBindingsAndTheSchema) {
  SprintOnQ();
  eng::ScopedLogCapture log;
  ASSERT_TRUE(CS::SaveControlConfigToJson());
  EXPECT_TRUE(log.Contains("Control Config successfully saved."));

  // The file's schema: every map of the player, with the action ids of the table.
  nlohmann::json file = nlohmann::json::parse(Read(CS::SavePath));
  EXPECT_EQ(file["initialized"], true);
  // One entry for each map of the player. The keyboard comes first, the mouse second and type 20
  // third, and later tests pick entries by these positions.
  ASSERT_EQ(file["controllerDataSet"].size(), input->player().AllMaps().size());
  const auto& keyboard = file["controllerDataSet"][0];
  EXPECT_EQ(keyboard["controllerType"], 0);
  EXPECT_EQ(keyboard["controllerId"], 0);
  EXPECT_TRUE(keyboard["jsonMap"].is_string());
  EXPECT_EQ(keyboard["knownActionIds"], nlohmann::json(input->config().ActionIds()));
  EXPECT_EQ(file["controllerDataSet"][2]["controllerType"], 20);

  // Back to Left Shift first, which shows that the Q found after the load comes from the file.
  input->player().LoadDefaultMaps(ControllerType::Keyboard);
  EXPECT_EQ(Bound(KeyboardMap(), Action("Sprint")), "Left Shift");
  log.Clear();
  EXPECT_EQ(CS::LoadControlConfigFromJson(), 3);  // keyboard, mouse, touch
  EXPECT_TRUE(log.Contains("Controls Config loaded."));
  EXPECT_EQ(Bound(KeyboardMap(), Action("Sprint")), "Q");
  // A binding that was not changed must come through the round trip as well.
  EXPECT_EQ(Bound(KeyboardMap(), Action("Move Horizontal"), eng::Pole::Negative), "A");
}

TEST_F(ControlConfigTest, EachSaveKeepsThePreviousFileAsItsBackup) {
  ASSERT_TRUE(CS::SaveControlConfigToJson());
  const std::string first = Read(CS::SavePath);
  EXPECT_FALSE(eng::Files::Exists(SavePath(CS::BackupPath)));
  // Makes the second save differ from the first; otherwise the backup and the new file could not
  // be told apart.
  SprintOnQ();
  ASSERT_TRUE(CS::SaveControlConfigToJson());
  EXPECT_EQ(Read(CS::BackupPath), first);
  EXPECT_NE(Read(CS::SavePath), first);
}

TEST_F(ControlConfigTest, AnUnreadableFileIsKeptAsideAndTheBackupLoads) {
  struct Case {
    const char* what;
    std::string text;
  };
  // Fails at different stages: text that is not JSON, JSON cut short, valid JSON of the wrong
  // shape, and very deep nesting. The first case gives its length because it contains a zero byte,
  // where the string would otherwise end.
  const Case cases[] = {
      {"random bytes", std::string("\x8f\x01\xff{{\x00zz", 9)},
      {"truncated", R"({"initialized": true, "controllerDataSet": [{"controllerType": 0,)"},
      {"no object", "[1, 2, 3]"},
      {"set of the wrong kind", R"({"initialized": true, "controllerDataSet": 7})"},
      {"deeply nested", std::string(5000, '[') + std::string(5000, ']')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::Files::Delete(SavePath(CS::BackupPath));
    // The pattern also matches the copies kept aside, so each case starts with none and the counts
    // of 1 and 2 below hold.
    for (const std::string& f :
         eng::Files::ListFiles(eng::Files::persistentDataPath(), "ControlsConfig_v2.json*"))
      eng::Files::Delete(SavePath(f.c_str()));
    input->player().LoadDefaultMaps(ControllerType::Keyboard);

    // Without a backup: an error, the file kept aside, the maps untouched.
    Write(CS::SavePath, c.text);
    eng::ScopedLogCapture log;
    // Nothing was applied, and the damaged file no longer stands under its own name.
    EXPECT_EQ(CS::LoadControlConfigFromJson(), 0);
    EXPECT_TRUE(log.Contains("error while trying to load the control config", eng::LogLevel::Error));
    EXPECT_FALSE(log.Contains("Controls Config loaded."));
    EXPECT_FALSE(eng::Files::Exists(SavePath(CS::SavePath)));
    EXPECT_EQ(CorruptCopies(), 1);
    EXPECT_EQ(Bound(KeyboardMap(), Action("Sprint")), "Left Shift");

    // With a backup: the damaged file is kept aside again and the backup's bindings load.
    SprintOnQ();
    ASSERT_TRUE(CS::SaveControlConfigToJson());
    ASSERT_TRUE(CS::SaveControlConfigToJson());  // the first file becomes the backup
    Write(CS::SavePath, c.text);
    input->player().LoadDefaultMaps(ControllerType::Keyboard);
    EXPECT_EQ(CS::LoadControlConfigFromJson(), 3);
    EXPECT_EQ(Bound(KeyboardMap(), Action("Sprint")), "Q");
    // One copy from the load without a backup and one from this load.
    EXPECT_EQ(CorruptCopies(), 2);
  }
}

TEST_F(ControlConfigTest, ASaveNeverOverwritesAFileItCannotRead) {
  Write(CS::SavePath, "not json at all");
  eng::ScopedLogCapture log;
  ASSERT_TRUE(CS::SaveControlConfigToJson());
  EXPECT_TRUE(log.Contains("it is not overwritten", eng::LogLevel::Error));
  // The unreadable file is moved aside before the new one is written, so its content is kept but
  // does not become the backup.
  EXPECT_EQ(CorruptCopies(), 1);
  EXPECT_FALSE(eng::Files::Exists(SavePath(CS::BackupPath)));  // junk is no backup
  EXPECT_TRUE(nlohmann::json::accept(Read(CS::SavePath)));
}

TEST_F(ControlConfigTest, ABadEntryIsSkippedAndTheOthersLoad) {
  SprintOnQ();
  ASSERT_TRUE(CS::SaveControlConfigToJson());
  nlohmann::json file = nlohmann::json::parse(Read(CS::SavePath));
  nlohmann::json broken = file["controllerDataSet"][1];  // the mouse
  // The entry itself is well formed, but its map names an action that does not exist. The entry
  // added below fails differently: its type is a word instead of a number and its other fields are
  // absent.
  broken["jsonMap"] = R"({"bindings": [{"action": "No Such Action", "element": "Left Mouse Button"}]})";
  file["controllerDataSet"][1] = broken;
  file["controllerDataSet"].push_back({{"controllerType", "keyboard"}});
  Write(CS::SavePath, file.dump());

  input->player().LoadDefaultMaps(ControllerType::Keyboard);
  eng::ScopedLogCapture log;
  // Of four entries the two broken ones are skipped with one error each, which leaves the keyboard
  // and the touch entry.
  EXPECT_EQ(CS::LoadControlConfigFromJson(), 2);
  EXPECT_TRUE(log.Contains("There was an error when trying to load a control map",
                           eng::LogLevel::Error));
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 2);
  EXPECT_EQ(Bound(KeyboardMap(), Action("Sprint")), "Q");
  // A failed entry leaves the current map as it was, so the mouse keeps its binding.
  EXPECT_EQ(Bound(input->player().GetMap(ControllerType::Mouse, 0, 0, 0), Action("Interact")),
            "Left Mouse Button");
}

TEST_F(ControlConfigTest, NoFileLoadsNothingSilently) {
  eng::ScopedLogCapture log;
  EXPECT_EQ(CS::LoadControlConfigFromJson(), 0);
  // The search text lacks its first letter so that it matches both "Control" and "control".
  for (const auto& e : log.entries) EXPECT_EQ(e.message.find("ontrol"), std::string::npos) << e.message;
}

TEST_F(ControlConfigTest, ActionsNewerThanTheFileGetTheirDefaultsWhereTheElementIsFree) {
  // A file written before Zoom existed: Zoom is not known and not bound.
  auto fileWithout = [&](bool takeZ, bool withKnownIds) {
    input->player().LoadDefaultMaps(ControllerType::Keyboard);
    eng::ControllerMap* map = KeyboardMap();
    map->DeleteElementMap(map->ElementMapsWithAction(Action("Zoom")).front()->id);
    // Gives Z, the default key of Zoom, to Call Night, so the default is no longer free when the
    // file is loaded.
    if (takeZ) {
      eng::ActionElementMap b;
      b.actionId = Action("Call Night");
      b.elementIdentifierId = static_cast<int>(KeyCode::Z);
      b.keyCode = KeyCode::Z;
      map->AddElementMap(b, &input->keyboard());
    }
    ASSERT_TRUE(CS::SaveControlConfigToJson());
    nlohmann::json file = nlohmann::json::parse(Read(CS::SavePath));
    for (auto& e : file["controllerDataSet"]) {
      // Rewrites the list of actions known at the time of saving. Leaving out Zoom makes it look
      // newer than the file, and an empty list says nothing about which actions are new.
      nlohmann::json ids = nlohmann::json::array();
      if (withKnownIds)
        for (int id : e["knownActionIds"])
          if (id != Action("Zoom")) ids.push_back(id);
      e["knownActionIds"] = ids;
    }
    Write(CS::SavePath, file.dump());
    // Zoom has its default Z again before the load, so an empty result means that the load took it
    // away.
    input->player().LoadDefaultMaps(ControllerType::Keyboard);
  };
  struct Case {
    const char* what;
    bool takeZ, withKnownIds;
    const char* zoom;
  };
  // Zoom gets Z when it is new and Z is free. It stays unbound when Call Night holds Z, and also
  // when the file lists no known actions.
  for (const Case& c : {Case{"Z is free", false, true, "Z"}, Case{"Z is taken", true, true, ""},
                        Case{"no known ids: no merge", false, false, ""}}) {
    SCOPED_TRACE(c.what);
    fileWithout(c.takeZ, c.withKnownIds);
    ASSERT_EQ(CS::LoadControlConfigFromJson(), 3);
    EXPECT_EQ(Bound(KeyboardMap(), Action("Zoom")), c.zoom);
  }
}

TEST_F(ControlConfigTest, APadEntryWaitsForItsPad) {
  const int first = input->scripted().ConnectPad("Pad");
  // The pad's map is there after a step, not directly after connecting.
  harness.Step();
  auto padMap = [&](int pad) { return input->player().GetMap(ControllerType::Joystick, pad, 0, 0); };
  eng::ControllerMap* map = padMap(first);
  ASSERT_NE(map, nullptr);
  // A pad without Sprint is the mark that shows whether the saved entry was applied, since the
  // default binds it to Right Trigger.
  map->DeleteElementMap(map->ElementMapsWithAction(Action("Sprint")).front()->id);
  ASSERT_TRUE(CS::SaveControlConfigToJson());
  // The same entry for the pad that will connect next (pads are numbered in connection order).
  nlohmann::json file = nlohmann::json::parse(Read(CS::SavePath));
  // With a pad connected, its entry takes the third place; the type check confirms it.
  nlohmann::json entry = file["controllerDataSet"][2];
  ASSERT_EQ(entry["controllerType"], 2);
  entry["controllerId"] = first + 1;
  file["controllerDataSet"].push_back(entry);
  Write(CS::SavePath, file.dump());

  // The file has five entries: keyboard, mouse, touch and two pads, of which one is not connected
  // yet.
  EXPECT_EQ(CS::LoadControlConfigFromJson(), 4);  // the second pad's entry is skipped
  const int second = input->scripted().ConnectPad("Pad");
  harness.Step();
  ASSERT_EQ(second, first + 1);
  EXPECT_EQ(Bound(padMap(second), Action("Sprint")), "Right Trigger");  // its defaults
  // Connecting gave the second pad its defaults. It takes another load to apply its entry, which
  // then counts as the fifth and removes Sprint.
  EXPECT_EQ(CS::LoadControlConfigFromJson(), 5);
  EXPECT_EQ(Bound(padMap(second), Action("Sprint")), "");
  EXPECT_EQ(Bound(padMap(first), Action("Sprint")), "");
}

}  // namespace
}  // namespace vostamar

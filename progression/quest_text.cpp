/*
 * Works out the texts, flags, icons and colours of the quest widgets as plain structs, without
 * touching a widget. Line joins a letter and a translated phrase into rich text and is told by its
 * caller whether the quest is done, while Tag finds that out through Quest::CheckBeaten. Menu
 * applies Tag by child position. One OverallProgress overload reads the managers and the other
 * does the arithmetic on plain numbers.
 */
#include "progression/quest_text.h"

#include <algorithm>

#include "core/levels/level_data.h"
#include "core/levels/level_progress_manager.h"
#include "core/perk_system/equippable.h"
#include "core/perk_system/perk_manager.h"
#include "engine/ui/rich_text.h"
#include "ui/balancing/text_translator.h"

namespace vostamar::quest_text {

std::string Letter(int index) {
  // Out of range, Line still builds its label, only without a letter.
  if (index < 0 || index > 7) return {};
  return std::string(1, static_cast<char>('A' + index)) + ".";
}

std::string_view KindKey(Quest::EType type) {
  switch (type) {
    case Quest::EType::BeatTheLevel:
      return "Quests/Achieve Victory";
    case Quest::EType::BeatTheLevelWith:
      return "Quests/Achieve Victory With";
    case Quest::EType::AchieveScoreOf:
      return "Quests/Achieve Score";
    case Quest::EType::BeatTheLevelWithout:
      return "Quests/Achieve Victory Without";
  }
  // Reached for a value outside the enumerators; Line then adds no phrase and skips the
  // translator.
  return {};
}

namespace {

// Upper-cases one stretch of plain UTF-8 text: ASCII letters and the Latin-1 letters à-þ
// (two bytes, 0xC3 0xA0-0xBE, but ÷); everything else is kept.
void AppendUpper(std::string& out, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 'a' && c <= 'z') {
      out += static_cast<char>(c - 'a' + 'A');
    } else if (c == 0xC3 && i + 1 < text.size()) {
      // The second byte of a small letter is 0x20 above that of its capital: ä is C3 A4 and
      // becomes C3 84, which is Ä. ß (C3 9F) lies below the range and is kept.
      unsigned char d = static_cast<unsigned char>(text[i + 1]);
      out += static_cast<char>(c);
      out += static_cast<char>(d >= 0xA0 && d <= 0xBE && d != 0xB7 ? d - 0x20 : d);
      // Skips the second byte, which is already written.
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
}

// Null items are dropped, so the result can be shorter than the quest's list; Tag, by contrast,
// keeps their slots empty.
std::vector<QuestConditionEquippableState> Icons(const Quest::Items& items,
                                                 const QuestConditionColors& colors) {
  std::vector<QuestConditionEquippableState> out;
  for (const auto& item : items) {
    if (!item) continue;
    QuestConditionEquippableState s;
    s.item = item;
    s.icon = item->icon;
    if (dynamic_cast<const EquippableWeapon*>(item.get()))
      s.background = colors.weaponBgColor;
    else if (dynamic_cast<const EquippableMutation*>(item.get()))
      s.background = colors.mutatorBgColor;
    else
      s.background = colors.perkBgColor;
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace

std::string UpperCaseOutsideTags(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    size_t open = s.find('<', i);
    if (open == std::string_view::npos) {
      AppendUpper(out, s.substr(i));
      break;
    }
    size_t close = std::string_view::npos;
    // The '>' must be among the kMaxTagLength characters after the '<' and inside the text;
    // otherwise the '<' counts as text.
    size_t limit = std::min(s.size(), open + 1 + eng::RichText::kMaxTagLength);
    for (size_t j = open + 1; j < limit; ++j) {
      if (s[j] == '>') {
        close = j;
        break;
      }
      // A second '<' before any '>' means the first opened no tag; the outer loop then tries the
      // second.
      if (s[j] == '<') break;
    }
    if (close == std::string_view::npos) {  // a '<' that opens no tag is text
      // In "a < b" the '<' is at 2, so "A <" is written and the scan goes on from 3, giving "A <
      // B". Moving just one past the '<' guarantees progress and still finds a tag that starts
      // later.
      AppendUpper(out, s.substr(i, open + 1 - i));
      i = open + 1;
      continue;
    }
    AppendUpper(out, s.substr(i, open - i));
    out.append(s.substr(open, close + 1 - open));
    i = close + 1;
  }
  return out;
}

QuestLineState Line(const Quest& quest, int index, bool completed,
                    const QuestConditionColors& colors) {
  QuestLineState line;
  // Two styles are opened, one for the letter and one for the phrase, and neither is closed here.
  std::string text = "<style=\"Body Bold Italic\">" + Letter(index) + " <style=\"Body Light\">";
  std::string_view key = KindKey(quest.questType);
  if (!key.empty()) text += TextTranslator::Translate(key);
  switch (quest.questType) {
    case Quest::EType::BeatTheLevelWith:
      line.showItems = true;
      line.items = Icons(quest.beatTheLevelWith, colors);
      break;
    case Quest::EType::BeatTheLevelWithout:
      line.showItems = true;
      line.items = Icons(quest.beatTheLevelWithout, colors);
      break;
    case Quest::EType::AchieveScoreOf:
      line.showNumber = true;
      line.number = std::to_string(quest.achieveScoreOf);
      break;
    case Quest::EType::BeatTheLevel:
      break;
  }
  if (completed) {
    line.opacity = 0.1f;
    line.strikethrough = true;
    // Done after the translation is in place, so the letter and the phrase are both covered; the
    // number and the items are separate and stay as they are.
    text = UpperCaseOutsideTags(text);
  }
  line.text = std::move(text);
  return line;
}

QuestTagState Tag(const Quest* quest, const LevelData* record) {
  QuestTagState tag;
  if (!quest || !record) return tag;
  tag.visible = true;
  tag.complete = quest->CheckBeaten(*record);
  auto fillIcons = [&tag](const Quest::Items& items, bool crossed) {
    // Copies at most three items by position, nulls included; a fourth item is not shown.
    for (size_t i = 0; i < tag.icons.size() && i < items.size(); ++i) tag.icons[i] = items[i];
    // All three flags are set whatever the number of items, so a reader must also check that the
    // slot's icon is not null.
    if (crossed) tag.crossedOut = {true, true, true};
  };
  switch (quest->questType) {
    case Quest::EType::BeatTheLevel:
      tag.description = QuestTagState::kCompleteLevel;
      break;
    case Quest::EType::BeatTheLevelWith:
      tag.description = QuestTagState::kWinWith;
      fillIcons(quest->beatTheLevelWith, false);
      break;
    case Quest::EType::AchieveScoreOf:
      tag.description = QuestTagState::kAchieveScoreOf;
      tag.showGoalNumber = true;
      tag.goalNumber = std::to_string(quest->achieveScoreOf);
      break;
    case Quest::EType::BeatTheLevelWithout:
      tag.description = QuestTagState::kWinWithout;
      fillIcons(quest->beatTheLevelWithout, true);
      break;
  }
  return tag;
}

std::vector<QuestTagState> Menu(const LevelData* record, const std::vector<Quest>& quests,
                                int childCount) {
  std::vector<QuestTagState> tags;
  // With 5 children and 3 quests, tags 3 and 4 are built from a null quest and stay invisible.
  for (int i = 0; i < childCount; ++i)
    tags.push_back(i < static_cast<int>(quests.size()) ? Tag(&quests[i], record) : Tag(nullptr, record));
  return tags;
}

QuestOverallProgressState OverallProgress(int crownsAchieved, int crownsAvailable, int level,
                                          int metaLevelCount) {
  QuestOverallProgressState s;
  // Returning here leaves levelDisplay empty and the trophies at 0, so a caller must test
  // retryNextFrame before using them.
  if (crownsAchieved < 0 || crownsAvailable < 0) {
    s.questDisplay = "Unknown Error";
    s.retryNextFrame = true;
    return s;
  }
  s.questDisplay = std::to_string(crownsAchieved) + "<font=PTSerif-Bold SDF>/</font>" +
                   std::to_string(crownsAvailable);
  s.levelDisplay =
      TextTranslator::Translate("Menu/Level") + " <style=\"Body Numerals\">" + std::to_string(level);
  // With 20 meta levels, level 21 gives 0 trophies and level 23 gives 2. A lower level gives a
  // negative number, which is kept in trophies but not shown.
  s.trophies = level - metaLevelCount - 1;
  s.showTrophies = s.trophies > 0;
  if (s.showTrophies) {
    s.trophyDisplay = std::to_string(s.trophies);
    s.backgroundHeight = QuestOverallProgressState::kWithTrophyBackgroundHeight;
  }
  return s;
}

QuestOverallProgressState OverallProgress(const LevelProgressManager* levels,
                                          const PerkManager& perks) {
  const int metaLevels = static_cast<int>(perks.MetaLevels().size());
  if (!levels) {
    // Zero counts keep the call off the error path, so the level and trophies are still computed.
    // The resulting 0/0 text is then cleared, which tells the display to leave its crown label
    // alone.
    QuestOverallProgressState s = OverallProgress(0, 0, perks.level, metaLevels);
    s.questDisplay.clear();
    return s;
  }
  return OverallProgress(levels->CrownsAchieved(), levels->CrownsAvailabe(), perks.level,
                         metaLevels);
}

}  // namespace vostamar::quest_text

// item_icons: draws a placeholder icon for every loadout item of a content folder (a ring in the
// colour of the item's kind around the initials of its name) into one sprite atlas, and points
// each item asset's "icon" at its sprite.
//
//   build/release/tools/item_icons content
//
// Reads content/assets/items/{weapons,perks,mutators}/*.json; writes
// content/assets/ui/item_icons.png and item_icons.json (a SpriteAtlas whose sprites are named by
// the items' file names, 128x128 cells) and sets "icon": "assets/ui/item_icons.json#NAME" in each
// item file it drew.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/image_io.h"
#include "tools/picture.h"

namespace {

using tools::Rgba;
using tools::Picture;

namespace fs = std::filesystem;
constexpr int kCell = 128;
constexpr int kColumns = 8;

// Capital letters, 5 columns by 7 rows, a row a string.
const std::array<std::array<const char*, 7>, 26> kLetters = {{
    {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"},  // A
    {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "},  // B
    {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "},  // C
    {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "},  // D
    {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"},  // E
    {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "},  // F
    {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"},  // G
    {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"},  // H
    {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "},  // I
    {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "},  // J
    {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"},  // K
    {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"},  // L
    {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"},  // M
    {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"},  // N
    {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "},  // O
    {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "},  // P
    {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"},  // Q
    {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"},  // R
    {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "},  // S
    {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "},  // T
    {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "},  // U
    {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "},  // V
    {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "},  // W
    {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"},  // X
    {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "},  // Y
    {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"},  // Z
}};

void Ring(Picture& p, int ox, int oy, Rgba c) {
  for (int y = 0; y < kCell; ++y)
    for (int x = 0; x < kCell; ++x) {
      const float d = std::fabs(std::hypot(x + 0.5f - 64, y + 0.5f - 64) - 56) - 4;
      p.Blend(ox + x, oy + y, c, 0.5f - d);
    }
}

// Letters of 5x7 blocks of `unit` pixels, centred in the cell.
void Initials(Picture& p, int ox, int oy, const std::string& letters, Rgba c) {
  const int unit = letters.size() > 1 ? 7 : 10;
  const int gap = unit;
  const int width =
      static_cast<int>(letters.size()) * 5 * unit + (static_cast<int>(letters.size()) - 1) * gap;
  int x0 = ox + (kCell - width) / 2;
  const int y0 = oy + (kCell - 7 * unit) / 2;
  for (char ch : letters) {
    if (ch < 'A' || ch > 'Z') continue;
    const auto& rows = kLetters[static_cast<size_t>(ch - 'A')];
    for (int r = 0; r < 7; ++r)
      for (int col = 0; col < 5; ++col)
        if (rows[static_cast<size_t>(r)][col] == '#')
          for (int y = 0; y < unit; ++y)
            for (int x = 0; x < unit; ++x) p.Blend(x0 + col * unit + x, y0 + r * unit + y, c, 1);
    x0 += 5 * unit + gap;
  }
}

// The first letters of the first two words that are not "The" or "Of", capitals.
std::string InitialsOf(const std::string& name) {
  std::istringstream words(name);
  std::string word, out;
  while (words >> word && out.size() < 2) {
    if (word == "The" || word == "the" || word == "Of" || word == "of") continue;
    const char c = word[0];
    if (c >= 'a' && c <= 'z') out.push_back(static_cast<char>(c - 'a' + 'A'));
    if (c >= 'A' && c <= 'Z') out.push_back(c);
  }
  return out.empty() ? "?" : out;
}

struct Item {
  fs::path file;
  std::string name, initials;
  Rgba colour;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: item_icons CONTENT_DIR\n");
    return 2;
  }
  const fs::path content = argv[1];
  const std::pair<const char*, Rgba> kinds[] = {{"weapons", {242, 190, 120, 255}},
                                                {"perks", {156, 206, 244, 255}},
                                                {"mutators", {218, 170, 246, 255}}};
  std::vector<Item> items;
  for (const auto& [folder, colour] : kinds) {
    const fs::path dir = content / "assets" / "items" / folder;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
      std::ifstream in(f);
      nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
      if (j.is_discarded() || !j.contains("fields")) {
        std::fprintf(stderr, "%s: not an item asset\n", f.string().c_str());
        return 1;
      }
      items.push_back({f, f.stem().string(),
                       InitialsOf(j["fields"].value("displayName", f.stem().string())), colour});
    }
  }
  const int rows = (static_cast<int>(items.size()) + kColumns - 1) / kColumns;
  Picture pic(kColumns * kCell, rows * kCell);
  nlohmann::json sprites = nlohmann::json::array();
  for (size_t i = 0; i < items.size(); ++i) {
    const int ox = static_cast<int>(i % kColumns) * kCell,
              oy = static_cast<int>(i / kColumns) * kCell;
    Ring(pic, ox, oy, items[i].colour);
    Initials(pic, ox, oy, items[i].initials, {250, 246, 236, 255});
    // Atlas rectangles count rows from the bottom of the texture.
    sprites.push_back(
        {{"name", items[i].name}, {"rect", {ox, (rows - 1) * kCell - oy, kCell, kCell}}});
  }
  const fs::path out = content / "assets" / "ui";
  std::string error;
  if (!eng::detail::WritePng((out / "item_icons.png").string(), pic.width(), pic.height(),
                             pic.BottomUp(), error)) {
    std::fprintf(stderr, "item_icons: %s\n", error.c_str());
    return 1;
  }
  nlohmann::json atlas = {
      {"type", "SpriteAtlas"},
      {"fields",
       {{"texture", "assets/ui/item_icons.png"}, {"pixelsPerUnit", 100}, {"sprites", sprites}}}};
  std::ofstream(out / "item_icons.json") << atlas.dump(2) << "\n";
  for (const Item& item : items) {
    std::ifstream in(item.file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string key = "\"icon\": \"";
    const size_t at = text.find(key);
    if (at == std::string::npos) continue;
    const size_t end = text.find('"', at + key.size());
    text.replace(at + key.size(), end - at - key.size(), "assets/ui/item_icons.json#" + item.name);
    std::ofstream(item.file) << text;
  }
  std::printf("%zu item icons\n", items.size());
  return 0;
}

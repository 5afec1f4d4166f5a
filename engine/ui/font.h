#pragma once
// Fonts of text labels. A font asset names the font files of its four faces; the files are found
// in the system's font folders (the game ships DejaVu from the Debian package fonts-dejavu-core).
// A face without its own file is made from another: italic is the regular face slanted.
//
//   {"type": "FontAsset", "fields": {"regular": "DejaVuSans.ttf", "bold": "DejaVuSans-Bold.ttf"}}
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/fields_fwd.h"

namespace eng {

namespace detail {
class FontFace;
}

class FontAsset : public Asset {
 public:
  std::string regular = "DejaVuSans.ttf";    ///< File name (or absolute path) of the regular face.
  std::string bold = "DejaVuSans-Bold.ttf";  ///< Bold face; empty: the regular one.
  std::string italic;                        ///< Italic face; empty: the regular one slanted.
  std::string boldItalic;                    ///< Empty: the bold face slanted.

  /// The face for a style, loaded on first use; null when no file of the asset can be read.
  /// `slanted` tells whether the caller must slant the face's glyphs itself.
  const detail::FontFace* Face(bool bold, bool italic, bool& slanted) const;
  /// True when the regular face's file was found and read.
  bool IsUsable() const;

  /// DejaVu Sans, made in code (no content needed).
  static const std::shared_ptr<FontAsset>& Default();

  static void Describe(Fields<FontAsset>& f);

 private:
  mutable const detail::FontFace* faces_[4] = {};
  mutable bool tried_[4] = {};
  mutable uint32_t generation_ = 0;
};

class Fonts {
 public:
  /// Folders searched for font files, in order: $VOSTAMAR_FONT_DIR (colon-separated), then the
  /// system's folders (/usr/share/fonts/truetype/dejavu, /usr/share/fonts/truetype,
  /// /usr/share/fonts, /usr/local/share/fonts).
  static std::vector<std::string> searchPaths();
  /// Replaces the folders searched (tests); an empty list restores the default.
  static void SetSearchPaths(std::vector<std::string> folders);
  /// Full path of a font file (absolute paths are taken as they are); empty when not found.
  static std::string Find(const std::string& fileName);
  /// Checks that the default font can be read. Logs one clear error when it cannot (the labels
  /// then stay empty) and returns false. Run at start-up.
  static bool CheckDefault();
  /// Drops every loaded face (tests that change the search paths).
  static void ResetForTesting();
};

}  // namespace eng

#pragma once
// The bridge to the operating system: opening a web page in the browser and asking for device
// features. Only http and https addresses are ever opened: any other scheme (file, custom app
// schemes, javascript, ...) could start programs or open local files, so it is refused.
#include <functional>
#include <string>

namespace eng {

class System {
 public:
  /// True for an absolute http or https URL with a host and no blank or control character.
  static bool IsWebUrl(const std::string& url);
  /// Opens `url` in the browser (SDL_OpenURL). False, logged, when the URL is not a web URL or
  /// the system could not open it.
  static bool OpenURL(const std::string& url);
  /// Whether the device offers a feature (a phone's package-manager query); a desktop has none
  /// of the features asked for, so this answers false.
  static bool HasSystemFeature(const std::string& feature);
  /// Replaces the browser call (tests); null restores it. Only called for accepted URLs.
  static void SetUrlOpenerForTesting(std::function<bool(const std::string&)> opener);
};

}  // namespace eng

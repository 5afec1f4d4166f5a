/*
 * Checks that an address is a plain web URL, then hands it to the installed opener or, without
 * one, to SDL.
 */
#include "engine/platform/system.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"

namespace eng {

namespace {
std::function<bool(const std::string&)>& Opener() {
  static std::function<bool(const std::string&)> f;
  return f;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
}  // namespace

bool System::IsWebUrl(const std::string& url) {
  if (url.empty() || url.size() > 8192) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c >= 0x7F) return false;  // blanks, controls; non-ASCII must be encoded
  const size_t sep = url.find("://");
  if (sep == std::string::npos) return false;
  const std::string scheme = Lower(url.substr(0, sep));
  if (scheme != "http" && scheme != "https") return false;
  const size_t hostStart = sep + 3;
  const size_t hostEnd = std::min(url.find_first_of("/?#", hostStart), url.size());
  const std::string host = url.substr(hostStart, hostEnd - hostStart);
  return !host.empty() && host.find('@') == std::string::npos && host[0] != ':';
}

bool System::OpenURL(const std::string& url) {
  if (!IsWebUrl(url)) {
    Log::Warning("OpenURL refused '" + url.substr(0, 200) +
                 "': only http and https addresses are opened");
    return false;
  }
  if (auto& f = Opener()) return f(url);
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::Warning("OpenURL could not open the browser: " + std::string(SDL_GetError()));
    return false;
  }
  return true;
}

bool System::HasSystemFeature(const std::string&) { return false; }

void System::SetUrlOpenerForTesting(std::function<bool(const std::string&)> opener) {
  Opener() = std::move(opener);
}

}  // namespace eng

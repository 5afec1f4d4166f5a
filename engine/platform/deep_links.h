#pragma once
// Deep links: links from outside the game, handed to `linkActivated` on the main thread. They
// come from `--link URL` at start and from later instances: a second `vostamar --link URL` finds
// the running game through a unix socket in the save folder ("ipc/link.sock", only the user's
// own), hands the link over and quits. Links are checked before anyone sees them: at most
// kMaxLength characters of printable ASCII, a scheme of `kSchemes`, well-formed escapes; the
// socket takes connections from processes of the same user only. A link that arrives while
// nobody listens is held (at most kMaxHeld) until a listener connects.
#include <map>
#include <string>

#include "engine/core/event.h"

namespace eng {

struct DeepLink {
  std::string uri;                           ///< The whole link as received.
  std::map<std::string, std::string> query;  ///< Decoded query parameters (the first of a name).
};

class DeepLinks {
 public:
  static constexpr size_t kMaxLength = 2048;
  static constexpr int kMaxHeld = 8;
  /// The schemes the game answers to: its own, and links to its web pages.
  static constexpr const char* kSchemes[] = {"vostamar", "https", "http"};

  /// The first `maxBytes` bytes of `text` for a log line: every byte outside printable ASCII,
  /// and the backslash, escaped ("\x0a", "\\"); "..." marks a cut.
  static std::string Excerpt(const std::string& text, size_t maxBytes = 80);
  /// Checks and splits a link; false with the reason when it is refused.
  static bool Parse(const std::string& text, DeepLink& out, std::string* why = nullptr);
  /// Takes a link (checked; refused ones are logged) for the next delivery.
  static bool Activate(const std::string& text);
  /// Listeners get each link once, in arrival order, from the module's PreUpdate.
  static Event<const DeepLink&>& linkActivated();
  /// Delivers the links taken so far, if anyone listens (the module calls it).
  static void DeliverHeld();
  static int heldCount();

  // Handing a link to the instance that runs already.
  enum class HandOff { Delivered, NoInstance, Refused };
  static std::string SocketPath(const std::string& saveFolder);
  /// Sends `link` to the instance listening for `saveFolder`; waits at most 2 s for its answer.
  static HandOff SendToRunningInstance(const std::string& saveFolder, const std::string& link);
  /// Listens for links from later instances. False (logged when it is a failure) when another
  /// instance listens already or the socket cannot be made.
  static bool Listen(const std::string& saveFolder);
  static bool listening();
  /// Closes the socket and removes its file.
  static void StopListening();
  /// Accepts and reads what later instances sent, without blocking (the module calls it).
  static void Poll();
  /// Forgets held links and stops listening (tests).
  static void Reset();
};

}  // namespace eng

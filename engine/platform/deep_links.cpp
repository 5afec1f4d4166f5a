/*
 * Takes links from this process or from a second instance and holds them until game code listens.
 * Parse checks and splits a link, Activate queues it, and DeliverHeld hands the queue to the
 * listeners. Between instances a link travels over a Unix socket in the save folder:
 * SendToRunningInstance writes one line and waits for the answer, while Listen opens the socket
 * and Poll reads and answers. The queue, the event and the listener state are static, hence shared
 * by the whole process.
 */
#include "engine/platform/deep_links.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/platform_services.h"
#include "engine/services/files.h"

namespace eng {

namespace {

using Clock = std::chrono::steady_clock;

std::deque<DeepLink>& Held() {
  static std::deque<DeepLink> h;
  return h;
}

Event<const DeepLink&>& LinkEvent() {
  static Event<const DeepLink&> e;
  return e;
}

struct PendingConnection {
  int fd = -1;
  std::string data;
  Clock::time_point deadline;
};

struct ListenState {
  int fd = -1;
  std::string path;
  std::vector<PendingConnection> pending;
};

ListenState& Listener() {
  static ListenState s;
  return s;
}

// The -1 for a non-hex character is what Parse uses to find broken escapes.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes %XX and '+'; false when a decoded character is a control character.
bool Decode(const std::string& in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    char c = in[i];
    if (c == '+') {
      c = ' ';
    } else if (c == '%') {
      c = static_cast<char>(HexValue(in[i + 1]) * 16 + HexValue(in[i + 2]));  // checked before
      i += 2;
    }
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return false;
    out.push_back(c);
  }
  return true;
}

// The terminating zero must fit as well, so a path that fills sun_path completely is refused.
bool FillAddress(const std::string& path, sockaddr_un& addr) {
  if (path.size() + 1 > sizeof(addr.sun_path)) return false;
  std::memset(&addr, 0, sizeof(addr));
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// The reply is a best effort: it neither blocks the frame nor raises SIGPIPE when the peer has
// gone. The descriptor of -1 marks the entry for removal at the end of Poll.
void CloseConnection(PendingConnection& c, const char* reply) {
  if (reply) ::send(c.fd, reply, std::strlen(reply), MSG_NOSIGNAL | MSG_DONTWAIT);
  ::close(c.fd);
  c.fd = -1;
}

}  // namespace

// Makes foreign text fit for one log line: a newline shows as \x0a, and a backslash is doubled so
// that it cannot be mistaken for an escape. The limit counts input bytes, so the result can be
// longer.
std::string DeepLinks::Excerpt(const std::string& text, size_t maxBytes) {
  std::string out;
  for (size_t i = 0; i < text.size() && i < maxBytes; ++i) {
    auto u = static_cast<unsigned char>(text[i]);
    if (u == '\\') {
      out += "\\\\";
    } else if (u < 0x20 || u > 0x7e) {
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\x%02x", u);
      out += buf;
    } else {
      out += static_cast<char>(u);
    }
  }
  if (text.size() > maxBytes) out += "...";
  return out;
}

// `out` is written only on success, and `why` may be null. The scheme is compared in lower case,
// while `uri` keeps the text as given.
bool DeepLinks::Parse(const std::string& text, DeepLink& out, std::string* why) {
  auto refuse = [why](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (text.empty()) return refuse("empty");
  if (text.size() > kMaxLength) return refuse("longer than 2048 characters");
  // This also rules out a raw newline, which lets the socket protocol use one as the end of a
  // link.
  for (unsigned char c : text)
    if (c <= 0x20 || c >= 0x7F) return refuse("holds a blank, a control or a non-ASCII character");
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return refuse("has no scheme");
  std::string scheme = text.substr(0, colon);
  if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return refuse("has no scheme");
  for (char& c : scheme) {
    const auto u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '+' && c != '.' && c != '-') return refuse("has no scheme");
    c = static_cast<char>(std::tolower(u));
  }
  if (std::none_of(std::begin(kSchemes), std::end(kSchemes),
                   [&](const char* s) { return scheme == s; }))
    return refuse("has a scheme the game does not answer to");
  if (colon + 1 >= text.size()) return refuse("is only a scheme");
  // An escape needs two characters after the '%', so "%41" may end the text but "%4" may not.
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '%' && (i + 2 >= text.size() || HexValue(text[i + 1]) < 0 || HexValue(text[i + 2]) < 0))
      return refuse("has a broken %-escape");

  DeepLink link;
  link.uri = text;
  const size_t q = text.find('?');
  if (q != std::string::npos) {
    const size_t end = std::min(text.find('#', q), text.size());
    const std::string query = text.substr(q + 1, end - q - 1);
    size_t start = 0;
    // For "a=1&b" the parts start at 0 and 4; the last one sets `start` to 6, past the size of 5,
    // which ends the loop. Empty parts, as in "a&&b", are skipped.
    while (start <= query.size()) {
      size_t amp = query.find('&', start);
      if (amp == std::string::npos) amp = query.size();
      const std::string part = query.substr(start, amp - start);
      if (!part.empty()) {
        const size_t eq = part.find('=');
        std::string key, value;
        // Decoded after the split, so an escaped '&' or '=' stays inside its value. Only the first
        // '=' separates: "a=b=c" gives the value "b=c", and a part without '=' is a key with an
        // empty value.
        if (!Decode(part.substr(0, eq), key) ||
            !Decode(eq == std::string::npos ? std::string() : part.substr(eq + 1), value))
          return refuse("has a control character in its query");
        if (!key.empty()) link.query.emplace(std::move(key), std::move(value));
      }
      start = amp + 1;
    }
  }
  out = std::move(link);
  return true;
}

// True means the link was accepted and queued, not that a listener has seen it.
bool DeepLinks::Activate(const std::string& text) {
  DeepLink link;
  std::string why;
  if (!Parse(text, link, &why)) {
    Log::Warning("Deep link refused (" + why + "): " + Excerpt(text));
    return false;
  }
  auto& held = Held();
  if (static_cast<int>(held.size()) >= kMaxHeld) {
    Log::Warning("Deep links: more than " + std::to_string(kMaxHeld) +
                 " links wait for a listener; the oldest is dropped");
    held.pop_front();
  }
  held.push_back(std::move(link));
  PlatformServices::EnsureOnCurrentEngine();
  return true;
}

Event<const DeepLink&>& DeepLinks::linkActivated() {
  PlatformServices::EnsureOnCurrentEngine();
  return LinkEvent();
}

void DeepLinks::DeliverHeld() {
  auto& held = Held();
  if (held.empty() || LinkEvent().listenerCount() == 0) return;
  std::deque<DeepLink> now;
  // Taken out before the calls, so a link activated by a listener joins the emptied queue for the
  // next delivery instead of changing the list being walked.
  now.swap(held);
  for (const DeepLink& link : now) LinkEvent().Invoke(link);
}

int DeepLinks::heldCount() { return static_cast<int>(Held().size()); }

std::string DeepLinks::SocketPath(const std::string& saveFolder) {
  return Files::Join(Files::Join(saveFolder, "ipc"), "link.sock");
}

DeepLinks::HandOff DeepLinks::SendToRunningInstance(const std::string& saveFolder,
                                                    const std::string& link) {
  const std::string path = SocketPath(saveFolder);
  sockaddr_un addr;
  struct stat st;
  // lstat does not follow symbolic links, so a link at this path is not taken for a socket.
  if (::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || !FillAddress(path, addr))
    return HandOff::NoInstance;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return HandOff::NoInstance;
  // Two seconds each for sending and receiving, so a hung game cannot block this process for good.
  timeval tv{2, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
    ::close(fd);
    return HandOff::NoInstance;  // a file left behind by a game that ended
  }
  DeepLink parsed;
  std::string why;
  // Checked after connecting, so a bad link is reported as Refused only if a game is there;
  // otherwise the caller gets NoInstance.
  if (!Parse(link, parsed, &why)) {
    ::close(fd);
    Log::Warning("Deep link refused (" + why + "): " + Excerpt(link));
    return HandOff::Refused;
  }
  const std::string message = link + "\n";
  // A partial send counts as a failure, and then no answer is awaited.
  const bool sent = ::send(fd, message.data(), message.size(), MSG_NOSIGNAL) ==
                    static_cast<ssize_t>(message.size());
  ::shutdown(fd, SHUT_WR);
  // One byte stays zero, so the reply is a terminated string whatever arrives.
  char reply[16] = {};
  ssize_t n = sent ? ::recv(fd, reply, sizeof(reply) - 1, 0) : -1;
  ::close(fd);
  if (n > 0 && std::strncmp(reply, "OK", 2) == 0) return HandOff::Delivered;
  Log::Warning(n > 0 ? "The running game refused the link" : "The running game did not answer");
  return HandOff::Refused;
}

// Returns true at once when already listening, whichever folder is given. Only one instance can
// take the links of a folder, so a socket that still answers is left in place.
bool DeepLinks::Listen(const std::string& saveFolder) {
  ListenState& L = Listener();
  if (L.fd >= 0) return true;
  const std::string path = SocketPath(saveFolder);
  sockaddr_un addr;
  if (!FillAddress(path, addr)) {
    Log::Warning("Deep links: the socket path " + path + " is too long; links from other "
                 "instances are not taken");
    return false;
  }
  const std::string dir = Files::Parent(path);
  if (!Files::CreateDirectories(dir)) return false;
  ::chmod(dir.c_str(), 0700);
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      Log::Error("Deep links: " + path + " is not a socket; it is left alone");
      return false;
    }
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A connection tells a live owner from a leftover file. The owner's Poll sees it end without
    // text and drops it without a log entry.
    const bool alive = probe >= 0 && ::connect(probe, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    if (probe >= 0) ::close(probe);
    if (alive) {
      Log::Info("Deep links: another instance takes the links of this save folder");
      return false;
    }
    ::unlink(path.c_str());  // left behind by a game that ended
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // The mask makes bind create the socket file with mode 0600, for this user alone. It applies to
  // the whole process, so it is restored straight after.
  const mode_t old = ::umask(0177);
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
  ::umask(old);
  if (!bound || ::listen(fd, 8) != 0) {
    Log::Warning("Deep links: cannot listen on " + path + ": " + std::strerror(errno));
    ::close(fd);
    return false;
  }
  // Recorded only once listening works, so StopListening never deletes a socket file that belongs
  // to another instance.
  L.fd = fd;
  L.path = path;
  return true;
}

bool DeepLinks::listening() { return Listener().fd >= 0; }

void DeepLinks::StopListening() {
  ListenState& L = Listener();
  for (auto& c : L.pending)
    if (c.fd >= 0) ::close(c.fd);
  L.pending.clear();
  if (L.fd >= 0) {
    ::close(L.fd);
    ::unlink(L.path.c_str());
  }
  L.fd = -1;
  L.path.clear();
}

// Runs without blocking: what has not arrived yet waits in `pending` for the next call. Up to
// eight connections are held, and further ones stay in the listen backlog.
void DeepLinks::Poll() {
  ListenState& L = Listener();
  if (L.fd < 0) return;
  const auto now = Clock::now();
  for (int accepted = 0; accepted < 8 && L.pending.size() < 8; ++accepted) {
    const int c = ::accept4(L.fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (c < 0) break;
    ucred cred{};
    socklen_t len = sizeof(cred);
    // Only processes of the same effective user may hand over links; a refused one still uses up
    // one of the eight turns.
    if (::getsockopt(c, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != ::geteuid()) {
      Log::Warning("Deep links: a connection from another user was refused");
      ::close(c);
      continue;
    }
    // One second is shorter than the sender's two-second wait, so a refusal can still reach it.
    L.pending.push_back({c, {}, now + std::chrono::seconds(1)});
  }
  for (auto& c : L.pending) {
    char buf[512];
    bool ended = false;
    for (;;) {
      const ssize_t n = ::recv(c.fd, buf, sizeof(buf), MSG_DONTWAIT);
      if (n > 0) {
        c.data.append(buf, static_cast<size_t>(n));
        // One byte over kMaxLength leaves room for the longest link and its newline; beyond that,
        // reading on is pointless.
        if (c.data.size() > kMaxLength + 1) break;
        continue;
      }
      // Having no data yet is not an end. A closed peer or a real error is, and whatever arrived
      // by then is treated as the link.
      ended = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
      break;
    }
    const size_t nl = c.data.find('\n');
    if (nl != std::string::npos || ended) {
      // Without a newline `nl` is npos and the whole text is taken; anything after a newline is
      // ignored.
      const std::string text = c.data.substr(0, nl);
      const bool ok = !text.empty() && Activate(text);
      CloseConnection(c, ok ? "OK\n" : "REFUSED\n");
    } else if (c.data.size() > kMaxLength || now > c.deadline) {
      Log::Warning("Deep links: a hand-over was too long or too slow; dropped");
      CloseConnection(c, "REFUSED\n");
    }
  }
  // Removed after the loop, so that no erase disturbs the iteration.
  std::erase_if(L.pending, [](const PendingConnection& c) { return c.fd < 0; });
}

// Drops the waiting links along with the socket; listeners on the event stay subscribed.
void DeepLinks::Reset() {
  StopListening();
  Held().clear();
}

}  // namespace eng

/*
 * Runs HTTP requests on worker threads and hands the results to callbacks from PreUpdate; it also
 * decodes images and encodes PNG. GetText, GetImage and PostJson fill a shared State, Submit
 * queues it, a worker lets Perform fill in the response or error, and PreUpdate collects it. The
 * client's mutex guards the lists that a State moves through, and each State's clientMutex guards
 * the pointer to its running library client; where both are held, the client's mutex is taken
 * first. PreUpdate must keep being called, since without it no callback runs and no overdue
 * request is stopped.
 */
#include "engine/services/http.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include <httplib.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "engine/core/log.h"

namespace eng {

// Resets out first, so a failure leaves an empty image; error is set only on failure.
bool DecodeImageBytes(std::string_view bytes, int maxSide, HttpImage& out, std::string& error) {
  out = HttpImage{};
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
    error = "image too large";
    return false;
  }
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int len = static_cast<int>(bytes.size());
  int w = 0, h = 0, n = 0;
  // Reads just the header, so the size is checked before pixel memory is taken. A small file can
  // claim 30000x30000 pixels, which would need 3.6 GB at four bytes each.
  if (!stbi_info_from_memory(data, len, &w, &h, &n)) {
    error = stbi_failure_reason() ? stbi_failure_reason() : "unknown format";
    return false;
  }
  const int cap = std::min(maxSide, HttpClient::kMaxImageSide);
  if (w <= 0 || h <= 0 || w > cap || h > cap) {
    error = "image of " + std::to_string(w) + "x" + std::to_string(h) + " pixels is too large";
    return false;
  }
  // The 4 asks for RGBA whatever the file holds, so the rows below can count on four bytes per
  // pixel.
  stbi_uc* pixels = stbi_load_from_memory(data, len, &w, &h, &n, 4);
  if (!pixels) {
    error = stbi_failure_reason() ? stbi_failure_reason() : "decode failed";
    return false;
  }
  out.width = w;
  out.height = h;
  // The cast comes first so that the product is computed in size_t and cannot overflow int.
  out.rgba.resize(static_cast<size_t>(w) * h * 4);
  const size_t row = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y)  // the file's top row last
    std::memcpy(out.rgba.data() + static_cast<size_t>(h - 1 - y) * row, pixels + y * row, row);
  stbi_image_free(pixels);
  return true;
}

// The buffer must hold exactly width * height * 4 bytes; otherwise the encoder would read past its
// end.
bool EncodePng(const HttpImage& image, std::string& out, std::string& error) {
  out.clear();
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
    error = "no image to encode";
    return false;
  }
  const int stride = image.width * 4;
  // Rows are held bottom to top; the file wants the top row first.
  const uint8_t* last = image.rgba.data() + static_cast<size_t>(image.height - 1) * stride;
  // Captures nothing because the library takes a plain function pointer; the output string travels
  // through context.
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<size_t>(size));
  };
  // The negative stride walks backwards from the last row held. A 2x3 image has a stride of 8, so
  // the rows are read at offsets 16, 8 and 0.
  if (!stbi_write_png_to_func(append, &out, image.width, image.height, 4, last, -stride)) {
    out.clear();
    error = "PNG encoding failed";
    return false;
  }
  return true;
}

const char* HttpErrorName(HttpError e) {
  switch (e) {
    case HttpError::None: return "none";
    case HttpError::InvalidRequest: return "invalid request";
    case HttpError::UnsupportedScheme: return "unsupported scheme";
    case HttpError::ConnectionFailed: return "connection failed";
    case HttpError::Timeout: return "timed out";
    case HttpError::BodyTooLarge: return "body too large";
    case HttpError::BadImage: return "not an image";
    case HttpError::Cancelled: return "cancelled";
  }
  return "unknown";
}

// Shared by the caller's handle, the client's lists and the worker, so it lives until the last of
// them lets go. The inputs are set before Submit. The response and image belong to the worker
// until the State is in the finished list; the lock taken there makes them visible to PreUpdate.
struct HttpRequest::State {
  enum class Kind { Text, Image, Post };
  Kind kind = Kind::Text;
  std::string url;
  std::string body;
  HttpOptions options;
  HttpClient::Callback done;
  HttpClient::ImageCallback imageDone;
  // The owner is kept as a table index and generation, not as a pointer, so it can be looked up
  // after it may have been destroyed.
  bool hasOwner = false;
  uint32_t ownerIndex = 0, ownerGeneration = 0;

  std::atomic<bool> cancelled{false};
  bool delivered = false;  ///< Main thread only.

  // Written by the worker before it hands the state back under the client's lock.
  HttpResponse response;
  std::unique_ptr<HttpImage> image;

  // The library client of the running request, so that shutting down can stop it, and the
  // moment the request is overdue (set when it starts).
  std::mutex clientMutex;
  httplib::Client* client = nullptr;
  // The maximum means not overdue: time spent in the queue does not count.
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
  std::atomic<bool> overdue{false};  ///< Stopped by the watchdog.
};

// Stays true while a finished answer waits for PreUpdate; false for a handle without a request.
bool HttpRequest::pending() const { return state_ && !state_->delivered && !state_->cancelled; }

void HttpRequest::Cancel() {
  if (!state_) return;
  // Set before the lock is taken. Perform checks the flag under the same lock before it publishes
  // its client, so either Perform sees the flag or the client is stopped here.
  state_->cancelled = true;
  std::lock_guard<std::mutex> lock(state_->clientMutex);
  if (state_->client) state_->client->stop();
}

namespace {

using State = HttpRequest::State;
using Clock = std::chrono::steady_clock;

struct ParsedUrl {
  std::string scheme;    // "http" or "https"
  std::string hostPort;  // "host" or "host:port"
  std::string path;      // "/..." with the query, without a fragment
};

HttpError ParseUrl(const std::string& url, ParsedUrl& out, std::string& message) {
  const size_t sep = url.find("://");
  if (sep == std::string::npos || sep == 0) {
    message = "not an absolute URL";
    return HttpError::InvalidRequest;
  }
  std::string scheme = url.substr(0, sep);
  // tolower is undefined for negative values, hence the unsigned char.
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (scheme != "http" && scheme != "https") {
    message = "scheme '" + scheme + "' is not http or https";
    return HttpError::UnsupportedScheme;
  }
  // The path goes into the request line, where a blank or a line break would end it early.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) {
      message = "the URL holds a blank or a control character";
      return HttpError::InvalidRequest;
    }
  const size_t hostStart = sep + 3;
  size_t hostEnd = url.find_first_of("/?#", hostStart);
  if (hostEnd == std::string::npos) hostEnd = url.size();
  std::string hostPort = url.substr(hostStart, hostEnd - hostStart);
  if (hostPort.empty() || hostPort.find('@') != std::string::npos) {
    message = hostPort.empty() ? "no host" : "credentials in the URL are not accepted";
    return HttpError::InvalidRequest;
  }
  const size_t colon = hostPort.rfind(':');
  // A ']' marks an IPv6 address, whose own colons are not port separators; a port after it is not
  // checked here.
  if (colon != std::string::npos && hostPort.find(']') == std::string::npos) {
    const std::string port = hostPort.substr(colon + 1);
    const bool digits = !port.empty() && port.size() <= 5 &&
                        std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); });
    // The length limit of five digits is tested first, so stoi cannot overflow. A colon at 0 means
    // a port without a host.
    if (!digits || std::stoi(port) < 1 || std::stoi(port) > 65535 || colon == 0) {
      message = "bad port";
      return HttpError::InvalidRequest;
    }
  }
  std::string path = url.substr(hostEnd);
  if (size_t hash = path.find('#'); hash != std::string::npos) path.resize(hash);
  if (path.empty() || path[0] != '/') path = "/" + path;
  out = {scheme, hostPort, path};
  return HttpError::None;
}

// The URL without its query, for logs (a query may carry what is nobody else's business).
std::string ForLog(const std::string& url) {
  // A missing mark is npos, the largest value, so the minimum picks whichever comes first, or the
  // whole URL.
  return url.substr(0, std::min(url.find('?'), url.find('#')));
}

// Replaces the whole response, so a failed request carries no status or partial body.
void Fail(State& s, HttpError e, std::string message) {
  s.response = HttpResponse{};
  s.response.error = e;
  s.response.message = std::move(message);
}

// On failure the image stays null and the status and body are dropped. On success the encoded
// bytes stay in the body beside the decoded image.
void DecodeImage(State& s) {
  auto img = std::make_unique<HttpImage>();
  std::string error;
  if (!DecodeImageBytes(s.response.body, s.options.maxImageSide, *img, error)) {
    Fail(s, HttpError::BadImage, std::move(error));
    return;
  }
  s.image = std::move(img);
}

// Runs on a worker without the client's lock. Each way out leaves either a response or an error in
// the State.
void Perform(State& s) {
  ParsedUrl url;
  std::string message;
  if (HttpError e = ParseUrl(s.url, url, message); e != HttpError::None) {
    Fail(s, e, message);
    return;
  }
  if (url.scheme == "https" && !HttpClient::httpsSupported()) {
    Fail(s, HttpError::UnsupportedScheme, "this build has no TLS");
    return;
  }
  httplib::Client cli(url.scheme + "://" + url.hostPort);
  if (!cli.is_valid()) {
    Fail(s, HttpError::InvalidRequest, "the library refused the host");
    return;
  }
  // A time-out that is not finite becomes 10 seconds; others are held between 1 ms and 600
  // seconds.
  const float timeout = std::isfinite(s.options.timeoutSeconds)
                            ? std::clamp(s.options.timeoutSeconds, 0.001f, 600.0f)
                            : 10.0f;
  // The library wants whole seconds and the rest in microseconds: 2.5 seconds become 2 and 500000.
  const auto usec = static_cast<time_t>(timeout * 1e6f);
  cli.set_connection_timeout(usec / 1000000, usec % 1000000);
  cli.set_read_timeout(usec / 1000000, usec % 1000000);
  cli.set_write_timeout(usec / 1000000, usec % 1000000);
  // Redirects are not followed; a 3xx answer reaches the caller as it is.
  cli.set_follow_location(false);
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
  cli.enable_server_certificate_verification(true);
#endif
  // Covers the whole transfer, whereas the time-outs above start anew with each wait.
  const auto deadline = Clock::now() + std::chrono::microseconds(usec);
  const size_t cap = s.options.maxBodyBytes;

  httplib::Request req;
  req.method = s.kind == State::Kind::Post ? "POST" : "GET";
  req.path = url.path;
  for (auto& [name, value] : s.options.headers) {
    // A line break in a header would let a caller's text add headers or requests of its own.
    if (name.empty() || name.find_first_of("\r\n:") != std::string::npos ||
        value.find_first_of("\r\n") != std::string::npos) {
      Fail(s, HttpError::InvalidRequest, "header '" + name + "' holds a line break or is malformed");
      return;
    }
    req.set_header(name, value);
  }
  if (s.kind == State::Kind::Post) {
    // Moved out, so a State can be sent only once.
    req.body = std::move(s.body);
    req.set_header("Content-Type", "application/json");
  }
  bool tooLarge = false, late = false;
  std::string body;
  // Runs when the headers are in, before the body: a declared length over the limit ends the
  // request without receiving it. The header may be absent or unreadable, so the receiver below
  // counts as well.
  req.response_handler = [&](const httplib::Response& r) {
    if (r.has_header("Content-Length")) {
      const std::string len = r.get_header_value("Content-Length");
      char* end = nullptr;
      const unsigned long long n = std::strtoull(len.c_str(), &end, 10);
      if (end != len.c_str() && n > cap) {
        tooLarge = true;
        return false;
      }
    }
    return true;
  };
  // Returning false makes the library give up and send fail; the flags record why.
  req.content_receiver = [&](const char* data, size_t n, uint64_t, uint64_t) {
    if (s.cancelled) return false;
    // Tested before appending, so body never exceeds the limit. With a limit of 1000 and 900 bytes
    // held, 100 more are accepted and 101 are not.
    if (body.size() + n > cap) {
      tooLarge = true;
      return false;
    }
    if (Clock::now() > deadline) {
      late = true;
      return false;
    }
    body.append(data, n);
    return true;
  };

  {
    std::lock_guard<std::mutex> lock(s.clientMutex);
    // Checked under the lock that also publishes the client; without that, a Cancel between the
    // two steps would find no client and the request would run on.
    if (s.cancelled) {
      Fail(s, HttpError::Cancelled, "cancelled");
      return;
    }
    s.client = &cli;
    s.deadline = deadline;
  }
  httplib::Response res;
  httplib::Error err = httplib::Error::Success;
  const bool sent = cli.send(req, res, err);
  {
    std::lock_guard<std::mutex> lock(s.clientMutex);
    // Cleared under the lock before cli goes out of scope, so nobody can stop a client that no
    // longer exists.
    s.client = nullptr;
  }

  // Stopping the client or refusing data also makes send fail, so the specific causes are tested
  // before the general one. A cancelled request counts as cancelled even if its answer was
  // complete.
  if (s.cancelled) {
    Fail(s, HttpError::Cancelled, "cancelled");
  } else if (s.overdue) {
    Fail(s, HttpError::Timeout, "no complete answer within the time-out");
  } else if (tooLarge) {
    Fail(s, HttpError::BodyTooLarge, "the body is over " + std::to_string(cap) + " bytes");
  } else if (late) {
    Fail(s, HttpError::Timeout, "the body was still arriving after the time-out");
  } else if (!sent) {
    // The library reports Read both for a wait that ran out and for a broken connection, so the
    // clock decides. With a time-out of 2 seconds, a Read failure after 1.997 seconds is a
    // time-out and one after 0.5 seconds a failed connection.
    const bool timedOut = err == httplib::Error::ConnectionTimeout ||
                          (err == httplib::Error::Read && Clock::now() >= deadline -
                                                              std::chrono::milliseconds(5));
    Fail(s, timedOut ? HttpError::Timeout : HttpError::ConnectionFailed, httplib::to_string(err));
  } else {
    // An answer with a status such as 404 also ends here, without an error of its own; the
    // callback has to look at the status.
    s.response = HttpResponse{};
    s.response.status = res.status;
    s.response.body = std::move(body);
    s.response.contentType = res.get_header_value("Content-Type");
    if (s.kind == State::Kind::Image && s.response.ok()) DecodeImage(s);
  }
}

}  // namespace

// A State moves from queue to running to finished under the mutex. undelivered holds it from
// Submit until PreUpdate has taken it, which is what pendingCount counts from.
struct HttpClient::Impl {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::shared_ptr<State>> queue;
  std::vector<std::shared_ptr<State>> finished;
  std::vector<std::shared_ptr<State>> running;
  std::vector<std::thread> workers;
  bool stopping = false;
  std::vector<std::shared_ptr<State>> undelivered;  ///< Main thread only.

  void Work() {
    for (;;) {
      std::shared_ptr<State> s;
      {
        std::unique_lock<std::mutex> lock(mutex);
        // The condition is tested under the lock, so a wake-up without cause or one sent before
        // the wait does no harm.
        wake.wait(lock, [this] { return stopping || !queue.empty(); });
        // Leaves even when requests are still queued; those are never sent.
        if (stopping) return;
        s = std::move(queue.front());
        queue.pop_front();
        // Listed so that PreUpdate and the destructor can find the client and stop it.
        running.push_back(s);
      }
      // A request cancelled in the queue skips the network but still goes through finished, so
      // that PreUpdate removes it from undelivered.
      if (s->cancelled)
        Fail(*s, HttpError::Cancelled, "cancelled");
      else
        Perform(*s);
      std::lock_guard<std::mutex> lock(mutex);
      // Both lists change under one lock, so a State is never seen in both or in neither.
      std::erase(running, s);
      finished.push_back(std::move(s));
    }
  }

  // Touches undelivered without a lock, so it must be called on the main thread.
  HttpRequest Submit(std::shared_ptr<State> s) {
    undelivered.push_back(s);
    {
      std::lock_guard<std::mutex> lock(mutex);
      queue.push_back(s);
      // Adds a thread only when there are more requests than threads, up to kWorkers. With two
      // threads, one running request and one queued, the idle thread takes it; with two running
      // and one queued, a third is started.
      if (workers.size() < static_cast<size_t>(kWorkers) && workers.size() < queue.size() + running.size())
        workers.emplace_back([this] { Work(); });
    }
    wake.notify_one();
    return HttpRequest(std::move(s));
  }
};

HttpClient::HttpClient(Engine&) : impl_(std::make_unique<Impl>()) {}

// Ends without running the callbacks still outstanding. Running clients are stopped because join
// would otherwise wait for their time-outs.
HttpClient::~HttpClient() {
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->stopping = true;
    for (auto& s : impl_->queue) s->cancelled = true;
    for (auto& s : impl_->running) {
      s->cancelled = true;
      std::lock_guard<std::mutex> clientLock(s->clientMutex);
      if (s->client) s->client->stop();
    }
  }
  // The lock is released first: the workers need it to put their State away before they can end.
  impl_->wake.notify_all();
  for (auto& t : impl_->workers) t.join();
}

// Creates the client on first use and hands it to the engine, which owns it from then on.
HttpClient& HttpClient::Of(Engine& engine) {
  if (HttpClient* c = engine.GetModule<HttpClient>()) return *c;
  return *engine.AddModule(std::make_unique<HttpClient>(engine));
}

HttpClient* HttpClient::Get() {
  Engine* e = Engine::Current();
  return e ? &Of(*e) : nullptr;
}

bool HttpClient::httpsSupported() {
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
  return true;
#else
  return false;
#endif
}

namespace {
std::shared_ptr<State> MakeState(State::Kind kind, const std::string& url, const HttpOptions& o,
                                 const Object* owner) {
  auto s = std::make_shared<State>();
  s->kind = kind;
  s->url = url;
  s->options = o;
  // Without an owner the request is delivered unless cancelled; with one, PreUpdate first checks
  // that the owner still exists.
  if (owner) {
    s->hasOwner = true;
    s->ownerIndex = owner->handleIndex();
    s->ownerGeneration = owner->alive() ? owner->handleGeneration() : 0;
  }
  return s;
}
}  // namespace

HttpRequest HttpClient::GetText(const std::string& url, Callback done, const HttpOptions& options,
                                const Object* owner) {
  auto s = MakeState(State::Kind::Text, url, options, owner);
  s->done = std::move(done);
  return impl_->Submit(std::move(s));
}

// The callback gets a null image when the request failed or the status was not a success. The
// image belongs to the request's State.
HttpRequest HttpClient::GetImage(const std::string& url, ImageCallback done,
                                 const HttpOptions& options, const Object* owner) {
  auto s = MakeState(State::Kind::Image, url, options, owner);
  s->imageDone = std::move(done);
  return impl_->Submit(std::move(s));
}

HttpRequest HttpClient::PostJson(const std::string& url, std::string json, Callback done,
                                 const HttpOptions& options, const Object* owner) {
  auto s = MakeState(State::Kind::Post, url, options, owner);
  s->body = std::move(json);
  s->done = std::move(done);
  return impl_->Submit(std::move(s));
}

void HttpClient::PreUpdate() {
  std::vector<std::shared_ptr<State>> ready;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Takes all finished requests at once, so the callbacks run without the lock; one that starts
    // a new request would otherwise block on it in Submit.
    ready.swap(impl_->finished);
    // The library's time-outs hold for each wait; a server that trickles its answer is stopped
    // here once the whole request is overdue.
    const auto now = Clock::now();
    for (auto& s : impl_->running) {
      std::lock_guard<std::mutex> clientLock(s->clientMutex);
      // The 50 ms leave the library's own time-outs and Perform's check the chance to report
      // first. With a 10 second time-out the stop comes in the first call after 10.05 seconds.
      if (s->client && !s->overdue && now > s->deadline + std::chrono::milliseconds(50)) {
        // Set before the stop, so that Perform finds the reason when send fails.
        s->overdue = true;
        s->client->stop();
      }
    }
  }
  for (auto& s : ready) {
    // Removed before any of the checks below can skip the request, or it would stay listed for
    // good.
    std::erase(impl_->undelivered, s);
    if (s->cancelled || s->delivered) continue;
    // Set before the callback, so the handle no longer reads as pending inside it.
    s->delivered = true;
    // A request whose owner is gone is dropped without a callback or a log line.
    if (s->hasOwner && !ObjectTable::Resolve(s->ownerIndex, s->ownerGeneration)) continue;
    const HttpResponse& r = s->response;
    if (r.error != HttpError::None) {
      const char* method = s->kind == State::Kind::Post ? "POST" : "GET";
      Log::Warning(std::string("HTTP ") + method + " " + ForLog(s->url) + ": " +
                   HttpErrorName(r.error) + " (" + r.message + ")");
    }
    // An exception from one callback is logged here, so the other finished requests still get
    // theirs.
    try {
      if (s->kind == State::Kind::Image) {
        if (s->imageDone) s->imageDone(r, s->image.get());
      } else if (s->done) {
        s->done(r);
      }
    } catch (const std::exception& e) {
      Log::Error(std::string("HTTP callback failed: ") + e.what());
    } catch (...) {
      Log::Error("HTTP callback failed");
    }
  }
}

// Counts the requests that can still be delivered, including finished ones waiting for PreUpdate;
// cancelled ones and those whose owner is gone do not count.
int HttpClient::pendingCount() const {
  int n = 0;
  for (auto& s : impl_->undelivered)
    n += !s->cancelled && !s->delivered &&
         (!s->hasOwner || ObjectTable::Resolve(s->ownerIndex, s->ownerGeneration));
  return n;
}

}  // namespace eng

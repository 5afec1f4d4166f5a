#pragma once
// HTTP requests that never block a frame: GET of text or images and POST of JSON run on worker
// threads; the engine module HttpClient (added on first use) hands each answer to its callback
// on the main thread, in PreUpdate. Every request has a time-out and a cap on the body it will
// take. Only http and https URLs are accepted; https verifies the server's certificate against
// the system's store (this build's library has TLS, see httpsSupported()). Redirects are not
// followed: a 3xx answer is reported as it is.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace eng {

enum class HttpError {
  None,              ///< An answer came (any status).
  InvalidRequest,    ///< A malformed URL (not "http[s]://host[:port][/path]") or header.
  UnsupportedScheme, ///< A scheme other than http and https (or https without TLS).
  ConnectionFailed,  ///< No connection, or it broke (TLS and certificate failures included).
  Timeout,           ///< No answer within the time-out.
  BodyTooLarge,      ///< The body passed maxBodyBytes; it is dropped.
  BadImage,          ///< GetImage: the body is not a decodable image (or too large a one).
  Cancelled,         ///< Cancelled, or the client shut down (never delivered to a callback).
};

const char* HttpErrorName(HttpError e);

struct HttpResponse {
  HttpError error = HttpError::None;
  int status = 0;           ///< HTTP status code; 0 when no answer came.
  std::string body;         ///< The body as received (bytes); empty on errors.
  std::string contentType;  ///< The Content-Type header; empty when none.
  std::string message;      ///< What failed, for logs; empty on an answer.
  /// An answer with a 2xx status.
  bool ok() const { return error == HttpError::None && status >= 200 && status < 300; }
};

/// A decoded image: RGBA8, rows bottom to top (as eng::Texture::SetPixels takes them).
struct HttpImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

struct HttpOptions {
  float timeoutSeconds = 10;            ///< The whole request, connection to last byte.
  size_t maxBodyBytes = 8u << 20;       ///< Bodies above this fail with BodyTooLarge (8 MiB).
  std::vector<std::pair<std::string, std::string>> headers;  ///< Extra request headers.
  /// GetImage: images larger than this on either side are refused (BadImage) from their header,
  /// before any pixel is decoded. Limited to HttpClient::kMaxImageSide (8192).
  int maxImageSide = 8192;
};

/// Decodes an image file held in memory (PNG, JPEG, TGA, BMP). Its size is read from the header
/// first: a side above `maxSide` (or above 8192) is refused before any pixel exists. False, with
/// `error`, when the bytes are not such an image.
bool DecodeImageBytes(std::string_view bytes, int maxSide, HttpImage& out, std::string& error);
/// Encodes `image` as a PNG file's bytes. False, with `error`, for an empty or inconsistent image.
bool EncodePng(const HttpImage& image, std::string& out, std::string& error);

/// A request in flight. Copies name the same request.
class HttpRequest {
 public:
  HttpRequest() = default;
  /// True until its callback has run (or it was cancelled).
  bool pending() const;
  /// Drops the request: its callback never runs.
  void Cancel();

  struct State;
  explicit HttpRequest(std::shared_ptr<State> s) : state_(std::move(s)) {}

 private:
  std::shared_ptr<State> state_;
};

class HttpClient : public EngineModule {
 public:
  using Callback = std::function<void(const HttpResponse&)>;
  using ImageCallback = std::function<void(const HttpResponse&, const HttpImage*)>;

  /// Worker threads; more requests wait in order.
  static constexpr int kWorkers = 4;
  /// Images larger than this on either side are refused (BadImage).
  static constexpr int kMaxImageSide = 8192;

  explicit HttpClient(Engine& engine);
  /// Stops the requests in flight and waits for the workers; no callback runs afterwards.
  ~HttpClient() override;

  /// The engine's client, added as a module on first use.
  static HttpClient& Of(Engine& engine);
  /// The current engine's client; null without an engine.
  static HttpClient* Get();
  /// Whether https URLs can be fetched (the library was built with TLS).
  static bool httpsSupported();

  /// With an `owner`, the callback is skipped once the owner is destroyed.
  HttpRequest GetText(const std::string& url, Callback done, const HttpOptions& options = {},
                      const Object* owner = nullptr);
  /// The image (PNG, JPEG, TGA, BMP) decoded on the worker; null with BadImage or any error.
  HttpRequest GetImage(const std::string& url, ImageCallback done,
                       const HttpOptions& options = {}, const Object* owner = nullptr);
  /// POST of `json` as "application/json".
  HttpRequest PostJson(const std::string& url, std::string json, Callback done,
                       const HttpOptions& options = {}, const Object* owner = nullptr);

  /// Delivers the answers that have arrived (the module calls it in PreUpdate).
  void PreUpdate() override;
  /// Requests whose callbacks are still to run (not cancelled, owner alive).
  int pendingCount() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng

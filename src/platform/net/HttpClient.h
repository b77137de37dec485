#pragma once
// The game's HTTP client: GET, and POST of a URL-encoded form. Requests are
// driven by Poll(), which never blocks; the engine polls once per frame and
// resumes tasks whose request is done. One client may serve many engines, all
// on one thread: a client and its requests are not for concurrent use.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/common/FormEncoding.h"

namespace rask::net {

enum class Method { Get, Post };

enum class TransportError {
  None,
  CannotConnect,  // "Cannot connect to destination host"
  CannotResolve,  // "Cannot resolve destination host"
  Timeout,        // "Request timeout"
  Tls,            // "Unable to complete SSL connection"
  Other,          // "Unknown Error"
};

// One request. Its state changes only inside HttpClient::Poll (or, for the
// fake, when a test answers it). Dropping the last reference to a request
// that is still in flight cancels it.
class HttpRequest {
 public:
  virtual ~HttpRequest() = default;

  Method GetMethod() const { return method; }
  const std::string& Url() const { return url; }
  const FormFields& Fields() const { return fields; }

  bool IsDone() const { return done; }
  bool IsTransportError() const { return done && transportError != TransportError::None; }
  TransportError GetTransportError() const { return transportError; }
  // Status 400 or above.
  bool IsHttpError() const { return done && transportError == TransportError::None && status >= 400; }
  // Either of the two: the reply body is not the server's answer.
  bool Failed() const { return IsTransportError() || IsHttpError(); }
  long StatusCode() const { return status; }
  // Empty on success; "Cannot connect to destination host", "HTTP/1.1 404 Not Found", ...
  const std::string& ErrorText() const { return errorText; }
  // What the transport said beyond ErrorText (libcurl's message), for logs.
  const std::string& ErrorDetail() const { return errorDetail; }
  // The response body (also for HTTP errors); empty after a transport error.
  const std::string& Body() const { return body; }

 protected:
  HttpRequest(Method m, std::string u, FormFields f) : method(m), url(std::move(u)), fields(std::move(f)) {}

  // Implementations complete a request through these; the first call wins.
  // A status of 400 or above sets ErrorText to "HTTP/1.1 <status> <reason>".
  void CompleteWithStatus(long statusCode, std::string responseBody);
  void CompleteWithTransportError(TransportError error, std::string detail = {});

 private:
  Method method;
  std::string url;
  FormFields fields;
  bool done = false;
  TransportError transportError = TransportError::None;
  long status = 0;
  std::string errorText;
  std::string errorDetail;
  std::string body;
};

using HttpRequestPtr = std::shared_ptr<HttpRequest>;

// The reason phrase of a status ("Not Found" for 404); "" when unknown.
std::string ReasonPhrase(long status);
// The error text a game engine's web request shows for a transport failure.
std::string TransportErrorText(TransportError error);

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual HttpRequestPtr Get(const std::string& url) = 0;
  virtual HttpRequestPtr Post(const std::string& url, FormFields fields) = 0;
  // Advances every request in flight without blocking.
  virtual void Poll() = 0;
  // Requests started and not yet done.
  virtual std::size_t InFlight() const = 0;
};

struct CurlClientOptions {
  // Whole-request limit, connecting included; then the request fails with Timeout.
  std::chrono::milliseconds Timeout{30000};
  // Certificates and host names are checked unless this is turned off (tests only).
  bool VerifyTls = true;
  // Requests beyond this wait in the client's queue for a free connection.
  long MaxConnectionsPerHost = 64;
  // A longer response body fails the request (TransportError::Other).
  std::size_t MaxBodyBytes = std::size_t{64} << 20;
};

// libcurl's multi interface: connections are kept alive and reused across
// requests to the same host; only http and https URLs (and redirects) are
// followed. Dropping the client fails its unfinished requests with Other.
std::shared_ptr<HttpClient> MakeCurlClient(const CurlClientOptions& options = {});

}  // namespace rask::net

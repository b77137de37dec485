#pragma once
// A thin wrapper over libmicrohttpd that keeps its callback API out of the
// handlers. Requests are answered on libmicrohttpd's internal epoll thread
// pool; the handler runs on one of those threads and may block on the store
// (each pool thread serves its own connections, so a slow handler stalls only
// the connections of its thread while the others keep answering). Requests
// that would only wait elsewhere can be handed off (HttpOffload): their
// connection is suspended and answered when the work is done, and the thread
// goes on with its other connections.
//
// Against clients that hold connections open: each address may hold only
// ConnectionsPerAddress of them, and a request's head and body each have a
// deadline that counts from when they began, so a client sending one byte
// every few seconds is closed as surely as an idle one.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/common/Result.h"

namespace rask::server {

struct HttpRequest {
  std::string Method;                                      // "GET", "POST", ...
  std::string Path;                                        // URL path without the query string
  std::vector<std::pair<std::string, std::string>> Query;  // decoded query arguments, in order
  std::string ContentType;                                 // value of the Content-Type header, or empty
  std::string Body;         // raw body bytes (at most HttpServerOptions::MaxBodyBytes)
  std::string PeerAddress;  // the client's IP address as text ("127.0.0.1", "::1")
  std::string Cookie = {};  // value of the Cookie header, or empty (the operator console's session)
};

struct HttpResponse {
  int Status = 200;
  std::string Body;
  std::string ContentType = "text/plain; charset=utf-8";
  // Further headers (Set-Cookie, Location, Cache-Control, ...), in order.
  std::vector<std::pair<std::string, std::string>> Headers = {};
};

// Called once per complete request on a server thread; must be thread-safe.
using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;

// Answers a request that was handed off (see HttpOffload), from any thread.
class HttpCompletion {
 public:
  struct Slot;  // the request's state inside the server
  explicit HttpCompletion(Slot* state) : slot(state) {}
  // Sends the response; call exactly once. The connection waits for it
  // without holding a server thread.
  void Answer(HttpResponse response);
  // True when the client has closed its end or reset the connection (for
  // work not worth doing for nobody); call before Answer.
  bool ClientGone() const;

 private:
  Slot* slot;
};

// Requests that Wants picks are given to Submit instead of the handler, so
// that a server thread does not wait while they are worked on elsewhere.
// Whoever takes one over must answer it before the server stops; Submit may
// throw only before it has taken the request over.
struct HttpOffload {
  std::function<bool(const HttpRequest&)> Wants;  // on a server thread; thread-safe
  std::function<void(HttpRequest, HttpCompletion)> Submit;
};

struct HttpServerOptions {
  std::string BindAddress = "127.0.0.1";   // IPv4 or IPv6 literal; "0.0.0.0" / "::" for all
  std::uint16_t Port = 0;                  // 0 picks a free port (see HttpServer::Port)
  unsigned Threads = 4;                    // size of the epoll thread pool
  unsigned ConnectionLimit = 8192;         // open connections at most; more are refused
  unsigned ConnectionsPerAddress = 256;    // open connections of one client address at most
  unsigned ConnectionTimeoutSeconds = 30;  // idle keep-alive clients are closed
  // A new connection must have sent its whole request head within this
  // time; a kept-alive one within ConnectionTimeoutSeconds of its last answer.
  unsigned HeadDeadlineSeconds = 10;
  unsigned BodyDeadlineSeconds = 30;              // the whole body, from the end of the head
  std::size_t MaxBodyBytes = 64 * 1024;           // larger bodies get 413 without being buffered
  std::size_t ConnectionMemoryBytes = 16 * 1024;  // per-connection buffer for headers and body chunks
  std::string CertificatePem;                     // with KeyPem: serve HTTPS
  std::string KeyPem;
  bool AllowPlainHttpOnAnyAddress = false;  // without TLS only loopback is accepted otherwise
  // How many nice steps below the thread that starts it the pool runs (0: the
  // same). Work handed off (password hashing) then keeps its cores under a
  // flood of requests that the pool only has to refuse; with nothing else to
  // run, the pool still gets all the cores.
  int Niceness = 0;
  // Runs the pool as batch work (ScheduleThisThreadAsBatch): a thread woken
  // by a reply that another thread handed back waits for the running one's
  // turn instead of preempting it. For a server that has its cores to itself.
  bool BatchScheduling = false;
};

class HttpServer {
 public:
  // Binds and starts the thread pool. Fails with a clear text on a bad
  // address, a port in use, half a TLS pair, TLS unsupported by the library,
  // or plain HTTP on a non-loopback address that the operator did not allow.
  static Result<std::unique_ptr<HttpServer>> Start(const HttpServerOptions& options, HttpHandler handler,
                                                   HttpOffload offload = {});

  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // The bound port (the chosen one when the options asked for 0).
  std::uint16_t Port() const { return boundPort; }
  bool IsTls() const { return tls; }
  // Graceful stop, first half: refuses new connections at once, answers
  // every later request with "Connection: close", and waits until no
  // request is in flight (each handed-off one answered and sent) or the
  // budget is spent. True when it drained within the budget.
  bool Drain(std::chrono::milliseconds budget);
  // Stops accepting, closes connections and joins the pool; idempotent.
  void Stop();

  struct Impl;  // libmicrohttpd glue, defined in HttpServer.cpp

 private:
  HttpServer() = default;
  std::unique_ptr<Impl> impl;
  std::uint16_t boundPort = 0;
  bool tls = false;
};

// True for 127.0.0.0/8 and ::1 (and "localhost").
bool IsLoopbackAddress(const std::string& address);

}  // namespace rask::server

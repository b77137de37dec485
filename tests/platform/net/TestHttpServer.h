#pragma once
// A real HTTP/1.1 server on 127.0.0.1 (libmicrohttpd) for tests and benchmarks
// of the HTTP client: an ephemeral port, a handler chosen by the test, a record
// of what arrived byte for byte, and a count of the TCP connections accepted.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "SelfSignedCertificate.h"

struct MHD_Daemon;

namespace rask::net::testing {

struct ServerRequest {
  std::string Method;
  std::string Path;  // without the query
  std::vector<std::pair<std::string, std::string>> Query;
  std::string ContentType;
  std::string Body;  // exactly as it came on the wire
};

struct ServerReply {
  unsigned Status = 200;
  std::string Body;
  // Held back this long before answering (the handler's thread sleeps; the
  // server is torn down early if the test ends first).
  std::chrono::milliseconds Delay{0};
};

class TestHttpServer {
 public:
  enum class Threading {
    PerConnection,  // one thread per connection: a delayed reply stalls only its own connection
    Pool,           // epoll and a small thread pool, for load
  };
  using Handler = std::function<ServerReply(const ServerRequest&)>;

  // The default handler answers 200 with the request body (an echo). With a
  // TLS identity the server speaks HTTPS only.
  explicit TestHttpServer(Threading threading = Threading::PerConnection, unsigned poolThreads = 4,
                          const TlsIdentity* tls = nullptr);
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  bool IsRunning() const { return daemon != nullptr; }
  std::uint16_t Port() const { return port; }
  // "http://127.0.0.1:<port>" + path ("https://" with TLS).
  std::string Url(std::string_view path = "/") const;

  // Set before requests arrive; it is called on the server's threads.
  void SetHandler(Handler h);
  // Keeping every request costs memory under load; benchmarks turn it off.
  void SetRecording(bool on) { recording = on; }

  std::vector<ServerRequest> Received() const;
  std::size_t RequestCount() const { return requests.load(); }
  std::size_t ConnectionsOpened() const { return connectionsOpened.load(); }

 private:
  friend struct TestHttpServerCallbacks;

  MHD_Daemon* daemon = nullptr;
  std::uint16_t port = 0;
  bool https = false;
  Handler handler;
  mutable std::mutex mutex;
  std::vector<ServerRequest> received;
  std::atomic<bool> recording{true};
  std::atomic<bool> stopping{false};
  std::atomic<std::size_t> requests{0};
  std::atomic<std::size_t> connectionsOpened{0};
};

// A loopback port on which nothing listens: bound but never listening, so a
// connection to it is refused and no other program can take it meanwhile.
class RefusingPort {
 public:
  RefusingPort();
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  std::uint16_t Port() const { return port; }
  std::string Url(std::string_view path = "/") const;

 private:
  int socketFd = -1;
  std::uint16_t port = 0;
};

}  // namespace rask::net::testing

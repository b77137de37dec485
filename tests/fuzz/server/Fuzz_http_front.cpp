// Fuzz target: raw bytes on a connection to the server's HTTP front
// (libmicrohttpd and our glue: the method and body-size checks, the body
// buffering, the query and headers handed to the router), answered by the
// router and handlers over the same SQLite store as fuzz_script_request.
// The server listens once per process on a loopback port of the system's
// choosing; each input is one connection, closed by us after the reply.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "../protocol/FuzzMain.h"
#include "ServerUnderFuzz.h"
#include "server/http/HttpServer.h"

namespace {

constexpr std::size_t MaxBodyBytes = 2048;
// Long enough for a sign-in (a password hash and a store write) to answer.
constexpr int WaitMilliseconds = 40;

rask::server::HttpServer& Front() {
  static std::unique_ptr<rask::server::HttpServer> server = [] {
    auto& backend = rask::server::fuzz::ServerUnderFuzz::Instance();
    rask::server::HttpServerOptions options;
    options.Threads = 1;
    options.MaxBodyBytes = MaxBodyBytes;
    options.ConnectionTimeoutSeconds = 2;
    auto started =
        rask::server::HttpServer::Start(options, [&backend](const rask::server::HttpRequest& request) {
          // The front promises the handler a bounded body and one of its methods.
          if (request.Body.size() > MaxBodyBytes ||
              (request.Method != "GET" && request.Method != "POST" && request.Method != "HEAD")) {
            __builtin_trap();
          }
          backend.Tick();
          return backend.Router().Handle(request);
        });
    if (!started) {
      std::fprintf(stderr, "fuzz: cannot start the HTTP front: %s\n", started.ErrorText().c_str());
      std::_Exit(2);
    }
    return std::move(started).Value();
  }();
  return *server;
}

// The byte count of the first response once its head is in, or 0 while
// the head is incomplete. The front sends every reply with a length.
std::size_t ResponseLength(const std::string& received) {
  const std::size_t headEnd = received.find("\r\n\r\n");
  if (headEnd == std::string::npos) {
    return 0;
  }
  std::size_t length = 0;
  for (std::size_t line = received.find("\r\n") + 2; line < headEnd;) {
    const std::size_t next = received.find("\r\n", line);
    constexpr std::string_view Name = "content-length:";
    if (next - line > Name.size() && strncasecmp(received.c_str() + line, Name.data(), Name.size()) == 0) {
      length = std::strtoul(received.c_str() + line + Name.size(), nullptr, 10);
    }
    line = next + 2;
  }
  return headEnd + 4 + length;
}

// Sends the input and reads the first response. libmicrohttpd keeps a
// half-closed connection open, so a request it cannot answer yet (cut off
// mid-way) is given up after a short wait; closing with a reset leaves no
// TIME_WAIT behind, so thousands of connections do not run out of ports.
void Exchange(std::uint16_t port, const std::uint8_t* data, std::size_t size) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) {
    return;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const linger reset{1, 0};
  setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    std::size_t sent = 0;
    while (sent < size) {
      const ssize_t n = send(fd, data + sent, size - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    std::string received;
    char buffer[4096];
    pollfd waiting{fd, POLLIN, 0};
    while (poll(&waiting, 1, WaitMilliseconds) > 0) {
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      received.append(buffer, static_cast<std::size_t>(n));
      const std::size_t length = ResponseLength(received);
      if (length != 0 && received.size() >= length) break;
    }
  }
  close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::uint16_t port = Front().Port();
  Exchange(port, data, size);
  return 0;
}

/*
 * Runs a libmicrohttpd daemon on a loopback port chosen by the system and turns its C callbacks
 * into calls of a test's handler. The daemon calls OnRequest several times for one request: first
 * with the headers, then for each piece of body, and last with no data left, which is when the
 * request is recorded and answered. The ServerRequest built on the way hangs on the per-request
 * context pointer until OnCompleted frees it. Counters and flags are atomic and the record sits
 * behind a mutex, because the callbacks run on daemon threads while the test reads the results.
 */
#include "TestHttpServer.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace rask::net::testing {

struct TestHttpServerCallbacks {
  static void OnConnection(void* cls, MHD_Connection*, void**, MHD_ConnectionNotificationCode code) {
    // The daemon also notifies when a connection closes, so only the start counts. A kept-alive
    // connection that carries three requests adds one here and three to the request count.
    if (code == MHD_CONNECTION_NOTIFY_STARTED) ++static_cast<TestHttpServer*>(cls)->connectionsOpened;
  }

  static MHD_Result CollectQuery(void* cls, MHD_ValueKind, const char* key, const char* value) {
    // An argument without "=" arrives with a null value, so "?a" and "?a=" are both stored as an
    // empty string.
    static_cast<ServerRequest*>(cls)->Query.emplace_back(key, value != nullptr ? value : "");
    return MHD_YES;
  }

  static MHD_Result OnRequest(void* cls, MHD_Connection* connection, const char* url, const char* method,
                              const char*, const char* upload, std::size_t* uploadSize, void** context) {
    auto* server = static_cast<TestHttpServer*>(cls);
    auto* request = static_cast<ServerRequest*>(*context);
    // The context pointer is null on the first call for a request, and stays set to our object on
    // the later ones.
    if (request == nullptr) {
      // First call: headers only. The body, if any, follows in later calls.
      request = new ServerRequest{method, url, {}, {}, {}};
      const char* type =
          MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_TYPE);
      if (type != nullptr) request->ContentType = type;
      MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, &CollectQuery, request);
      *context = request;
      // Returning without queueing a response asks the daemon to go on and call again.
      return MHD_YES;
    }
    if (*uploadSize > 0) {
      // The size must be set to zero afterwards to tell the daemon that all bytes were consumed.
      request->Body.append(upload, *uploadSize);
      *uploadSize = 0;
      return MHD_YES;
    }
    // Reached only once the body is complete. The count rises before the handler and the delay, so
    // it can run ahead of the replies sent.
    ++server->requests;
    if (server->recording) {
      // The lock covers only the copy into the record; a slow handler does not hold up Received()
      // or other requests.
      std::lock_guard lock(server->mutex);
      server->received.push_back(*request);
    }
    ServerReply reply = server->handler ? server->handler(*request) : ServerReply{200, request->Body, {}};
    const auto until = std::chrono::steady_clock::now() + reply.Delay;
    // Sleeping in 2 ms slices lets the destructor cut a long delay short through the stopping
    // flag.
    while (!server->stopping && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The reply is a local that dies on return, while sending may go on later, so the daemon needs
    // its own copy of the body.
    MHD_Response* response =
        MHD_create_response_from_buffer(reply.Body.size(), reply.Body.data(), MHD_RESPMEM_MUST_COPY);
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "text/plain; charset=utf-8");
    const MHD_Result queued = MHD_queue_response(connection, reply.Status, response);
    // Gives up only this function's reference; a queued response stays alive until it has been
    // sent.
    MHD_destroy_response(response);
    return queued;
  }

  static void OnCompleted(void*, MHD_Connection*, void** context, MHD_RequestTerminationCode) {
    // Runs when a request ends, whether answered or broken off, so the object from the first call
    // is freed either way.
    delete static_cast<ServerRequest*>(*context);
    *context = nullptr;
  }
};

TestHttpServer::TestHttpServer(Threading threading, unsigned poolThreads, const TlsIdentity* tls)
    : https(tls != nullptr) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = 0;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD;
  // libmicrohttpd cannot combine epoll with a thread per connection, so that mode polls instead.
  flags |=
      threading == Threading::PerConnection ? (MHD_USE_THREAD_PER_CONNECTION | MHD_USE_POLL) : MHD_USE_EPOLL;
  if (https) flags |= MHD_USE_TLS;
  // With 4 the size option is passed on; with 0 or 1 the option list ends at that place and no
  // pool is made.
  const unsigned pool = threading == Threading::Pool ? poolThreads : 0;
  // clang-format off
  daemon = MHD_start_daemon(flags, 0, nullptr, nullptr, &TestHttpServerCallbacks::OnRequest, this,
      MHD_OPTION_SOCK_ADDR, reinterpret_cast<const sockaddr*>(&address),
      MHD_OPTION_NOTIFY_CONNECTION, &TestHttpServerCallbacks::OnConnection, this,
      MHD_OPTION_NOTIFY_COMPLETED, &TestHttpServerCallbacks::OnCompleted, this,
      MHD_OPTION_CONNECTION_LIMIT, 4000u,
      MHD_OPTION_LISTEN_BACKLOG_SIZE, 1024u,
      MHD_OPTION_HTTPS_MEM_CERT, https ? tls->CertificatePem.c_str() : nullptr,
      MHD_OPTION_HTTPS_MEM_KEY, https ? tls->KeyPem.c_str() : nullptr,
      // The pool size option goes last so that without a pool it becomes the end marker.
      (pool > 1 ? MHD_OPTION_THREAD_POOL_SIZE : MHD_OPTION_END), pool,
      MHD_OPTION_END);
  // clang-format on
  if (daemon != nullptr) {
    // The socket was bound to port 0, so only the running daemon knows which port it got.
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_BIND_PORT);
    port = info != nullptr ? info->port : 0;
  }
}

TestHttpServer::~TestHttpServer() {
  // Must come before the stop call, which waits for the daemon's threads, including those sleeping
  // out a delay.
  stopping = true;
  if (daemon != nullptr) MHD_stop_daemon(daemon);
}

std::string TestHttpServer::Url(std::string_view path) const {
  return (https ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port) + std::string(path);
}

void TestHttpServer::SetHandler(Handler h) { handler = std::move(h); }

std::vector<ServerRequest> TestHttpServer::Received() const {
  std::lock_guard lock(mutex);
  return received;
}

RefusingPort::RefusingPort() {
  socketFd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = 0;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port stays 0 if any step fails. getsockname overwrites the address, whose port was 0 for
  // the bind, with the one the system picked.
  if (socketFd >= 0 && bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    socklen_t length = sizeof address;
    if (getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      port = ntohs(address.sin_port);
  }
}

RefusingPort::~RefusingPort() {
  if (socketFd >= 0) close(socketFd);
}

std::string RefusingPort::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port) + std::string(path);
}

}  // namespace rask::net::testing

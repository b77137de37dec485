#include "server/http/HttpServer.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/common/ThreadPlacement.h"

namespace rask::server {

// Per-request state: the access handler is called several times per request
// (headers, each body chunk, end of body, and once more after a handed-off
// request was resumed); this lives from the first call to the completed
// callback.
struct HttpCompletion::Slot {
  MHD_Connection* connection = nullptr;
  std::string body;
  bool tooLarge = false;
  bool handedOff = false;
  HttpResponse response;  // a handed-off request's answer, set before the resume
};

void HttpCompletion::Answer(HttpResponse response) {
  slot->response = std::move(response);
  // libmicrohttpd takes a lock to resume, which orders the write above
  // before the server thread reads the response.
  MHD_resume_connection(slot->connection);
}

bool HttpCompletion::ClientGone() const {
  const MHD_ConnectionInfo* info =
      MHD_get_connection_info(slot->connection, MHD_CONNECTION_INFO_CONNECTION_FD);
  if (info == nullptr) return false;
  char byte = 0;
  const ssize_t got = recv(info->connect_fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  if (got == 0) return true;  // the client closed its end
  return got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
}

namespace {

using Clock = std::chrono::steady_clock;

// Closes connections whose request head or body is overdue. libmicrohttpd's
// own time-out restarts at every byte, so a client trickling one byte at a
// time would hold its connection for ever; here the deadline counts from
// when the head (or the body) began. An overdue socket is shut down, which
// libmicrohttpd sees as the peer leaving and cleans up on its own thread.
class Deadlines {
 public:
  struct Timing {
    unsigned FreshHeadSeconds = 10;
    unsigned KeptAliveHeadSeconds = 30;
    unsigned BodySeconds = 30;
  };

  ~Deadlines() { Stop(); }

  void Start(Timing timing) {
    times = timing;
    thread = std::thread([this] { Watch(); });
  }
  void Stop() {
    {
      const std::lock_guard guard(lock);
      stopping = true;
    }
    wake.notify_one();
    if (thread.joinable()) thread.join();
  }

  void Opened(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    if (info == nullptr) return;
    const std::lock_guard guard(lock);
    open[connection] = Entry{info->connect_fd, Clock::now() + std::chrono::seconds(times.FreshHeadSeconds)};
  }
  void Closed(MHD_Connection* connection) {
    const std::lock_guard guard(lock);
    open.erase(connection);
  }
  std::size_t OpenCount() {
    const std::lock_guard guard(lock);
    return open.size();
  }
  void HeadDone(MHD_Connection* connection) { Due(connection, times.BodySeconds); }
  void BodyDone(MHD_Connection* connection) { Due(connection, 0); }
  void Answered(MHD_Connection* connection) { Due(connection, times.KeptAliveHeadSeconds); }

 private:
  struct Entry {
    int fd = -1;
    Clock::time_point due;  // none while a request is being answered
    bool timed = true;
  };

  void Due(MHD_Connection* connection, unsigned seconds) {
    const std::lock_guard guard(lock);
    const auto found = open.find(connection);
    if (found == open.end()) return;
    found->second.timed = seconds != 0;
    found->second.due = Clock::now() + std::chrono::seconds(seconds);
  }

  void Watch() {
    std::unique_lock guard(lock);
    while (!stopping) {
      wake.wait_for(guard, std::chrono::milliseconds(200));
      const auto now = Clock::now();
      for (auto& [connection, entry] : open) {
        if (entry.timed && entry.due <= now) {
          // The descriptor stays open until libmicrohttpd reports the
          // connection closed (which takes this lock), so it is still ours.
          ::shutdown(entry.fd, SHUT_RDWR);
          entry.timed = false;
        }
      }
    }
  }

  Timing times;
  std::mutex lock;
  std::condition_variable wake;
  std::unordered_map<MHD_Connection*, Entry> open;
  bool stopping = false;
  std::thread thread;
};

}  // namespace

struct HttpServer::Impl {
  MHD_Daemon* daemon = nullptr;
  HttpHandler handler;
  HttpOffload offload;
  std::size_t maxBodyBytes = 0;
  // libmicrohttpd keeps pointers to the PEM texts for the daemon's lifetime.
  std::string certificatePem;
  std::string keyPem;
  Deadlines deadlines;
  std::atomic<int> inFlight{0};  // requests begun and not yet completely sent
  std::atomic<bool> draining{false};
  int quiescedSocket = -1;  // closed only after the daemon stopped
};

namespace {

using RequestState = HttpCompletion::Slot;

// `close` ends the connection after the answer: while the server drains, and
// after a request whose framing cannot be trusted.
MHD_Result QueueText(MHD_Connection* connection, int status, const std::string& body,
                     const std::string& contentType, bool close = false,
                     const std::vector<std::pair<std::string, std::string>>& headers = {}) {
  MHD_Response* response =
      MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
  if (response == nullptr) {
    return MHD_NO;
  }
  MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, contentType.c_str());
  if (close) {
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
  }
  for (const auto& [name, value] : headers) {
    MHD_add_response_header(response, name.c_str(), value.c_str());
  }
  const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(status), response);
  MHD_destroy_response(response);
  return queued;
}

MHD_Result QueuePlain(MHD_Connection* connection, int status, const char* text, bool close) {
  return QueueText(connection, status, text, "text/plain; charset=utf-8", close);
}

std::string PeerAddressOf(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
  if (info == nullptr || info->client_addr == nullptr) {
    return {};
  }
  char text[INET6_ADDRSTRLEN] = {};
  const sockaddr* address = info->client_addr;
  if (address->sa_family == AF_INET) {
    sockaddr_in v4{};
    std::memcpy(&v4, address, sizeof v4);
    inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
  } else if (address->sa_family == AF_INET6) {
    sockaddr_in6 v6{};
    std::memcpy(&v6, address, sizeof v6);
    inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    // A v4 client on a dual-stack socket shows as ::ffff:a.b.c.d; report a.b.c.d.
    if (std::strncmp(text, "::ffff:", 7) == 0 && std::strchr(text + 7, '.') != nullptr) {
      return text + 7;
    }
  }
  return text;
}

MHD_Result CollectQuery(void* cls, MHD_ValueKind, const char* key, const char* value) {
  auto* query = static_cast<std::vector<std::pair<std::string, std::string>>*>(cls);
  query->emplace_back(key != nullptr ? key : "", value != nullptr ? value : "");
  return MHD_YES;
}

struct FramingHeaders {
  int contentLengths = 0;
  int transferEncodings = 0;
};

MHD_Result CountFraming(void* cls, MHD_ValueKind, const char* key, const char*) {
  auto* counted = static_cast<FramingHeaders*>(cls);
  if (key != nullptr && strcasecmp(key, MHD_HTTP_HEADER_CONTENT_LENGTH) == 0) ++counted->contentLengths;
  if (key != nullptr && strcasecmp(key, MHD_HTTP_HEADER_TRANSFER_ENCODING) == 0) ++counted->transferEncodings;
  return MHD_YES;
}

// A body framed two ways (two lengths, or a length and chunks) is read one
// way here and maybe the other way by a proxy in front: the bytes one side
// takes for a second request are the other's body. Such a request is
// refused and its connection closed.
bool AmbiguouslyFramed(MHD_Connection* connection) {
  FramingHeaders counted;
  MHD_get_connection_values(connection, MHD_HEADER_KIND, &CountFraming, &counted);
  return counted.contentLengths > 1 || (counted.contentLengths > 0 && counted.transferEncodings > 0);
}

bool DeclaredLengthExceeds(MHD_Connection* connection, std::size_t limit) {
  const char* length =
      MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
  if (length == nullptr) {
    return false;
  }
  std::size_t value = 0;
  const char* end = length + std::strlen(length);
  const auto [ptr, ec] = std::from_chars(length, end, value);
  // An unreadable length is left to libmicrohttpd, which rejects it itself.
  return ec == std::errc() && ptr == end && value > limit;
}

MHD_Result Access(void* cls, MHD_Connection* connection, const char* url, const char* method, const char*,
                  const char* uploadData, std::size_t* uploadDataSize, void** requestCls) {
  auto* impl = static_cast<HttpServer::Impl*>(cls);
  const bool close = impl->draining.load();
  if (*requestCls == nullptr) {
    impl->deadlines.HeadDone(connection);
    if (AmbiguouslyFramed(connection)) {
      return QueuePlain(connection, MHD_HTTP_BAD_REQUEST, "Bad request: the body is framed twice.\n", true);
    }
    // Answered before the body is read, so the body's bytes must not be
    // taken for the next request: these close the connection too.
    if (std::strcmp(method, MHD_HTTP_METHOD_GET) != 0 && std::strcmp(method, MHD_HTTP_METHOD_POST) != 0 &&
        std::strcmp(method, MHD_HTTP_METHOD_HEAD) != 0) {
      return QueuePlain(connection, MHD_HTTP_METHOD_NOT_ALLOWED, "Method not allowed.\n", true);
    }
    // Refuse an announced oversized body before a byte of it is read.
    if (DeclaredLengthExceeds(connection, impl->maxBodyBytes)) {
      return QueuePlain(connection, MHD_HTTP_CONTENT_TOO_LARGE, "Request body too large.\n", true);
    }
    auto* state = new (std::nothrow) RequestState();
    if (state == nullptr) return MHD_NO;
    state->connection = connection;
    *requestCls = state;
    impl->inFlight.fetch_add(1);
    return MHD_YES;
  }
  auto* state = static_cast<RequestState*>(*requestCls);
  if (state->handedOff) {
    // Resumed: the answer is in.
    return QueueText(connection, state->response.Status, state->response.Body, state->response.ContentType,
                     close, state->response.Headers);
  }
  if (*uploadDataSize != 0) {
    // Chunked bodies carry no length: keep reading but stop buffering.
    if (!state->tooLarge && state->body.size() + *uploadDataSize <= impl->maxBodyBytes) {
      state->body.append(uploadData, *uploadDataSize);
    } else {
      state->tooLarge = true;
      state->body.clear();
    }
    *uploadDataSize = 0;
    return MHD_YES;
  }
  impl->deadlines.BodyDone(connection);
  if (state->tooLarge) {
    return QueuePlain(connection, MHD_HTTP_CONTENT_TOO_LARGE, "Request body too large.\n", close);
  }

  HttpRequest request;
  request.Method = method;
  request.Path = url;
  request.Body = std::move(state->body);
  request.PeerAddress = PeerAddressOf(connection);
  const char* contentType =
      MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_TYPE);
  if (contentType != nullptr) {
    request.ContentType = contentType;
  }
  if (const char* cookie = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_COOKIE)) {
    request.Cookie = cookie;
  }
  MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, &CollectQuery, &request.Query);

  if (impl->offload.Wants && impl->offload.Wants(request)) {
    // Suspended first: the answer may come before Submit returns.
    state->handedOff = true;
    MHD_suspend_connection(connection);
    try {
      impl->offload.Submit(std::move(request), HttpCompletion(state));
    } catch (const std::exception&) {
      // Submit throws only before it takes the request over (memory
      // exhaustion); a suspended connection left unanswered would hang.
      HttpCompletion(state).Answer(HttpResponse{500, "Internal server error.\n"});
    }
    return MHD_YES;
  }

  HttpResponse response;
  try {
    response = impl->handler(request);
  } catch (const std::exception&) {
    // Handlers report expected failures as replies; anything thrown is a bug
    // or memory exhaustion, and must not take the server down.
    response = HttpResponse{500, "Internal server error.\n"};
  }
  return QueueText(connection, response.Status, response.Body, response.ContentType,
                   close || impl->draining.load(), response.Headers);
}

void Completed(void* cls, MHD_Connection* connection, void** requestCls, MHD_RequestTerminationCode) {
  auto* impl = static_cast<HttpServer::Impl*>(cls);
  impl->deadlines.Answered(connection);
  if (*requestCls != nullptr) {
    delete static_cast<RequestState*>(*requestCls);
    *requestCls = nullptr;
    impl->inFlight.fetch_sub(1);
  }
}

void NotifyConnection(void* cls, MHD_Connection* connection, void**, MHD_ConnectionNotificationCode code) {
  auto* impl = static_cast<HttpServer::Impl*>(cls);
  if (code == MHD_CONNECTION_NOTIFY_STARTED) {
    impl->deadlines.Opened(connection);
  } else {
    impl->deadlines.Closed(connection);
  }
}

void QuietLogger(void*, const char*, va_list) {
  // libmicrohttpd reports per-connection trouble (resets, time-outs) here; the
  // server's own access log covers what operators need.
}

}  // namespace

bool IsLoopbackAddress(const std::string& address) {
  if (address == "localhost" || address == "::1") {
    return true;
  }
  in_addr v4{};
  if (inet_pton(AF_INET, address.c_str(), &v4) == 1) {
    return (ntohl(v4.s_addr) >> 24) == 127;
  }
  return false;
}

Result<std::unique_ptr<HttpServer>> HttpServer::Start(const HttpServerOptions& options, HttpHandler handler,
                                                      HttpOffload offload) {
  const bool wantTls = !options.CertificatePem.empty() || !options.KeyPem.empty();
  if (wantTls && (options.CertificatePem.empty() || options.KeyPem.empty())) {
    return MakeError(ErrorCode::Invalid, "HTTPS needs both a certificate and a key");
  }
  if (wantTls && MHD_is_feature_supported(MHD_FEATURE_TLS) != MHD_YES) {
    return MakeError(ErrorCode::Unsupported, "this libmicrohttpd was built without TLS support");
  }
  if (!wantTls && !options.AllowPlainHttpOnAnyAddress && !IsLoopbackAddress(options.BindAddress)) {
    return MakeError(ErrorCode::Refused,
                     "plain HTTP on " + options.BindAddress +
                         " is refused: give a certificate and key, listen on loopback, or "
                         "allow plain HTTP explicitly");
  }
  if (options.Threads == 0 || options.MaxBodyBytes == 0 || options.ConnectionsPerAddress == 0 ||
      options.HeadDeadlineSeconds == 0 || options.BodyDeadlineSeconds == 0) {
    return MakeError(ErrorCode::Invalid,
                     "threads, the body limit, connections per address and the deadlines must be at least 1");
  }

  std::string bindAddress = options.BindAddress == "localhost" ? "127.0.0.1" : options.BindAddress;
  sockaddr_storage storage{};
  // ITC lets Drain stop the listening while the pool goes on.
  unsigned flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_ERROR_LOG | MHD_USE_ITC;
  sockaddr_in v4{};
  sockaddr_in6 v6{};
  if (inet_pton(AF_INET, bindAddress.c_str(), &v4.sin_addr) == 1) {
    v4.sin_family = AF_INET;
    v4.sin_port = htons(options.Port);
    std::memcpy(&storage, &v4, sizeof v4);
  } else if (inet_pton(AF_INET6, bindAddress.c_str(), &v6.sin6_addr) == 1) {
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(options.Port);
    std::memcpy(&storage, &v6, sizeof v6);
    flags |= MHD_USE_IPv6;
  } else {
    return MakeError(ErrorCode::Invalid, "not an IP address: " + options.BindAddress);
  }
  if (wantTls) {
    flags |= MHD_USE_TLS;
  }

  std::unique_ptr<HttpServer> server(new HttpServer());
  server->impl = std::make_unique<Impl>();
  Impl& impl = *server->impl;
  impl.handler = std::move(handler);
  impl.offload = std::move(offload);
  if (impl.offload.Wants) {
    flags |= MHD_ALLOW_SUSPEND_RESUME;
  }
  impl.maxBodyBytes = options.MaxBodyBytes;
  impl.certificatePem = options.CertificatePem;
  impl.keyPem = options.KeyPem;

  std::vector<MHD_OptionItem> items = {
      // The logger first, so that it also takes the warnings about later options.
      {MHD_OPTION_EXTERNAL_LOGGER, reinterpret_cast<intptr_t>(&QuietLogger), nullptr},
      {MHD_OPTION_SOCK_ADDR, 0, &storage},
      {MHD_OPTION_CONNECTION_LIMIT, static_cast<intptr_t>(options.ConnectionLimit), nullptr},
      {MHD_OPTION_PER_IP_CONNECTION_LIMIT, static_cast<intptr_t>(options.ConnectionsPerAddress), nullptr},
      {MHD_OPTION_CONNECTION_TIMEOUT, static_cast<intptr_t>(options.ConnectionTimeoutSeconds), nullptr},
      {MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<intptr_t>(options.ConnectionMemoryBytes), nullptr},
      {MHD_OPTION_LISTEN_BACKLOG_SIZE, 1024, nullptr},
      {MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(&Completed), &impl},
      {MHD_OPTION_NOTIFY_CONNECTION, reinterpret_cast<intptr_t>(&NotifyConnection), &impl},
  };
  // One thread is the epoll thread itself; a pool of one is refused.
  if (options.Threads > 1) {
    items.push_back({MHD_OPTION_THREAD_POOL_SIZE, static_cast<intptr_t>(options.Threads), nullptr});
  }
  if (wantTls) {
    items.push_back({MHD_OPTION_HTTPS_MEM_CERT, 0, const_cast<char*>(impl.certificatePem.c_str())});
    items.push_back({MHD_OPTION_HTTPS_MEM_KEY, 0, const_cast<char*>(impl.keyPem.c_str())});
  }
  items.push_back({MHD_OPTION_END, 0, nullptr});

  impl.deadlines.Start(
      {options.HeadDeadlineSeconds, options.ConnectionTimeoutSeconds, options.BodyDeadlineSeconds});
  const auto startDaemon = [&] {
    impl.daemon = MHD_start_daemon(flags, 0, nullptr, nullptr, &Access, &impl, MHD_OPTION_ARRAY, items.data(),
                                   MHD_OPTION_END);
  };
  if (options.Niceness > 0 || options.BatchScheduling) {
    // Threads inherit their creator's niceness and policy, and a thread may
    // not win a niceness back once lowered: a short-lived thread sets both
    // and creates the pool.
    std::thread starter([&] {
      (void)LowerThisThreadsPriority(options.Niceness);                // at the same priority if refused
      if (options.BatchScheduling) (void)ScheduleThisThreadAsBatch();  // the usual policy if refused
      startDaemon();
    });
    starter.join();
  } else {
    startDaemon();
  }
  if (impl.daemon == nullptr) {
    return MakeError(ErrorCode::Io, "cannot listen on " + options.BindAddress + ":" +
                                        std::to_string(options.Port) +
                                        " (address in use, no permission, or a bad certificate or key)");
  }
  const MHD_DaemonInfo* info = MHD_get_daemon_info(impl.daemon, MHD_DAEMON_INFO_BIND_PORT);
  server->boundPort = info != nullptr ? info->port : options.Port;
  server->tls = wantTls;
  return server;
}

bool HttpServer::Drain(std::chrono::milliseconds budget) {
  if (!impl || impl->daemon == nullptr) return true;
  impl->draining = true;
  if (impl->quiescedSocket < 0) {
    impl->quiescedSocket = MHD_quiesce_daemon(impl->daemon);
    // Shut down, not closed (the pool may still look at it until it stops):
    // new connections are refused at once instead of waiting in the backlog.
    if (impl->quiescedSocket >= 0) ::shutdown(impl->quiescedSocket, SHUT_RDWR);
  }
  // Drained when no connection is left (each answer now closes its
  // connection), or once nothing has been in flight for a moment: a kept-alive
  // client about to send its next request still gets its answer.
  const auto deadline = Clock::now() + budget;
  const auto quiet = std::chrono::milliseconds(250);
  auto idleSince = Clock::now();
  for (;;) {
    const auto now = Clock::now();
    if (impl->inFlight.load() != 0) {
      idleSince = now;
    } else if (impl->deadlines.OpenCount() == 0 || now - idleSince >= quiet) {
      return true;
    }
    if (now >= deadline) return impl->inFlight.load() == 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void HttpServer::Stop() {
  if (impl && impl->daemon != nullptr) {
    impl->deadlines.Stop();
    MHD_stop_daemon(impl->daemon);
    impl->daemon = nullptr;
    if (impl->quiescedSocket >= 0) ::close(impl->quiescedSocket);
    impl->quiescedSocket = -1;
  }
}

HttpServer::~HttpServer() { Stop(); }

}  // namespace rask::server

// The HTTP front over real loopback sockets: bodies and limits, keep-alive,
// slow clients, time-outs, the plain-HTTP rule and HTTPS.

#include <arpa/inet.h>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "server/http/HttpServer.h"

namespace rask::server {
namespace {

// Starts real servers on loopback and talks to them in two ways. Client sends well-formed requests
// through curl and returns a CurlReply, while RawConnect hands out a bare socket for broken, slow
// or half-sent ones. Most servers answer with Echo, which writes back what was parsed, so a reply
// shows both that the request arrived and how it was read. Tests that need a request to stay open
// park it behind a mutex and a condition variable, and release it from the test's thread. Raw
// sockets belong to the test, which closes them itself.
struct CurlReply {
  long status = 0;
  std::string body;
  long newConnections = 0;
  CURLcode code = CURLE_OK;
};

// Curl may deliver a body in several pieces, so each is appended. Returning less than was offered
// would make curl abort the transfer.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// One curl handle per test: requests on it reuse the connection (keep-alive).
class Client {
 public:
  Client() : curl(curl_easy_init()) {}
  ~Client() { curl_easy_cleanup(curl); }
  // Options stay on the handle between requests, so each call sets again what the last one may
  // have changed. A null body means GET, otherwise POST. When no HTTP response arrives, the status
  // is 0 and the code tells why.
  CurlReply Request(const std::string& url, const std::string* postBody = nullptr, bool chunked = false) {
    CurlReply reply;
    curl_slist* headers = nullptr;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);  // the test's own self-signed certificate
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
    if (postBody != nullptr) {
      // Curl keeps the pointer and doesn't copy the text, so the body must live until the transfer
      // is over.
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postBody->c_str());
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(postBody->size()));
      if (chunked) {
        // With this header curl sends the body in chunks and declares no length, which takes the
        // server down its other path for reading bodies.
        headers = curl_slist_append(headers, "Transfer-Encoding: chunked");
      }
    } else {
      // Switches the handle back after an earlier POST.
      curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    reply.code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    // Counts the connections this transfer had to open: 0 means that an earlier one was used
    // again.
    curl_easy_getinfo(curl, CURLINFO_NUM_CONNECTS, &reply.newConnections);
    // Curl holds the list by pointer too, so it is detached before it is freed; the next request
    // would otherwise read freed memory.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);
    return reply;
  }

 private:
  CURL* curl;
};

HttpResponse Echo(const HttpRequest& request) {
  if (request.Path == "/throw") {
    throw std::runtime_error("handler bug");
  }
  std::string query;
  for (const auto& [k, v] : request.Query) query += k + "=" + v + ";";
  return {200, request.Method + " " + request.Path + " [" + query + "] " + request.PeerAddress + " " +
                   request.Body};
}

// Returns null when the server didn't start, so callers assert on the result before they use it.
std::unique_ptr<HttpServer> StartEcho(HttpServerOptions options = {}) {
  auto server = HttpServer::Start(options, &Echo);
  EXPECT_TRUE(server) << server.ErrorText();
  return server ? std::move(server).Value() : nullptr;
}

std::string Url(const HttpServer& server, const std::string& path, const char* scheme = "http") {
  return std::string(scheme) + "://127.0.0.1:" + std::to_string(server.Port()) + path;
}

// From `from` (any 127.x.y.z: loopback answers the whole block), so a test
// can be two client addresses.
int RawConnect(std::uint16_t port, const char* from = nullptr) {
  // Returns a connected socket that the caller must close, or -1, with nothing left open, when
  // binding or connecting fails.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (from != nullptr) {
    sockaddr_in source{};
    // The source port stays 0, so the kernel picks a free one and only the address is fixed.
    source.sin_family = AF_INET;
    inet_pton(AF_INET, from, &source.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
      ::close(fd);
      return -1;
    }
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

TEST(HttpServer, AnswersGetAndPostWithPeerQueryAndBody) {
  auto server = StartEcho();
  ASSERT_TRUE(server);
  EXPECT_NE(server->Port(), 0);
  Client client;
  const auto get = client.Request(Url(*server, "/php/ke_Init.php?a=1&b=x%20y"));
  EXPECT_EQ(get.status, 200);
  // "%20" arrives decoded as a space. The space at the end stands before the body, which is empty
  // for a GET.
  EXPECT_EQ(get.body, "GET /php/ke_Init.php [a=1;b=x y;] 127.0.0.1 ");
  const std::string body = "name=a&password=b";
  const auto post = client.Request(Url(*server, "/php/ke_Login.php"), &body);
  EXPECT_EQ(post.body, "POST /php/ke_Login.php [] 127.0.0.1 name=a&password=b");
  EXPECT_EQ(post.newConnections, 0) << "keep-alive reuses the connection";
}

// The pool runs the given steps below the thread that started it, and that
// thread keeps its own priority (it may not win it back once lowered).
TEST(HttpServer, PoolThreadsRunAtTheGivenNicenessBelowTheStarter) {
  // On Linux niceness belongs to a thread, so the thread id is asked for. As -1 is a valid
  // niceness, only errno tells a failure apart; 100 lies outside the range and so can't pass for a
  // real value.
  const auto niceOfThisThread = [] {
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
    return errno == 0 ? nice : 100;
  };
  const int before = niceOfThisThread();
  // The highest niceness is 19. Starting from 16, three steps just reach it; from 17 the kernel
  // would stop at 19 and the sum below would be wrong.
  if (before > 16) GTEST_SKIP() << "this thread already runs at nice " << before;
  HttpServerOptions options;
  options.Threads = 2;
  options.Niceness = 3;
  // The handler runs on a pool thread, so the value it sends back is that thread's niceness and
  // not the test's.
  auto started = HttpServer::Start(options, [&](const HttpRequest&) {
    return HttpResponse{200, std::to_string(niceOfThisThread())};
  });
  ASSERT_TRUE(started.IsOk()) << (started ? "" : started.ErrorText());
  Client client;
  EXPECT_EQ(client.Request(Url(*started.Value(), "/x")).body, std::to_string(before + 3));
  EXPECT_EQ(niceOfThisThread(), before);
}

// Requests handed off to another thread are answered from there, while the
// one server thread goes on answering other connections; one may also be
// answered before Submit returns.
TEST(HttpServer, HandedOffRequestsAreAnsweredLaterWithoutHoldingAThread) {
  // Guards the list of held requests, which a server thread fills and the test's thread empties.
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::pair<HttpRequest, HttpCompletion>> held;
  HttpOffload offload;
  // Requests it declines go to Echo on the server thread as usual; here that is /now alone.
  offload.Wants = [](const HttpRequest& request) { return request.Path != "/now"; };
  // Either answers before it returns or keeps the request together with its completion, which can
  // be answered later from any thread that holds it.
  offload.Submit = [&](HttpRequest request, HttpCompletion done) {
    if (request.Path == "/inline") {
      done.Answer(Echo(request));
      return;
    }
    const std::lock_guard guard(lock);
    held.emplace_back(std::move(request), done);
    changed.notify_all();
  };
  HttpServerOptions options;
  // With a single thread, a held request that blocked it would leave /now without an answer until
  // curl's time-out.
  options.Threads = 1;
  auto started = HttpServer::Start(options, &Echo, offload);
  ASSERT_TRUE(started) << started.ErrorText();
  auto server = std::move(started).Value();

  const std::string body = "kills=1";
  CurlReply later;
  // Request blocks until its answer comes, so this one needs a thread of its own.
  std::thread waiting([&] {
    Client client;
    later = client.Request(Url(*server, "/later"), &body);
  });
  {
    std::unique_lock guard(lock);
    // Waits until the request is really held; only then does the free thread prove anything, and
    // only then is there a front element to answer.
    ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(10), [&] { return !held.empty(); }));
  }
  Client client;
  EXPECT_EQ(client.Request(Url(*server, "/now")).body, "GET /now [] 127.0.0.1 ")
      << "the thread is free meanwhile";
  EXPECT_EQ(client.Request(Url(*server, "/inline"), &body).body, "POST /inline [] 127.0.0.1 kills=1");
  {
    // Answered from this thread, as the write lane does.
    const std::lock_guard guard(lock);
    held.front().second.Answer(Echo(held.front().first));
  }
  // The reply is written by the other thread, so it is read only after the join.
  waiting.join();
  EXPECT_EQ(later.status, 200);
  EXPECT_EQ(later.body, "POST /later [] 127.0.0.1 kills=1");
}

TEST(HttpServer, OversizedBodiesGet413DeclaredOrChunked) {
  HttpServerOptions options;
  // A body of exactly 1024 bytes still passes, so the limit includes its own value. In chunks the
  // size isn't announced, and the server has to count as the bytes arrive. Each request uses a new
  // Client, so none depends on the state of a connection after a refusal.
  options.MaxBodyBytes = 1024;
  auto server = StartEcho(options);
  ASSERT_TRUE(server);
  const std::string fits(1024, 'a');
  const std::string big(100 * 1024, 'a');
  EXPECT_EQ(Client().Request(Url(*server, "/x"), &fits).status, 200);
  EXPECT_EQ(Client().Request(Url(*server, "/x"), &big).status, 413);
  EXPECT_EQ(Client().Request(Url(*server, "/x"), &big, true).status, 413);
  EXPECT_EQ(Client().Request(Url(*server, "/x"), &fits, true).status, 200);
}

TEST(HttpServer, AThrowingHandlerGets500AndTheServerGoesOn) {
  auto server = StartEcho();
  ASSERT_TRUE(server);
  Client client;
  EXPECT_EQ(client.Request(Url(*server, "/throw")).status, 500);
  // Sent on the same handle as the failed one: the exception ends one request, not the server.
  EXPECT_EQ(client.Request(Url(*server, "/fine")).status, 200);
}

TEST(HttpServer, MalformedRequestsGetAnErrorNotACrash) {
  auto server = StartEcho();
  ASSERT_TRUE(server);
  // In turn: no valid request line, a negative length, and a chunk size that isn't hexadecimal.
  for (const std::string garbage :
       {"GARBAGE\r\n\r\n", "POST / HTTP/1.1\r\nContent-Length: -5\r\n\r\n",
        "POST / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n"}) {
    const int fd = RawConnect(server->Port());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::send(fd, garbage.data(), garbage.size(), MSG_NOSIGNAL), static_cast<ssize_t>(garbage.size()));
    // One byte stays unfilled, so the zero behind the answer ends the string.
    char buffer[512] = {};
    const ssize_t n = ::recv(fd, buffer, sizeof buffer - 1, 0);
    ::close(fd);
    // Closing without a word is accepted as well; if something is said, it must be a status of the
    // 400 range.
    if (n > 0) {
      EXPECT_EQ(std::string(buffer).rfind("HTTP/1.1 4", 0), 0u) << garbage;
    }
  }
  EXPECT_EQ(Client().Request(Url(*server, "/after")).status, 200);
}

TEST(HttpServer, ATricklingClientDoesNotBlockOthersAndIdleOnesAreClosed) {
  HttpServerOptions options;
  // One thread, so a read that waited for the slow client would hold up the request to /other.
  options.Threads = 1;
  options.ConnectionTimeoutSeconds = 1;
  auto server = StartEcho(options);
  ASSERT_TRUE(server);
  const int slow = RawConnect(server->Port());
  ASSERT_GE(slow, 0);
  // Announces 100 bytes and sends 2, which leaves the server waiting for the other 98.
  const std::string partial = "POST /x HTTP/1.1\r\nHost: a\r\nContent-Length: 100\r\n\r\nab";
  ASSERT_GT(::send(slow, partial.data(), partial.size(), MSG_NOSIGNAL), 0);
  EXPECT_EQ(Client().Request(Url(*server, "/other")).status, 200);
  // The stalled connection is closed after the time-out.
  timeval wait{5, 0};
  setsockopt(slow, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  char buffer[256];
  EXPECT_LE(::recv(slow, buffer, sizeof buffer, 0), 0);
  ::close(slow);
}

// Everything the peer sends until it closes, or until nothing came for `wait`.
std::string ReadUntilClosed(int fd, int waitSeconds = 5) {
  timeval wait{waitSeconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  std::string text;
  char buffer[1024];
  for (;;) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    // Zero means that the peer closed in order. A negative result, as when the wait runs out, adds
    // a marker that callers look for. The wait counts for each read, not for the whole text.
    if (n <= 0) return n == 0 ? text : text + "<still open>";
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

// The search goes on one character after each match, so overlapping matches count too.
int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A body framed two ways is read one way here and perhaps the other way by a
// proxy in front; what follows it must never be answered as a request.
TEST(HttpServer, ABodyFramedTwiceGets400AndTheConnectionCloses) {
  auto server = StartEcho();
  ASSERT_TRUE(server);
  const std::string smuggled = "GET /smuggled HTTP/1.1\r\nHost: x\r\n\r\n";
  // The pairs are two different lengths, the same length twice in different spelling, and a length
  // with chunks in both orders. Even equal lengths are refused, so the server needn't choose which
  // one counts.
  for (const std::string head : {
           "POST /a HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\nContent-Length: 40\r\n\r\n",
           "POST /a HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\ncontent-length: 3\r\n\r\n",
           "POST /a HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n",
           "POST /a HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n",
       }) {
    const int fd = RawConnect(server->Port());
    ASSERT_GE(fd, 0);
    // The tail gives the two readings different ends. The closing chunk has 5 bytes and the hidden
    // request 35: a length of 40 swallows both, while a length of 5, or chunks, ends just before
    // the GET and leaves it standing as a request of its own.
    const std::string request = head + "0\r\n\r\n" + smuggled;
    ASSERT_EQ(::send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    const std::string answer = ReadUntilClosed(fd);
    ::close(fd);
    EXPECT_EQ(answer.rfind("HTTP/1.1 400", 0), 0u) << head;
    // A second status line would mean that the hidden request was answered too.
    EXPECT_EQ(Occurrences(answer, "HTTP/1.1"), 1) << head << answer;
    EXPECT_EQ(answer.find("<still open>"), std::string::npos) << head;
  }
  // One length, or chunks alone, are fine.
  const std::string body = "abc";
  EXPECT_EQ(Client().Request(Url(*server, "/x"), &body).status, 200);
  EXPECT_EQ(Client().Request(Url(*server, "/x"), &body, true).status, 200);
}

// One address holding its share of connections, idle or trickling, leaves
// other addresses served; its own further connections are closed at once.
TEST(HttpServer, OneAddressHoldsAtMostItsShareOfConnections) {
  HttpServerOptions options;
  options.Threads = 2;
  // Four connections use up the address's share but only half of the total of 8. So the fifth can
  // be refused only because of its address, and another address still finds room.
  options.ConnectionsPerAddress = 4;
  options.ConnectionLimit = 8;
  auto server = StartEcho(options);
  ASSERT_TRUE(server);
  std::vector<int> held;
  for (int i = 0; i < 4; ++i) {
    held.push_back(RawConnect(server->Port(), "127.0.0.1"));
    ASSERT_GE(held.back(), 0);
    // An answer shows the server has taken the connection up (the kernel
    // accepts before it does, and the extra one must come after these four);
    // then it trickles.
    const std::string first = "GET /held HTTP/1.1\r\nHost: x\r\n\r\n";
    ASSERT_GT(::send(held.back(), first.data(), first.size(), MSG_NOSIGNAL), 0);
    char answer[256];
    ASSERT_GT(::recv(held.back(), answer, sizeof answer, 0), 0);
    const std::string trickle = "P";
    ::send(held.back(), trickle.data(), trickle.size(), MSG_NOSIGNAL);
  }
  const int extra = RawConnect(server->Port(), "127.0.0.1");
  ASSERT_GE(extra, 0);  // the kernel accepts; the server closes it
  // Closed without a single byte, not even an error reply.
  EXPECT_EQ(ReadUntilClosed(extra), "");
  ::close(extra);

  const int other = RawConnect(server->Port(), "127.0.0.2");
  ASSERT_GE(other, 0);
  // Asks the server to close after answering, which lets the read below end without waiting for
  // its time-out.
  const std::string get = "GET /other HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
  ASSERT_GT(::send(other, get.data(), get.size(), MSG_NOSIGNAL), 0);
  const std::string answer = ReadUntilClosed(other);
  ::close(other);
  EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
  // Echo repeats the peer address, which shows that the connection really came from the second
  // one.
  EXPECT_NE(answer.find("127.0.0.2"), std::string::npos);
  for (const int fd : held) ::close(fd);
}

// The head's deadline counts from the connection's start: a byte every
// 300 ms does not keep the connection open past it.
TEST(HttpServer, ATricklingHeadIsClosedAtItsDeadline) {
  HttpServerOptions options;
  // The idle time-out is far longer than the test, so only the head's deadline of one second can
  // end the connection.
  options.ConnectionTimeoutSeconds = 30;
  options.HeadDeadlineSeconds = 1;
  auto server = StartEcho(options);
  ASSERT_TRUE(server);
  const int fd = RawConnect(server->Port());
  ASSERT_GE(fd, 0);
  const std::string head =
      "GET /slow HTTP/1.1\r\nHost: a\r\nX-Pad: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
  bool closed = false;
  // 40 bytes at 300 ms would take 12 s; the server ends it well before.
  for (std::size_t i = 0; i < head.size() && !closed; ++i) {
    // Sending fails once the peer has gone. MSG_NOSIGNAL turns that into a return value; the
    // signal would otherwise end the test program.
    closed = ::send(fd, &head[i], 1, MSG_NOSIGNAL) != 1;
    pollfd watch{fd, POLLIN, 0};
    // The poll is also the pause between two bytes, and returns early when the server sends
    // something or closes. A byte read here, as from an error reply, means that the connection
    // isn't over yet, and the next round looks again.
    if (::poll(&watch, 1, 300) > 0) {
      char byte = 0;
      closed = ::recv(fd, &byte, 1, MSG_DONTWAIT) <= 0;
    }
  }
  ::close(fd);
  EXPECT_TRUE(closed) << "the trickling head was let through to its end";
}

// A graceful stop: new connections are refused at once, the request in
// flight is answered (with "Connection: close"), then Drain reports done.
TEST(HttpServer, DrainAnswersTheRequestInFlightAndRefusesNewConnections) {
  std::mutex lock;
  std::condition_variable changed;
  bool entered = false;
  bool release = false;
  // Holds the request open until the test sets release. The wait gives up the mutex meanwhile,
  // otherwise the test's thread could never set it.
  auto started = HttpServer::Start({}, [&](const HttpRequest& request) {
    std::unique_lock guard(lock);
    entered = true;
    changed.notify_all();
    changed.wait(guard, [&] { return release; });
    return Echo(request);
  });
  ASSERT_TRUE(started) << started.ErrorText();
  auto server = std::move(started).Value();
  const std::uint16_t port = server->Port();
  const int fd = RawConnect(port);
  ASSERT_GE(fd, 0);
  const std::string get = "GET /held HTTP/1.1\r\nHost: x\r\n\r\n";
  ASSERT_GT(::send(fd, get.data(), get.size(), MSG_NOSIGNAL), 0);
  {
    std::unique_lock guard(lock);
    // The drain must find a request in progress, so it isn't started before the handler has been
    // entered.
    ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(10), [&] { return entered; }));
  }
  bool drained = false;
  // Drain blocks until the request is answered or its time is over, and the test has to release
  // that request meanwhile, hence the second thread.
  std::thread stopping([&] { drained = server->Drain(std::chrono::seconds(10)); });
  // Refused once the drain has begun (it may take a moment to start).
  bool refused = false;
  // Tries up to 200 times with 10 ms between, so about two seconds. A connection that still gets
  // through is closed again at once.
  for (int i = 0; i < 200 && !refused; ++i) {
    const int late = RawConnect(port);
    refused = late < 0;
    if (late >= 0) ::close(late);
    if (!refused) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(refused);
  {
    // Released only after the refusals were looked for, so that the held request is still
    // unanswered while new connections are turned away.
    const std::lock_guard guard(lock);
    release = true;
    changed.notify_all();
  }
  const std::string answer = ReadUntilClosed(fd);
  // The result of Drain is written in the other thread and may be read only after this join.
  stopping.join();
  ::close(fd);
  EXPECT_TRUE(drained);
  EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
  EXPECT_NE(answer.find("Connection: close"), std::string::npos) << answer;
  server->Stop();
}

TEST(HttpServer, StartRefusals) {
  HttpServerOptions plainElsewhere;
  plainElsewhere.BindAddress = "0.0.0.0";
  auto refused = HttpServer::Start(plainElsewhere, &Echo);
  ASSERT_FALSE(refused);
  // The text is checked as well, so that a failure for some other reason, such as a port in use,
  // doesn't pass for this refusal.
  EXPECT_NE(refused.ErrorText().find("plain HTTP"), std::string::npos);

  HttpServerOptions halfTls;
  // A certificate without its key.
  halfTls.CertificatePem = "x";
  EXPECT_FALSE(HttpServer::Start(halfTls, &Echo));

  HttpServerOptions badAddress;
  badAddress.BindAddress = "not-an-ip";
  EXPECT_FALSE(HttpServer::Start(badAddress, &Echo));

  auto first = StartEcho();
  ASSERT_TRUE(first);
  HttpServerOptions samePort;
  // The first server must still be running here, as it is what occupies the port.
  samePort.Port = first->Port();
  EXPECT_FALSE(HttpServer::Start(samePort, &Echo));

  HttpServerOptions allowed;
  allowed.BindAddress = "0.0.0.0";
  allowed.AllowPlainHttpOnAnyAddress = true;
  // The same address as in the first refusal; the flag alone makes the difference.
  EXPECT_TRUE(HttpServer::Start(allowed, &Echo));
}

// A file that can't be opened gives an empty text rather than an error.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(HttpServer, ServesHttpsWithACertificateAndKey) {
  std::random_device rd;
  // A random number in the name keeps test runs at the same time out of each other's folder.
  const auto folder = std::filesystem::temp_directory_path() / ("rask-tls-" + std::to_string(rd()));
  std::filesystem::create_directories(folder);
  // The key is written without a passphrase, since nobody could type one here, and the certificate
  // is valid for one day.
  const std::string command =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " +
      (folder / "key.pem").string() + " -out " + (folder / "cert.pem").string() + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) {
    std::filesystem::remove_all(folder);
    GTEST_SKIP() << "the openssl command is not available to make a test certificate";
  }
  HttpServerOptions options;
  // The options carry the PEM text and not the paths, so the folder can be removed once the server
  // has started.
  options.CertificatePem = ReadAll(folder / "cert.pem");
  options.KeyPem = ReadAll(folder / "key.pem");
  options.BindAddress = "0.0.0.0";  // TLS may listen beyond loopback without the plain-HTTP permission
  auto server = HttpServer::Start(options, &Echo);
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(server) << server.ErrorText();
  EXPECT_TRUE(server.Value()->IsTls());
  const auto reply = Client().Request(Url(*server.Value(), "/secure", "https"));
  EXPECT_EQ(reply.code, CURLE_OK) << curl_easy_strerror(reply.code);
  EXPECT_EQ(reply.status, 200);
  // Status 0 means that curl got no HTTP response at all, not even an error page.
  EXPECT_EQ(Client().Request(Url(*server.Value(), "/secure")).status, 0) << "plain HTTP is not answered";
}

}  // namespace
}  // namespace rask::server

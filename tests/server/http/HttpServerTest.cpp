// The HTTP front over real loopback sockets: bodies and limits, keep-alive,
// slow clients, time-outs, the plain-HTTP rule and HTTPS.

#include <arpa/inet.h>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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

struct CurlReply {
  long status = 0;
  std::string body;
  long newConnections = 0;
  CURLcode code = CURLE_OK;
};

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// One curl handle per test: requests on it reuse the connection (keep-alive).
class Client {
 public:
  Client() : curl(curl_easy_init()) {}
  ~Client() { curl_easy_cleanup(curl); }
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
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postBody->c_str());
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(postBody->size()));
      if (chunked) {
        headers = curl_slist_append(headers, "Transfer-Encoding: chunked");
      }
    } else {
      curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    reply.code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_easy_getinfo(curl, CURLINFO_NUM_CONNECTS, &reply.newConnections);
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

std::unique_ptr<HttpServer> StartEcho(HttpServerOptions options = {}) {
  auto server = HttpServer::Start(options, &Echo);
  EXPECT_TRUE(server) << server.ErrorText();
  return server ? std::move(server).Value() : nullptr;
}

std::string Url(const HttpServer& server, const std::string& path, const char* scheme = "http") {
  return std::string(scheme) + "://127.0.0.1:" + std::to_string(server.Port()) + path;
}

int RawConnect(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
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
  EXPECT_EQ(get.body, "GET /php/ke_Init.php [a=1;b=x y;] 127.0.0.1 ");
  const std::string body = "name=a&password=b";
  const auto post = client.Request(Url(*server, "/php/ke_Login.php"), &body);
  EXPECT_EQ(post.body, "POST /php/ke_Login.php [] 127.0.0.1 name=a&password=b");
  EXPECT_EQ(post.newConnections, 0) << "keep-alive reuses the connection";
}

// Requests handed off to another thread are answered from there, while the
// one server thread goes on answering other connections; one may also be
// answered before Submit returns.
TEST(HttpServer, HandedOffRequestsAreAnsweredLaterWithoutHoldingAThread) {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::pair<HttpRequest, HttpCompletion>> held;
  HttpOffload offload;
  offload.Wants = [](const HttpRequest& request) { return request.Path != "/now"; };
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
  options.Threads = 1;
  auto started = HttpServer::Start(options, &Echo, offload);
  ASSERT_TRUE(started) << started.ErrorText();
  auto server = std::move(started).Value();

  const std::string body = "kills=1";
  CurlReply later;
  std::thread waiting([&] {
    Client client;
    later = client.Request(Url(*server, "/later"), &body);
  });
  {
    std::unique_lock guard(lock);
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
  waiting.join();
  EXPECT_EQ(later.status, 200);
  EXPECT_EQ(later.body, "POST /later [] 127.0.0.1 kills=1");
}

TEST(HttpServer, OversizedBodiesGet413DeclaredOrChunked) {
  HttpServerOptions options;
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
  EXPECT_EQ(client.Request(Url(*server, "/fine")).status, 200);
}

TEST(HttpServer, MalformedRequestsGetAnErrorNotACrash) {
  auto server = StartEcho();
  ASSERT_TRUE(server);
  for (const std::string garbage :
       {"GARBAGE\r\n\r\n", "POST / HTTP/1.1\r\nContent-Length: -5\r\n\r\n",
        "POST / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n"}) {
    const int fd = RawConnect(server->Port());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::send(fd, garbage.data(), garbage.size(), MSG_NOSIGNAL), static_cast<ssize_t>(garbage.size()));
    char buffer[512] = {};
    const ssize_t n = ::recv(fd, buffer, sizeof buffer - 1, 0);
    ::close(fd);
    if (n > 0) {
      EXPECT_EQ(std::string(buffer).rfind("HTTP/1.1 4", 0), 0u) << garbage;
    }
  }
  EXPECT_EQ(Client().Request(Url(*server, "/after")).status, 200);
}

TEST(HttpServer, ATricklingClientDoesNotBlockOthersAndIdleOnesAreClosed) {
  HttpServerOptions options;
  options.Threads = 1;
  options.ConnectionTimeoutSeconds = 1;
  auto server = StartEcho(options);
  ASSERT_TRUE(server);
  const int slow = RawConnect(server->Port());
  ASSERT_GE(slow, 0);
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

TEST(HttpServer, StartRefusals) {
  HttpServerOptions plainElsewhere;
  plainElsewhere.BindAddress = "0.0.0.0";
  auto refused = HttpServer::Start(plainElsewhere, &Echo);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.ErrorText().find("plain HTTP"), std::string::npos);

  HttpServerOptions halfTls;
  halfTls.CertificatePem = "x";
  EXPECT_FALSE(HttpServer::Start(halfTls, &Echo));

  HttpServerOptions badAddress;
  badAddress.BindAddress = "not-an-ip";
  EXPECT_FALSE(HttpServer::Start(badAddress, &Echo));

  auto first = StartEcho();
  ASSERT_TRUE(first);
  HttpServerOptions samePort;
  samePort.Port = first->Port();
  EXPECT_FALSE(HttpServer::Start(samePort, &Echo));

  HttpServerOptions allowed;
  allowed.BindAddress = "0.0.0.0";
  allowed.AllowPlainHttpOnAnyAddress = true;
  EXPECT_TRUE(HttpServer::Start(allowed, &Echo));
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(HttpServer, ServesHttpsWithACertificateAndKey) {
  std::random_device rd;
  const auto folder = std::filesystem::temp_directory_path() / ("rask-tls-" + std::to_string(rd()));
  std::filesystem::create_directories(folder);
  const std::string command =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " +
      (folder / "key.pem").string() + " -out " + (folder / "cert.pem").string() + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) {
    std::filesystem::remove_all(folder);
    GTEST_SKIP() << "the openssl command is not available to make a test certificate";
  }
  HttpServerOptions options;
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
  EXPECT_EQ(Client().Request(Url(*server.Value(), "/secure")).status, 0) << "plain HTTP is not answered";
}

}  // namespace
}  // namespace rask::server

// The real `rask serve` under pressure from outside: one address holding
// many connections (idle and trickling) while another client is served, and
// SIGTERM in the middle of 32 keep-alive clients' play-time writes.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "protocol/Requests.h"
#include "server/store/Store.h"
#include "support/LoopbackServer.h"

namespace rask::server::e2e {
namespace {

using ::rask::testing::Http;
using ::rask::testing::LoopbackServer;

constexpr const char* Secret = "e2e-hardening-secret";

std::uint16_t PortOf(const std::string& baseUrl) {
  const auto colon = baseUrl.rfind(':');
  return static_cast<std::uint16_t>(std::stoi(baseUrl.substr(colon + 1)));
}

// A plain HTTP/1.1 connection from a chosen loopback address.
class RawConnection {
 public:
  RawConnection(std::uint16_t port, const char* from) {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in source{};
    source.sin_family = AF_INET;
    inet_pton(AF_INET, from, &source.sin_addr);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval wait{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
      ::close(fd);
      fd = -1;
    }
  }
  ~RawConnection() {
    if (fd >= 0) ::close(fd);
  }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool Open() const { return fd >= 0; }
  bool Send(const std::string& bytes) {
    return fd >= 0 &&
           ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  // One whole response (head and Content-Length body); empty when the
  // connection ended first.
  std::string ReadResponse() {
    for (;;) {
      const auto headEnd = pending.find("\r\n\r\n");
      if (headEnd != std::string::npos) {
        std::size_t length = 0;
        const auto field = pending.find("Content-Length: ");
        if (field != std::string::npos && field < headEnd) length = std::stoul(pending.substr(field + 16));
        if (pending.size() >= headEnd + 4 + length) {
          std::string response = pending.substr(0, headEnd + 4 + length);
          pending.erase(0, response.size());
          return response;
        }
      }
      char buffer[4096];
      const ssize_t n = fd >= 0 ? ::recv(fd, buffer, sizeof buffer, 0) : -1;
      if (n <= 0) return {};
      pending.append(buffer, static_cast<std::size_t>(n));
    }
  }

 private:
  int fd = -1;
  std::string pending;
};

std::string PostRequest(const std::string& path, const std::string& body) {
  return "POST " + path + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n" +
         "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

void Register(const LoopbackServer& server, const std::string& name) {
  protocol::RegistrationData data;
  data.UserName = name;
  data.NickName = name;
  data.Password = "pw";
  data.EmailVerification = 1;
  const std::string body = protocol::RegistrationForm(data, Secret).Encode();
  ASSERT_EQ(Http(server.BaseUrl() + "ke_RegisterWithEmail.php", &body).Body, "success");
}

// One address opens many more connections than its share and keeps them,
// some idle, some sending a byte now and then; a player from another address
// is still answered, though the flood alone would fill the global limit.
// (The 10,000-connection form is scripts/bench/connection_flood.py.)
TEST(HardeningE2e, OneAddressFloodingConnectionsLeavesOthersServed) {
  LoopbackServer server;
  ASSERT_TRUE(server.Start(Secret, {"--max-connections", "64", "--connections-per-address", "16"}))
      << server.Output();
  const std::uint16_t port = PortOf(server.BaseUrl());
  std::vector<std::unique_ptr<RawConnection>> flood;
  for (int i = 0; i < 200; ++i) {
    flood.push_back(std::make_unique<RawConnection>(port, "127.0.0.1"));
    if (i % 2 == 0) flood.back()->Send("P");
  }
  for (int round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < flood.size(); i += 2) flood[i]->Send("O");
    RawConnection player(port, "127.0.0.2");
    ASSERT_TRUE(player.Open());
    ASSERT_TRUE(player.Send("GET /php/ke_Init.php HTTP/1.1\r\nHost: x\r\n\r\n"));
    const std::string answer = player.ReadResponse();
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << "round " << round << ": " << answer;
  }
}

// SIGTERM while 32 keep-alive clients write play time: every request the
// server took in is answered, the process exits 0, and the stored total is
// exactly what was acknowledged (nothing stored unanswered).
TEST(HardeningE2e, SigtermAnswersEveryRequestInFlightAndStoresOnlyWhatItAcknowledged) {
  LoopbackServer server;
  ASSERT_TRUE(server.Start(Secret)) << server.Output();
  constexpr std::size_t Clients = 32;
  for (std::size_t c = 0; c < Clients; ++c) Register(server, "runner" + std::to_string(c));
  const std::uint16_t port = PortOf(server.BaseUrl());
  const std::string path = server.BaseUrl().substr(server.BaseUrl().find("/php/")) + "ke_DataBase.php";

  std::atomic<int> started{0};
  std::vector<int> acknowledged(Clients, 0);
  std::vector<int> unanswered(Clients, 0);
  std::vector<std::thread> clients;
  for (std::size_t c = 0; c < Clients; ++c) {
    clients.emplace_back([&, c] {
      RawConnection connection(port, "127.0.0.1");
      const std::string request =
          PostRequest(path, protocol::PlayTimeForm("runner" + std::to_string(c), 1, Secret).Encode());
      started.fetch_add(1);
      while (connection.Open()) {
        if (!connection.Send(request)) break;  // closed before it was taken in
        const std::string answer = connection.ReadResponse();
        if (answer.empty()) {
          // Sent whole on an open connection, and no answer: the fault.
          ++unanswered[c];
          break;
        }
        if (answer.find("success") != std::string::npos) ++acknowledged[c];
        if (answer.find("Connection: close") != std::string::npos) break;
      }
    });
  }
  while (started.load() < static_cast<int>(Clients))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const int status = server.Stop(SIGTERM);
  for (auto& client : clients) client.join();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  auto store = MakeStore(server.DatabaseUrl(), {});
  ASSERT_TRUE(store) << store.ErrorText();
  int answeredInAll = 0;
  for (std::size_t c = 0; c < Clients; ++c) {
    EXPECT_EQ(unanswered[c], 0) << "client " << c;
    auto account = store.Value()->FindAccountByName("runner" + std::to_string(c));
    ASSERT_TRUE(account && account.Value());
    EXPECT_EQ(account.Value()->PlayTime, acknowledged[c]) << "client " << c;
    answeredInAll += acknowledged[c];
  }
  EXPECT_GT(answeredInAll, 0);
}

}  // namespace
}  // namespace rask::server::e2e

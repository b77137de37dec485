// Sign-ins beyond what the hashing workers can take in time are answered at
// once with 503 and Retry-After, and a sign-in whose client has gone before a
// worker was free is not hashed. Over loopback against the whole server.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "InProcessServer.h"
#include "LoopbackPost.h"
#include "protocol/Requests.h"
#include "server/app/GameServer.h"
#include "server/auth/PasswordHasher.h"
#include "server/store/Store.h"

namespace rask::server {
namespace {

namespace fs = std::filesystem;
constexpr const char* Secret = "overload-secret";
// Dear enough that one check outlasts the few milliseconds the requests of a
// burst take to arrive.
constexpr Argon2Params SlowHash{32 * 1024, 4, 1};

class SignInOverloadTest : public ::testing::Test {
 protected:
  void SetUp() override { folder = testing::MakeServerFolder("rask-overload-", Secret); }
  void TearDown() override { testing::StopAndRemove(server, folder); }
  void Start(unsigned maxWaitMs) {
    ServerConfig config = testing::InProcessConfig(folder, "sqlite:" + (folder / "rask.db").string(), 2);
    config.Argon2 = SlowHash;
    config.AccessLogPath = AccessLogPath();
    config.HashWorkers = 1;
    config.HashMaxWaitMs = maxWaitMs;
    auto started = GameServer::Start(config);
    ASSERT_TRUE(started.IsOk()) << (started ? "" : started.ErrorText());
    server = std::move(started).Value();
    NewAccount account;
    account.Name = "dora";
    account.Nick = "dora";
    account.PasswordHash = PasswordHasher(SlowHash).Hash("pw-dora").Value();
    account.EmailVerified = true;
    ASSERT_TRUE(server->GetStore().CreateAccount(account).IsOk());
  }
  testing::PostReply SignIn() {
    return testing::Post(server->BaseUrl() + "ke_Login.php", protocol::LoginForm("dora", "pw-dora").Encode());
  }
  std::string AccessLogPath() const { return (folder / "access.log").string(); }
  std::string AccessLog() {
    server.reset();  // stops, and flushes the log
    std::ifstream in(AccessLogPath());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path folder;
  std::unique_ptr<GameServer> server;
};

TEST_F(SignInOverloadTest, ABurstBeyondTheWorkersGets503WithRetryAfter) {
  Start(0);  // no waiting at all: only a free worker takes a sign-in
  std::vector<testing::PostReply> replies(6);
  std::vector<std::thread> clients;
  for (auto& reply : replies) clients.emplace_back([&] { reply = SignIn(); });
  for (auto& client : clients) client.join();
  int served = 0;
  int shed = 0;
  for (const auto& reply : replies) {
    if (reply.Status == 503) {
      ++shed;
      EXPECT_GE(std::atoi(reply.RetryAfter.c_str()), 1) << "Retry-After: " << reply.RetryAfter;
      EXPECT_EQ(reply.Body.rfind("success", 0), std::string::npos);
    } else {
      EXPECT_EQ(reply.Status, 200);
      EXPECT_EQ(reply.Body.rfind("success", 0), 0U) << reply.Body;
      ++served;
    }
  }
  EXPECT_GE(served, 1);
  EXPECT_GE(shed, 1);
  // Shed sign-ins are logged as such.
  EXPECT_NE(AccessLog().find("ke_Login - busy 503"), std::string::npos);
}

TEST_F(SignInOverloadTest, ASignInWhoseClientHasGoneIsNotHashed) {
  Start(60000);
  // Keeps the one worker busy.
  std::thread first([&] { EXPECT_EQ(SignIn().Status, 200); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // A client that sends its sign-in and goes at once, while it waits for the worker.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(server->Port());
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const std::string body = protocol::LoginForm("dora", "pw-dora").Encode();
  const std::string request =
      "POST /php/ke_Login.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
      "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
      std::to_string(body.size()) + "\r\n\r\n" + body;
  ASSERT_EQ(send(fd, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // read and queued before the close
  close(fd);
  first.join();
  const std::string log = AccessLog();
  EXPECT_NE(log.find("ke_Login - client_gone 503"), std::string::npos) << log;
  EXPECT_EQ(log.find("ke_Login - success"), log.rfind("ke_Login - success")) << "one sign-in hashed: " << log;
}

}  // namespace
}  // namespace rask::server

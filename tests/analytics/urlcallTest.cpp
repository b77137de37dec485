/*
 * Runs the user-limit fetch against a fake HTTP client. The component sends a GET when it starts,
 * the test answers or fails the pending request, and a later step reads the reply into an integer
 * kept per engine. So a test steps once to send and once more to see the result. The remaining
 * tests cover how the server address and file name are derived.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "analytics/urlcall.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/net/FakeHttpClient.h"

namespace rask {
namespace {

constexpr float Frame = 0.02F;
constexpr const char* Server = "http://game.test";

class UserLimitTest : public ::testing::Test {
 protected:
  // Works because http is declared before engine and is thus built first. Config copies the shared
  // pointer, so the test and the engine use the same client.
  UserLimitTest() : engine(Config(http)) {}

  static engine::EngineConfig Config(std::shared_ptr<net::FakeHttpClient> client) {
    engine::EngineConfig config;
    config.Http = std::move(client);
    return config;
  }

  // The object as the login scene carries it; it fetches when it starts.
  urlcall& AddFetch(std::string base = Server) {
    urlcall& fetch = engine.CreateGameObject("UserLimit").AddComponent<urlcall>();
    // Set after the component is added but before the next step, in time because the address is
    // read when the component starts.
    fetch.BaseAddress = std::move(base);
    return fetch;
  }

  std::shared_ptr<net::FakeHttpClient> http = std::make_shared<net::FakeHttpClient>();
  engine::Engine engine;
};

TEST_F(UserLimitTest, OneGetWhenTheObjectStarts) {
  AddFetch("http://game.test/");
  EXPECT_EQ(http->Requests().size(), 0U) << "not before Start";
  engine.Step(Frame);
  // The second step would expose a fetch repeated every frame. The expected address also shows
  // that the base's closing slash is not doubled.
  engine.Step(Frame);
  ASSERT_EQ(http->Requests().size(), 1U);
  EXPECT_EQ(http->Requests()[0].Method, net::Method::Get);
  EXPECT_EQ(http->Requests()[0].Url, "http://game.test/php/custom_UserLimit.php");
  EXPECT_TRUE(http->Requests()[0].Fields.empty());
}

TEST_F(UserLimitTest, TheReplyIsOneDecimalInteger) {
  struct Case {
    const char* body;
    long status;
    std::int32_t expected;
    const char* logged;  // info line, or null for none
  };
  // Surrounding whitespace and a leading sign are accepted, but "1 2" fails for the text after its
  // number, and 2147483648 is one above the largest 32-bit signed value.
  const Case cases[] = {
      {"1", 200, 1, "1"},
      {"0", 200, 0, "0"},
      {" -3\n", 200, -3, "-3"},
      {"+7", 200, 7, "7"},
      {"5", 500, 5, "5"},  // an error status is read like any reply
      {"<html><body>Not Found</body></html>", 404, 99, nullptr},
      {"", 200, 99, nullptr},
      {"1 2", 200, 99, nullptr},
      {"2147483648", 200, 99, nullptr},
  };
  for (const Case& c : cases) {
    // No reply in the table yields 99, so finding it afterwards means the reply was rejected and
    // the value left alone. It is set again each round because the value outlives the component.
    urlcall::s(engine) = 99;
    engine.GetLog().Clear();
    AddFetch();
    engine.Step(Frame);
    net::HttpRequestPtr request = http->Find("custom_UserLimit.php");
    ASSERT_NE(request, nullptr) << c.body;
    http->Respond(request, c.body, c.status);
    // Drops the test's own reference, so it cannot keep the request alive when Pending is checked
    // below.
    request.reset();
    engine.Step(Frame);
    EXPECT_EQ(urlcall::s(engine), c.expected) << '"' << c.body << '"';
    if (c.logged != nullptr) {
      ASSERT_FALSE(engine.GetLog().Lines().empty());
      EXPECT_EQ(engine.GetLog().Lines().back().Text, c.logged);
    }
    EXPECT_TRUE(http->Pending().empty()) << "the request is released";
  }
}

TEST_F(UserLimitTest, ANetworkFailureLogsTheFileNameAndKeepsTheValue) {
  AddFetch();
  engine.Step(Frame);
  http->Fail(http->Find("custom_UserLimit.php"), net::TransportError::CannotConnect);
  engine.Step(Frame);
  // Zero is the value a new engine starts with; the failure must not replace it.
  EXPECT_EQ(urlcall::s(engine), 0);
  ASSERT_FALSE(engine.GetLog().Lines().empty());
  EXPECT_EQ(engine.GetLog().Lines().back().Text,
            "custom_UserLimit.php: Error: " + net::TransportErrorText(net::TransportError::CannotConnect));
  EXPECT_TRUE(http->Pending().empty());
}

TEST_F(UserLimitTest, TheServerIsTheAccountScriptsOneUnlessTheDeploymentNamesAnother) {
  // With no Outreach address, the account path is cut to scheme, host and port. Its /game/php is
  // dropped and /php/ is appended to what is left.
  engine.GetResources().AddJson("LoginDataBasePro", {{"PhpHostPath", "https://play.example:8443/game/php"}});
  AddFetch("");
  engine.Step(Frame);
  ASSERT_EQ(http->Requests().size(), 1U);
  EXPECT_EQ(http->Requests()[0].Url, "https://play.example:8443/php/custom_UserLimit.php");

  // The account setting is still registered here, so this shows that the Outreach address takes
  // precedence. A second component is needed because the first has already fetched.
  engine.GetResources().AddJson("Outreach", {{"ServerBaseUrl", "https://deployed.example/"}});
  AddFetch("");
  engine.Step(Frame);
  ASSERT_EQ(http->Requests().size(), 2U);
  EXPECT_EQ(http->Requests()[1].Url, "https://deployed.example/php/custom_UserLimit.php");
}

TEST(UserLimit, ServerOfKeepsTheSchemeAndHost) {
  const std::pair<const char*, const char*> table[] = {
      {"https://game.example/php/", "https://game.example"},
      {"http://127.0.0.1:8080/php/", "http://127.0.0.1:8080"},
      {"https://game.example", "https://game.example"},
      {"https://game.example?x=1", "https://game.example"},
      {"/php/", ""},
      {"game.example/php/", ""},
      {"https://", ""},
      {"file:///php/", ""},
      {"", ""},
  };
  // The address is cut at the first slash or question mark after "://", keeping a port. A missing
  // scheme or an empty host gives an empty string.
  for (const auto& [address, server] : table) {
    EXPECT_EQ(urlcall::ServerOf(address), server) << address;
  }
}

TEST_F(UserLimitTest, TheFlagBelongsToOneGameProcess) {
  engine::Engine other;
  urlcall::s(engine) = 1;
  EXPECT_EQ(urlcall::s(other), 0);
  engine::Engine::Scope scope(other);
  // Compares addresses, not values: without an argument, s() must reach the storage of the engine
  // whose scope is active.
  EXPECT_EQ(&urlcall::s(), &urlcall::s(other));
}

TEST(UserLimit, FileNameIsTheLastSegment) {
  EXPECT_EQ(urlcall::FileName("http://h/php/custom_UserLimit.php"), "custom_UserLimit.php");
  EXPECT_EQ(urlcall::FileName("custom_UserLimit.php"), "custom_UserLimit.php");
  EXPECT_EQ(urlcall::FileName("http://h/"), "");
}

}  // namespace
}  // namespace rask

// The libcurl client against a real server on loopback.
#include <gtest/gtest.h>

#include <thread>

#include "TestHttpServer.h"
#include "platform/net/HttpClient.h"

namespace rask::net {
namespace {

using testing::RefusingPort;
using testing::ServerReply;
using testing::ServerRequest;
using testing::TestHttpServer;

// Steps like a frame loop: one Poll per "frame", a short sleep between frames.
// Returns the number of frames it took, or -1 if `done` never became true.
template <class Done>
int StepUntil(HttpClient& client, Done done, std::chrono::seconds limit = std::chrono::seconds(15)) {
  // A steady clock is immune to changes of the system time, so the limit measures real waiting.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (int frames = 1; std::chrono::steady_clock::now() < deadline; ++frames) {
    // Polls before it checks, so success returns at least 1. That is why callers assert a result
    // greater than 0: it separates success from the -1 of a timeout.
    client.Poll();
    if (done()) return frames;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return -1;
}

int StepUntilDone(HttpClient& client, const HttpRequestPtr& request) {
  return StepUntil(client, [&] { return request->IsDone(); });
}

class CurlHttpClientTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test tries to talk to a server
  // that did not start.
  void SetUp() override { ASSERT_TRUE(server.IsRunning()); }
  TestHttpServer server;
  // Declared after the server and so destroyed before it: the client goes away while the server
  // still exists.
  std::shared_ptr<HttpClient> client = MakeCurlClient();
};

TEST_F(CurlHttpClientTest, PostsTheFormFieldsInOrderAndReadsTheReply) {
  server.SetHandler([](const ServerRequest&) { return ServerReply{200, "success|1|bob", {}}; });
  // The values contain the characters that have a meaning in form encoding, and "name" appears
  // twice, so both escaping and the keeping of order and duplicates are checked.
  const FormFields fields = {
      {"name", "bob smith"}, {"password", "p&ss=1+2%"}, {"hash", "ab12"}, {"name", "\xC3\xA9t\xC3\xA9"}};
  auto request = client->Post(server.Url("/php/ke_Login.php"), fields);
  // Post only starts the request; it cannot be finished before the first Poll.
  EXPECT_FALSE(request->IsDone());
  ASSERT_GT(StepUntilDone(*client, request), 0);

  EXPECT_FALSE(request->IsTransportError());
  EXPECT_FALSE(request->IsHttpError());
  EXPECT_EQ(request->StatusCode(), 200);
  EXPECT_EQ(request->Body(), "success|1|bob");
  EXPECT_EQ(request->ErrorText(), "");

  const auto received = server.Received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].Method, "POST");
  EXPECT_EQ(received[0].Path, "/php/ke_Login.php");
  EXPECT_EQ(received[0].ContentType, "application/x-www-form-urlencoded");
  // Space becomes %20 rather than a plus sign, and "p&ss=1+2%" becomes p%26ss%3D1%2B2%25, so its
  // separators cannot be taken for field boundaries. Non-ASCII text is escaped byte by byte.
  EXPECT_EQ(received[0].Body, "name=bob%20smith&password=p%26ss%3D1%2B2%25&hash=ab12&name=%C3%A9t%C3%A9");
}

TEST_F(CurlHttpClientTest, GetsAUrlWithItsQuery) {
  server.SetHandler([](const ServerRequest& r) { return ServerReply{200, r.Method + " " + r.Path, {}}; });
  auto request = client->Get(server.Url("/php/custom_UserLimit.php?x=1"));
  ASSERT_GT(StepUntilDone(*client, request), 0);
  // The handler echoes the path, which comes without "?x=1"; the server hands the query over
  // separately, as checked below.
  EXPECT_EQ(request->Body(), "GET /php/custom_UserLimit.php");
  const auto received = server.Received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].Query, (std::vector<std::pair<std::string, std::string>>{{"x", "1"}}));
  EXPECT_EQ(received[0].Body, "");
}

TEST_F(CurlHttpClientTest, AnHttpErrorKeepsItsStatusAndBody) {
  server.SetHandler([](const ServerRequest& r) {
    return r.Path == "/missing" ? ServerReply{404, "no such script", {}} : ServerReply{500, "db down", {}};
  });
  auto missing = client->Get(server.Url("/missing"));
  auto broken = client->Post(server.Url("/broken"), {{"a", "1"}});
  // Both requests run at once and may finish in either order, so the loop waits for the pair.
  ASSERT_GT(StepUntil(*client, [&] { return missing->IsDone() && broken->IsDone(); }), 0);
  EXPECT_TRUE(missing->IsHttpError());
  EXPECT_FALSE(missing->IsTransportError());
  EXPECT_EQ(missing->StatusCode(), 404);
  EXPECT_EQ(missing->ErrorText(), "HTTP/1.1 404 Not Found");
  EXPECT_EQ(missing->Body(), "no such script");
  EXPECT_TRUE(broken->IsHttpError());
  EXPECT_EQ(broken->ErrorText(), "HTTP/1.1 500 Internal Server Error");
  EXPECT_EQ(broken->Body(), "db down");
}

TEST_F(CurlHttpClientTest, TransportFailuresAreFlaggedWithTheEngineTexts) {
  // Has to live until the refused request is done, since the request targets its port.
  RefusingPort refusing;
  ASSERT_NE(refusing.Port(), 0);
  auto refused = client->Post(refusing.Url("/php/ke_Login.php"), {{"a", "1"}});
  // The .invalid top-level domain is reserved and never resolves, so this fails at name lookup on
  // any correctly behaving resolver.
  auto unknownHost = client->Get("http://no-such-host.invalid/php/ke_Init.php");
  // TLS spoken to a plain HTTP server fails in the handshake.
  auto notTls = client->Get("https://127.0.0.1:" + std::to_string(server.Port()) + "/");
  ASSERT_GT(
      StepUntil(*client, [&] { return refused->IsDone() && unknownHost->IsDone() && notTls->IsDone(); }), 0);

  EXPECT_TRUE(refused->IsTransportError());
  EXPECT_FALSE(refused->IsHttpError());
  EXPECT_EQ(refused->GetTransportError(), TransportError::CannotConnect);
  EXPECT_EQ(refused->ErrorText(), "Cannot connect to destination host");
  // The detail text is only required to exist, because its wording is not fixed the way ErrorText
  // is.
  EXPECT_FALSE(refused->ErrorDetail().empty());
  EXPECT_EQ(unknownHost->GetTransportError(), TransportError::CannotResolve);
  EXPECT_EQ(unknownHost->ErrorText(), "Cannot resolve destination host");
  EXPECT_EQ(notTls->GetTransportError(), TransportError::Tls);
  EXPECT_EQ(notTls->ErrorText(), "Unable to complete SSL connection");
}

TEST_F(CurlHttpClientTest, ASlowServerTimesOut) {
  server.SetHandler([](const ServerRequest&) {
    return ServerReply{200, "late", std::chrono::milliseconds(5000)};
  });
  // The limit of 300 ms is far below the server's delay of 5000 ms, so the outcome does not hinge
  // on scheduling.
  auto impatient = MakeCurlClient({.Timeout = std::chrono::milliseconds(300)});
  auto request = impatient->Get(server.Url("/slow"));
  ASSERT_GT(StepUntilDone(*impatient, request), 0);
  EXPECT_EQ(request->GetTransportError(), TransportError::Timeout);
  EXPECT_EQ(request->ErrorText(), "Request timeout");
  // No part of the late reply may show up in a request that has timed out.
  EXPECT_EQ(request->Body(), "");
}

TEST_F(CurlHttpClientTest, TwoHundredRequestsCompleteWhileTheLoopKeepsStepping) {
  constexpr int count = 200;
  // Each reply is held back a little so that they are really in flight together.
  server.SetHandler([](const ServerRequest& r) {
    return ServerReply{200, "echo:" + r.Body, std::chrono::milliseconds(20)};
  });
  std::vector<HttpRequestPtr> requests;
  for (int i = 0; i < count; ++i) {
    requests.push_back(
        client->Post(server.Url("/php/ke_DataBase.php"), {{"typ", "1"}, {"n", std::to_string(i)}}));
  }
  // A single Poll, made before any waiting, shows that stepping the client does not block on the
  // replies.
  client->Poll();
  EXPECT_GT(client->InFlight(), 0u);  // the first frame returned without waiting for replies
  const int frames = StepUntil(*client, [&] { return client->InFlight() == 0; });
  // With every reply held back for 20 ms and frames about 1 ms apart, finishing in a single frame
  // would mean that Poll had waited.
  ASSERT_GT(frames, 1);
  for (int i = 0; i < count; ++i) {
    ASSERT_TRUE(requests[static_cast<std::size_t>(i)]->IsDone());
    // Every request carries its own number, so a reply delivered to the wrong request would be
    // noticed even if all 200 completed.
    EXPECT_EQ(requests[static_cast<std::size_t>(i)]->Body(), "echo:typ=1&n=" + std::to_string(i));
  }
  EXPECT_EQ(server.RequestCount(), static_cast<std::size_t>(count));
  // 200 requests over at most 64 connections means that connections are reused as replies come in.
  EXPECT_LE(server.ConnectionsOpened(), 64u);  // the per-host cap; the rest queued
}

TEST_F(CurlHttpClientTest, ConnectionsAreKeptAliveAndReused) {
  for (int i = 0; i < 20; ++i) {
    auto request = client->Post(server.Url("/php/ke_DataBase.php"), {{"i", std::to_string(i)}});
    // Each request finishes before the next one starts, so a single idle connection is available
    // every time and no second one is needed.
    ASSERT_GT(StepUntilDone(*client, request), 0);
    ASSERT_EQ(request->StatusCode(), 200);
  }
  EXPECT_EQ(server.RequestCount(), 20u);
  EXPECT_EQ(server.ConnectionsOpened(), 1u);
}

TEST_F(CurlHttpClientTest, OneClientServesRequestsOfManyOwnersInterleaved) {
  // Several engines share one client: each polls it in its own frame and
  // sees its own request finish.
  std::vector<HttpRequestPtr> perEngine;
  for (int engine = 0; engine < 8; ++engine) {
    perEngine.push_back(client->Post(server.Url("/e"), {{"engine", std::to_string(engine)}}));
  }
  // InFlight counts the requests of all owners together, so zero means that all eight are done.
  ASSERT_GT(StepUntil(*client, [&] { return client->InFlight() == 0; }), 0);
  for (int engine = 0; engine < 8; ++engine) {
    // No handler is set here, so the test relies on the server repeating the posted body by
    // default.
    EXPECT_EQ(perEngine[static_cast<std::size_t>(engine)]->Body(), "engine=" + std::to_string(engine));
  }
}

TEST_F(CurlHttpClientTest, DroppingARequestCancelsIt) {
  server.SetHandler([](const ServerRequest&) {
    return ServerReply{200, "late", std::chrono::milliseconds(2000)};
  });
  auto request = client->Get(server.Url("/slow"));
  client->Poll();
  EXPECT_EQ(client->InFlight(), 1u);
  // This is the only reference to the request. The count must drop at once, without another Poll,
  // so the client may not keep the request alive itself.
  request.reset();
  EXPECT_EQ(client->InFlight(), 0u);
  client->Poll();  // nothing left to touch the freed request
}

TEST_F(CurlHttpClientTest, DroppingTheClientFailsWhatIsStillInFlight) {
  server.SetHandler([](const ServerRequest&) {
    return ServerReply{200, "late", std::chrono::milliseconds(2000)};
  });
  auto request = client->Get(server.Url("/slow"));
  client->Poll();
  // Destroying the client has to finish the request, because no Poll can ever complete it
  // afterwards. An owner waiting on IsDone would otherwise wait forever.
  client.reset();
  EXPECT_TRUE(request->IsDone());
  EXPECT_EQ(request->GetTransportError(), TransportError::Other);
  EXPECT_EQ(request->ErrorText(), "Unknown Error");
}

TEST_F(CurlHttpClientTest, AnOversizedBodyFailsTheRequest) {
  server.SetHandler([](const ServerRequest&) { return ServerReply{200, std::string(5000, 'x'), {}}; });
  // The body of 5000 bytes is well over the limit of 1000. The request must fail with an empty
  // body instead of returning the first 1000 bytes.
  auto limited = MakeCurlClient({.MaxBodyBytes = 1000});
  auto request = limited->Get(server.Url("/big"));
  ASSERT_GT(StepUntilDone(*limited, request), 0);
  EXPECT_EQ(request->GetTransportError(), TransportError::Other);
  EXPECT_EQ(request->Body(), "");
}

TEST(CurlHttpClientTls, CertificatesAreVerifiedUnlessTurnedOff) {
  const testing::TlsIdentity identity = testing::MakeSelfSignedIdentity();
  ASSERT_FALSE(identity.CertificatePem.empty());
  // The server receives a pointer to identity, which is declared first and therefore outlives it.
  TestHttpServer server(TestHttpServer::Threading::PerConnection, 0, &identity);
  ASSERT_TRUE(server.IsRunning());
  server.SetHandler([](const ServerRequest&) { return ServerReply{200, "secret reply", {}}; });

  // Default options, so the self-signed certificate must be rejected during the handshake, before
  // any HTTP data is sent.
  auto verifying = MakeCurlClient();
  auto rejected = verifying->Post(server.Url("/php/ke_Login.php"), {{"password", "pw"}});
  ASSERT_GT(StepUntilDone(*verifying, rejected), 0);
  EXPECT_EQ(rejected->GetTransportError(), TransportError::Tls);
  EXPECT_EQ(rejected->ErrorText(), "Unable to complete SSL connection");
  EXPECT_EQ(rejected->Body(), "");
  EXPECT_EQ(server.RequestCount(), 0u);  // the form never left the client

  // Only the verification setting differs from the client above, and the same server now answers
  // normally.
  auto trusting = MakeCurlClient({.VerifyTls = false});
  auto accepted = trusting->Get(server.Url("/"));
  ASSERT_GT(StepUntilDone(*trusting, accepted), 0);
  EXPECT_EQ(accepted->StatusCode(), 200);
  EXPECT_EQ(accepted->Body(), "secret reply");
}

}  // namespace
}  // namespace rask::net

/*
 * Checks the scripted HTTP client that other tests can use in place of a network. Requests are
 * recorded when they are made and stay pending until the test answers them with Respond,
 * RespondNext or Fail, or until a responder answers them during Poll. The caller's pointer keeps a
 * pending request alive, so dropping it cancels the request while its record remains. Results must
 * carry the same status and error texts as the curl client's.
 */
#include <gtest/gtest.h>

#include "platform/net/FakeHttpClient.h"

namespace rask::net {
namespace {

TEST(FakeHttpClient, RecordsRequestsAndAnswersOnlyWhenTold) {
  FakeHttpClient http;
  auto login = http.Post("http://host/php/ke_Login.php", {{"name", "bob"}, {"password", "pw"}});
  auto init = http.Get("http://host/php/ke_Init.php");
  http.Poll();
  // Without a responder, Poll is only counted; it completes nothing.
  EXPECT_FALSE(login->IsDone());
  EXPECT_EQ(http.InFlight(), 2u);
  EXPECT_EQ(http.PollCount(), 1u);

  ASSERT_EQ(http.Requests().size(), 2u);
  EXPECT_EQ(http.Requests()[0].Method, Method::Post);
  EXPECT_EQ(http.Requests()[0].Url, "http://host/php/ke_Login.php");
  EXPECT_EQ(http.Requests()[0].Fields, (FormFields{{"name", "bob"}, {"password", "pw"}}));
  EXPECT_EQ(http.Requests()[0].Field("password"), "pw");
  EXPECT_EQ(http.Requests()[1].Method, Method::Get);
  EXPECT_EQ(http.Last(), init);
  // Find accepts a part of the URL, so tests need not repeat the host and path.
  EXPECT_EQ(http.Find("ke_Login"), login);
  EXPECT_EQ(http.Pending(), (std::vector<HttpRequestPtr>{login, init}));

  // The second request is answered first: replies are tied to a request, not to the order of
  // sending.
  EXPECT_TRUE(http.Respond(init, "127.0.0.1|1.0"));
  EXPECT_TRUE(init->IsDone());
  EXPECT_FALSE(init->IsHttpError() || init->IsTransportError());
  EXPECT_EQ(init->StatusCode(), 200);
  EXPECT_EQ(init->Body(), "127.0.0.1|1.0");
  EXPECT_EQ(init->ErrorText(), "");
  // A second answer is refused and leaves the first body in place, so a finished request no longer
  // changes.
  EXPECT_FALSE(http.Respond(init, "again"));  // answered once only
  EXPECT_EQ(init->Body(), "127.0.0.1|1.0");
  EXPECT_EQ(http.Pending(), (std::vector<HttpRequestPtr>{login}));
}

TEST(FakeHttpClient, HttpAndTransportFailuresLookLikeTheRealClient) {
  FakeHttpClient http;
  auto missing = http.Get("http://host/php/nothing.php");
  auto refused = http.Get("http://host/php/ke_Login.php");
  ASSERT_TRUE(http.Respond(missing, "no such script", 404));
  EXPECT_TRUE(missing->IsHttpError());
  EXPECT_FALSE(missing->IsTransportError());
  EXPECT_EQ(missing->StatusCode(), 404);
  EXPECT_EQ(missing->ErrorText(), "HTTP/1.1 404 Not Found");
  EXPECT_EQ(missing->Body(), "no such script");

  ASSERT_TRUE(http.Fail(refused, TransportError::CannotConnect));
  EXPECT_TRUE(refused->IsTransportError());
  EXPECT_FALSE(refused->IsHttpError());
  EXPECT_EQ(refused->GetTransportError(), TransportError::CannotConnect);
  EXPECT_EQ(refused->ErrorText(), "Cannot connect to destination host");
  EXPECT_EQ(refused->Body(), "");

  const std::pair<TransportError, const char*> texts[] = {
      {TransportError::CannotResolve, "Cannot resolve destination host"},
      {TransportError::Timeout, "Request timeout"},
      {TransportError::Tls, "Unable to complete SSL connection"},
      {TransportError::Other, "Unknown Error"},
  };
  for (const auto& [error, text] : texts) {
    auto request = http.Get("http://host/");
    ASSERT_TRUE(http.Fail(request, error));
    EXPECT_EQ(request->ErrorText(), text);
  }
  auto teapot = http.Get("http://host/");
  // The earlier requests are all answered by now, which leaves teapot as the next one pending.
  ASSERT_TRUE(http.RespondNext("", 599));
  EXPECT_EQ(teapot->ErrorText(), "HTTP/1.1 599");  // no reason phrase known
}

TEST(FakeHttpClient, DroppingAPendingRequestCancelsIt) {
  FakeHttpClient http;
  auto kept = http.Get("http://host/a");
  // The returned pointer is a temporary that dies at the end of this statement, so the
  // cancellation happens right here.
  http.Get("http://host/b");  // nobody holds it
  EXPECT_EQ(http.CancelledCount(), 1u);
  EXPECT_EQ(http.Pending(), (std::vector<HttpRequestPtr>{kept}));
  EXPECT_EQ(http.Requests().size(), 2u);  // still on record
  // The newest request was the dropped one. Last gives null instead of falling back to the older
  // request that is still held.
  EXPECT_EQ(http.Last(), nullptr);
  EXPECT_FALSE(http.Respond(nullptr, "x"));
  ASSERT_TRUE(http.Respond(kept, "ok"));
  // Dropping a request counts as a cancellation only while it is pending, so the count stays at 1.
  kept.reset();
  EXPECT_EQ(http.CancelledCount(), 1u);  // answered requests are not cancelled

  FakeHttpClient other;
  auto foreign = other.Get("http://host/c");
  // A client answers only requests it created itself; one from another client is refused and left
  // untouched.
  EXPECT_FALSE(http.Respond(foreign, "not mine"));
  EXPECT_FALSE(foreign->IsDone());
}

TEST(FakeHttpClient, AResponderAnswersAtPollTime) {
  FakeHttpClient http;
  http.SetResponder([](const HttpRequest& request) -> std::optional<FakeHttpClient::Reply> {
    // Returning nullopt leaves the request pending, so one responder can answer some URLs and hold
    // back others.
    if (request.Url().find("slow") != std::string::npos) return std::nullopt;
    return FakeHttpClient::Reply{"success", 200};
  });
  auto fast = http.Get("http://host/fast");
  auto slow = http.Get("http://host/slow");
  EXPECT_FALSE(fast->IsDone());  // nothing happens before Poll
  http.Poll();
  EXPECT_TRUE(fast->IsDone());
  EXPECT_EQ(fast->Body(), "success");
  EXPECT_FALSE(slow->IsDone());
}

}  // namespace
}  // namespace rask::net

/*
 * The tests here cover the way from a POST to the caller's callback. VeynResult wraps a finished
 * request, sorts it into success, unknown or error and offers the body without its leading
 * "success". ke_VeynWebRequest sends a form on behalf of a host component and hands such a result
 * to the callback once the answer is in. FakeHttpClient plays the server: a test answers or fails
 * a request by hand, and engine frames carry the answer to the callback.
 */
#include <gtest/gtest.h>

#include "BackendFixture.h"
#include "backend/VeynResult.h"
#include "backend/ke_UserMetaData.h"
#include "backend/ke_VeynWebRequest.h"
#include "platform/net/FakeHttpClient.h"

namespace rask {
namespace {

using testing::BackendTest;

// Returns a request that already has its answer, so a VeynResult can be built from it without
// running any frames.
net::HttpRequestPtr Answered(net::FakeHttpClient& http, std::string body, long status = 200) {
  auto request = http.Post("http://127.0.0.1/php/ke_DataBase.php", {});
  EXPECT_TRUE(http.Respond(request, std::move(body), status));
  return request;
}

TEST(VeynResult, ClassifiesByTheFirstSevenCharactersAndTheErrorFlags) {
  net::FakeHttpClient http;
  struct Case {
    const char* Body;
    long Status;
    VeynResult::Status Expected;
    const char* Text;
  };
  // The match is on the exact first seven characters: "successpt" leaves "pt", while "Success" and
  // the six letters of "succes" do not count. Bodies shorter than seven characters must be handled
  // without reading past their end. An HTTP error outranks the prefix, as the 404 row shows.
  const Case cases[] = {
      {"successpt", 200, VeynResult::Status::Success, "pt"},
      {"success", 200, VeynResult::Status::Success, ""},
      {"success 1500", 200, VeynResult::Status::Success, " 1500"},
      {"the save was a success", 200, VeynResult::Status::Unknown, "the save was a success"},
      {"Success", 200, VeynResult::Status::Unknown, "Success"},
      {"succes", 200, VeynResult::Status::Unknown, "succes"},
      {"", 200, VeynResult::Status::Unknown, ""},
      {"save", 200, VeynResult::Status::Unknown, "save"},
      {"success", 404, VeynResult::Status::Error, ""},  // Text ignores the error flags
      {"<html>oops</html>", 500, VeynResult::Status::Error, "<html>oops</html>"},
  };
  for (const Case& c : cases) {
    const VeynResult result(Answered(http, c.Body, c.Status));
    EXPECT_EQ(result.resultState, c.Expected) << c.Body << " " << c.Status;
    EXPECT_EQ(result.Text(), c.Text) << c.Body;
    EXPECT_EQ(result.isError(), c.Expected == VeynResult::Status::Error) << c.Body;
  }
}

TEST(VeynResult, TransportErrorAndMissingRequestAreErrors) {
  net::FakeHttpClient http;
  auto request = http.Post("http://127.0.0.1/php/ke_DataBase.php", {});
  ASSERT_TRUE(http.Fail(request, net::TransportError::CannotConnect));
  const VeynResult failed(request);
  EXPECT_TRUE(failed.isError());
  EXPECT_EQ(failed.ErrorText(), "Cannot connect to destination host");
  // A null request is accepted and counts as an error with an empty text.
  const VeynResult none(nullptr);
  EXPECT_TRUE(none.isError());
  EXPECT_EQ(none.Text(), "");
}

TEST(VeynResult, IsEqualLooksInsideText) {
  net::FakeHttpClient http;
  const VeynResult result(Answered(http, "successkey value saved"));
  // This is a search, not a comparison: "save" is found within "key value saved".
  EXPECT_TRUE(result.isEqual("save"));
  EXPECT_FALSE(result.isEqual("success"));  // the prefix is not part of Text
}

TEST_F(BackendTest, PrintWritesTextOrTheErrorText) {
  VeynResult(Answered(*http, "successhello")).Print();
  EXPECT_TRUE(Logged(engine::LogLevel::Info, "hello"));
  VeynResult(Answered(*http, "body of a 404", 404)).Print();
  // For an error, Print writes the status line in place of the body, and still at Info level;
  // PrintError below uses Error level.
  EXPECT_TRUE(Logged(engine::LogLevel::Info, "HTTP/1.1 404 Not Found"));
  EXPECT_FALSE(Logged("body of a 404"));
  VeynResult(Answered(*http, "", 503)).PrintError();
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "503"));
}

TEST(VeynResult, FromJsonReadsTextIntoARecord) {
  net::FakeHttpClient http;
  const auto meta =
      VeynResult(Answered(http, R"(success{"rawData":{"ClassKit":4}})")).FromJson<ke_UserMetaData>();
  ASSERT_TRUE(meta.IsOk()) << meta.ErrorText();
  EXPECT_EQ(meta.Value().rawData.ClassKit, 4);
  EXPECT_FALSE(VeynResult(Answered(http, "success{oops")).FromJson<ke_UserMetaData>().IsOk());
  // Without the prefix the whole body is the text. It is valid JSON, but a number stands where the
  // rawData object belongs, so reading it fails too.
  EXPECT_FALSE(VeynResult(Answered(http, R"({"rawData":7})")).FromJson<ke_UserMetaData>().IsOk());
}

// An empty component, there to give the sender an owner whose lifetime the tests control.
class Host : public engine::Component {};

TEST_F(BackendTest, PostDeliversTheResultAcrossFramesThenReleasesTheRequest) {
  auto& host = engine->CreateGameObject("Store").AddComponent<Host>();
  ke_VeynWebRequest sender(host);
  int calls = 0;
  std::string text;
  // A weak pointer, because a shared one would itself keep the request alive and hide whether the
  // sender let go of it.
  std::weak_ptr<net::HttpRequest> seen;
  sender.POST("http://127.0.0.1/php/ke_DataBase.php", protocol::Form().Add("typ", 8),
              [&](const VeynResult& r) {
                ++calls;
                text = r.Text();
                seen = r.WWW;
              });
  ASSERT_EQ(http->Requests().size(), 1u);
  EXPECT_EQ(http->Requests()[0].Method, net::Method::Post);
  EXPECT_EQ(http->Requests()[0].Field("typ"), "8");
  engine->Step(0.016F);
  // A frame without an answer must leave the callback alone.
  EXPECT_EQ(calls, 0);
  ASSERT_TRUE(Answer(http->Last(), "success save"));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(text, " save");
  EXPECT_TRUE(seen.expired());  // released right after the callback
  engine->Step(0.016F);
  // A further frame must not deliver the same answer again.
  EXPECT_EQ(calls, 1);
}

TEST_F(BackendTest, ManyPostsRunSideBySideAndAnswerInArrivalOrder) {
  auto& host = engine->CreateGameObject("Store").AddComponent<Host>();
  ke_VeynWebRequest sender(host);
  std::vector<std::string> order;
  for (int i = 0; i < 3; ++i) {
    sender.POST("http://127.0.0.1/php/ke_DataBase.php", protocol::Form().Add("n", i),
                [&order, i](const VeynResult&) { order.push_back(std::to_string(i)); });
  }
  // The list is copied once, so its indexes stay put while the requests are being answered.
  auto pending = http->Pending();
  ASSERT_EQ(pending.size(), 3u);
  // The third request is answered first and gets a frame to itself; the other two share the next
  // frame. The callbacks therefore run as 2, 0, 1 and not in the order of sending.
  http->Respond(pending[2], "c");
  engine->Step(0.016F);
  http->Respond(pending[0], "a");
  http->Respond(pending[1], "b");
  engine->Step(0.016F);
  EXPECT_EQ(order, (std::vector<std::string>{"2", "0", "1"}));
}

TEST_F(BackendTest, DestroyedHostStopsThePostAndReleasesTheRequest) {
  auto& object = engine->CreateGameObject("Store");
  auto& host = object.AddComponent<Host>();
  ke_VeynWebRequest sender(host);
  int calls = 0;
  sender.POST("http://127.0.0.1/php/ke_DataBase.php", {}, [&](const VeynResult&) { ++calls; });
  engine->Destroy(object);
  // The request is cancelled by the time this frame has run, and the client no longer finds a live
  // one.
  engine->Step(0.016F);
  EXPECT_EQ(http->CancelledCount(), 1u);
  EXPECT_EQ(http->Last(), nullptr);
  // The sender outlives its host and has to notice that. It logs an error and does not run the
  // callback, unlike a missing HTTP client, which the next test covers.
  sender.POST("http://127.0.0.1/php/ke_DataBase.php", {}, [&](const VeynResult&) { ++calls; });
  EXPECT_EQ(http->Requests().size(), 1u);  // nothing sent without a host
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "host object is gone"));
  EXPECT_EQ(calls, 0);
}

TEST(VeynWebRequest, WithoutAnHttpClientTheCallbackGetsAnError) {
  engine::Engine bare;
  engine::Engine::Scope scope(bare);
  auto& host = bare.CreateGameObject("Store").AddComponent<Host>();
  ke_VeynWebRequest sender(host);
  bool error = false;
  sender.POST("http://127.0.0.1/php/ke_DataBase.php", {}, [&](const VeynResult& r) { error = r.isError(); });
  // No frame is run here: without a client the callback is called from within POST itself.
  EXPECT_TRUE(error);
}

}  // namespace
}  // namespace rask

#pragma once
// An HttpClient for tests: it records every request and answers none by
// itself. The test picks a request (the last one, the oldest pending one, or
// one whose URL contains some text) and answers it with a body and status, or
// fails it at the transport level, at the moment it chooses; an engine polling
// the client sees the answer on its next frame.
//
//   auto http = std::make_shared<FakeHttpClient>();
//   ... the code under test posts a form ...
//   auto request = http->Last();
//   EXPECT_EQ(FieldValue(request->Fields(), "name"), "bob");
//   http->Respond(request, "success|...");
//   http->Fail(http->Find("ke_BanList"), TransportError::CannotConnect);

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/HttpClient.h"

namespace rask::net {

// A copy of what was sent, kept even after the request is answered or dropped.
struct RecordedRequest {
  net::Method Method = net::Method::Get;
  std::string Url;
  FormFields Fields;
  std::optional<std::string> Field(std::string_view name) const { return FieldValue(Fields, name); }
};

class FakeHttpClient final : public HttpClient {
 public:
  struct Reply {
    std::string Body;
    long Status = 200;
  };
  // Consulted by Poll() for each pending request in start order; an empty
  // optional leaves that request pending.
  using Responder = std::function<std::optional<Reply>(const HttpRequest&)>;

  HttpRequestPtr Get(const std::string& url) override;
  HttpRequestPtr Post(const std::string& url, FormFields fields) override;
  // Does nothing unless a responder is set.
  void Poll() override;
  // Requests not answered yet and still held by someone.
  std::size_t InFlight() const override { return Pending().size(); }

  // Every request ever started, in order (answered and dropped ones too).
  const std::vector<RecordedRequest>& Requests() const { return recorded; }
  // Unanswered requests that someone still holds, oldest first.
  std::vector<HttpRequestPtr> Pending() const;
  // The most recently started request if it is still held, else null.
  HttpRequestPtr Last() const;
  // The oldest pending request whose URL contains `urlPart`, else null.
  HttpRequestPtr Find(std::string_view urlPart) const;
  // Requests whose last reference was dropped before they were answered.
  std::size_t CancelledCount() const { return *cancelled; }
  std::size_t PollCount() const { return polls; }

  // Complete a pending request. False (and no change) when `request` is null,
  // already done, or not from this client.
  bool Respond(const HttpRequestPtr& request, std::string body, long status = 200);
  bool Fail(const HttpRequestPtr& request, TransportError error);
  // Answers the oldest pending request; false when none is pending.
  bool RespondNext(std::string body, long status = 200);

  void SetResponder(Responder responder) { autoResponder = std::move(responder); }
  // Forgets the record of past requests (pending ones stay answerable).
  void ClearRecord() { recorded.clear(); }

 private:
  HttpRequestPtr Start(Method method, const std::string& url, FormFields fields);
  bool Owns(const HttpRequestPtr& request) const;

  std::vector<RecordedRequest> recorded;
  std::vector<std::weak_ptr<HttpRequest>> started;
  // Shared with the requests, which may outlive the client.
  std::shared_ptr<std::size_t> cancelled = std::make_shared<std::size_t>(0);
  Responder autoResponder;
  std::size_t polls = 0;
};

}  // namespace rask::net

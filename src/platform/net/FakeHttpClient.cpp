/*
 * Creates requests that never reach a network and lets a test complete them by hand or through a
 * responder that runs from Poll. Start records a copy of what was sent and keeps only a weak
 * reference to the request, so whoever holds the returned pointer decides how long it lives.
 * Respond and Fail accept only requests found in that list, which is what makes their cast to the
 * private request type valid.
 */
#include "platform/net/FakeHttpClient.h"

#include <algorithm>

namespace rask::net {
namespace {

class FakeRequest final : public HttpRequest {
 public:
  FakeRequest(Method verb, std::string address, FormFields form, std::shared_ptr<std::size_t> cancelledCount)
      : HttpRequest(verb, std::move(address), std::move(form)), cancelled(std::move(cancelledCount)) {}
  ~FakeRequest() override {
    // Runs when the last reference goes; a request that was answered or failed is already done and
    // does not count as cancelled.
    if (!IsDone()) ++*cancelled;
  }
  FakeRequest(const FakeRequest&) = delete;
  FakeRequest& operator=(const FakeRequest&) = delete;
  void Answer(long code, std::string text) { CompleteWithStatus(code, std::move(text)); }
  void Fail(TransportError error) { CompleteWithTransportError(error, "failed by the test"); }

 private:
  std::shared_ptr<std::size_t> cancelled;
};

}  // namespace

HttpRequestPtr FakeHttpClient::Get(const std::string& url) { return Start(Method::Get, url, {}); }

HttpRequestPtr FakeHttpClient::Post(const std::string& url, FormFields fields) {
  return Start(Method::Post, url, std::move(fields));
}

HttpRequestPtr FakeHttpClient::Start(Method method, const std::string& url, FormFields fields) {
  // The fields are copied here because the next line moves them into the request.
  recorded.push_back({method, url, fields});
  auto request = std::make_shared<FakeRequest>(method, url, std::move(fields), cancelled);
  started.push_back(request);
  return request;
}

void FakeHttpClient::Poll() {
  ++polls;
  if (!autoResponder) return;
  // Pending returns a separate list of strong references, so a responder that starts another
  // request does not disturb this loop; the new one is first offered on the next Poll.
  for (const HttpRequestPtr& request : Pending()) {
    if (auto reply = autoResponder(*request)) Respond(request, std::move(reply->Body), reply->Status);
  }
}

std::vector<HttpRequestPtr> FakeHttpClient::Pending() const {
  std::vector<HttpRequestPtr> pending;
  for (const auto& weak : started) {
    if (auto request = weak.lock(); request && !request->IsDone()) pending.push_back(std::move(request));
  }
  return pending;
}

HttpRequestPtr FakeHttpClient::Last() const { return started.empty() ? nullptr : started.back().lock(); }

HttpRequestPtr FakeHttpClient::Find(std::string_view urlPart) const {
  for (const auto& weak : started) {
    auto request = weak.lock();
    if (request && !request->IsDone() && request->Url().find(urlPart) != std::string::npos) return request;
  }
  return nullptr;
}

bool FakeHttpClient::Owns(const HttpRequestPtr& request) const {
  return request && std::any_of(started.begin(), started.end(), [&](const auto& weak) {
           // Neither pointer ordering before the other means both share one control block. An
           // expired entry still occupies its own block, so it cannot match a newer request.
           return !weak.owner_before(request) && !request.owner_before(weak);
         });
}

bool FakeHttpClient::Respond(const HttpRequestPtr& request, std::string body, long status) {
  if (!Owns(request) || request->IsDone()) return false;
  static_cast<FakeRequest&>(*request).Answer(status, std::move(body));
  return true;
}

bool FakeHttpClient::Fail(const HttpRequestPtr& request, TransportError error) {
  if (!Owns(request) || request->IsDone()) return false;
  static_cast<FakeRequest&>(*request).Fail(error == TransportError::None ? TransportError::Other : error);
  return true;
}

bool FakeHttpClient::RespondNext(std::string body, long status) {
  const auto pending = Pending();
  return !pending.empty() && Respond(pending.front(), std::move(body), status);
}

}  // namespace rask::net

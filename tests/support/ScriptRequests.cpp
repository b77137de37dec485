/*
 * Finds requests of the fake client by script name and answers or fails them. IsRequestTo() alone
 * decides what matches, and the other functions apply it either to the pending requests or to the
 * record of those sent.
 */
#include "support/ScriptRequests.h"

#include <utility>

namespace rask::testing {

namespace {

constexpr std::string_view ScriptSuffix = ".php";

std::string_view WithoutSuffix(std::string_view name) {
  if (name.size() >= ScriptSuffix.size() && name.substr(name.size() - ScriptSuffix.size()) == ScriptSuffix) {
    name.remove_suffix(ScriptSuffix.size());
  }
  return name;
}

}  // namespace

bool IsRequestTo(std::string_view url, std::string_view script) {
  // Cuts off query and fragment first, since a slash inside them would mislead the search for the
  // last path part.
  url = url.substr(0, url.find_first_of("?#"));
  const std::size_t slash = url.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? url : url.substr(slash + 1);
  const std::string_view name = WithoutSuffix(script);
  // Both sides lose the suffix, so "ke_Login" matches ".../ke_Login.php?x=1". An empty name
  // matches nothing, not even a URL that ends in a slash.
  return !name.empty() && WithoutSuffix(last) == name;
}

net::HttpRequestPtr NextRequestTo(const net::FakeHttpClient& http, std::string_view script) {
  for (const net::HttpRequestPtr& request : http.Pending()) {
    if (IsRequestTo(request->Url(), script)) return request;
  }
  return nullptr;
}

const net::RecordedRequest* LastRequestTo(const net::FakeHttpClient& http, std::string_view script) {
  const net::RecordedRequest* last = nullptr;
  // Runs through to the end, so the latest match wins. The pointer leads into the client's own
  // record.
  for (const net::RecordedRequest& request : http.Requests()) {
    if (IsRequestTo(request.Url, script)) last = &request;
  }
  return last;
}

std::size_t CountRequestsTo(const net::FakeHttpClient& http, std::string_view script) {
  std::size_t count = 0;
  for (const net::RecordedRequest& request : http.Requests())
    count += IsRequestTo(request.Url, script) ? 1U : 0U;
  return count;
}

bool AnswerNext(net::FakeHttpClient& http, std::string_view script, std::string body, long status) {
  return http.Respond(NextRequestTo(http, script), std::move(body), status);
}

bool FailNext(net::FakeHttpClient& http, std::string_view script, net::TransportError error) {
  return http.Fail(NextRequestTo(http, script), error);
}

}  // namespace rask::testing

#pragma once
// The fake HTTP client seen as the game's web server: requests picked by the
// script they ask for, by its name ("ke_Login", or "ke_Login.php"), which is
// the last part of the request's path. The name must match whole, so that
// "ke_Ban" never picks a "ke_BanList" request.

#include <cstddef>
#include <string_view>

#include "platform/net/FakeHttpClient.h"

namespace rask::testing {

bool IsRequestTo(std::string_view url, std::string_view script);

// The oldest request to script that is still waiting for its answer, else null.
net::HttpRequestPtr NextRequestTo(const net::FakeHttpClient& http, std::string_view script);
// What was sent in the most recent request to script, answered or not; null when none was.
const net::RecordedRequest* LastRequestTo(const net::FakeHttpClient& http, std::string_view script);
// How many requests to script were sent since the record was last cleared.
std::size_t CountRequestsTo(const net::FakeHttpClient& http, std::string_view script);

// Answers the oldest waiting request to script with a body and status, or
// fails it at the transport level. False when none is waiting.
bool AnswerNext(net::FakeHttpClient& http, std::string_view script, std::string body, long status = 200);
bool FailNext(net::FakeHttpClient& http, std::string_view script, net::TransportError error);

}  // namespace rask::testing
